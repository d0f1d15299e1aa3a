// Any text given to the LRC reader either reads or gives nothing: no crash, no undefined behaviour,
// and whatever it reads holds sorted, finite, non-negative times that write back as LRC.
#include "StaffKitServices/SyncedLyrics.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const auto lyrics = staffkit::SyncedLyrics::fromLrc(text);
    if (!lyrics) {
        return 0;
    }
    double previous = 0;
    for (const auto &line : lyrics->lines) {
        if (!std::isfinite(line.time) || line.time < previous) {
            std::abort();
        }
        previous = line.time;
    }
    (void)lyrics->lineIndex(previous);
    (void)lyrics->lineIndex(std::nan(""));
    const QString written = staffkit::SyncedLyrics::lrc(QStringLiteral("t"), QStringLiteral("a"), lyrics->lines);
    const auto reread = staffkit::SyncedLyrics::fromLrc(written);
    if (!reread || reread->lines.size() < lyrics->lines.size()) {
        std::abort();
    }
    return 0;
}
