// The track notification on a real window model: real tags written through
// TagLib, played on the scripted engine, shown by a recording service.
#include <QFile>

#include <gtest/gtest.h>

#include <taglib/id3v2tag.h>
#include <taglib/wavfile.h>

#include "tests/cover/embedded_cover.h"
#include "tests/cover/picture_bytes.h"
#include "tests/support/recording_notifier.h"
#include "tests/support/window_fixture.h"

using namespace Qt::StringLiterals;

namespace lirra::test {
namespace {

// The fixture gives each window a RecordingNotifier that writes what it is asked to show into
// `screen`, so the tests read the notification without a real desktop service.
class Notifications : public ::testing::Test {
protected:
    Notifications() {
        // The factory captures `this`, so `screen` must outlive every notifier the window makes.
        fx.makeNotifier = [this] { return std::make_unique<RecordingNotifier>(screen); };
    }

    // Values written into the track's ID3v2 tag. Artist and title come from the file name, as in
    // "Ann - Song.wav".
    struct Tags {
        QString album, genre;
        unsigned year, track;
        QByteArray picture;
    };
    // A WAV track in music/ without tags.
    QString Track(const QString& name) {
        // The real WAV bytes from MakeWav replace the file, so that TagLib in the overload below
        // can open and save it.
        const QString path = fx.AddTrack(name, 60);
        fx.folder.writeFile(u"music/"_s + name, MakeWav(0.2));
        return path;
    }
    // The same with the names of `tags`.
    QString Track(const QString& name, const Tags& tags) {
        const QString path = Track(name);
        // QFile::encodeName turns the path into the local 8-bit form that TagLib's char*
        // constructor takes.
        TagLib::RIFF::WAV::File file(QFile::encodeName(path).constData());
        TagLib::ID3v2::Tag* tag = file.ID3v2Tag();
        tag->setAlbum(TagLib::String(tags.album.toStdString(), TagLib::String::UTF8));
        tag->setGenre(TagLib::String(tags.genre.toStdString(), TagLib::String::UTF8));
        tag->setYear(tags.year);
        tag->setTrack(tags.track);
        // Only a non-empty picture adds a front cover frame, so the tests without one expect a
        // null Picture.
        if (!tags.picture.isEmpty()) EmbedFrontCover(tag, tags.picture);
        // EXPECT rather than ASSERT, since this helper returns a path; a failed save is reported
        // and the test goes on.
        EXPECT_TRUE(file.save());
        return path;
    }
    TForm1& Start(const QStringList& entries) {
        // With no automatic play, only Play starts a track. The notification option starts
        // checked.
        fx.WriteSettings({u"auto_play=0"_s, u"sort=0"_s, u"show_notification=1"_s});
        fx.WritePlaylist(u"list.m3u8"_s, QStringList{u"#EXTM3U"_s} + entries);
        // Restart makes the window read the settings and the playlist just written.
        return fx.Restart();
    }
    void Play(int row) {
        fx.form().Order.SelectedEntry = row;
        fx.form().PlaySelected();
    }
    // The notification is looked up under the identifier "Notif", the same one the recorded
    // "cancel Notif" and "present Notif" calls name. The result is nullptr when nothing is
    // showing.
    const TNotification* Showing() const {
        const auto it = screen.showing.find(u"Notif"_s);
        return it == screen.showing.end() ? nullptr : &it->second;
    }

    // Declared before fx, so it is built first and destroyed after the window. A notifier released
    // at close can still report into it.
    NotificationScreen screen;
    WindowFixture fx;
};

TEST_F(Notifications, AnInactiveWindowAnnouncesTheTrackWithItsNamesAndTags) {
    TForm1& f = Start({Track(u"Ann - Song.wav"_s, {u"Best"_s, u"Pop"_s, 1999, 3, {}})});
    // Only an inactive window announces, so every test that expects a notification deactivates
    // first.
    f.FormDeactivate();
    Play(0);
    const TNotification* shown = Showing();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Title, u"Ann - Song"_s);
    // Names read from tags are lower-cased, as the window shows them.
    EXPECT_EQ(shown->AlertBody, u"best (1999) 3 Pop"_s);
    EXPECT_TRUE(shown->Picture.isNull());
    // Each announcement withdraws the previous notification under the same identifier before
    // presenting the new one.
    EXPECT_EQ(screen.calls, (QStringList{u"create"_s, u"cancel Notif"_s, u"present Notif"_s}));
}

// A file name without " - " yields no artist. With no album either, the body stays empty.
TEST_F(Notifications, AFileWithoutArtistIsAnnouncedByItsTitleAlone) {
    TForm1& f = Start({Track(u"Song.wav"_s)});
    f.FormDeactivate();
    Play(0);
    ASSERT_NE(Showing(), nullptr);
    EXPECT_EQ(Showing()->Title, u"Song"_s);
    EXPECT_EQ(Showing()->AlertBody, QString());
}

TEST_F(Notifications, OnlyAnInactiveWindowWithTheOptionCheckedAnnounces) {
    struct Case {
        bool active, option, shown;
    };
    for (const Case c : {Case{false, true, true}, Case{true, true, false}, Case{false, false, false},
                         Case{true, false, false}}) {
        TForm1& f = Start({Track(u"Ann - Song.wav"_s)});
        // Start restarts the window each round. Clearing the recording keeps an earlier round's
        // calls from counting.
        screen = {};
        // The row is set after the restart, overriding show_notification=1 for this case.
        f.ListBox1.SetRowChecked(RowNotification, c.option);
        if (!c.active) f.FormDeactivate();
        Play(0);
        EXPECT_EQ(Showing() != nullptr, c.shown) << "active " << c.active << ", option " << c.option;
        EXPECT_EQ(screen.calls.contains(u"present Notif"_s), c.shown);
    }
}

TEST_F(Notifications, TwoTracksInARowLeaveOneNotificationShowingTheSecond) {
    TForm1& f = Start({Track(u"Ann - One.wav"_s), Track(u"Bob - Two.wav"_s)});
    f.FormDeactivate();
    Play(0);
    f.btnNextClick();
    // Both tracks use the one identifier, so the second replaces the first instead of adding a
    // second entry.
    ASSERT_EQ(screen.showing.size(), 1u);
    EXPECT_EQ(Showing()->Title, u"Bob - Two"_s);
}

TEST_F(Notifications, ComingBackWithdrawsTheNotificationOnlyWhileTheOptionIsChecked) {
    TForm1& f = Start({Track(u"Ann - One.wav"_s), Track(u"Bob - Two.wav"_s)});
    f.FormDeactivate();
    Play(0);
    ASSERT_NE(Showing(), nullptr);
    f.FormActivate();
    EXPECT_EQ(Showing(), nullptr);

    f.FormDeactivate();
    f.btnNextClick();
    ASSERT_NE(Showing(), nullptr);
    f.ListBox1.SetRowChecked(RowNotification, false);
    f.FormActivate();
    // With the option unchecked, activation leaves the notification where it is.
    EXPECT_NE(Showing(), nullptr);
    // Paused, a later activation still withdraws it.
    f.ListBox1.SetRowChecked(RowNotification, true);
    f.btnPlayClick();
    f.FormDeactivate();
    f.FormActivate();
    EXPECT_EQ(Showing(), nullptr);
}

// The notifier is created lazily. Nothing exists after Start, and two activations still give one
// "create". It is released only when the window closes.
TEST_F(Notifications, TheObjectLivesFromTheFirstActivationToTheClose) {
    fx.WriteSettings({u"auto_play=0"_s, u"show_notification=1"_s});
    TForm1& f = fx.Start();
    EXPECT_TRUE(screen.calls.isEmpty());
    f.FormShow();
    f.FormActivate();
    f.FormDeactivate();
    f.FormActivate();
    EXPECT_EQ(screen.calls.count(u"create"_s), 1);
    EXPECT_NE(f.Desktop.Notification, nullptr);
    fx.Close();
    EXPECT_TRUE(screen.released);
}

// The embedded 1000x500 cover is scaled to 256x128, keeping its 2:1 shape; its centre pixel stays
// blue. The second track has no tag, so its cover.png comes from its folder, and at 64x64 it is
// under the limit and kept as is.
TEST_F(Notifications, TheTracksCoverComesWithTheNotificationAtMost256PixelsWide) {
    const QString embedded = Track(u"a/Ann - One.wav"_s, {u"Best"_s, {}, 0, 0, PictureBytes({1000, 500}, Qt::blue)});
    fx.folder.writeFile(u"music/b/cover.png"_s, PictureBytes({64, 64}, Qt::red));
    const QString beside = Track(u"b/Bob - Two.wav"_s);
    TForm1& f = Start({embedded, beside});
    f.FormDeactivate();
    Play(0);
    ASSERT_NE(Showing(), nullptr);
    EXPECT_EQ(Showing()->Picture.size(), QSize(256, 128));
    EXPECT_EQ(QColor(Showing()->Picture.pixel(128, 64)), QColor(Qt::blue));
    Play(1);
    ASSERT_NE(Showing(), nullptr);
    EXPECT_EQ(Showing()->Picture.size(), QSize(64, 64));
    EXPECT_EQ(QColor(Showing()->Picture.pixel(32, 32)), QColor(Qt::red));
}

}  // namespace
}  // namespace lirra::test
