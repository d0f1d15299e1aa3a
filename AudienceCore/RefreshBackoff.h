#pragma once

#include "platform/Json.h"

#include <QDateTime>
#include <QJsonObject>

#include <cstddef>
#include <functional>
#include <optional>

namespace corvanta {

// When the next attempt of a repeated refresh may be made: the delay starts at `base` seconds,
// doubles with each failure since the last success (at most 16 times) and never exceeds `cap`.
// A plain value: its owner keeps it, stores it and serialises changes.
struct RefreshBackoff {
    double base = 0;
    double cap = 0;
    int failures = 0;
    std::optional<QDateTime> lastAttemptAt;

    RefreshBackoff() = default;
    RefreshBackoff(double base, double cap) : base(base), cap(cap) {}

    // min(base * 2^min(failures, 16), cap), in seconds.
    double delay() const;
    // True before any attempt, else once `delay()` seconds have passed since the last one.
    bool isDue(const QDateTime &now) const;
    // `now` before any attempt, else the last attempt plus `delay()`.
    QDateTime nextAttempt(const QDateTime &now) const;
    void recordSuccess(const QDateTime &at);
    void recordFailure(const QDateTime &at);

    // {"base", "cap", "failures", "lastAttemptAt"}: the first three required, the date optional
    // and left out when none; dates are ISO 8601 text like every date of the platform's JSON.
    static RefreshBackoff fromJson(const json::Value &value);
    QJsonObject toJson() const;

    bool operator==(const RefreshBackoff &other) const;
    size_t hash() const;
};

} // namespace corvanta

template<>
struct std::hash<corvanta::RefreshBackoff> {
    size_t operator()(const corvanta::RefreshBackoff &backoff) const { return backoff.hash(); }
};
