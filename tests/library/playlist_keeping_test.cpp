// Playlists take hours to build: none is lost to a file that could not be read
// or written, to a name spelled in capitals, to a rename or to a rescan, and
// what a file says of itself (its order, its durations) is true. A real window
// model over real files; the scripted engine for the audio.
#include <csignal>
#include <functional>

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "platform/text_file.h"
#include "tests/support/list_rows.h"
#include "tests/support/window_fixture.h"

namespace lirra::test {
namespace {

using namespace Qt::StringLiterals;

// The entry lines of a playlist file (no header, no "#EXTINF:" lines).
QStringList EntryLines(const QString& path) {
    QStringList entries;
    for (const QString& line : ReadTextLines(path))
        if (!line.startsWith(u'#')) entries.append(line);
    return entries;
}

class KeepPlaylists : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return fx.folder.playlistDir() + name; }
    void SetOption(int row, bool on) { fx.form().ListBox1.SetRowChecked(row, on); }
    void Scan(const QString& folder) {
        fx.form().AddFolder(folder);
        fx.form().WaitForScans();
    }
    WindowFixture fx;
};

TEST_F(KeepPlaylists, AFileThatCannotBeReadKeepsItsFileItsRowAndTheTrackList) {
    // Tests run as root, whom no permission stops: the read fails on a real
    // I/O error instead. This process's memory file opens, and reading its
    // first page, which is never mapped, fails.
    if (!QFileInfo(u"/proc/self/mem"_s).isFile()) GTEST_SKIP() << "no /proc/self/mem";
    const QString a = fx.AddTrack(u"a.mp3"_s, 10);
    fx.WriteSettings({u"auto_play=0"_s, u"m3u=full.m3u8"_s});
    fx.WritePlaylist(u"full.m3u8"_s, {u"#EXTM3U 1"_s, a});
    QDir().mkpath(fx.folder.playlistDir());
    ASSERT_TRUE(QFile::link(u"/proc/self/mem"_s, Path(u"broken.m3u8"_s)));
    TForm1& f = fx.Restart();
    ASSERT_EQ(f.ListView1.Count(), 2);
    ASSERT_EQ(RowDetails(f.MList), QStringList{a});
    const int full = f.Lists.SelectedPlaylist;

    fx.Tap(f.ListView1, RowIndex(f.ListView1, u"broken"_s));
    EXPECT_EQ(fx.messages, QStringList{u"Unable to read "_s + Path(u"broken.m3u8"_s)});
    EXPECT_TRUE(QFileInfo(Path(u"broken.m3u8"_s)).isSymLink());
    EXPECT_EQ(f.ListView1.Count(), 2);
    EXPECT_EQ(f.Lists.SelectedPlaylist, full);
    EXPECT_EQ(f.ListView1.ItemIndex(), full);
    EXPECT_EQ(f.Lists.PlaylistFile, Path(u"full.m3u8"_s));
    EXPECT_EQ(RowDetails(f.MList), QStringList{a});

    // Remembered from the last run, it is reported the same way and stays.
    fx.Close();
    fx.WriteSettings({u"auto_play=0"_s, u"m3u=broken.m3u8"_s});
    fx.messages.clear();
    TForm1& next = fx.StartAndActivate();
    EXPECT_EQ(fx.messages, QStringList{u"Unable to read "_s + Path(u"broken.m3u8"_s)});
    EXPECT_EQ(next.ListView1.Count(), 2);
    EXPECT_EQ(next.MList.Count(), 0);
    fx.Close();
    EXPECT_TRUE(QFileInfo(Path(u"broken.m3u8"_s)).isSymLink());
}

TEST_F(KeepPlaylists, AFailedSaveKeepsTheOldFileAndTheListDirtyUntilTheClose) {
    const QString a = fx.AddTrack(u"a.mp3"_s, 10);
    const QString b = fx.AddTrack(u"b.mp3"_s, 10);
    TForm1& f = fx.StartWithPlaylist({a});
    const QByteArray before = FileBytes(Path(u"list.m3u8"_s));
    ASSERT_FALSE(before.isEmpty());
    f.MList.EditItems().append({u"b.mp3"_s, b, QString(), false});
    f.Lists.PlaylistDirty = true;

    WithFileSizeLimit(16, [&] {
        f.SavePlaylist();
        return true;
    });
    EXPECT_EQ(fx.messages, QStringList{u"Unable to write to "_s + Path(u"list.m3u8"_s)});
    EXPECT_TRUE(f.Lists.PlaylistDirty);
    EXPECT_EQ(FileBytes(Path(u"list.m3u8"_s)), before);
    EXPECT_EQ(QDir(fx.folder.playlistDir()).entryList(QDir::Files), QStringList{u"list.m3u8"_s});

    // The close tries again, and this time the disk has room.
    fx.Close();
    EXPECT_EQ(EntryLines(Path(u"list.m3u8"_s)), (QStringList{a, b}));
    EXPECT_EQ(fx.messages.size(), 1);
}

TEST_F(KeepPlaylists, APlaylistNamedInCapitalsKeepsItsNameAsOnDisk) {
    const QString a = fx.AddTrack(u"a.mp3"_s, 10);
    const QString b = fx.AddTrack(u"b.mp3"_s, 10);
    // The settings name the playlist as the player writes it: its row text
    // and ".m3u8".
    fx.WriteSettings({u"auto_play=0"_s, u"m3u=Party.m3u8"_s});
    fx.WritePlaylist(u"Party.M3U8"_s, {u"#EXTM3U 1"_s, a, a});
    fx.WritePlaylist(u"Other.m3u8"_s, {u"#EXTM3U 1"_s, b});
    TForm1& f = fx.Restart();
    EXPECT_EQ(f.Lists.PlaylistFile, Path(u"Party.M3U8"_s));
    EXPECT_EQ(RowDetails(f.MList), QStringList{a});

    fx.Tap(f.ListView1, RowIndex(f.ListView1, u"Other"_s));
    EXPECT_EQ(RowDetails(f.MList), QStringList{b});
    fx.Tap(f.ListView1, RowIndex(f.ListView1, u"Party"_s));
    EXPECT_EQ(RowDetails(f.MList), QStringList{a});
    EXPECT_EQ(f.ListView1.Count(), 2);
    EXPECT_TRUE(fx.messages.isEmpty());
    // The duplicate dropped at load is saved into the file as it is named.
    fx.Close();
    QStringList names = QDir(fx.folder.playlistDir()).entryList(QDir::Files);
    names.sort();
    EXPECT_EQ(names, (QStringList{u"Other.m3u8"_s, u"Party.M3U8"_s}));
    EXPECT_EQ(EntryLines(Path(u"Party.M3U8"_s)), QStringList{a});
}

// A save killed before its rename leaves a temporary file; the next start
// removes it rather than listing it as a playlist.
TEST_F(KeepPlaylists, TemporariesOfSavesCutShortAreGoneAtTheNextStart) {
    const QString a = fx.AddTrack(u"a.mp3"_s, 10);
    fx.WriteSettings({u"auto_play=0"_s, u"m3u=Songs.m3u8"_s});
    fx.WritePlaylist(u"Songs.m3u8"_s, {u"#EXTM3U 1"_s, a});
    fx.WritePlaylist(u"Songs.m3u8.k3Xq9Z"_s, {u"#EXTM3U 1"_s, a});
    fx.WritePlaylist(u"lirra-scan.tmp"_s, {u"#EXTM3U 1"_s, a});
    fx.folder.writeFile(u"lirra.ini.Ab12Cd"_s, "[main]\r\n");
    TForm1& f = fx.StartAndActivate();
    EXPECT_EQ(RowTexts(f.ListView1), QStringList{u"Songs"_s});
    EXPECT_EQ(QDir(fx.folder.playlistDir()).entryList(QDir::Files), QStringList{u"Songs.m3u8"_s});
    EXPECT_FALSE(QFile::exists(fx.folder.file(u"lirra.ini.Ab12Cd"_s)));
    EXPECT_TRUE(QFile::exists(fx.folder.iniPath()));
}

TEST_F(KeepPlaylists, SetAsideLinesStayInTheFileTheyCameFrom) {
    // Every entry lies on a medium that is not mounted.
    const QString away = u"/lirra-unmounted-medium/album/song.mp3"_s;
    fx.WriteSettings({u"auto_play=0"_s, u"sort=0"_s, u"m3u=Away.m3u8"_s});
    fx.WritePlaylist(u"Away.m3u8"_s, {u"#EXTM3U 1"_s, u"#EXTINF:10,Song"_s, away});
    TForm1& f = fx.Restart();
    ASSERT_EQ(f.MList.Count(), 0);
    f.App.MediaFilter = u"*.mp3;"_s;
    const QString found = fx.AddTrack(u"new/x.mp3"_s, 10);

    // The scan fills the empty track list and names the playlist anew.
    Scan(fx.folder.file(u"music/new"_s));
    ASSERT_EQ(RowDetails(f.MList), QStringList{found});
    ASSERT_NE(f.Lists.PlaylistFile, Path(u"Away.m3u8"_s));
    EXPECT_EQ(EntryLines(f.Lists.PlaylistFile), QStringList{found});
    fx.Close();
    EXPECT_EQ(EntryLines(Path(u"Away.m3u8"_s)), QStringList{away});
}

TEST_F(KeepPlaylists, ARescanByDirectoryGivesEveryAlbumItsOwnPlaylist) {
    TForm1& f = fx.StartAndActivate();
    f.App.MediaFilter = u"*.mp3;"_s;
    for (int row : {int(RowSort), int(RowRandom), int(RowAutoPlay), int(RowByDirectory)}) SetOption(row, false);
    const QStringList albums{u"Alpha"_s, u"Beta"_s, u"Gamma"_s, u"Delta"_s};
    for (const QString& album : albums)
        for (int track = 1; track <= 2; ++track) fx.AddTrack(album + u"/0%1.mp3"_s.arg(track), 10);
    const QString music = fx.folder.file(u"music"_s);

    // The whole tree into the track list, a track playing, then the same
    // tree again with "By directory".
    Scan(music);
    ASSERT_EQ(f.MList.Count(), 8);
    f.Order.SelectedEntry = 0;
    f.PlaySelected();
    ASSERT_TRUE(f.Playback.Playing);
    const QString mixed = f.Lists.PlaylistFile;
    SetOption(RowByDirectory, true);
    Scan(music);

    for (const QString& album : albums) {
        const QString folder = music + u"/"_s + album + u"/"_s;
        QStringList files;
        for (const TListItem& row : f.ListView1.Items())
            if (row.Detail == folder && fx.folder.playlistDir() + row.Text + u".m3u8"_s != mixed)
                files.append(fx.folder.playlistDir() + row.Text + u".m3u8"_s);
        ASSERT_EQ(files.size(), 1) << album.toStdString();
        const QStringList entries = EntryLines(files.first());
        EXPECT_EQ(QSet<QString>(entries.begin(), entries.end()),
                  (QSet<QString>{folder + u"01.mp3"_s, folder + u"02.mp3"_s}))
            << album.toStdString();
    }
    // The list of the first scan keeps every album.
    EXPECT_EQ(f.MList.Count(), 8);
    EXPECT_EQ(EntryLines(mixed).size(), 8);
}

TEST_F(KeepPlaylists, AFileThatSaysItIsSortedIsSorted) {
    const QString c = fx.AddTrack(u"03 c.mp3"_s, 10);
    const QString a = fx.AddTrack(u"01 a.mp3"_s, 10);
    const QString b = fx.AddTrack(u"02 b.mp3"_s, 10);
    TForm1& f = fx.StartAndActivate();
    SetOption(RowSort, true);
    // A scan files a folder in walk order and sorts at its end; the window
    // closes before that end.
    ASSERT_TRUE(f.AddFoundFiles({c, a, b}));
    const QString file = f.Lists.PlaylistFile;
    fx.Close();
    const QStringList lines = ReadTextLines(file);
    ASSERT_FALSE(lines.isEmpty());
    if (lines.first().contains(u" Sort"_s)) {
        EXPECT_EQ(EntryLines(file), (QStringList{a, b, c}));
    }

    // Loaded with Sort on, the list is in order whatever the file said.
    TForm1& next = fx.StartAndActivate();
    EXPECT_EQ(RowDetails(next.MList), (QStringList{a, b, c}));
}

TEST_F(KeepPlaylists, ASegmentIsAsLongAsItsEndMinusItsStart) {
    const QString live = fx.AddTrack(u"live.wav"_s, 60);
    TForm1& f = fx.StartWithPlaylist({u"#EXTINF:0,0101 Band - Intro"_s, live + u"|0|100"_s,
                                      u"#EXTINF:0,0102 Band - Song"_s, live + u"|100|200"_s});
    for (int row = 0; row < 2; ++row) {
        f.Order.SelectedEntry = row;
        f.PlaySelected();
        EXPECT_EQ(f.MList.Items().at(row).ButtonText, u"0:10"_s) << row;
    }
    f.SavePlaylist();
    const QStringList lines = ReadTextLines(Path(u"list.m3u8"_s));
    EXPECT_TRUE(lines.contains(u"#EXTINF:10,0101 Band - Intro"_s));
    EXPECT_TRUE(lines.contains(u"#EXTINF:10,0102 Band - Song"_s));
}

}  // namespace
}  // namespace lirra::test
