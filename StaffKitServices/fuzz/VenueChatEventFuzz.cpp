// Any bytes the cable delivers as a chat room's result either read as room events or give none:
// no crash, no undefined behaviour. Whatever reads is applied to a cast board, whose message must
// stay within its limits and write as JSON that reads back.
#include "StaffKitServices/VenueCastBoard.h"
#include "StaffKitServices/VenueChatEvent.h"

#include <QJsonDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using staffkit::VenueCastBoard;
    using staffkit::VenueChatEvent;

    const QByteArray frame(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const auto events = VenueChatEvent::decode(frame);

    static const QDateTime now(QDate(2026, 10, 11), QTime(20, 0), Qt::UTC);
    static const VenueCastBoard::Venue venue{QStringLiteral("123e4567-e89b-12d3-a456-426614174000"),
                                             QStringLiteral("Room"), QTimeZone::utc(), std::nullopt};
    VenueCastBoard board(true);
    for (const auto &event : events) {
        if (const auto *history = event.as<VenueChatEvent::History>()) {
            for (const auto &message : history->messages) {
                (void)message.isCurrent(message.endsAt, now);
                (void)message.sentAtOrBefore(message.sentAt);
                (void)message.aiHostName();
                if (message.prompt) {
                    (void)message.prompt->heading();
                }
            }
        }
        board.apply(event, now);
        check(board.messages.size() <= VenueCastBoard::messageLimit);
    }
    if (!events.empty() && events.back().isFinal()) {
        check(!board.chat);
    }
    const auto written = board.json(venue, {}, now);
    check(written.has_value());
    QJsonParseError error{};
    const auto reread = QJsonDocument::fromJson(written->toUtf8(), &error);
    check(error.error == QJsonParseError::NoError && reread.isObject());
    return 0;
}
