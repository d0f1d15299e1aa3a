/*
 * Checks each text's normalised form and its 16-hex-digit digest against fixed vectors. Texts that
 * normalise alike must therefore share a digest, and any change to the normalisation or hashing
 * shows up here.
 */
#include "StaffKitServices/LyricTimingDigest.h"

#include <gtest/gtest.h>

using staffkit::LyricTimingDigest;

// Every other client computes these digests too: the vectors pin normalisation, case mapping and
// hashing byte for byte (computed independently from the Unicode data and FIPS 180-4).
TEST(LyricTimingDigestTest, NormalisesAndDigestsLikeEveryOtherClient) {
    struct Case {
        const char *text;
        const char *normalized;
        const char *digest;
    };
    // Apostrophes, curly or straight, are removed rather than turned into spaces, so "let s" stays
    // distinct from "lets". Full-width letters, ligatures, roman numerals, fractions and circled
    // digits become plain characters, with the fraction slash turned into a space. Accents go
    // whether precomposed or combining. Runs of punctuation and spaces collapse to one space and
    // are trimmed, while ß and the final sigma are kept.
    const std::vector<Case> cases = {
        {"Let’s meet at nine!", "lets meet at nine", "a358100d6844e90f"},
        {"LET'S MEET AT NINE", "lets meet at nine", "a358100d6844e90f"},
        {"let s meet at nine", "let s meet at nine", "b0d6aa351df17bfd"},
        {"Café au lait", "cafe au lait", "5c3d8d8848846dfd"},
        {"Cafe\u0301 au lait", "cafe au lait", "5c3d8d8848846dfd"},
        {"Ｌａｌａ １２", "lala 12", "a87345ace1f4f40d"},
        {"Lala 12", "lala 12", "a87345ace1f4f40d"},
        {"...", "", "e3b0c44298fc1c14"},
        {"", "", "e3b0c44298fc1c14"},
        {"  Hello,   World!!  ", "hello world", "b94d27b9934d3e08"},
        {"ΟΔΟΣ ΣΟΦΙΑ", "οδος σοφια", "7e1a0f2052a67e2e"}, // final sigma
        {"Straße", "straße", "787f4770613d3824"},
        {"İstanbul", "istanbul", "751c59fe1fa734e6"},
        {"½ of ①", "1 2 of 1", "3668f6d6cb8bb455"},
        {"こんにちは 世界", "こんにちは 世界", "85fb5ba37de3b301"},
        {"ﬁne Ⅷ", "fine viii", "8821e5c5a7490214"},
        {"naïve coöperate", "naive cooperate", "2f1f2e396a485875"},
        {"don't stop", "dont stop", "947ff58cd8128ede"},
        {"don’t stop", "dont stop", "947ff58cd8128ede"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(LyricTimingDigest::normalize(text), QString::fromUtf8(c.normalized));
        EXPECT_EQ(LyricTimingDigest::digest(text), QString::fromLatin1(c.digest));
    }
}
