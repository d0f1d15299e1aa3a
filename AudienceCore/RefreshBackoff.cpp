/*
 * Keeps the state of a doubling retry delay and answers when the next attempt is allowed.
 * recordSuccess and recordFailure update the failure count and the last attempt, delay derives the
 * wait from them, and isDue and nextAttempt compare that wait with a given time. fromJson and
 * toJson carry the same four fields, with the date as ISO 8601 text.
 */
#include "RefreshBackoff.h"

#include "ISO8601.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvanta {

namespace {

constexpr int maxDoublings = 16;
// About 273,790 years: a delay beyond this (or one that is not a number) means "not in any
// foreseeable time" and is clamped there, well inside what QDateTime holds.
constexpr double maxDelayMilliseconds = 8.64e15;

} // namespace

double RefreshBackoff::delay() const {
    // ldexp(1, n) is 2^n. E.g. with base 30 and cap 600, three failures give 240 s, and five give
    // 960, which is capped to 600.
    const int exponent = std::clamp(failures, 0, maxDoublings);
    return std::min(base * std::ldexp(1.0, exponent), cap);
}

bool RefreshBackoff::isDue(const QDateTime &now) const {
    if (!lastAttemptAt) {
        return true;
    }
    // A `now` before the last attempt gives a negative elapsed time, so it is due only if the
    // delay is no larger than that.
    const double elapsed = static_cast<double>(lastAttemptAt->msecsTo(now)) / 1000.0;
    return elapsed >= delay();
}

QDateTime RefreshBackoff::nextAttempt(const QDateTime &now) const {
    if (!lastAttemptAt) {
        return now;
    }
    double milliseconds = delay() * 1000.0;
    // A NaN delay counts as the largest one. The clamp also keeps llround and addMSecs in range
    // for infinite or huge delays.
    if (std::isnan(milliseconds)) {
        milliseconds = maxDelayMilliseconds;
    }
    milliseconds = std::clamp(milliseconds, -maxDelayMilliseconds, maxDelayMilliseconds);
    return lastAttemptAt->addMSecs(std::llround(milliseconds));
}

void RefreshBackoff::recordSuccess(const QDateTime &at) {
    failures = 0;
    lastAttemptAt = at;
}

void RefreshBackoff::recordFailure(const QDateTime &at) {
    // The count stops at the int maximum instead of overflowing.
    if (failures < std::numeric_limits<int>::max()) {
        ++failures;
    }
    lastAttemptAt = at;
}

RefreshBackoff RefreshBackoff::fromJson(const json::Value &value) {
    const auto object = value.object();
    RefreshBackoff backoff(object.get<double>(QStringLiteral("base")), object.get<double>(QStringLiteral("cap")));
    const auto failures = object.required(QStringLiteral("failures"));
    backoff.failures = failures.as<int>();
    if (backoff.failures < 0) {
        failures.corrupted(QStringLiteral("A failure count can't be negative."));
    }
    backoff.lastAttemptAt = ISO8601::optionalDate(object, QStringLiteral("lastAttemptAt"));
    return backoff;
}

QJsonObject RefreshBackoff::toJson() const {
    QJsonObject object{
        {QStringLiteral("base"), base},
        {QStringLiteral("cap"), cap},
        {QStringLiteral("failures"), failures},
    };
    if (lastAttemptAt) {
        object.insert(QStringLiteral("lastAttemptAt"), ISO8601::string(*lastAttemptAt));
    }
    return object;
}

bool RefreshBackoff::operator==(const RefreshBackoff &other) const {
    return base == other.base && cap == other.cap && failures == other.failures && lastAttemptAt == other.lastAttemptAt;
}

size_t RefreshBackoff::hash() const {
    auto mix = [](size_t seed, size_t value) { return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2)); };
    // -0.0 hashes as 0.0 because the two compare equal.
    auto number = [](double value) { return std::hash<double>()(value == 0.0 ? 0.0 : value); };
    size_t seed = mix(mix(number(base), number(cap)), std::hash<int>()(failures));
    if (lastAttemptAt && lastAttemptAt->isValid()) {
        seed = mix(seed, std::hash<qint64>()(lastAttemptAt->toMSecsSinceEpoch()));
    }
    return seed;
}

} // namespace corvanta
