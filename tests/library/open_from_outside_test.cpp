// Names handed to the window from outside: the command line of its own start
// (before the first activation) and those a second start passes on (after it).
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include "platform/text_file.h"
#include "tests/support/list_rows.h"
#include "tests/support/window_fixture.h"

namespace lirra {
namespace {

using namespace Qt::StringLiterals;

class OpenFromOutside : public ::testing::Test {
protected:
    // A saved list of two tracks, the second remembered 15 s in.
    void SetUp() override {
        // AddTrack returns the track's path, which the tests compare against the row details.
        first = window.AddTrack(u"saved/1.wav"_s, 60);
        second = window.AddTrack(u"saved/2.wav"_s, 60);
        // play_position=150 is 15 s in tenths, and last_song=1 selects the second track. With
        // auto_play=0, nothing plays on its own at activation.
        window.WriteSettings({u"m3u=saved.m3u8"_s, u"last_song=1"_s, u"play_position=150"_s, u"sort=0"_s,
                              u"auto_play=0"_s, u"save_position=1"_s});
        window.WritePlaylist(u"saved.m3u8"_s, {u"#EXTM3U 2"_s, first, second});
    }
    void Activate() {
        // Names handed over before this first activation take effect only once it happens.
        window.form().FormShow();
        window.form().FormActivate();
    }
    QStringList SavedPlaylist(const QString& name) const {
        // Keeps only lines whose first character is not '#', which drops the header, the metadata
        // and empty lines.
        return ReadTextLines(window.folder.playlistDir() + name).filter(QRegularExpression(u"^[^#]"_s));
    }

    test::WindowFixture window;
    QString first;
    QString second;
};

TEST_F(OpenFromOutside, FilesOnTheCommandLineJoinTheListAndTheFirstPlaysFromItsStart) {
    const QString song = window.AddTrack(u"new/Song.wav"_s, 40);
    const QString other = window.AddTrack(u"new/Other.wav"_s, 40);
    window.folder.writeFile(u"music/new/cover.txt"_s, "x");
    TForm1& form = window.Start();
    // cover.txt is ignored, and relative names resolve against the music folder. first is already
    // listed, so it is not added again.
    form.OpenFromOutside({u"new/cover.txt"_s, u"new/Song.wav"_s, other, first}, window.folder.file(u"music"_s));
    EXPECT_FALSE(form.Playback.Playing);  // not before the window is up
    Activate();  // "Auto play" is off: the names play all the same

    // New rows are appended after the saved ones, in the order they were named.
    EXPECT_EQ(test::RowDetails(form.MList), (QStringList{first, second, song, other}));
    EXPECT_TRUE(form.Playback.Playing);
    EXPECT_EQ(form.Playback.NowPlaying.Detail, song);
    EXPECT_EQ(test::scripted::LastOpened(), song);
    EXPECT_EQ(test::scripted::Position(), 0);  // the saved position was the other track's
    window.Close();
    // Closing writes the grown list back to the remembered playlist file.
    EXPECT_EQ(SavedPlaylist(u"saved.m3u8"_s), (QStringList{first, second, song, other}));
}

TEST_F(OpenFromOutside, TheFirstNamePlaysWhereverTheSortPutsIt) {
    const QString zebra = window.AddTrack(u"new/Zebra.wav"_s, 40);
    const QString apple = window.AddTrack(u"new/Apple.wav"_s, 40);
    TForm1& form = window.Start();
    Activate();
    // With Sort on, apple lands before zebra. Yet zebra, named first, is the one that plays, at
    // its sorted index 3.
    form.ListBox1.SetRowChecked(RowSort, true);
    form.OpenFromOutside({zebra, apple}, QDir::rootPath());
    EXPECT_EQ(test::RowDetails(form.MList), (QStringList{first, second, apple, zebra}));
    EXPECT_EQ(form.Playback.NowPlaying.Detail, zebra);
    EXPECT_EQ(form.Order.CurrentEntry, 3);
}

TEST_F(OpenFromOutside, ANameAlreadyListedPlaysWhereItStands) {
    TForm1& form = window.Start();
    Activate();
    form.OpenFromOutside({first}, QDir::rootPath());
    EXPECT_EQ(test::RowDetails(form.MList), (QStringList{first, second}));
    EXPECT_EQ(form.Playback.NowPlaying.Detail, first);
    // The listed row plays at its own index, 0, and no row is added.
    EXPECT_EQ(form.Order.CurrentEntry, 0);
}

TEST_F(OpenFromOutside, NoNamesChangeNothing) {
    TForm1& form = window.Start();
    // An empty list, and names that are missing or remote, leave the list, its selection from
    // last_song and the dirty flag as they were.
    form.OpenFromOutside({}, QDir::rootPath());
    form.OpenFromOutside({u"missing.wav"_s, u"https://example.org/a.mp3"_s}, QDir::rootPath());
    Activate();
    EXPECT_FALSE(form.Playback.Playing);
    EXPECT_EQ(form.Order.SelectedEntry, 1);
    EXPECT_EQ(test::RowDetails(form.MList), (QStringList{first, second}));
    EXPECT_FALSE(form.Lists.PlaylistDirty);
}

TEST_F(OpenFromOutside, AnEmptyWindowShowsTheTracksItWasHanded) {
    // Without the saved playlist, the window starts with no list shown.
    QFile::remove(window.folder.playlistDir() + u"saved.m3u8"_s);
    TForm1& form = window.Start();
    Activate();
    ASSERT_FALSE(form.MList.Visible);
    form.OpenFromOutside({second}, QDir::rootPath());
    EXPECT_TRUE(form.MList.Visible);
    // The track handed over goes into a new list named Newlist, which is saved as Newlist.m3u8.
    EXPECT_EQ(test::RowTexts(form.ListView1), (QStringList{u"Newlist"_s}));
    EXPECT_EQ(form.Playback.NowPlaying.Detail, second);
    EXPECT_EQ(SavedPlaylist(u"Newlist.m3u8"_s), (QStringList{second}));
}

TEST_F(OpenFromOutside, AFolderIsScannedIntoTheCurrentListAndItsFirstFilePlays) {
    const QString a = window.AddTrack(u"Album/CD1/a.wav"_s, 30);
    const QString b = window.AddTrack(u"Album/CD2/b.wav"_s, 30);
    window.folder.writeFile(u"music/Album/.hidden/c.txt"_s, "x");
    TForm1& form = window.Start();
    Activate();
    // "By directory" would make a playlist per folder; what is opened joins the list in use.
    form.ListBox1.SetRowChecked(RowByDirectory, true);
    form.OpenFromOutside({u"Album"_s}, window.folder.file(u"music"_s));
    // The folder is scanned in the background, so events are pumped until the scan ends and
    // playback starts.
    ASSERT_TRUE(window.PumpUntil([&] { return !form.Scanning() && form.Playback.Playing; }));
    const QStringList rows = test::RowDetails(form.MList);
    ASSERT_EQ(rows.size(), 4);
    // The order in which CD1 and CD2 are found is not fixed, so only the set of the two new rows
    // is compared. The hidden folder's text file adds nothing.
    EXPECT_EQ(QSet<QString>(rows.begin() + 2, rows.end()), (QSet<QString>{a, b}));
    EXPECT_EQ(form.Playback.NowPlaying.Detail, rows.at(2));  // the first one found
    // Despite "By directory", no playlist is made per folder.
    EXPECT_EQ(test::RowTexts(form.ListView1), (QStringList{u"saved"_s}));
}

TEST_F(OpenFromOutside, APlaylistIsCopiedUnderAFreeNameAndSelected) {
    const QString x = window.AddTrack(u"Mix/x.wav"_s, 30);
    const QString y = window.AddTrack(u"Mix/deep/y.wav"_s, 30);
    // Written as another player writes it: relative to its own folder.
    const QString source = window.folder.writeFile(u"music/Mix/saved.m3u8"_s, "#EXTM3U\nx.wav\ndeep/y.wav\n");
    TForm1& form = window.Start();
    Activate();
    form.OpenFromOutside({QUrl::fromLocalFile(source).toString()}, QDir::rootPath());

    // "saved" is taken, so the copy becomes saved2, and that copy is the one selected and loaded.
    EXPECT_EQ(test::RowTexts(form.ListView1), (QStringList{u"saved"_s, u"saved2"_s}));
    EXPECT_EQ(form.Lists.SelectedPlaylist, 1);
    EXPECT_EQ(form.Lists.PlaylistFile, window.folder.playlistDir() + u"saved2.m3u8"_s);
    // x.wav and deep/y.wav are resolved against the source's own folder into absolute paths.
    EXPECT_EQ(test::RowDetails(form.MList), (QStringList{x, y}));
    EXPECT_EQ(SavedPlaylist(u"saved2.m3u8"_s), (QStringList{x, y}));
    EXPECT_EQ(SavedPlaylist(u"saved.m3u8"_s), (QStringList{first, second}));
    // The source file keeps its original bytes.
    EXPECT_EQ(test::FileBytes(source), QByteArray("#EXTM3U\nx.wav\ndeep/y.wav\n"));

    // Opened again from the playlists folder itself: selected, not copied again.
    form.OpenFromOutside({window.folder.playlistDir() + u"saved.m3u8"_s}, QDir::rootPath());
    EXPECT_EQ(test::RowTexts(form.ListView1), (QStringList{u"saved"_s, u"saved2"_s}));
    EXPECT_EQ(form.Lists.SelectedPlaylist, 0);
    EXPECT_EQ(test::RowDetails(form.MList), (QStringList{first, second}));
}

TEST_F(OpenFromOutside, APlaylistOnTheCommandLineReplacesTheOneRememberedAndPlaysWithAutoPlay) {
    const QString x = window.AddTrack(u"Mix/x.wav"_s, 30);
    const QString source = window.folder.writeFile(u"music/Mix/Road.m3u8"_s, "#EXTM3U\nx.wav\n");
    window.WriteSettings({u"m3u=saved.m3u8"_s, u"last_song=1"_s, u"play_position=150"_s, u"sort=0"_s,
                          u"auto_play=1"_s, u"save_position=1"_s});
    TForm1& form = window.Start();
    // Handed over before the first activation, this playlist takes the place of saved.m3u8. With
    // auto_play=1, its track plays from 0 rather than from the remembered 15 s.
    form.OpenFromOutside({source}, QDir::rootPath());
    Activate();
    EXPECT_EQ(test::RowDetails(form.MList), (QStringList{x}));
    EXPECT_EQ(form.Playback.NowPlaying.Detail, x);
    EXPECT_EQ(test::scripted::Position(), 0);
}

}  // namespace
}  // namespace lirra
