#pragma once

#include "ManagedAudience.h"
#include "OnboardingPreview.h"

#include "platform/Json.h"

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>
#include <variant>
#include <vector>

namespace staffcore {

// The places, venues and people that match an invitee's search. Read only.
struct OnboardingMatches {
    struct Place {
        QString placeId; // the map search's identifier of the place
        std::optional<QString> name;
        std::optional<QString> address;
        std::optional<QString> venueId; // the platform venue already linked to the place

        static Place fromJson(const json::Value &value);
        bool operator==(const Place &) const = default;
    };
    struct Listing {
        QString id;
        std::optional<QString> name;
        std::optional<QString> imageUrl;
        std::optional<bool> owned; // passed on, not read here

        std::optional<QUrl> imageURL() const;
        static Listing fromJson(const json::Value &value);
        bool operator==(const Listing &) const = default;
    };

    std::optional<std::vector<Place>> places;
    std::optional<std::vector<Listing>> venues;
    std::optional<std::vector<Listing>> people;

    bool isEmpty() const;

    static OnboardingMatches fromJson(const json::Value &value);
    bool operator==(const OnboardingMatches &) const = default;
};

// The listing an invitee represents: one already on the platform, a place from the map search, or
// a name and address typed in.
class OnboardingListingChoice {
public:
    struct Existing {
        QString id;
        std::optional<QString> name;
        bool operator==(const Existing &) const = default;
    };
    struct Typed {
        QString name;
        std::optional<QString> address;
        bool operator==(const Typed &) const = default;
    };

    static OnboardingListingChoice existing(QString id, std::optional<QString> name = std::nullopt) {
        return OnboardingListingChoice(Existing{std::move(id), std::move(name)});
    }
    static OnboardingListingChoice place(OnboardingMatches::Place place) { return OnboardingListingChoice(std::move(place)); }
    static OnboardingListingChoice typed(QString name, std::optional<QString> address = std::nullopt) {
        return OnboardingListingChoice(Typed{std::move(name), std::move(address)});
    }

    const std::variant<Existing, OnboardingMatches::Place, Typed> &value() const { return m_value; }

    // True exactly when the body names a listing the platform already has ("match_id").
    bool isMatch() const;
    std::optional<QString> name() const;
    // The listing part of the acceptance request.
    QJsonObject body() const;

    bool operator==(const OnboardingListingChoice &) const = default;

private:
    explicit OnboardingListingChoice(std::variant<Existing, OnboardingMatches::Place, Typed> value)
        : m_value(std::move(value)) {}
    std::variant<Existing, OnboardingMatches::Place, Typed> m_value;
};

// What an acceptance that did not wait for approval yields.
struct OnboardingAcceptance {
    ManagedAudience audience;
    OnboardingPreview::Subject subject;
    QString role;

    bool operator==(const OnboardingAcceptance &) const = default;
};

size_t qHash(const OnboardingAcceptance &acceptance, size_t seed = 0);

} // namespace staffcore
