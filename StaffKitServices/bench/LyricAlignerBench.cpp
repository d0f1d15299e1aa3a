// The aligner on a five-minute song: 80 lyric lines of 5 to 9 words under verse tags, and what a
// recogniser hears of them (about 550 words, some misheard, dropped or extra), over 300 s.
#include "StaffKitServices/LyricAligner.h"

#include <QCoreApplication>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <cstdint>

using staffkit::LyricAligner;

namespace {

// length starts at 300 s, and fiveMinuteSong raises it when the heard words run past that.
struct Song {
    QString lyrics;
    std::vector<LyricAligner::Word> words;
    double length = 300;
};

// A small deterministic generator, so that every run measures the same song.
struct Generator {
    // This is a linear congruential step from a fixed seed; the shift keeps the top 31 bits of the
    // state.
    std::uint64_t state = 0x1234567u;
    std::uint64_t next() {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return state >> 33;
    }
    // This is a plain modulo, so n must be positive.
    int below(int n) { return int(next() % std::uint64_t(n)); }
};

Song fiveMinuteSong() {
    static const QStringList vocabulary = {
        QStringLiteral("love"),    QStringLiteral("night"),   QStringLiteral("dancing"), QStringLiteral("heart"),
        QStringLiteral("Café"),    QStringLiteral("forever"), QStringLiteral("tonight"), QStringLiteral("don't"),
        QStringLiteral("stop"),    QStringLiteral("believin'"), QStringLiteral("city"),  QStringLiteral("lights"),
        QStringLiteral("moving"),  QStringLiteral("together"), QStringLiteral("sunshine"), QStringLiteral("rain"),
        QStringLiteral("naïve"),   QStringLiteral("dreamer"), QStringLiteral("golden"),  QStringLiteral("road"),
        QStringLiteral("we're"),   QStringLiteral("running"), QStringLiteral("away"),    QStringLiteral("home"),
        QStringLiteral("the"),     QStringLiteral("a"),       QStringLiteral("and"),     QStringLiteral("you"),
    };
    Generator random;
    Song song;
    QStringList lines;
    const int lineCount = 80;
    // The first heard word is at 8.0 s. Each heard word then adds 0.3 s, and each line ends with a
    // 0.4 s gap.
    double time = 8.0;
    for (int l = 0; l < lineCount; ++l) {
        if (l % 8 == 0) {
            lines << QStringLiteral("[Verse %1]").arg(l / 8 + 1);
        }
        QStringList line;
        // Each line has 5 to 9 words.
        const int wordCount = 5 + random.below(5);
        for (int w = 0; w < wordCount; ++w) {
            line << vocabulary[random.below(int(vocabulary.size()))];
        }
        // Every third line, starting with the first, ends in a comma.
        lines << line.join(u' ') + (l % 3 == 0 ? QStringLiteral(",") : QString());
        for (const auto &word : line) {
            // A roll of 0 (1 in 20) drops the word. A roll of 1 swaps the third letter of a word
            // longer than four letters. A roll of 2 adds an "oh" after the word. Any other roll
            // hears the word as written.
            const int roll = random.below(20);
            if (roll == 0) {
                continue; // not heard
            }
            QString heard = word;
            if (roll == 1 && heard.size() > 4) {
                heard[2] = u'x'; // misheard by one letter
            }
            song.words.push_back({heard, time});
            time += 0.3;
            if (roll == 2) {
                song.words.push_back({QStringLiteral("oh"), time}); // an extra word
                time += 0.3;
            }
        }
        time += 0.4;
    }
    song.lyrics = lines.join(u'\n');
    song.length = std::max(300.0, time + 5);
    return song;
}

void alignFiveMinuteSong(benchmark::State &state) {
    const Song song = fiveMinuteSong();
    for (auto _ : state) {
        auto lines = LyricAligner::align(song.lyrics, song.words, song.length);
        benchmark::DoNotOptimize(lines);
    }
    state.counters["words"] = double(song.words.size());
    // This count includes the ten verse-tag lines, so it comes to 90 and not 80.
    state.counters["lines"] = double(song.lyrics.count(u'\n') + 1);
}
BENCHMARK(alignFiveMinuteSong)->Unit(benchmark::kMillisecond);

void alignAndWriteLrc(benchmark::State &state) {
    const Song song = fiveMinuteSong();
    for (auto _ : state) {
        // Alignment runs inside the loop as well, so this time covers both align and lrc.
        const auto lines = LyricAligner::align(song.lyrics, song.words, song.length);
        auto lrc = LyricAligner::lrc(QStringLiteral("Song"), QStringLiteral("Band"), lines);
        benchmark::DoNotOptimize(lrc);
    }
}
BENCHMARK(alignAndWriteLrc)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    // The application object is built before any benchmark runs and lives until main returns.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
