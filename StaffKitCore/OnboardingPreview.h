#pragma once

#include "platform/Json.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QString>
#include <QUrl>

#include <map>
#include <optional>

namespace staffcore {

// The staff app an invitation is for.
enum class OnboardingApp { Quillet, Larkhaven };

namespace OnboardingApps {
QString rawValue(OnboardingApp app);    // "quillet", "larkhaven"
QString displayName(OnboardingApp app); // "Quillet", "Larkhaven"
QString pathCode(OnboardingApp app);    // "q", "l"
std::optional<OnboardingApp> fromRawValue(const QString &raw);
// The raw value as one JSON string; any other string fails as corrupted data.
OnboardingApp fromJson(const json::Value &value);
} // namespace OnboardingApps

// What an invitation code stands for, as the platform describes it before it is accepted. Read
// only, with dates as ISO 8601 texts.
struct OnboardingPreview {
    struct Audience {
        QString id;
        QString name;
        QString subdomain;
        static Audience fromJson(const json::Value &value);
        bool operator==(const Audience &) const = default;
    };
    struct Subject {
        QString type;
        QString id;
        std::optional<QString> name;
        std::optional<QString> imageUrl;

        bool isVenue() const { return type == QLatin1String("Venue"); }
        // None when the text is absent or not a valid URL.
        std::optional<QUrl> imageURL() const;

        static Subject fromJson(const json::Value &value);
        bool operator==(const Subject &) const = default;
    };
    struct Place {
        QString id;
        std::optional<QString> name;
        static Place fromJson(const json::Value &value);
        bool operator==(const Place &) const = default;
    };

    OnboardingApp app = OnboardingApp::Quillet;
    std::optional<QString> kind;
    QString access;
    QString status;
    QDateTime expiresAt;
    std::optional<QString> note;
    std::optional<QString> invitedBy;
    Audience audience;
    std::optional<Subject> subject;
    std::optional<Place> locale;
    std::optional<Place> venue;
    std::optional<std::map<QString, QString>> prefill;

    bool isOwner() const { return access == QLatin1String("owner"); }
    bool isQuillet() const { return app == OnboardingApp::Quillet; }
    bool isNewListing() const { return kind == QStringLiteral("new_listing"); }
    bool isAwaitingApproval() const { return status == QLatin1String("awaiting_approval"); }
    // The invitation as a lower-case sentence fragment without a final stop.
    QString headline() const;
    // What the access grants, as one sentence.
    QString accessSummary() const;

    static OnboardingPreview fromJson(const json::Value &value);
    bool operator==(const OnboardingPreview &) const = default;
};

size_t qHash(const OnboardingPreview::Subject &subject, size_t seed = 0);
size_t qHash(const OnboardingPreview &preview, size_t seed = 0);

} // namespace staffcore
