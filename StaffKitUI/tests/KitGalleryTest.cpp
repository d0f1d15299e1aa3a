/*
 * Renders two gallery pages of the staff kit's QML components, first in the light appearance and
 * then in the dark one, and saves each render as a screenshot. Each test starts a local HTTP
 * server that answers every request with the same generated PNG, so components that fetch a
 * picture get one without going out to the network. C++ values reach each page as named
 * properties: chat-message variants and a fixed instant for the rich cards, and two avatar models
 * and a countdown target for the general gallery. The appearance is switched before each harness
 * is built, and the fixture's TearDown stops forcing an appearance and puts back the real clock.
 */
#include "StaffKitUI/EntryAvatarsModel.h"
#include "StaffKitUI/LineupBasics.h"
#include "StaffKitUI/RichMessages.h"

#include "KitTestSupport.h"

#include "platform/HttpServer.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

using namespace staffkitui;
using kittest::KitTest;
using platform::ui::testing::QmlHarness;

namespace {

// Builds a 96×96 placeholder portrait with a flat fill, a head ellipse and a body ellipse, and
// returns it as PNG bytes. The body ellipse starts at y 64 and is 60 tall, so it runs past the
// 96-pixel edge and is clipped, which makes it read as shoulders.
QByteArray portrait() {
    QImage image(QSize(96, 96), QImage::Format_RGB32);
    image.fill(QColor(0x2E, 0x6F, 0xB5));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0xF2, 0xC1, 0x8D));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(28, 16, 40, 44));
    painter.drawEllipse(QRectF(12, 64, 72, 60));
    // The painter has to be ended before the image is encoded, so the PNG holds the finished
    // drawing.
    painter.end();
    QByteArray bytes;
    // QBuffer writes straight into `bytes`, so after the save the array holds the whole encoded
    // file.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The general gallery page. `portrait`, `avatars`, `nobody` and `countdownTo` are left unset here
// and are filled in by the harness from the property map given to loadSource. The page has two
// top-aligned columns 360 wide.
const char *gallery = R"(
import QtQuick
import QtQuick.Layouts
import Corvanta.StaffKitUI

Rectangle {
    id: page
    AppSignature.name: "Quillet"
    color: StaffColors.background
    property url portrait
    property var avatars
    property var nobody
    property date countdownTo

    GridLayout {
        anchors.fill: parent
        anchors.margins: 24
        columns: 2
        columnSpacing: 24
        rowSpacing: 16

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 360
            spacing: 14

            StaffSidebarHeader { Layout.fillWidth: true; eyebrow: "Venue"; title: "The Lantern" }
            Flow {
                Layout.fillWidth: true
                spacing: 6
                Badge { text: "Neutral"; style: BadgeStyle.Neutral }
                Badge { text: "Decided"; systemImage: "checkmark"; style: BadgeStyle.Accent }
                Badge { text: "Automatic"; style: BadgeStyle.Warning }
                Badge { text: "Banned"; style: BadgeStyle.Danger }
                Badge { text: "On now"; systemImage: "waveform"; style: BadgeStyle.Success }
            }
            RowLayout {
                spacing: 12
                StatTile { Layout.preferredWidth: 170; value: "128"; label: "Guests tonight"; accessibility: "128 guests tonight" }
                StatTile { Layout.preferredWidth: 170; value: "1,204,566"; label: "Messages"; accessibility: "1,204,566 messages" }
            }
            QuickActionRow { Layout.fillWidth: true; title: "Scan a cover"; systemImage: "qrcode" }
            ListingRow {
                Layout.fillWidth: true
                title: "Ada Lovelace"
                subtitle: "Performer"
                caption: "On since 9:10 PM"
                leading: AudienceAvatar { url: page.portrait; name: "Ada Lovelace"; size: 36 }
                accessory: RowChevron {}
            }
            ListingRow {
                Layout.fillWidth: true
                title: "The Lantern"
                subtitle: "Venue"
                strikethrough: true
                leading: AudienceAvatar { name: "The Lantern"; size: 36; isVenue: true }
                accessory: SelectedMark { label: "Selected" }
            }
            RowLayout {
                spacing: 12
                EntryAvatars { avatarsModel: page.avatars; size: 32 }
                EntryAvatars { avatarsModel: page.nobody; size: 32 }
                ListingThumbnail { systemImage: "photo"; size: 44 }
                AudienceAvatar { name: "Bo"; size: 28 }
            }
            ErrorText { Layout.fillWidth: true; text: "That isn't available." }
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 360
            spacing: 14

            Eyebrow { label: "Update required" }
            PrimaryButton { Layout.fillWidth: true; text: "Show on this Mac" }
            PrimaryButton { Layout.fillWidth: true; text: "Stop showing"; enabled: false }
            ToastView { Layout.fillWidth: true; text: "Saved" }
            ChatShowMoreButton { Layout.fillWidth: true; loading: false }
            ChatGuestDivider { Layout.fillWidth: true }
            RowLayout {
                spacing: 8
                EnvironmentChip { kind: BuildKind.Next }
                EnvironmentChip { kind: BuildKind.Development }
                CountdownText { prefix: "Ends in "; date: page.countdownTo; color: StaffColors.inkSecondary }
            }
            EmptyCard {
                Layout.fillWidth: true
                Text {
                    width: parent.width
                    padding: 16
                    horizontalAlignment: Text.AlignHCenter
                    text: "Nobody is banned from The Lantern"
                    textFormat: Text.PlainText
                    color: StaffColors.inkSecondary
                }
            }
            FloatingComposer {
                Layout.fillWidth: true
                Text { padding: 14; text: "Message the room"; textFormat: Text.PlainText; color: StaffColors.inkTertiary }
            }
            BusyOverlay {}
        }
    }
}
)";

// The rich-card page. Each entry of `cards` must be a map with `message` and `opens` keys, which
// is the shape card() builds. Every card gets the same `now` and a New York time zone, so the
// times it shows depend only on the test's instant. The grid fills top to bottom with four rows,
// so the ten cards plus the answer-label row (eleven items) land as columns of 4, 4 and 3.
const char *cardGallery = R"(
import QtQuick
import QtQuick.Layouts
import Corvanta.StaffKitUI

Rectangle {
    id: page
    AppSignature.name: "Quillet"
    color: StaffColors.background
    property var cards
    property var pinned
    property date at

    PinnedAnnouncementBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        message: page.pinned
    }

    GridLayout {
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 20
        columns: 3
        columnSpacing: 20
        rowSpacing: 16
        flow: GridLayout.TopToBottom
        rows: 4

        Repeater {
            model: page.cards
            delegate: RichCard {
                required property var modelData
                Layout.alignment: Qt.AlignTop | Qt.AlignLeft
                Layout.preferredWidth: 330
                message: modelData.message
                opens: modelData.opens
                now: page.at
                timeZone: "America/New_York"
            }
        }
        RowLayout {
            Layout.alignment: Qt.AlignTop | Qt.AlignLeft
            spacing: 12
            PromptAnswerLabel { trivia: true }
            Rectangle {
                implicitWidth: onAccent.implicitWidth + 16
                implicitHeight: onAccent.implicitHeight + 8
                radius: height / 2
                color: AppSignature.accent
                PromptAnswerLabel { id: onAccent; anchors.centerIn: parent; onAccent: true }
            }
        }
    }
}
)";

// Builds a chat message with every field the cards need. `id` and `kind` both take the kind text,
// and `sentAt`, sender and name are fixed, so the cards differ only in the fields each caller sets
// afterwards.
staffkit::VenueChatMessage chat(const char *kind, const char *text) {
    staffkit::VenueChatMessage m;
    m.id = QString::fromLatin1(kind);
    m.message = QString::fromUtf8(text);
    m.sentAt = QStringLiteral("2026-10-11T23:55:00Z");
    m.userId = QStringLiteral("u1");
    m.kind = QString::fromLatin1(kind);
    m.name = QStringLiteral("The Lantern");
    return m;
}

// Wraps a message in the map the cardGallery delegate reads. Its keys must match
// `modelData.message` and `modelData.opens` there.
QVariantMap card(const staffkit::VenueChatMessage &message, bool opens = false) {
    return {{QStringLiteral("message"), QVariant::fromValue(message)}, {QStringLiteral("opens"), opens}};
}

} // namespace

TEST_F(KitTest, GalleryOfTheRichCardsIsSavedAsAScreenshot) {
    platform::HttpServer server;
    ASSERT_TRUE(server.listen());
    const QByteArray picture = portrait();
    // The handler ignores the request, so the path set below only labels the URL. Any path served
    // by this server returns the portrait.
    server.setSyncHandler([&](const platform::HttpRequest &) { return platform::HttpReply::text(200, picture, "image/png"); });
    QUrl address = server.baseUrl();
    address.setPath(QStringLiteral("/stage.png"));
    // Saves the current default locale and pins it to en_US so the formatted card times do not
    // depend on the machine. The saved value is put back at the end of the test.
    const QLocale previous;
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    // 20:00 in New York.
    const QDateTime at(QDate(2026, 10, 12), QTime(0, 0), Qt::UTC);
    // Formats an instant as ISO 8601 text. For the UTC instants used here it gives, for example,
    // "2026-10-12T00:04:00Z" for `at` plus four minutes.
    const auto iso = [](const QDateTime &instant) { return instant.toString(Qt::ISODate); };

    // Each variant below drives a different branch of the rich card: an automatic announcement, a
    // pinned announcement posted as the venue with a photo, a special that ends 4 minutes after
    // `at`, a special that ended 10 minutes before `at`, an event, an automatic event that has
    // only its later fields and a picture, a photo with and without a URL, and a trivia prompt and
    // an open prompt.
    auto automatic = chat("ANNOUNCEMENT", "Kitchen closes at 11");
    automatic.title = QStringLiteral("Last call");
    automatic.automatic = true;
    auto pinned = chat("ANNOUNCEMENT", "Be kind to the bar staff and to each other.");
    pinned.title = QStringLiteral("House rules");
    pinned.pinned = true;
    pinned.postedAsVenue = true;
    pinned.photoUrl = address.toString();
    auto urgent = chat("SPECIAL", "Two for one on every draft.");
    urgent.title = QStringLiteral("Happy hour");
    urgent.endsAt = iso(at.addSecs(4 * 60));
    urgent.postedAsVenue = true;
    auto ended = chat("SPECIAL", "Half-price wings.");
    ended.title = QStringLiteral("Wing night");
    ended.endsAt = iso(at.addSecs(-600));
    ended.postedAsVenue = true;
    auto event = chat("EVENT", "Bring a friend, the first set starts on time.");
    // The event's start text is an absolute UTC instant, so the card renders it in the page's New
    // York zone.
    event.event = staffkit::SharedChatEvent{QStringLiteral("e1"), QStringLiteral("Jazz Night at the Lantern"),
                                            QStringLiteral("2026-10-17T01:30:00Z"), std::nullopt,
                                            QStringLiteral("The Lantern"), std::nullopt};
    event.postedAsVenue = true;
    auto bannerEvent = chat("EVENT", "");
    bannerEvent.automatic = true;
    // bannerEvent leaves its second through fourth fields empty and gives the server address as
    // its last field, which exercises the picture-only event layout.
    bannerEvent.event = staffkit::SharedChatEvent{QStringLiteral("e2"), std::nullopt, std::nullopt, std::nullopt,
                                                  QStringLiteral("Main Room"), address.toString()};
    auto photo = chat("PHOTO", "The stage tonight");
    photo.photoUrl = address.toString();
    auto noPhoto = chat("PHOTO", "");
    // An empty photo URL exercises the PHOTO card without any picture to load.
    noPhoto.photoUrl = QString();
    auto trivia = chat("PROMPT", "");
    // The TRIVIA prompt carries an answer text and the OPEN prompt has none, so the two render
    // differently.
    trivia.prompt = staffkit::ChatPromptFrame{QStringLiteral("p1"), QStringLiteral("TRIVIA"),
                                              QStringLiteral("Which planet is largest?"), QStringLiteral("Jupiter"),
                                              std::nullopt, std::nullopt, 2, 5, std::nullopt};
    auto prompt = chat("PROMPT", "");
    prompt.prompt = staffkit::ChatPromptFrame{QStringLiteral("p2"), QStringLiteral("OPEN"),
                                              QStringLiteral("What song should close the night?"), std::nullopt,
                                              std::nullopt, std::nullopt, 1, 3, std::nullopt};
    auto pinnedBar = chat("ANNOUNCEMENT", "Doors at 8");
    pinnedBar.title = QStringLiteral("Welcome to the Lantern");
    pinnedBar.body = QStringLiteral("Doors at 8, first set at 9.");

    // The order here is the order the Repeater lays out the cards. `opens` is true only for the
    // event and the photo card.
    const QVariantList cards = {card(automatic), card(pinned), card(urgent),      card(ended),
                                card(event, true), card(bannerEvent), card(photo, true), card(noPhoto),
                                card(trivia),    card(prompt)};
    // setDark runs before the harness is created, so the page loads already in the chosen
    // appearance.
    for (bool dark : {false, true}) {
        setDark(dark);
        QmlHarness harness(QSize(1080, 1000));
        // `at` is passed as a QDateTime and binds to the page's `date` property. `pinnedBar` is
        // wrapped with QVariant::fromValue so the bar receives the message type itself.
        auto *root = harness.loadSource(cardGallery,
                                        {{QStringLiteral("cards"), cards},
                                         {QStringLiteral("pinned"), QVariant::fromValue(pinnedBar)},
                                         {QStringLiteral("at"), at}},
                                        true);
        ASSERT_NE(root, nullptr);
        // An empty path means the screenshot was not written.
        const QString path = harness.saveScreenshot(dark ? QStringLiteral("rich-cards-dark.png")
                                                         : QStringLiteral("rich-cards-light.png"));
        EXPECT_FALSE(path.isEmpty());
    }
    // Restores the locale saved above so later tests see the default again.
    QLocale::setDefault(previous);
}

TEST_F(KitTest, GalleryOfTheKitIsSavedAsAScreenshot) {
    platform::HttpServer server;
    ASSERT_TRUE(server.listen());
    const QByteArray picture = portrait();
    server.setSyncHandler([&](const platform::HttpRequest &) { return platform::HttpReply::text(200, picture, "image/png"); });
    QUrl address = server.baseUrl();
    address.setPath(QStringLiteral("/ada.png"));

    // Four performers are added and only the first has an avatar URL, which points at the local
    // server. The model shows at most three people, so the gallery shows one picture, two
    // name-only avatars and a ring.
    EntryAvatarsModel avatars;
    LineupEntry group;
    group.role = LineupEntry::Role::performer;
    for (int i = 0; i < 4; ++i) {
        group.people.push_back({QString::number(i), QStringLiteral("P%1").arg(i),
                                i == 0 ? std::optional<QString>(address.toString()) : std::nullopt});
    }
    avatars.setEntry(group);
    // An intermission with nobody in it exercises the empty state, which shows the model's
    // placeholder symbol.
    EntryAvatarsModel nobody;
    LineupEntry intermission;
    intermission.kind = LineupEntry::Kind::Intermission;
    nobody.setEntry(intermission);

    for (bool dark : {false, true}) {
        setDark(dark);
        QmlHarness harness(QSize(880, 720));
        // The models are passed as pointers and are declared outside the loop, so they outlive
        // every harness that binds to them. The countdown target is 25 minutes after the real
        // current time, so its text depends on when the test runs.
        auto *page = harness.loadSource(gallery,
                                        {{QStringLiteral("portrait"), address},
                                         {QStringLiteral("avatars"), QVariant::fromValue(&avatars)},
                                         {QStringLiteral("nobody"), QVariant::fromValue(&nobody)},
                                         {QStringLiteral("countdownTo"), QDateTime::currentDateTimeUtc().addSecs(25 * 60)}},
                                        true);
        ASSERT_NE(page, nullptr);
        const QString path = harness.saveScreenshot(dark ? QStringLiteral("staff-kit-gallery-dark.png")
                                                         : QStringLiteral("staff-kit-gallery-light.png"));
        EXPECT_FALSE(path.isEmpty());
    }
}
