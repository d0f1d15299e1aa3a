#pragma once

#include <QDateTime>

namespace staffkit {

// A venue's night: from 06:00 venue time for 86,400 seconds. Both ends belong to it. On a night
// that holds a clock change the end is 07:00 or 05:00 on the wall clock, because the length is
// elapsed time.
struct NightInterval {
    static constexpr qint64 lengthSeconds = 86400;

    QDateTime start;
    QDateTime end;

    static NightInterval starting(const QDateTime &start) { return NightInterval{start, start.addSecs(lengthSeconds)}; }
    bool contains(const QDateTime &instant) const { return start <= instant && instant <= end; }

    friend bool operator==(const NightInterval &, const NightInterval &) = default;
};

} // namespace staffkit
