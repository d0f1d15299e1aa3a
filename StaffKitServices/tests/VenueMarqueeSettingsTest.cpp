/*
 * Tests the GraphQL operations and decoders for a venue's marquee settings and safety poster, and
 * the rules that pick and locate marquee slides. Each case feeds JSON text through the testsupport
 * data and object helpers and compares the result with an expected operation, decoded value or
 * thrown error. Slide visibility depends on optional settings, so a missing settings value hides
 * every slide. Image and manifest addresses are built from ConsumerSite::origin(), and the
 * expected relative results are derived from that origin in the same way.
 */
#include "StaffKitServices/ConsumerSite.h"
#include "StaffKitServices/MarqueeSlide.h"
#include "StaffKitServices/VenueMarqueeSettings.h"

#include "AudienceCore/CorvantaError.h"
#include "platform/testsupport/JsonText.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using staffkit::ConsumerSite;
using staffkit::MarqueeSlide;
using staffkit::VenueMarqueeSettings;

namespace {

using testsupport::data;

using testsupport::object;

// Builds a slide whose image is a relative path named after its id, so "a" gets "marquee/a.png".
// Only the id and the adult flag matter to the visibility cases.
MarqueeSlide slide(const char *id, bool adult) {
    return MarqueeSlide{QString::fromLatin1(id), adult, QStringLiteral("marquee/") + QString::fromLatin1(id) + ".png"};
}

// Flattens slides to their ids in order, keeping duplicates, so both the order and any repetition
// in a visible() result can be compared as one QStringList.
QStringList ids(const std::vector<MarqueeSlide> &slides) {
    QStringList out;
    for (const auto &s : slides) {
        out << s.id;
    }
    return out;
}

} // namespace

TEST(VenueMarqueeSettingsOperations, DocumentsAndVariables) {
    // The query and the safety poster request both send the venue id as their only variable, named
    // "id".
    const auto query = VenueMarqueeSettings::query(QStringLiteral("venue-1"));
    EXPECT_EQ(query.document, QStringLiteral("query QuilletMarqueeSettings($id: ID!) { venues { venue(id: $id) { "
                                             "marqueeSlogans adultVenue } } }"));
    EXPECT_EQ(query.variables, object(R"j({"id": "venue-1"})j"));

    const auto poster = VenueMarqueeSettings::safetyPoster(QStringLiteral("venue-1"));
    EXPECT_EQ(poster.document,
              QStringLiteral("query QuilletSafetyPoster($id: ID!) { venues { venue(id: $id) { safetyPoster { url } } } }"));
    EXPECT_EQ(poster.variables, object(R"j({"id": "venue-1"})j"));

    struct Case {
        std::optional<bool> slogans;
        std::optional<bool> adult;
        const char *variables;
    };
    // update leaves a field out of the venue input when its optional is empty, so two empty
    // optionals give an empty venue object. The mutation text is the same in every case and always
    // asks for both fields back.
    const std::vector<Case> cases = {
        {true, false, R"j({"input": {"id": "v", "venue": {"marqueeSlogans": true, "adultVenue": false}}})j"},
        {std::nullopt, true, R"j({"input": {"id": "v", "venue": {"adultVenue": true}}})j"},
        {false, std::nullopt, R"j({"input": {"id": "v", "venue": {"marqueeSlogans": false}}})j"},
        {std::nullopt, std::nullopt, R"j({"input": {"id": "v", "venue": {}}})j"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.variables);
        const auto update = VenueMarqueeSettings::update(QStringLiteral("v"), c.slogans, c.adult);
        EXPECT_EQ(update.document, QStringLiteral("mutation QuilletMarqueeSettings($input: VenueUpdateInput!) {\n"
                                                  "  updateVenue(input: $input) { venue { marqueeSlogans adultVenue } }\n"
                                                  "}"));
        EXPECT_EQ(update.variables, object(c.variables));
    }
}

TEST(VenueMarqueeSettingsOperations, ReadingTheAnswers) {
    EXPECT_EQ(VenueMarqueeSettings::decodeQuery(data(R"j({"venues": {"venue": {"marqueeSlogans": true, "adultVenue": false}}})j")),
              (VenueMarqueeSettings{true, false}));
    // A null venue is not a decoding fault: decodeQuery turns it into a not-found error with code,
    // user message and status 404. A venue missing adultVenue, or an answer with no venues key,
    // raises json::DecodingError instead.
    try {
        VenueMarqueeSettings::decodeQuery(data(R"j({"venues": {"venue": null}})j"));
        FAIL() << "a missing venue is not found";
    } catch (const corvanta::CorvantaError &error) {
        EXPECT_EQ(error.code(), QStringLiteral("NOT_FOUND"));
        EXPECT_EQ(error.message(), QStringLiteral("That isn't available."));
        EXPECT_EQ(error.status(), 404);
    }
    EXPECT_THROW(VenueMarqueeSettings::decodeQuery(data(R"j({"venues": {"venue": {"marqueeSlogans": true}}})j")),
                 json::DecodingError);
    EXPECT_THROW(VenueMarqueeSettings::decodeQuery(data(R"j({})j")), json::DecodingError);

    EXPECT_EQ(VenueMarqueeSettings::decodeUpdate(
                  data(R"j({"updateVenue": {"venue": {"marqueeSlogans": false, "adultVenue": true}}})j")),
              (VenueMarqueeSettings{false, true}));
    // Unlike decodeQuery, decodeUpdate treats a null venue, or a null updateVenue, as a decoding
    // error rather than as not found.
    EXPECT_THROW(VenueMarqueeSettings::decodeUpdate(data(R"j({"updateVenue": {"venue": null}})j")), json::DecodingError);
    EXPECT_THROW(VenueMarqueeSettings::decodeUpdate(data(R"j({"updateVenue": null})j")), json::DecodingError);
}

TEST(VenueMarqueeSettingsOperations, SafetyPosterAddress) {
    struct Case {
        const char *name;
        const char *data;
        std::optional<QUrl> expected;
    };
    // decodeSafetyPoster gives back only absolute http or https addresses. A null venue, a null
    // poster, relative or empty text, a file scheme and unparsable text all read as nullopt rather
    // than throwing.
    const std::vector<Case> cases = {
        {"poster", R"j({"venues": {"venue": {"safetyPoster": {"url": "https://pics.example/safety.png"}}}})j",
         QUrl(QStringLiteral("https://pics.example/safety.png"))},
        {"plain http", R"j({"venues": {"venue": {"safetyPoster": {"url": "http://127.0.0.1:4780/posters/s.png"}}}})j",
         QUrl(QStringLiteral("http://127.0.0.1:4780/posters/s.png"))},
        {"no venue", R"j({"venues": {"venue": null}})j", std::nullopt},
        {"no poster", R"j({"venues": {"venue": {"safetyPoster": null}}})j", std::nullopt},
        {"relative text", R"j({"venues": {"venue": {"safetyPoster": {"url": "posters/s.png"}}}})j", std::nullopt},
        {"empty text", R"j({"venues": {"venue": {"safetyPoster": {"url": ""}}}})j", std::nullopt},
        {"a local file", R"j({"venues": {"venue": {"safetyPoster": {"url": "file:///etc/passwd"}}}})j", std::nullopt},
        {"no URL at all", R"j({"venues": {"venue": {"safetyPoster": {"url": "http://exa mple.com/%zz"}}}})j", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VenueMarqueeSettings::decodeSafetyPoster(data(c.data)), c.expected);
    }
    // The only poster answer that throws is a poster object with no url key at all.
    EXPECT_THROW(VenueMarqueeSettings::decodeSafetyPoster(data(R"j({"venues": {"venue": {"safetyPoster": {}}}})j")),
                 json::DecodingError);
}

TEST(MarqueeSlideRules, VisibleSlides) {
    // The duplicate "b" shows that visible() keeps manifest order and does not drop repeats.
    const std::vector<MarqueeSlide> manifest = {slide("a", true), slide("b", false), slide("c", true), slide("d", false),
                                                slide("b", false)};
    struct Case {
        const char *name;
        std::optional<VenueMarqueeSettings> settings;
        QStringList expected;
    };
    // With no settings, or with slogans off, nothing shows even at an adult venue. With slogans
    // on, adult slides appear only when the venue is adult, so a non-adult venue sees just b, d,
    // b.
    const std::vector<Case> cases = {
        {"no settings", std::nullopt, {}},
        {"slogans off, adult venue", VenueMarqueeSettings{false, true}, {}},
        {"slogans on", VenueMarqueeSettings{true, false}, {"b", "d", "b"}},
        {"slogans on, adult venue", VenueMarqueeSettings{true, true}, {"a", "b", "c", "d", "b"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ids(MarqueeSlide::visible(manifest, c.settings)), c.expected);
    }
}

TEST(MarqueeSlideRules, ImageAddresses) {
    // The root ends in a slash so that relative image paths resolve beneath the site origin
    // instead of replacing its last segment.
    const QString root = ConsumerSite::origin() + u'/';
    EXPECT_EQ(MarqueeSlide::siteRoot(), QUrl(root));
    EXPECT_EQ(MarqueeSlide::manifestURL(), QUrl(root + QStringLiteral("marquee/slogans.json")));
    struct Case {
        const char *image;
        std::optional<QUrl> expected;
    };
    // imageURL resolves a relative path against the root and a leading-slash path against the
    // origin, and gives a protocol-relative path https. Any other scheme, empty text or unparsable
    // text yields nullopt.
    const std::vector<Case> cases = {
        {"https://cdn.example/slide.png", QUrl(QStringLiteral("https://cdn.example/slide.png"))},
        {"http://cdn.example/slide.png", QUrl(QStringLiteral("http://cdn.example/slide.png"))},
        {"marquee/x.png", QUrl(root + QStringLiteral("marquee/x.png"))},
        {"/x.png", QUrl(ConsumerSite::origin() + QStringLiteral("/x.png"))},
        {"//other.example/x.png", QUrl(QStringLiteral("https://other.example/x.png"))},
        {"file:///etc/passwd", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"", std::nullopt},
        {"http://exa mple.com/%zz", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.image);
        EXPECT_EQ((MarqueeSlide{QStringLiteral("s"), false, QString::fromUtf8(c.image)}.imageURL()), c.expected);
    }
}

TEST(MarqueeSlideManifest, DecodesInFileOrderOrFailsWhole) {
    // Unknown keys such as "extra" and "version" are ignored, and slides keep their array order.
    const auto slides = MarqueeSlide::decodeManifest(
        R"j({"slides": [{"id": "a", "adult": false, "image": "marquee/a.png", "extra": 1},
                        {"id": "b", "adult": true, "image": "https://cdn.example/b.png"}], "version": 3})j");
    EXPECT_EQ(slides, (std::vector<MarqueeSlide>{{QStringLiteral("a"), false, QStringLiteral("marquee/a.png")},
                                                 {QStringLiteral("b"), true, QStringLiteral("https://cdn.example/b.png")}}));
    EXPECT_TRUE(MarqueeSlide::decodeManifest(R"j({"slides": []})j").empty());
    // A slide missing a required field (here adult), a null or absent slides key, a top-level
    // array and non-JSON text each throw for the whole manifest. None of them returns a partial
    // list.
    for (const char *bad : {R"j({"slides": [{"id": "a", "image": "x.png"}]})j", R"j({"slides": null})j", "{}", "[]",
                            "not json"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(MarqueeSlide::decodeManifest(QByteArray(bad)), json::DecodingError);
    }
    // interval and duration are fixed class constants checked for exact values.
    EXPECT_EQ(MarqueeSlide::interval, 45.0);
    EXPECT_EQ(MarqueeSlide::duration, 12.0);
}
