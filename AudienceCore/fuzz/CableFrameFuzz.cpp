// Any bytes given to the cable's frame reader give a frame or nothing; a result it keeps is an object
// or an array, and texts it reads go out again in commands that read back unchanged.
#include "AudienceCore/CableFrame.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>

namespace {

void check(const QByteArray &bytes) {
    const auto frame = corvanta::CableFrame::parse(bytes);
    if (!frame) {
        return;
    }
    if (frame->result) {
        if (!frame->result->isObject() && !frame->result->isArray()) {
            __builtin_trap();
        }
        (void)corvanta::CableProtocol::firstErrorMessage(*frame->result);
    }
    const QString identifier = frame->identifier.value_or(QString());
    const QByteArray command = corvanta::CableProtocol::command(corvanta::CableCommand::Message, identifier, frame->reason);
    const QJsonObject written = QJsonDocument::fromJson(command).object();
    if (written.value(QStringLiteral("identifier")).toString() != identifier) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    check(bytes);
    // The same bytes in the places of a frame a server fills, so that mutations reach past the
    // top level without a corpus.
    check(QByteArray(R"({"identifier":"i","message":{"result":)") + bytes + QByteArray(R"(,"more":false}})"));
    check(QByteArray(R"({"type":"disconnect","reason":)") + bytes + QByteArray("}"));
    return 0;
}
