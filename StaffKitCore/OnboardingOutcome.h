/*
 * Wraps a two-way variant of an immediate acceptance or a pending preview, built only through the
 * joined and requested factories. kind, acceptance and preview read back the active alternative,
 * and the pointer accessor for the other one returns null.
 */
#pragma once

#include "OnboardingMatches.h"
#include "OnboardingPreview.h"

#include <variant>

namespace staffcore {

// The result of accepting an invitation: joined at once, or waiting for a curator's approval.
class OnboardingOutcome {
public:
    enum class Kind { Joined, Requested };

    static OnboardingOutcome joined(OnboardingAcceptance acceptance) { return OnboardingOutcome(std::move(acceptance)); }
    static OnboardingOutcome requested(OnboardingPreview preview) { return OnboardingOutcome(std::move(preview)); }

    // Index 0 is OnboardingAcceptance, so the order of the alternatives in m_value must stay in
    // step with this mapping.
    Kind kind() const { return m_value.index() == 0 ? Kind::Joined : Kind::Requested; }
    const OnboardingAcceptance *acceptance() const { return std::get_if<OnboardingAcceptance>(&m_value); }
    const OnboardingPreview *preview() const { return std::get_if<OnboardingPreview>(&m_value); }

    bool operator==(const OnboardingOutcome &) const = default;

private:
    explicit OnboardingOutcome(std::variant<OnboardingAcceptance, OnboardingPreview> value) : m_value(std::move(value)) {}
    std::variant<OnboardingAcceptance, OnboardingPreview> m_value;
};

size_t qHash(const OnboardingOutcome &outcome, size_t seed = 0);

} // namespace staffcore
