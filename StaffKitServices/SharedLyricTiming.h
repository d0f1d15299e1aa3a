#pragma once

#include "StaffKitServices/StaffOperation.h"
#include "StaffKitServices/SyncedLyrics.h"
#include "platform/Cancellation.h"
#include "platform/Json.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <vector>

namespace staffcore {
class StaffGraphQLRunning;
}

namespace staffkit {

// A song's lyric timing as venues share it through the platform: times and line digests only,
// never the lyric text.
struct SharedLyricTiming {
    struct Line {
        double time = 0; // seconds, in hundredths
        QString digest;  // LyricTimingDigest::digest of the line's text

        static Line fromJson(const json::Value &value);
        QJsonObject toJson() const;
        friend bool operator==(const Line &, const Line &) = default;
    };

    QString spotifyTrackId; // without the "spotify:track:" prefix
    QString title;
    qint64 matchedLines = 0;
    std::vector<Line> lines;

    static SharedLyricTiming fromJson(const json::Value &value);
    friend bool operator==(const SharedLyricTiming &, const SharedLyricTiming &) = default;

    // Lines whose text is blank are dropped; times are rounded to hundredths (halves away from
    // zero). A line whose time is not a finite number cannot be shared and is dropped too.
    static std::vector<Line> sharedLines(const std::vector<SyncedLyrics::Line> &lines);

    // Lays this timing onto lyric text by matching digests, each shared line searching the next
    // `searchWindow` lyric lines after the last match. None when fewer than half the shared lines
    // found their lyric line.
    std::optional<std::vector<SyncedLyrics::Line>> apply(const QString &lyrics) const;
    static constexpr qsizetype searchWindow = 12;

    // The track id as sent: every "spotify:track:" removed.
    static QString bareTrackId(const QString &trackId);

    // ---- QuilletLyricTimings: the shared timing of one track at one venue ----
    static const QString timingsDocument;
    static StaffOperation fetchOperation(const QString &venueId, const QString &trackId);
    // The first timing of venues → venue → music → lyricTimings; none when the venue or its music
    // is absent or the list is empty. A missing required key fails with json::DecodingError.
    static std::optional<SharedLyricTiming> decodeFetch(const json::Value &data);

    // ---- QuilletLyricTiming: report this display's timing of a track ----
    static const QString reportDocument;
    struct Report {
        QString trackId;
        QString title;
        std::optional<QString> artist;
        std::optional<double> length; // seconds
        std::vector<SyncedLyrics::Line> lines;
        qint64 matchedLines = 0;
        QString source;
        std::optional<QString> lyricsSource;
    };
    // "duration" is sent only for a finite length whose milliseconds fit a signed 64-bit number;
    // "matched" never exceeds the lines sent and is never negative.
    static StaffOperation reportOperation(const Report &report);
    // reportLyricTiming → lyricTiming, both required.
    static SharedLyricTiming decodeReport(const json::Value &data);

    // ---- the two operations, run through the staff session (`runner`); its failures, and
    // replies that lack a required key (DECODING), reach the caller as CorvantaError.
    // The shared timing of a track at a venue, or none.
    static QCoro::Task<std::optional<SharedLyricTiming>> fetch(staffcore::StaffGraphQLRunning &runner, QString venueId,
                                                               QString trackId,
                                                               platform::CancellationToken cancel = {});
    // Reports this display's timing; answers what the platform stored.
    static QCoro::Task<SharedLyricTiming> report(staffcore::StaffGraphQLRunning &runner, Report report,
                                                 platform::CancellationToken cancel = {});
};

} // namespace staffkit
