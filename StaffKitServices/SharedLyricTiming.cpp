/*
 * Builds and reads the two GraphQL operations through which venues share lyric timing, and
 * converts between local timed lyrics and the shared form. On the way out, reportOperation passes
 * lines through sharedLines, which keeps only a rounded time and a digest per line. On the way in,
 * decodeFetch and decodeReport walk the reply down to the objects that fromJson reads. apply then
 * lays a fetched timing back onto locally held lyric text by comparing digests in order. No state
 * is shared; every member is a conversion.
 */
#include "StaffKitServices/SharedLyricTiming.h"

#include "StaffKitServices/LyricText.h"
#include "StaffKitServices/LyricTimingDigest.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace staffkit {

using namespace lyrictext;

const QString SharedLyricTiming::timingsDocument = QStringLiteral(
    "query QuilletLyricTimings($venue: ID!, $ids: [String!]!) { venues { venue(id: $venue) { music { "
    "lyricTimings(spotifyTrackIds: $ids) { spotifyTrackId title matchedLines lines { time digest } } } } } }");

const QString SharedLyricTiming::reportDocument = QStringLiteral(
    "mutation QuilletLyricTiming($id: String!, $title: String!, $artist: String, $duration: Int, "
    "$lines: [LyricTimingLineInput!]!, $matched: Int!, $source: String, $lyricsSource: String) {\n"
    "  reportLyricTiming(input: { spotifyTrackId: $id, title: $title, artist: $artist, durationMs: $duration, "
    "lines: $lines, matchedLines: $matched, source: $source, lyricsSource: $lyricsSource }) { lyricTiming { "
    "spotifyTrackId title matchedLines lines { time digest } } }\n"
    "}");

SharedLyricTiming::Line SharedLyricTiming::Line::fromJson(const json::Value &value) {
    const auto object = value.object();
    return Line{object.get<double>(QStringLiteral("time")), object.get<QString>(QStringLiteral("digest"))};
}

QJsonObject SharedLyricTiming::Line::toJson() const {
    return QJsonObject{{QStringLiteral("time"), time}, {QStringLiteral("digest"), digest}};
}

SharedLyricTiming SharedLyricTiming::fromJson(const json::Value &value) {
    const auto object = value.object();
    return SharedLyricTiming{
        object.get<QString>(QStringLiteral("spotifyTrackId")),
        object.get<QString>(QStringLiteral("title")),
        object.get<qint64>(QStringLiteral("matchedLines")),
        object.get<std::vector<Line>>(QStringLiteral("lines")),
    };
}

// Example: a line at 3.456 s becomes time 3.46 with the digest of its text. A blank line or a NaN
// or infinite time yields nothing, so the result can be shorter than the input.
std::vector<SharedLyricTiming::Line> SharedLyricTiming::sharedLines(const std::vector<SyncedLyrics::Line> &lines) {
    std::vector<Line> out;
    out.reserve(lines.size());
    for (const auto &line : lines) {
        if (trimHorizontal(line.text).isEmpty() || !std::isfinite(line.time)) {
            continue;
        }
        out.push_back(Line{std::round(line.time * 100.0) / 100.0, LyricTimingDigest::digest(line.text)});
    }
    return out;
}

// Blank lines are skipped here as sharedLines skips them, so both sides count only lines that hold
// text.
std::optional<std::vector<SyncedLyrics::Line>> SharedLyricTiming::apply(const QString &lyrics) const {
    std::vector<QString> lyricLines;
    for (const QStringView piece : splitLines(lyrics)) {
        const QStringView line = trimHorizontal(piece);
        if (!line.isEmpty()) {
            lyricLines.push_back(line.toString());
        }
    }
    std::vector<QString> digests;
    digests.reserve(lyricLines.size());
    for (const auto &line : lyricLines) {
        digests.push_back(LyricTimingDigest::digest(line));
    }
    const qsizetype n = qsizetype(lyricLines.size());

    std::vector<SyncedLyrics::Line> result;
    // cursor advances only past a match, so a shared line that finds nothing leaves the next one
    // searching from the same place. Example: with cursor 3 and 20 lyric lines, indices 3 through
    // 14 are searched, and a match at 7 sets cursor to 8. Each lyric line is used at most once.
    qsizetype cursor = 0;
    for (const auto &shared : lines) {
        const qsizetype from = std::min(cursor, n);
        const qsizetype to = std::min(from + searchWindow, n);
        for (qsizetype i = from; i < to; ++i) {
            if (digests[size_t(i)] == shared.digest) {
                result.push_back(SyncedLyrics::Line{shared.time, lyricLines[size_t(i)]});
                cursor = i + 1;
                break;
            }
        }
    }
    // At least half must match: with 10 shared lines, 5 matches pass (10 is not below 10) and 4
    // fail (8 < 10). A timing with no lines gives an empty result and fails too.
    if (result.empty() || 2 * result.size() < lines.size()) {
        return std::nullopt;
    }
    // Shared times are not checked for order, so the matched lines are sorted before they are
    // returned.
    sortByTime(result);
    return result;
}

// Example: "spotify:track:abc" becomes "abc"; an id without the prefix comes back unchanged.
QString SharedLyricTiming::bareTrackId(const QString &trackId) {
    return QString(trackId).remove(QStringLiteral("spotify:track:"));
}

StaffOperation SharedLyricTiming::fetchOperation(const QString &venueId, const QString &trackId) {
    return StaffOperation{timingsDocument, QJsonObject{
                                               {QStringLiteral("venue"), venueId},
                                               {QStringLiteral("ids"), QJsonArray{bareTrackId(trackId)}},
                                           }};
}

std::optional<SharedLyricTiming> SharedLyricTiming::decodeFetch(const json::Value &data) {
    const auto venues = data.object().required(QStringLiteral("venues")).object();
    const auto venue = venues.optional(QStringLiteral("venue"));
    if (!venue) {
        return std::nullopt;
    }
    const auto music = venue->object().optional(QStringLiteral("music"));
    if (!music) {
        return std::nullopt;
    }
    auto timings = music->object().get<std::vector<SharedLyricTiming>>(QStringLiteral("lyricTimings"));
    if (timings.empty()) {
        return std::nullopt;
    }
    return std::move(timings.front());
}

StaffOperation SharedLyricTiming::reportOperation(const Report &report) {
    const auto shared = sharedLines(report.lines);
    QJsonArray lines;
    for (const auto &line : shared) {
        lines.append(line.toJson());
    }
    // This count is taken after sharedLines has dropped blank and non-finite lines, so the clamp
    // bounds matchedLines by what is actually sent. For example, 9 claimed with 7 sent gives 7,
    // and -1 gives 0.
    const auto sent = qint64(shared.size());
    QJsonObject variables{
        {QStringLiteral("id"), bareTrackId(report.trackId)},
        {QStringLiteral("title"), report.title},
        {QStringLiteral("lines"), lines},
        {QStringLiteral("matched"), std::clamp<qint64>(report.matchedLines, 0, sent)},
        {QStringLiteral("source"), report.source},
    };
    if (report.artist) {
        variables.insert(QStringLiteral("artist"), *report.artist);
    }
    if (report.length) {
        // 2^63 ms as a double: anything at or past it (or not finite) has no 64-bit value.
        constexpr double limit = 9223372036854775808.0;
        // Example: a length of 183.4567 s gives 183456.7, rounded to 183457 ms. NaN, infinity or a
        // value past the limit leaves "duration" out instead of being cast, since casting such a
        // double to qint64 is undefined.
        const double milliseconds = std::round(*report.length * 1000.0);
        if (std::isfinite(milliseconds) && milliseconds < limit && milliseconds >= -limit) {
            variables.insert(QStringLiteral("duration"), static_cast<qint64>(milliseconds));
        }
    }
    if (report.lyricsSource) {
        variables.insert(QStringLiteral("lyricsSource"), *report.lyricsSource);
    }
    return StaffOperation{reportDocument, variables};
}

SharedLyricTiming SharedLyricTiming::decodeReport(const json::Value &data) {
    return data.object()
        .required(QStringLiteral("reportLyricTiming"))
        .object()
        .get<SharedLyricTiming>(QStringLiteral("lyricTiming"));
}

} // namespace staffkit
