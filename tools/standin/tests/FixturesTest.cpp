// Reading fixture folders: the shipped demo venue, paths that must stay inside, and the texts
// fixtures expand.
#include "tools/standin/Fixtures.h"
#include "tools/standin/GraphQLReply.h"
#include "platform/testsupport/JsonText.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace standin;

namespace {

// Creates any missing parent folders first. ASSERT_TRUE inside a void helper returns from the
// helper only, so a failed open leaves the calling test running.
void writeFile(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

using testsupport::object;

} // namespace

// Loads the shipped demo fixtures from the folder fixed at build time and checks they hold an
// answer for each operation the display asks for, a chat subscription, a repeating scenario and a
// marquee manifest whose images all exist.
TEST(Fixtures, DemoVenueLoadsWithWhatTheDisplayAsksFor) {
    const Fixtures demo = Fixtures::load(QStringLiteral(CORVANTA_STANDIN_FIXTURES "/demo-venue"));
    ASSERT_FALSE(demo.devices.isEmpty());
    const DeviceCode &device = demo.devices.first();
    ASSERT_NE(demo.audience(device.audienceId), nullptr);
    for (const char *operation : {"QuilletVenues", "QuilletNight", "QuilletVenuePhotos", "QuilletMarqueeSettings",
                                  "QuilletSafetyPoster", "QuilletPlaylistTracks", "QuilletEventPlaylists", "QuilletChat",
                                  "QuilletPinnedMessage", "QuilletNowPlaying", "QuilletLyricTimings"}) {
        SCOPED_TRACE(operation);
        // Each answer must be an object with a data key; an operation missing from the fixtures
        // yields a default value without that key, so it fails too.
        EXPECT_TRUE(demo.graphql.value(QString::fromLatin1(operation)).contains(QStringLiteral("data")));
    }
    EXPECT_TRUE(demo.subscriptions.contains(QStringLiteral("StaffVenueChat")));
    ASSERT_TRUE(demo.scenario.has_value());
    EXPECT_TRUE(demo.scenario->repeat);
    const auto manifest = demo.readFile(QStringLiteral("public/marquee/slogans.json"));
    ASSERT_TRUE(manifest.has_value());
    // Every slide's picture is a file the stand-in serves.
    for (const auto slide : object(*manifest).value(QStringLiteral("slides")).toArray()) {
        const QString image = slide.toObject().value(QStringLiteral("image")).toString();
        EXPECT_TRUE(demo.readFile(QStringLiteral("public/") + image).has_value()) << image.toStdString();
    }
}

// Two temporary folders let a symlink point outside the root; resolveInside must refuse it even
// though its target exists.
TEST(Fixtures, PathsStayInsideTheirFolder) {
    QTemporaryDir outside;
    QTemporaryDir root;
    writeFile(root.filePath(QStringLiteral("public/a/b.json")), "{}");
    writeFile(outside.filePath(QStringLiteral("secret.json")), "{}");
    // One link points outside the root and one points back inside it, so the cases below can tell
    // the two apart.
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("secret.json")), root.filePath(QStringLiteral("public/out.json"))));
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("public/a/b.json")), root.filePath(QStringLiteral("public/in.json"))));
    const QString folder = root.filePath(QStringLiteral("public"));
    struct Case {
        const char *relative;
        bool inside;
    };
    // Only a plain relative path to an existing file, or a link whose target stays inside, is
    // accepted. Dot segments are refused even when '..' would lead back inside, and so are a
    // leading slash, a backslash, a folder, empty text and a missing file.
    for (const Case &c : {Case{"a/b.json", true}, Case{"in.json", true}, Case{"out.json", false}, Case{"../public/a/b.json", false},
                          Case{"a/../a/b.json", false}, Case{"./a/b.json", false}, Case{"/a/b.json", false},
                          Case{"a\\b.json", false}, Case{"a", false}, Case{"", false}, Case{"missing.json", false}}) {
        SCOPED_TRACE(c.relative);
        EXPECT_EQ(resolveInside(folder, QString::fromLatin1(c.relative)).has_value(), c.inside);
    }
    // A path with an embedded NUL is refused too, so its name can't be cut short when it reaches
    // the file system.
    EXPECT_FALSE(resolveInside(folder, QStringLiteral("a/b.json") + QChar(0)).has_value());
}

// A fixture error must name both the collection and the key it lacks, here a device without an id.
TEST(Fixtures, BrokenFixtureNamesItsFileAndKey) {
    QTemporaryDir root;
    writeFile(root.filePath(QStringLiteral("standin.json")), R"({"devices":[{"code":"X"}]})");
    try {
        Fixtures::load(root.path());
        FAIL() << "loaded";
    } catch (const FixtureError &error) {
        EXPECT_TRUE(error.detail().contains(QStringLiteral("devices"))) << error.detail().toStdString();
        EXPECT_TRUE(error.detail().contains(QStringLiteral("id"))) << error.detail().toStdString();
    }
    writeFile(root.filePath(QStringLiteral("standin.json")), "{}");
    // A scenario step's file must stay inside the fixtures folder, like any served file.
    writeFile(root.filePath(QStringLiteral("scenario.json")), R"({"steps":[{"wait":1,"answer":"Q","file":"../elsewhere.json"}]})");
    EXPECT_THROW(Fixtures::load(root.path()), FixtureError);
    // A repeating scenario whose only step has no wait is refused at load time.
    writeFile(root.filePath(QStringLiteral("scenario.json")), R"({"repeat":true,"steps":[{"drop":true}]})");
    EXPECT_THROW(Fixtures::load(root.path()), FixtureError); // it would spin without waiting
}

// Offsets move the fixed moment: +90m gives 06:00 and -1d one day back. night is a calendar date
// in the context's zone; 04:30 UTC is 22:30 the evening before in that zone, so it reads one day
// back.
TEST(Fixtures, TextsExpandAgainstTheMomentAndTheRequest) {
    TemplateContext context;
    context.base = QStringLiteral("http://127.0.0.1:4780");
    context.now = QDateTime(QDate(2026, 12, 19), QTime(4, 30), Qt::UTC);
    context.zone = QTimeZone("America/Chicago");
    context.seq = 7;
    context.variables = QJsonObject{{QStringLiteral("title"), QStringLiteral("Hey Jude")},
                                    {QStringLiteral("lines"), QJsonArray{1, 2}}};
    const QJsonObject in = object(R"({
        "photo": "{{base}}/photos/1.png", "at": "{{now}}", "later": "{{now+90m}}", "earlier": "{{now-1d}}",
        "night": "{{night}}", "id": "chat-{{seq}}", "title": "{{variables.title}}", "lines": "{{variables.lines}}",
        "missing": "{{variables.none}}", "said": "sang {{variables.title}}", "other": "{{unknown}}", "n": 3})");
    // A placeholder that fills a whole string keeps the value's JSON type, so an array stays an
    // array and a missing variable becomes null, while one inside other text is spliced in as
    // text. An unknown name is left as written, and non-string values pass through.
    EXPECT_EQ(expandTemplates(in, context).toObject(), object(R"({
        "photo": "http://127.0.0.1:4780/photos/1.png", "at": "2026-12-19T04:30:00Z", "later": "2026-12-19T06:00:00Z",
        "earlier": "2026-12-18T04:30:00Z", "night": "2026-12-18", "id": "chat-7", "title": "Hey Jude", "lines": [1, 2],
        "missing": null, "said": "sang Hey Jude", "other": "{{unknown}}", "n": 3})"));
}

// The type comes from the first keyword, and the bare brace form is a query. Keywords are
// case-sensitive, so "QUERY X" is a nameless query. A leading comment line is skipped, and the
// word subscription inside the selection does not change the type.
TEST(Fixtures, OperationTypeAndNameAreReadAsTheClientsReadThem) {
    struct Case {
        const char *document;
        const char *type;
        const char *name;
    };
    for (const Case &c : {Case{"# endpoint: staff\nquery StaffThing { x }", "query", "StaffThing"},
                          Case{"{ viewer { id } }", "query", ""}, Case{"QUERY X { y }", "query", ""},
                          Case{"{ me { subscription { plan } } }", "subscription", ""},
                          Case{"mutation DeleteAccount($c: Boolean!) { x }", "mutation", "DeleteAccount"}}) {
        SCOPED_TRACE(c.document);
        const ParsedOperation parsed = parseOperation(QString::fromLatin1(c.document));
        EXPECT_EQ(parsed.type, QString::fromLatin1(c.type));
        EXPECT_EQ(parsed.name, QString::fromLatin1(c.name));
    }
}
