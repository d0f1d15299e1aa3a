/*
 * Turns an entry into avatar data, a ring width and a symbol, then emits a single changed signal
 * for all four properties.
 */
#include "EntryAvatarsModel.h"

#include "StaffComponents.h"

#include <QVariantMap>

namespace staffkitui {

void EntryAvatarsModel::setEntry(const LineupEntry &entry) {
    QVariantList avatars;
    for (const auto &person : entry.people) {
        // The cap counts avatars added, so a fourth person onward is dropped.
        if (avatars.size() == maximumShown) {
            break;
        }
        avatars.append(QVariantMap{
            {QStringLiteral("name"), person.name.value_or(QStringLiteral("Guest"))},
            {QStringLiteral("url"), AvatarRules::pictureUrl(person.avatarUrl)},
        });
    }
    m_avatars = avatars;
    // Counts every person, not only the shown ones, so four people still give 2.0.
    m_ringWidth = entry.people.size() > 1 ? 2.0 : 0.0;
    m_symbol = LineupBasics::symbolName(entry);
    Q_EMIT changed();
}

} // namespace staffkitui
