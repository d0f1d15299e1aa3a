/*
 * Maps the app enum to and from its raw strings, parses an invitation preview from JSON, and
 * derives its display texts. headline and accessSummary branch first on the app, then on the
 * access text, with unrecognised access values getting the staff wording. The hashes fold in every
 * field the defaulted equality compares.
 */
#include "OnboardingPreview.h"

#include "AudienceCore/ISO8601.h"
#include "AudienceCore/OptionalURL.h"

namespace staffcore {

namespace OnboardingApps {

QString rawValue(OnboardingApp app) {
    return app == OnboardingApp::Quillet ? QStringLiteral("quillet") : QStringLiteral("larkhaven");
}

QString displayName(OnboardingApp app) {
    return app == OnboardingApp::Quillet ? QStringLiteral("Quillet") : QStringLiteral("Larkhaven");
}

// Takes the first letter of the raw value in lower case; the two codes differ only because the raw
// values start with different letters.
QString pathCode(OnboardingApp app) { return rawValue(app).left(1).toLower(); }

std::optional<OnboardingApp> fromRawValue(const QString &raw) {
    // The comparison is case-sensitive, so the capitalised display name yields none.
    for (const auto app : {OnboardingApp::Quillet, OnboardingApp::Larkhaven}) {
        if (rawValue(app) == raw) {
            return app;
        }
    }
    return std::nullopt;
}

OnboardingApp fromJson(const json::Value &value) {
    const QString raw = value.string();
    const auto app = fromRawValue(raw);
    if (!app) {
        // An unknown string is reported through corrupted(), with the offending text in the
        // message.
        value.corrupted(QStringLiteral("Cannot initialize OnboardingApp from invalid String value %1").arg(raw));
    }
    return *app;
}

} // namespace OnboardingApps

namespace {
template<typename T>
size_t hashOptional(const std::optional<T> &value) {
    // Adds 1 to a present value's hash, so a present value hashing to 0 still differs from
    // absence, which hashes to 0.
    return value ? qHash(*value) + 1 : 0;
}
} // namespace

OnboardingPreview::Audience OnboardingPreview::Audience::fromJson(const json::Value &value) {
    const auto o = value.object();
    return Audience{o.get<QString>(QStringLiteral("id")), o.get<QString>(QStringLiteral("name")),
                    o.get<QString>(QStringLiteral("subdomain"))};
}

std::optional<QUrl> OnboardingPreview::Subject::imageURL() const {
    return corvanta::optionalURL(imageUrl);
}

OnboardingPreview::Subject OnboardingPreview::Subject::fromJson(const json::Value &value) {
    const auto o = value.object();
    return Subject{o.get<QString>(QStringLiteral("type")), o.get<QString>(QStringLiteral("id")),
                   o.getOptional<QString>(QStringLiteral("name")), o.getOptional<QString>(QStringLiteral("image_url"))};
}

OnboardingPreview::Place OnboardingPreview::Place::fromJson(const json::Value &value) {
    const auto o = value.object();
    return Place{o.get<QString>(QStringLiteral("id")), o.getOptional<QString>(QStringLiteral("name"))};
}

OnboardingPreview OnboardingPreview::fromJson(const json::Value &value) {
    const auto o = value.object();
    OnboardingPreview p;
    p.app = OnboardingApps::fromJson(o.required(QStringLiteral("app")));
    p.kind = o.getOptional<QString>(QStringLiteral("kind"));
    p.access = o.get<QString>(QStringLiteral("access"));
    p.status = o.get<QString>(QStringLiteral("status"));
    p.note = o.getOptional<QString>(QStringLiteral("note"));
    p.audience = o.get<Audience>(QStringLiteral("audience"));
    p.subject = o.getOptional<Subject>(QStringLiteral("subject"));
    p.locale = o.getOptional<Place>(QStringLiteral("locale"));
    p.venue = o.getOptional<Place>(QStringLiteral("venue"));
    // A missing key leaves prefill absent, while an empty object gives an empty map, so the two
    // cases stay apart; every value must be a string, read with get.
    if (const auto prefill = o.optional(QStringLiteral("prefill"))) {
        const auto object = prefill->object();
        std::map<QString, QString> values;
        for (const QString &key : object.keys()) {
            values.emplace(key, object.get<QString>(key));
        }
        p.prefill = std::move(values);
    }
    p.expiresAt = corvanta::ISO8601::date(o, QStringLiteral("expires_at"));
    p.invitedBy = o.getOptional<QString>(QStringLiteral("invited_by"));
    return p;
}

QString OnboardingPreview::headline() const {
    const bool larkhaven = app == OnboardingApp::Larkhaven;
    // A new-listing invitation ignores subject and access and names the audience: in the performer
    // app with audience name "Soho" it gives "set up your performer page on Soho".
    if (isNewListing()) {
        return (larkhaven ? QStringLiteral("set up your performer page on ") : QStringLiteral("add your venue to ")) +
               audience.name;
    }
    QString name;
    if (subject && subject->name) {
        name = *subject->name;
    } else {
        // A missing subject or subject name falls back to a generic noun, so access "manager" in
        // the venue app gives "help manage the venue".
        name = larkhaven ? QStringLiteral("the lineup") : QStringLiteral("the venue");
    }
    if (larkhaven) {
        // The performer app distinguishes only "owner"; every other access value gets the "manage
        // …'s page" wording with a typographic apostrophe.
        return access == QLatin1String("owner") ? QStringLiteral("take over your page as ") + name
                                                : QStringLiteral("manage ") + name + QStringLiteral("\u2019s page");
    }
    if (access == QLatin1String("owner")) {
        return QStringLiteral("set up ") + name + QStringLiteral(" as its owner");
    }
    if (access == QLatin1String("manager")) {
        return QStringLiteral("help manage ") + name;
    }
    // Any access other than owner or manager, empty or unknown included, reads as staff.
    return QStringLiteral("join the team at ") + name;
}

QString OnboardingPreview::accessSummary() const {
    if (app == OnboardingApp::Larkhaven) {
        return access == QLatin1String("owner")
                   ? QStringLiteral("Your performer page, your appearances and your posts, and who else manages them.")
                   : QStringLiteral("The performer's page, appearances and posts.");
    }
    if (access == QLatin1String("owner")) {
        return QStringLiteral("Owner: you manage the venue, its listing and who else can work it.");
    }
    if (access == QLatin1String("manager")) {
        return QStringLiteral("Manager: the venue's listing, events, door and team.");
    }
    return QStringLiteral("Staff: the door, tonight's lineup and the venue's chat.");
}

size_t qHash(const OnboardingPreview::Subject &subject, size_t seed) {
    return qHashMulti(seed, subject.type, subject.id, hashOptional(subject.name), hashOptional(subject.imageUrl));
}

size_t qHash(const OnboardingPreview &preview, size_t seed) {
    size_t prefill = 0;
    if (preview.prefill) {
        prefill = 1;
        // std::map iterates in key order, so equal maps fold to the same value; starting at 1
        // separates an empty map from no prefill.
        for (const auto &[key, value] : *preview.prefill) {
            prefill = qHashMulti(prefill, key, value);
        }
    }
    const auto place = [](const std::optional<OnboardingPreview::Place> &p) {
        return p ? qHashMulti(1, p->id, hashOptional(p->name)) : size_t(0);
    };
    // The expiry contributes its milliseconds since the epoch, in line with QDateTime equality,
    // which compares instants.
    return qHashMulti(seed, static_cast<int>(preview.app), hashOptional(preview.kind), preview.access, preview.status,
                      preview.expiresAt.toMSecsSinceEpoch(), hashOptional(preview.note), hashOptional(preview.invitedBy),
                      preview.audience.id, preview.audience.name, preview.audience.subdomain,
                      preview.subject ? qHash(*preview.subject) + 1 : 0, place(preview.locale), place(preview.venue),
                      prefill);
}

} // namespace staffcore
