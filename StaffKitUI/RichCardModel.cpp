/*
 * Drives RichCardModel: the setters normalise their input and skip values equal to the current
 * ones, inputsChanged announces the change, rebuilds the content and restarts the minute ticks,
 * and recompute rebuilds RichCardContent from the stored inputs. The views' clock is read once per
 * rebuild and serves as the spoken time, and also as the card's time when no fixed time is set.
 * runTicks is a detached coroutine that holds the model only through a QPointer, so it ends on its
 * own once the model is destroyed.
 */
#include "RichCardModel.h"

#include "RichCardElements.h"

#include "platform/ui/ViewClock.h"

namespace staffkitui {

// The content is computed once from the default inputs, so the getters are meaningful before any
// input is set.
RichCardModel::RichCardModel(QObject *parent) : QObject(parent) { recompute(); }

RichCardModel::~RichCardModel() = default;

void RichCardModel::setMessage(const VenueChatMessage &message) {
    if (message == m_message) {
        return;
    }
    m_message = message;
    inputsChanged();
}

void RichCardModel::setTimeZone(const QTimeZone &zone) {
    // An invalid zone is stored as the system zone, so setting an invalid zone while on the system
    // zone changes nothing.
    const QTimeZone resolved = zone.isValid() ? zone : QTimeZone::systemTimeZone();
    if (resolved == m_zone) {
        return;
    }
    m_zone = resolved;
    inputsChanged();
}

void RichCardModel::setOpens(bool opens) {
    if (opens == m_opens) {
        return;
    }
    m_opens = opens;
    inputsChanged();
}

void RichCardModel::setLocalPhoto(const std::optional<QImage> &photo) {
    // A null image counts as no photo, so a null image and none compare equal and trigger no
    // change.
    const std::optional<QImage> kept = photo && !photo->isNull() ? photo : std::nullopt;
    if (kept == m_localPhoto) {
        return;
    }
    m_localPhoto = kept;
    inputsChanged();
}

void RichCardModel::setNow(const std::optional<QDateTime> &now) {
    // An invalid time is treated as none, which lets the card follow the views' clock again.
    const std::optional<QDateTime> kept = now && now->isValid() ? now : std::nullopt;
    if (kept == m_now) {
        return;
    }
    m_now = kept;
    inputsChanged();
}

void RichCardModel::setMessageValue(const QVariant &value) {
    // Anything that is not a message clears the card to a default-constructed message.
    setMessage(value.canConvert<VenueChatMessage>() ? value.value<VenueChatMessage>() : VenueChatMessage{});
}

void RichCardModel::setTimeZoneValue(const QVariant &value) { setTimeZone(RichCardElements::zoneFrom(value)); }

void RichCardModel::setLocalPhotoValue(const QVariant &value) {
    // Only a value whose type is exactly QImage becomes a photo; any other value, a URL string
    // included, clears it.
    setLocalPhoto(value.metaType() == QMetaType::fromType<QImage>() ? std::optional<QImage>(value.value<QImage>())
                                                                     : std::nullopt);
}

void RichCardModel::setNowValue(const QVariant &value) {
    // Only an exact QDateTime fixes the time; any other value returns the card to the clock.
    setNow(value.metaType() == QMetaType::fromType<QDateTime>() ? std::optional<QDateTime>(value.toDateTime())
                                                                 : std::nullopt);
}

QUrl RichCardModel::photoUrl() const {
    const auto &photo = m_content.photo;
    return photo && photo->kind == RichMessages::CardPhotoSource::Kind::Remote ? photo->url : QUrl();
}

QImage RichCardModel::photoImage() const {
    const auto &photo = m_content.photo;
    return photo && photo->kind == RichMessages::CardPhotoSource::Kind::Local ? photo->image : QImage();
}

// inputChanged is emitted for every accepted input change, before the rebuild, whether or not the
// content then differs; the ticks restart after the rebuild because they depend on the new kind.
void RichCardModel::inputsChanged() {
    Q_EMIT inputChanged();
    recompute();
    restartTicks();
}

void RichCardModel::recompute() {
    // The clock is read once, so the phase and the spoken sentence agree on the time when no fixed
    // time is set.
    const QDateTime clock = platform::ui::viewClock()->now();
    RichCardContent content =
        RichCardContent::make(m_message, m_zone, m_opens, m_localPhoto, m_now.value_or(clock), clock, QLocale());
    // Skipping equal content keeps the minute ticks from emitting contentChanged when nothing the
    // card shows has changed.
    if (content == m_content) {
        return;
    }
    m_content = std::move(content);
    Q_EMIT contentChanged();
}

void RichCardModel::restartTicks() {
    // The running loop is cancelled before the kind is checked, so a card that stops being a
    // special has no loop left.
    m_ticks.cancel();
    // Only a special reads the clock (its phase, and the end it speaks of).
    if (m_content.kind != RichMessages::CardKind::Special) {
        return;
    }
    m_ticks.start(
        [&](platform::CancellationToken token) { return runTicks(QPointer<RichCardModel>(this), std::move(token)); });
}

QCoro::Task<void> RichCardModel::runTicks(QPointer<RichCardModel> model, platform::CancellationToken token) {
    const auto clock = platform::ui::viewClock();
    while (model && !token.isCancelled()) {
        // Sleep to the next whole minute of the wall clock.
        const qint64 intoMinute = clock->now().toMSecsSinceEpoch() % 60000;
        try {
            co_await clock->sleep(platform::Milliseconds(60000 - intoMinute), token);
        } catch (...) {
            co_return;
        }
        // The model or the token may have changed during the sleep, so both are checked again
        // before the model is touched.
        if (!model || token.isCancelled()) {
            co_return;
        }
        model->recompute();
    }
}

} // namespace staffkitui
