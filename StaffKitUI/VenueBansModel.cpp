/*
 * Backs a page that lists the people banned from one venue's chat and lifts a ban once the user
 * confirms it. VenueBanRows holds the bans as a list model for QML and builds each row's detail
 * line through banDetailText. VenueBansModel owns those rows and runs the injected chatBans and
 * unban operations as coroutines that report back through a QPointer. It folds their results into
 * loaded, busy, error and pending-unban state, all announced by the single stateChanged signal. An
 * unban goes requestUnban, then confirmUnban or cancelUnban, and the row is removed only after the
 * call succeeds.
 */
#include "VenueBansModel.h"

#include "StaffComponents.h"

#include "StaffKitServices/CivilDate.h"
#include "AudienceCore/CorvantaError.h"
#include "platform/Network.h"
#include "platform/Outcome.h"

#include <algorithm>

namespace staffkitui {

QString banDateText(const QString &text, const QTimeZone &zone, const QLocale &locale) {
    // A text that parses as an ISO 8601 instant is formatted with the yMMMdjmm pattern in the
    // given zone and locale; anything else, an empty string included, comes back unchanged.
    if (const auto instant = staffkit::CivilDate::iso8601Date(text)) {
        return staffkit::CivilDate::label(*instant, QStringLiteral("yMMMdjmm"), zone, locale);
    }
    return text;
}

// Always starts with the creation date; only a ban with an expiry gets the middle dot and its end
// date appended.
QString banDetailText(const VenueBan &ban, const QTimeZone &zone, const QLocale &locale) {
    QString text = QStringLiteral("Banned ") + banDateText(ban.createdAt, zone, locale);
    if (ban.expiresAt) {
        text += QStringLiteral(" \u00B7 until ") + banDateText(*ban.expiresAt, zone, locale);
    }
    return text;
}

// Flat list: only the invisible root has children, so any valid parent reports zero rows.
int VenueBanRows::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_bans.size());
}

QVariant VenueBanRows::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) {
        return {};
    }
    const VenueBan &ban = m_bans[static_cast<size_t>(index.row())];
    switch (role) {
    case BanIdRole: return ban.id;
    case NameRole:
    case Qt::DisplayRole: return ban.user.name;
    case AvatarUrlRole: return AvatarRules::pictureUrl(ban.user.avatarUrl);
    case DetailRole: return banDetailText(ban);
    case AutomaticRole: return ban.expiresAt.has_value();
    default: return {};
    }
}

QHash<int, QByteArray> VenueBanRows::roleNames() const {
    return {{BanIdRole, "banId"}, {NameRole, "name"}, {AvatarUrlRole, "avatarUrl"}, {DetailRole, "detail"},
            {AutomaticRole, "automatic"}};
}

void VenueBanRows::reset(std::vector<VenueBan> bans) {
    beginResetModel();
    m_bans = std::move(bans);
    endResetModel();
}

void VenueBanRows::removeBan(const QString &banId) {
    // Walks from the last row down so that erasing a row never shifts one still to be checked;
    // every row with a matching id is removed, each announced to views on its own.
    for (int row = rowCount() - 1; row >= 0; --row) {
        if (m_bans[static_cast<size_t>(row)].id == banId) {
            beginRemoveRows({}, row, row);
            m_bans.erase(m_bans.begin() + row);
            endRemoveRows();
        }
    }
}

VenueBansModel::VenueBansModel(VenueBansOperations operations, QString venueId, QString venueName, bool showsDone,
                               QObject *parent)
    : QObject(parent), m_operations(std::move(operations)), m_venueId(std::move(venueId)),
      m_venueName(std::move(venueName)), m_showsDone(showsDone) {}

VenueBansModel::~VenueBansModel() = default;

QString VenueBansModel::footer() const {
    return QStringLiteral("People banned from ") + m_venueName +
           QStringLiteral(" can\u2019t see it, its events or its chat in the apps. The rest of the audience is unaffected.");
}

QString VenueBansModel::emptyTitle() const { return QStringLiteral("Nobody is banned from ") + m_venueName; }

QString VenueBansModel::emptyDescription() const {
    return QStringLiteral("Ban someone from a message in chat or a cover at the door. They show up here.");
}

QString VenueBansModel::confirmationTitle() const {
    if (!m_unbanning) {
        return {};
    }
    return QStringLiteral("Unban ") + m_unbanning->user.name + QStringLiteral(" from ") + m_venueName + QLatin1Char('?');
}

QString VenueBansModel::confirmationMessage() const {
    return QStringLiteral("They\u2019ll see the venue, its events and its chat again.");
}

QString VenueBansModel::announcement(const QString &personName, const QString &venueName) {
    return personName + QStringLiteral(" can see ") + venueName + QStringLiteral(" and its chat again.");
}

// Rethrows the stored exception to pick its text: a UrlError's own description, otherwise what()
// of any std::exception, and a fixed sentence for anything else.
QString VenueBansModel::describe(const std::exception_ptr &error) {
    try {
        std::rethrow_exception(error);
    } catch (const platform::UrlError &failure) {
        return failure.description();
    } catch (const std::exception &failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {
        return QStringLiteral("Something went wrong.");
    }
}

void VenueBansModel::load() {
    m_loadRunning = true;
    m_load.start([&](platform::CancellationToken token) {
        return runLoad(QPointer<VenueBansModel>(this), m_operations, m_venueId, std::move(token));
    });
}

QCoro::Task<void> VenueBansModel::runLoad(QPointer<VenueBansModel> self, VenueBansOperations operations,
                                          QString venueId, platform::CancellationToken token) {
    platform::Outcome<std::vector<VenueBan>> outcome = co_await platform::capture(operations.chatBans(venueId, token));
    // The page may be gone, or a newer load may have replaced this one.
    if (!self || token.isCancelled()) {
        co_return;
    }
    // A cancellation leaves the previous error text in place; any failure keeps the rows already
    // shown.
    if (outcome.failed()) {
        if (!corvanta::isCancellation(outcome.error())) {
            self->m_error = describe(outcome.error());
        }
    } else {
        self->m_rows.reset(outcome.take());
        self->m_error.reset();
    }
    // Set on failure too, so the spinner stops and the error or the old rows show.
    self->m_loaded = true;
    self->m_loadRunning = false;
    Q_EMIT self->stateChanged();
}

void VenueBansModel::requestUnban(const QString &banId) {
    if (m_busy) {
        return;
    }
    const auto &bans = m_rows.bans();
    // Only a ban still in the rows can be asked about; an unknown id leaves the state untouched.
    const auto it = std::find_if(bans.begin(), bans.end(), [&](const VenueBan &ban) { return ban.id == banId; });
    if (it == bans.end()) {
        return;
    }
    m_unbanning = *it;
    Q_EMIT stateChanged();
}

void VenueBansModel::cancelUnban() {
    if (m_unbanning) {
        m_unbanning.reset();
        Q_EMIT stateChanged();
    }
}

void VenueBansModel::confirmUnban() {
    if (!m_unbanning) {
        return;
    }
    // Copied before the reset, which destroys the optional's value; clearing it first closes the
    // dialog whichever branch follows.
    const VenueBan ban = *m_unbanning;
    m_unbanning.reset();
    if (m_busy) {
        // One unban at a time: a second confirmation while one runs is dropped.
        Q_EMIT stateChanged();
        return;
    }
    // Raised before the call starts, so requestUnban and later confirmations are ignored until
    // runUnban clears it.
    m_busy = true;
    Q_EMIT stateChanged();
    runUnban(QPointer<VenueBansModel>(this), m_operations, m_venueId, ban);
}

QCoro::Task<void> VenueBansModel::runUnban(QPointer<VenueBansModel> self, VenueBansOperations operations,
                                           QString venueId, VenueBan ban) {
    const platform::Outcome<void> outcome = co_await platform::capture(operations.unban(venueId, ban.user.id));
    // The page may have been destroyed while the call ran; nothing of it is touched then.
    if (!self) {
        co_return;
    }
    // Unlike a load, any failure is shown and the row stays; success removes the row and hands the
    // host a sentence such as "Ada can see The Lantern and its chat again."
    if (outcome.failed()) {
        self->m_error = describe(outcome.error());
    } else {
        self->m_rows.removeBan(ban.id);
        Q_EMIT self->announce(announcement(ban.user.name, self->m_venueName));
    }
    // Cleared on either outcome so the next unban can run.
    self->m_busy = false;
    Q_EMIT self->stateChanged();
}

void VenueBansModel::done() { Q_EMIT dismissRequested(); }

} // namespace staffkitui
