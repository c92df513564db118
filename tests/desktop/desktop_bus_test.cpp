// The notification and the media controls end to end, on a session bus the
// test starts: the real player on the real engine, a notification server of
// the test's own, and media-control calls sent as a desktop sends them.
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QFile>
#include <QImage>
#include <QObject>
#include <QSettings>
#include <QUrl>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <taglib/id3v2tag.h>
#include <taglib/wavfile.h>

#include "desktop/bus_name.h"
#include "desktop/mpris_service.h"
#include "platform/freedesktop_notifier.h"
#include "tests/cover/embedded_cover.h"
#include "tests/cover/picture_bytes.h"
#include "tests/support/session_bus.h"
#include "tests/support/window_fixture.h"

using namespace Qt::StringLiterals;

namespace lirra::test {

// org.freedesktop.Notifications as a desktop offers it, recording each call.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // One Notify call as received, plus the id the server answered, so later `replaces` and
    // CloseNotification ids can be matched against it.
    struct Notice {
        QString app, icon, summary, body;
        uint replaces = 0;
        QVariantMap hints;
        uint id = 0;  // the id the server answered
    };
    // Every Notify in arrival order; `closed` holds each id passed to CloseNotification.
    QList<Notice> notified;
    QList<uint> closed;

    // Exports the slots at the standard path before claiming the well-known name, so the object is
    // there as soon as the name is seen; false if either registration fails.
    bool Serve(QDBusConnection bus) {
        return bus.registerObject(u"/org/freedesktop/Notifications"_s, this, QDBusConnection::ExportAllSlots) &&
               bus.registerService(u"org.freedesktop.Notifications"_s);
    }

public Q_SLOTS:
    // Advertises body images, and the notifier's image-data hint is then read in the tests.
    QStringList GetCapabilities() { return {u"body"_s, u"body-images"_s}; }
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap& hints, int) {
        // Reusing `replaces` keeps one notification on the desktop. Otherwise ids count up from 41
        // (41, then 42), so a fresh id is never the 0 that `replaces` uses for a new notification.
        const uint id = replaces != 0 ? replaces : nextId_++;
        notified.append({app, icon, summary, body, replaces, hints, id});
        return id;
    }
    void CloseNotification(uint id) { closed.append(id); }

private:
    uint nextId_ = 41;
};

// The media controls' signals as a desktop receives them.
class ControlsListener : public QObject {
    Q_OBJECT
public:
    // Each entry is the map of properties changed by one signal; Changed keeps only those of the
    // player interface.
    QList<QVariantMap> changes;  // PropertiesChanged of the player interface
    QList<qlonglong> seeks;

    // An empty service matches signals from any sender at the player's object path; both
    // subscriptions must succeed.
    bool Listen(QDBusConnection bus) {
        const QString path = MprisService::ObjectPath();
        return bus.connect(QString(), path, u"org.freedesktop.DBus.Properties"_s, u"PropertiesChanged"_s, this,
                           SLOT(Changed(QString, QVariantMap, QStringList))) &&
               bus.connect(QString(), path, u"org.mpris.MediaPlayer2.Player"_s, u"Seeked"_s, this,
                           SLOT(Seeked(qlonglong)));
    }
    // Searches every recorded change, not just the last, so the answer stays true after later
    // changes.
    bool Announced(const QString& property, const QVariant& value) const {
        for (const QVariantMap& change : changes)
            if (change.value(property) == value) return true;
        return false;
    }

public Q_SLOTS:
    void Changed(const QString& interface, const QVariantMap& changed, const QStringList&) {
        if (interface == u"org.mpris.MediaPlayer2.Player"_s) changes.append(changed);
    }
    void Seeked(qlonglong position) { seeks.append(position); }
};

namespace {

const QString kPlayer = u"org.mpris.MediaPlayer2.Player"_s;
const QString kRoot = u"org.mpris.MediaPlayer2"_s;

// A map received over D-Bus can still be wrapped as a QDBusArgument, which toMap cannot read;
// qdbus_cast unpacks it, and anything already demarshalled goes through toMap.
QVariantMap AsMap(const QVariant& value) {
    return value.canConvert<QDBusArgument>() ? qdbus_cast<QVariantMap>(value.value<QDBusArgument>())
                                             : value.toMap();
}

// Each test has two connections to the suite's bus: `player`, on which the notifier and MPRIS
// service are built, and `client`, which acts as the desktop. Start must run before anything is
// called on the player's name.
class DesktopBus : public ::testing::Test {
protected:
    // One bus for the suite, started before the tests start threads.
    static void SetUpTestSuite() { shared = new PrivateSessionBus; }
    // Runs after every test's TearDown has dropped its connections.
    static void TearDownTestSuite() {
        delete shared;
        shared = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(bus.IsUp()) << "dbus-daemon did not start";
        // Separate named connections, so the client's calls reach the player through the daemon as
        // a desktop's would.
        player = bus.Connect(u"player"_s);
        client = bus.Connect(u"client"_s);
        ASSERT_TRUE(player.isConnected() && client.isConnected());
        // Both factories capture `this` and build on `player`, so notifications and the MPRIS
        // object use the player's connection; they are set before Start restarts the form.
        fx.makeNotifier = [this] { return std::make_unique<FreedesktopNotifier>(player, u"lirra"_s, u"lirra"_s); };
        fx.makeMediaControls = [this](MediaPlayerHost& host) { return std::make_unique<MprisService>(player, host); };
    }

    // A WAV track in music/ with an album and, when given, an embedded picture.
    QString Track(const QString& name, const QByteArray& picture = {}) {
        // The 20 matches the mpris:length of 20'000'000 microseconds asserted below.
        const QString path = fx.AddTrack(name, 20);
        TagLib::RIFF::WAV::File file(QFile::encodeName(path).constData());
        TagLib::ID3v2::Tag* tag = file.ID3v2Tag();
        // Album and track number reach the metadata and the notification body, which shows them as
        // "best 3".
        tag->setAlbum("Best");
        tag->setTrack(3);
        if (!picture.isEmpty()) EmbedFrontCover(tag, picture);
        EXPECT_TRUE(file.save());
        return path;
    }
    // The player over three tracks (the first with an embedded picture, the
    // second with a picture file beside it), its name claimed on the bus.
    TForm1& Start() {
        // Names follow "Artist - Title", which the metadata splits into artist Ann and title One.
        // Each track sits in its own folder, so b/cover.png lies beside Two alone.
        const QStringList tracks = {Track(u"a/Ann - One.wav"_s, PictureBytes({600, 300}, Qt::blue)),
                                    Track(u"b/Bob - Two.wav"_s), Track(u"c/Cid - Three.wav"_s)};
        coverFile = fx.folder.writeFile(u"music/b/cover.png"_s, PictureBytes({64, 64}, Qt::red));
        fx.WriteSettings({u"auto_play=0"_s, u"sort=0"_s, u"show_notification=1"_s});
        fx.WritePlaylist(u"list.m3u8"_s, QStringList{u"#EXTM3U"_s} + tracks);
        TForm1& f = fx.Restart();
        // The name is claimed after Restart, on the player's connection; tests then address it
        // through PlayerBusName().
        EXPECT_TRUE(ClaimPlayerBusName(player));
        // Lets TearDown close only a window that Start made.
        started = true;
        return f;
    }
    // The window goes before its connections, which leave the bus to the next test.
    void TearDown() override {
        if (started && !fx.form().Closed()) fx.Close();
        bus.DisconnectAll();
    }

    // A call from the client, answered while the player's events are served.
    QDBusMessage Call(const QString& service, const QString& path, const QString& interface, const QString& method,
                      const QVariantList& args = {}) {
        QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
        message.setArguments(args);
        const QDBusPendingCall call = client.asyncCall(message);
        // A timeout or an error reply is reported under the method's name. The reply is returned
        // either way, so a failed call hands back empty arguments.
        EXPECT_TRUE(fx.PumpUntil([&] { return call.isFinished(); })) << method.toStdString();
        EXPECT_FALSE(call.isError()) << method.toStdString() << ": " << call.error().message().toStdString();
        return call.reply();
    }
    QDBusMessage Player(const QString& method, const QVariantList& args = {}) {
        return Call(PlayerBusName(), MprisService::ObjectPath(), kPlayer, method, args);
    }
    QVariant Get(const QString& property, const QString& interface = kPlayer) {
        const QDBusMessage reply = Call(PlayerBusName(), MprisService::ObjectPath(),
                                        u"org.freedesktop.DBus.Properties"_s, u"Get"_s, {interface, property});
        // Get answers with the value wrapped in a QDBusVariant; unwrapping gives the property
        // itself, e.g. the string "Playing".
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }
    void Set(const QString& property, const QVariant& value) {
        // Properties.Set takes a variant, so the new value is wrapped in QDBusVariant.
        Call(PlayerBusName(), MprisService::ObjectPath(), u"org.freedesktop.DBus.Properties"_s, u"Set"_s,
             {kPlayer, property, QVariant::fromValue(QDBusVariant(value))});
    }
    QVariantMap Metadata() { return AsMap(Get(u"Metadata"_s)); }
    qlonglong Position() { return Get(u"Position"_s).toLongLong(); }

    // Shared by the suite; `bus` binds to it when each test object is built, which gtest does
    // after SetUpTestSuite.
    static inline PrivateSessionBus* shared = nullptr;
    PrivateSessionBus& bus = *shared;
    // Not connected until SetUp replaces them with named connections.
    QDBusConnection player{QString()};
    QDBusConnection client{QString()};
    // The real engine, unlike the scripted one of the cover tests, so positions below are checked
    // as ranges.
    WindowFixture fx{Engine::Real};
    QString coverFile;
    bool started = false;
};

// The player owns its name on `player`, so claiming again there succeeds while a fresh "second"
// connection is refused. Before anything plays it reports Stopped, the NoTrack id, and CanControl
// without CanPause.
TEST_F(DesktopBus, ThePlayerIsListedUnderItsNameAndTellsWhoItIs) {
    Start();
    const QDBusMessage names =
        Call(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s, u"org.freedesktop.DBus"_s, u"ListNames"_s);
    EXPECT_TRUE(names.arguments().value(0).toStringList().contains(PlayerBusName()));
    // Other objects of the player claim the name again on its connection;
    // another process cannot take it.
    EXPECT_TRUE(ClaimPlayerBusName(player));
    EXPECT_FALSE(ClaimPlayerBusName(bus.Connect(u"second"_s)));
    EXPECT_EQ(Get(u"Identity"_s, kRoot).toString(), u"lirra"_s);
    EXPECT_EQ(Get(u"DesktopEntry"_s, kRoot).toString(), u"lirra"_s);
    EXPECT_TRUE(Get(u"CanQuit"_s, kRoot).toBool());
    EXPECT_EQ(Get(u"PlaybackStatus"_s).toString(), u"Stopped"_s);
    EXPECT_EQ(Metadata().value(u"mpris:trackid"_s).value<QDBusObjectPath>().path(),
              u"/org/mpris/MediaPlayer2/TrackList/NoTrack"_s);
    EXPECT_TRUE(Get(u"CanControl"_s).toBool());
    EXPECT_FALSE(Get(u"CanPause"_s).toBool());
}

// Drives the player only through client calls and checks each change twice, by polling the form
// and through the PropertiesChanged and Seeked signals the listener received.
TEST_F(DesktopBus, MediaControlsPlayPauseSkipAndSeekTheRealPlayer) {
    TForm1& f = Start();
    ControlsListener listener;
    ASSERT_TRUE(listener.Listen(client));
    // Row 0 is selected first, and the metadata read after Play is Ann - One's.
    f.Order.SelectedEntry = 0;

    Player(u"Play"_s);
    ASSERT_TRUE(fx.PumpUntil([&] { return f.Playback.Playing.load(); }));
    EXPECT_EQ(Get(u"PlaybackStatus"_s).toString(), u"Playing"_s);
    QVariantMap track = Metadata();
    EXPECT_EQ(track.value(u"xesam:title"_s).toString(), u"One"_s);
    EXPECT_EQ(track.value(u"xesam:artist"_s).toStringList(), QStringList{u"Ann"_s});
    EXPECT_EQ(track.value(u"xesam:album"_s).toString(), u"best"_s);  // names from tags are lower-cased
    EXPECT_EQ(track.value(u"xesam:trackNumber"_s).toInt(), 3);
    // 20 seconds in microseconds.
    EXPECT_EQ(track.value(u"mpris:length"_s).toLongLong(), 20'000'000);
    const QString firstId = track.value(u"mpris:trackid"_s).value<QDBusObjectPath>().path();
    // The embedded picture, written to a file a desktop can read.
    const QUrl art(track.value(u"mpris:artUrl"_s).toString());
    ASSERT_TRUE(art.isLocalFile());
    // The art file is the 600 x 300 embedded picture at full size.
    EXPECT_EQ(QImage(art.toLocalFile()).size(), QSize(600, 300));
    ASSERT_TRUE(fx.PumpUntil([&] { return listener.Announced(u"PlaybackStatus"_s, u"Playing"_s); }));

    Player(u"Pause"_s);
    // btnPlay.Tag is 1 when paused and 0 when playing, as the two waits use it.
    ASSERT_TRUE(fx.PumpUntil([&] { return f.btnPlay.Tag == 1; }));
    EXPECT_EQ(Get(u"PlaybackStatus"_s).toString(), u"Paused"_s);
    EXPECT_EQ(f.btnPlay.Text, u"PLAY"_s);  // the window's own button went with it
    ASSERT_TRUE(fx.PumpUntil([&] { return listener.Announced(u"PlaybackStatus"_s, u"Paused"_s); }));

    Player(u"PlayPause"_s);
    ASSERT_TRUE(fx.PumpUntil([&] { return f.btnPlay.Tag == 0; }));
    EXPECT_EQ(Get(u"PlaybackStatus"_s).toString(), u"Playing"_s);

    Player(u"Next"_s);
    ASSERT_TRUE(fx.PumpUntil([&] { return f.Order.CurrentEntry == 1 && f.Playback.Playing; }));
    track = Metadata();
    EXPECT_EQ(track.value(u"xesam:title"_s).toString(), u"Two"_s);
    EXPECT_NE(track.value(u"mpris:trackid"_s).value<QDBusObjectPath>().path(), firstId);
    // Track two has no embedded picture, so artUrl names b/cover.png itself.
    EXPECT_EQ(QUrl(track.value(u"mpris:artUrl"_s).toString()).toLocalFile(), coverFile);
    ASSERT_TRUE(fx.PumpUntil([&] {
        for (const QVariantMap& change : listener.changes)
            if (AsMap(change.value(u"Metadata"_s)).value(u"xesam:title"_s) == u"Two"_s) return true;
        return false;
    }));

    // Seek is relative, in microseconds: 12 s forward from near the start, so Seeked reports at
    // least 12'000'000 and the position stays inside the 20 s track.
    Player(u"Seek"_s, {qlonglong{12'000'000}});
    ASSERT_TRUE(fx.PumpUntil([&] { return !listener.seeks.isEmpty(); }));
    EXPECT_GE(listener.seeks.last(), 12'000'000);
    const qlonglong ahead = Position();
    EXPECT_GE(ahead, 12'000'000);
    EXPECT_LE(ahead, 20'000'000);

    const QDBusObjectPath id = Metadata().value(u"mpris:trackid"_s).value<QDBusObjectPath>();
    // SetPosition is absolute and carries the current track id; 1 s lands before the position
    // reached by the seek.
    Player(u"SetPosition"_s, {QVariant::fromValue(id), qlonglong{1'000'000}});
    ASSERT_TRUE(fx.PumpUntil([&] { return listener.seeks.size() == 2; }));
    EXPECT_EQ(listener.seeks.last(), 1'000'000);
    const qlonglong back = Position();
    EXPECT_GE(back, 1'000'000);
    EXPECT_LT(back, ahead);

    // A track id that is not the playing one's is ignored.
    Player(u"SetPosition"_s, {QVariant::fromValue(QDBusObjectPath(firstId)), qlonglong{15'000'000}});
    Player(u"Stop"_s);
    ASSERT_TRUE(fx.PumpUntil([&] { return !f.Playback.Playing; }));
    // Read after Stop, whose reply follows the ignored call: still two Seeked signals.
    EXPECT_EQ(listener.seeks.size(), 2);
    EXPECT_EQ(Get(u"PlaybackStatus"_s).toString(), u"Stopped"_s);
}

// Shuffle and LoopStatus set over the bus tick the same option rows as the menu, and LoopStatus
// Track ticks both single_track and repeat. Quit closes the form, which writes all three as "1" to
// the main group.
TEST_F(DesktopBus, LoopShuffleAndQuitActOnTheOptionsAndTheCloseSavesThem) {
    TForm1& f = Start();
    Set(u"Shuffle"_s, true);
    ASSERT_TRUE(fx.PumpUntil([&] { return f.Option(RowRandom); }));
    EXPECT_GE(f.Order.TrackQueuePos, 0);  // the menu's own effect: a shuffled queue
    Set(u"LoopStatus"_s, u"Track"_s);
    ASSERT_TRUE(fx.PumpUntil([&] { return f.Option(RowSingleTrack); }));
    EXPECT_TRUE(f.Option(RowRepeat));
    EXPECT_EQ(Get(u"LoopStatus"_s).toString(), u"Track"_s);
    EXPECT_TRUE(Get(u"Shuffle"_s).toBool());

    Call(PlayerBusName(), MprisService::ObjectPath(), kRoot, u"Quit"_s);
    ASSERT_TRUE(fx.PumpUntil([&] { return f.Closed(); }));
    QSettings saved(fx.folder.iniPath(), QSettings::IniFormat);
    saved.beginGroup(u"main"_s);
    EXPECT_EQ(saved.value(u"random"_s).toString(), u"1"_s);
    EXPECT_EQ(saved.value(u"single_track"_s).toString(), u"1"_s);
    EXPECT_EQ(saved.value(u"repeat"_s).toString(), u"1"_s);
}

// The window is made inactive before playing, and coming back with FormActivate closes the
// notification that is still shown.
TEST_F(DesktopBus, EachTrackReplacesTheDesktopsNotificationAndComingBackClosesIt) {
    FakeNotificationServer server;
    ASSERT_TRUE(server.Serve(bus.Connect(u"notifications"_s)));
    TForm1& f = Start();
    f.FormDeactivate();
    // Three tracks before the server's answer to the first can come back (it
    // is read when the events are served): the second notification waits for
    // the first's id and shows the latest track.
    f.Order.SelectedEntry = 0;
    f.PlaySelected();
    f.btnNextClick();
    f.btnNextClick();
    ASSERT_TRUE(fx.PumpUntil([&] { return server.notified.size() >= 2; }));
    const FakeNotificationServer::Notice first = server.notified[0];
    EXPECT_EQ(first.app, u"lirra"_s);
    EXPECT_EQ(first.icon, u"lirra"_s);
    // The summary is the file name's "Artist - Title"; the body is the lower-cased album and the
    // track number.
    EXPECT_EQ(first.summary, u"Ann - One"_s);
    EXPECT_EQ(first.body, u"best 3"_s);
    EXPECT_EQ(first.replaces, 0u);
    EXPECT_EQ(server.notified[1].summary, u"Cid - Three"_s);
    EXPECT_EQ(server.notified[1].replaces, first.id);

    // The embedded 600 x 300 picture, reduced to 256 pixels across.
    const QDBusArgument image = first.hints.value(u"image-data"_s).value<QDBusArgument>();
    int width = 0, height = 0, stride = 0, bits = 0, channels = 0;
    bool alpha = false;
    QByteArray pixels;
    // image-data is the struct of width, height, row stride, alpha flag, bits per sample, channels
    // and pixel bytes, read here in that order.
    image.beginStructure();
    image >> width >> height >> stride >> alpha >> bits >> channels >> pixels;
    image.endStructure();
    // 600 x 300 at 256 across keeps 2:1, giving 256 x 128; the pixel bytes fill exactly stride *
    // height.
    EXPECT_EQ(QSize(width, height), QSize(256, 128));
    EXPECT_EQ(channels, 4);
    EXPECT_EQ(pixels.size(), stride * height);

    f.FormActivate();
    ASSERT_TRUE(fx.PumpUntil([&] { return !server.closed.isEmpty(); }));
    // Only the shown notification's id is closed: the first's, which the second reused.
    EXPECT_EQ(server.closed, QList<uint>{first.id});
    EXPECT_EQ(server.notified.size(), 2);  // calls arrive in order: nothing came between
}

// The first notification goes out with no server on the bus. Its failure must not stop playback,
// and the next track asks for a new notification once a server appears.
TEST_F(DesktopBus, WithoutANotificationServerThePlayerRunsOnAndTheNextServerGetsANewNotification) {
    TForm1& f = Start();
    f.FormDeactivate();
    f.Order.SelectedEntry = 0;
    f.PlaySelected();
    ASSERT_TRUE(f.Playback.Playing);
    FakeNotificationServer server;
    ASSERT_TRUE(server.Serve(bus.Connect(u"notifications"_s)));
    f.btnNextClick();
    ASSERT_TRUE(fx.PumpUntil([&] { return server.notified.size() == 1; }));
    EXPECT_EQ(server.notified[0].summary, u"Bob - Two"_s);
    EXPECT_EQ(server.notified[0].replaces, 0u);  // the failed one left no id behind
}

}  // namespace
}  // namespace lirra::test

#include "desktop_bus_test.moc"
