// Edit mode on a real window model, with playlists and audio files in a
// temporary program folder and the scripted engine: checking rows, the three
// paths of DEL, the exclusion list and the trash.
#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QFileInfo>
#include <QTemporaryDir>

#include "app/options.h"
#include "tests/support/list_rows.h"
#include "tests/support/window_fixture.h"

namespace lirra::test {
namespace {

using namespace Qt::StringLiterals;

// Returns the entry's folder with a trailing slash, the form each ExcludeDirs entry takes before
// its ';'.
QString FolderOf(const QString& file) { return QFileInfo(file).path() + u'/'; }

// A home of the test's own for the desktop's trash. Set before the window
// exists, so nothing has asked for the data folder yet; restored after.
class TrashHome {
public:
    // The old value and whether it was set at all are both kept, so the destructor can unset a
    // variable that was unset instead of leaving it empty.
    TrashHome() : old_(qgetenv("XDG_DATA_HOME")), had_(qEnvironmentVariableIsSet("XDG_DATA_HOME")) {
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir_.path()));
    }
    ~TrashHome() {
        if (had_)
            qputenv("XDG_DATA_HOME", old_);
        else
            qunsetenv("XDG_DATA_HOME");
    }
    TrashHome(const TrashHome&) = delete;
    TrashHome& operator=(const TrashHome&) = delete;
    // These paths follow the desktop trash layout under the temporary data home: files/ holds the
    // moved files and info/ holds their .trashinfo records.
    QString Files() const { return dir_.path() + u"/Trash/files/"_s; }
    QString Info() const { return dir_.path() + u"/Trash/info/"_s; }

private:
    QTemporaryDir dir_;
    QByteArray old_;
    bool had_;
};

class EditMode : public ::testing::Test {
protected:
    EditMode() { scripted::Reset(); }

    // Playlist `name` of tracks music/<name>/<track>.mp3 (a track holding a
    // "/" lies in a folder of its own).
    QStringList Playlist(const QString& name, const QStringList& tracks) {
        // Each track is added as 60 seconds long. The returned entries drop the header and keep
        // playlist order, so they compare directly with the track rows.
        QStringList lines{u"#EXTM3U"_s};
        for (const QString& t : tracks) lines.append(fx.AddTrack(name + u'/' + t + u".mp3"_s, 60));
        fx.WritePlaylist(name + u".m3u8"_s, lines);
        return lines.mid(1);
    }
    TForm1& Start(const QString& current, QStringList settings = {}) {
        // The fixed keys go after the caller's lines. m3u names the playlist that the new window
        // opens first.
        settings << u"auto_play=0"_s << u"sort=0"_s << u"m3u="_s + current + u".m3u8"_s;
        fx.WriteSettings(settings);
        // Every test built on Start begins in edit mode, on a window that has just been restarted.
        TForm1& f = fx.Restart();
        f.EnterEditMode();
        return f;
    }
    QString PlaylistFile(const QString& name) const { return fx.folder.playlistDir() + name + u".m3u8"_s; }
    // The entries a playlist file holds, as it is on disk now.
    QStringList EntriesOnDisk(const QString& name) const {
        QStringList entries;
        // Lines are split on CRLF, the format WritePlaylist uses. Blank lines, # lines and a line
        // opening with the byte order mark are all skipped, so only entries remain.
        for (const QString& line : QString::fromUtf8(FileBytes(PlaylistFile(name))).split(u"\r\n"_s))
            if (!line.isEmpty() && !line.startsWith(u'#') && !line.startsWith(QChar(0xFEFF))) entries.append(line);
        return entries;
    }

    // Members are built in declaration order. XDG_DATA_HOME therefore changes before the fixture
    // creates any window, and it is restored only after the fixture is gone.
    TrashHome trash;  // before the window
    WindowFixture fx;
};

TEST_F(EditMode, EveryTrackCheckedTakesThePlaylistAndNoAudioFile) {
    const QStringList a = Playlist(u"a"_s, {u"1"_s, u"2"_s});
    const QStringList b = Playlist(u"b"_s, {u"3"_s});
    TForm1& form = Start(u"a"_s);
    ASSERT_EQ(RowDetails(form.MList), a);
    // PHYS is checked on purpose: when every track is checked the delete button takes the playlist
    // path, and the audio files must still survive.
    form.cbPhysDel.SetChecked(true);
    form.MList.TapRow(0);
    EXPECT_FALSE(form.cbAllDel.IsChecked());
    form.MList.TapRow(1);
    EXPECT_TRUE(form.cbAllDel.IsChecked()) << "the box mirrors the rows";
    EXPECT_TRUE(form.MList.EditMode()) << "the mirror ran no handler";

    // Both rows of a are checked, so the playlist file goes and b, the only playlist left, is
    // loaded in its place.
    form.btnDelete.Click();
    EXPECT_FALSE(QFile::exists(PlaylistFile(u"a"_s)));
    EXPECT_EQ(RowTexts(form.ListView1), QStringList{u"b"_s});
    for (const QString& file : a) EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
    EXPECT_EQ(RowDetails(form.MList), b) << "the playlist that took the place is loaded";
    EXPECT_TRUE(form.MList.Visible);
    EXPECT_FALSE(form.MList.EditMode()) << "the track page is up: edit mode ends";
    EXPECT_FALSE(form.btnDelete.Visible);
}

TEST_F(EditMode, TheOnlyPlaylistGoesCheckedOrNotAndTheWindowIsEmpty) {
    // Both passes use the same fixture. Playlist a is written again and the window restarted each
    // time, because the first pass deletes it.
    for (const bool checked : {false, true}) {
        SCOPED_TRACE(checked);
        Playlist(u"a"_s, {u"1"_s, u"2"_s});
        TForm1& form = Start(u"a"_s);
        // With one playlist, whether checked or not, the delete empties the window, and the play
        // button falls back to SCAN.
        form.ShowPlaylistPage();
        if (checked) form.ListView1.TapRow(0);
        form.btnDelete.Click();
        EXPECT_FALSE(QFile::exists(PlaylistFile(u"a"_s)));
        EXPECT_EQ(form.ListView1.Count(), 0);
        EXPECT_EQ(form.MList.Count(), 0);
        EXPECT_FALSE(form.ListView1.Visible);
        EXPECT_FALSE(form.MList.Visible);
        EXPECT_EQ(form.btnPlay.Text, u"SCAN"_s);
        EXPECT_FALSE(form.btnDelete.Visible);
    }
}

TEST_F(EditMode, DeletingThePlayingTrackStartsTheOneNowInItsPlace) {
    const QStringList a = Playlist(u"a"_s, {u"1"_s, u"2"_s, u"3"_s});
    Playlist(u"b"_s, {u"4"_s});
    TForm1& form = Start(u"a"_s);
    // Edit mode is left so that the tap plays the track instead of marking it.
    form.LeaveEditMode();
    fx.Tap(form.MList, 1);
    ASSERT_TRUE(form.Playback.Playing);
    ASSERT_EQ(scripted::LastOpened(), a[1]);
    form.EnterEditMode();

    form.MList.TapRow(1);
    form.btnDelete.Click();
    // Removing row 1 of three moves a[2] from index 2 to 1. That row is now at the playing
    // position, so it starts.
    EXPECT_EQ(RowDetails(form.MList), (QStringList{a[0], a[2]}));
    EXPECT_TRUE(form.Playback.Playing);
    EXPECT_EQ(scripted::LastOpened(), a[2]);
    EXPECT_EQ(form.Order.SelectedEntry, 1);
    EXPECT_EQ(form.Order.CurrentEntry, 1);
    EXPECT_EQ(form.Playback.NowPlaying.Item, 1);
    EXPECT_TRUE(QFile::exists(a[1])) << "PHYS was not checked";
    // Saved at once, counted on its playlist row, and still in edit mode.
    EXPECT_EQ(EntriesOnDisk(u"a"_s), (QStringList{a[0], a[2]}));
    EXPECT_EQ(form.ListView1.Items().at(form.Lists.SelectedPlaylist).ButtonText, u"2"_s);
    EXPECT_TRUE(form.MList.EditMode());
    EXPECT_TRUE(form.btnDelete.Visible);

    // A row above the playing one goes: the playing row moves up with it.
    form.MList.TapRow(0);
    // Removing row 0 shifts the playing row from 1 to 0 without opening a track again, so
    // LastOpened stays a[2].
    form.btnDelete.Click();
    EXPECT_EQ(RowDetails(form.MList), QStringList{a[2]});
    EXPECT_EQ(scripted::LastOpened(), a[2]);
    EXPECT_EQ(form.Playback.NowPlaying.Item, 0);
    EXPECT_EQ(form.Order.SelectedEntry, 0);
}

TEST_F(EditMode, ExcludeChecksAFolderWithOneTapAndListsItOnce) {
    const QStringList a = Playlist(u"a"_s, {u"x/1"_s, u"y/2"_s, u"x/3"_s, u"y/4"_s});
    Playlist(u"b"_s, {u"5"_s});
    // The existing list is kept, and each newly excluded folder is appended after it with its own
    // ';'.
    TForm1& form = Start(u"a"_s, {u"exclude_dir=/elsewhere/;"_s});
    form.cbExclude.SetChecked(true);
    EXPECT_TRUE(form.btnReset.Visible);
    EXPECT_FALSE(form.cbAllDel.Visible);
    EXPECT_FALSE(form.cbPhysDel.Visible);

    // Rows 0 and 2 both lie in folder x, so tapping row 2 marks both of them.
    form.MList.TapRow(2);
    QList<bool> marks;
    for (const TListItem& r : form.MList.Items()) marks.append(r.Checked);
    EXPECT_EQ(marks, (QList<bool>{true, false, true, false}));
    // Tapping a marked row unmarks its whole folder again.
    form.MList.TapRow(0);
    for (const TListItem& r : form.MList.Items()) EXPECT_FALSE(r.Checked);

    form.MList.TapRow(0);
    form.btnDelete.Click();
    // Only folder x is added, once, although two of its tracks went.
    const QString x = FolderOf(a[0]);
    EXPECT_EQ(form.Scan.ExcludeDirs, u"/elsewhere/;"_s + x + u';');
    EXPECT_EQ(RowDetails(form.MList), (QStringList{a[1], a[3]}));
    EXPECT_TRUE(QFile::exists(a[0]));

    // Its last track going again (in another case) adds nothing.
    form.Lists.PlaylistDirty = false;
    // The extra row repeats a[0] in upper case. Its folder matches x when case is ignored, so the
    // exclusion list stays as it was.
    form.MList.EditItems().append(TListItem{u"1"_s, a[0].toUpper(), QString(), false});
    form.MList.TapRow(2);
    form.btnDelete.Click();
    EXPECT_EQ(form.Scan.ExcludeDirs, u"/elsewhere/;"_s + x + u';');

    // Reset empties the list. Leaving exclude mode brings back the ALL and PHYS boxes that it had
    // hidden.
    form.btnReset.Click();
    EXPECT_TRUE(form.Scan.ExcludeDirs.isEmpty());
    form.cbExclude.SetChecked(false);
    EXPECT_FALSE(form.btnReset.Visible);
    EXPECT_TRUE(form.cbAllDel.Visible);
}

TEST_F(EditMode, AnExcludedFolderIsSkippedByTheNextScanAndAfterARestart) {
    const QStringList a = Playlist(u"a"_s, {u"x/1"_s, u"y/2"_s});
    Playlist(u"b"_s, {u"3"_s});
    TForm1& form = Start(u"a"_s);
    form.cbExclude.SetChecked(true);
    form.MList.TapRow(0);
    form.btnDelete.Click();
    const QString x = FolderOf(a[0]);
    ASSERT_EQ(form.Scan.ExcludeDirs, x + u';');

    TForm1& again = fx.Restart();
    EXPECT_EQ(again.Scan.ExcludeDirs, x + u';');
    const QString fresh = fx.AddTrack(u"a/y/new.mp3"_s, 60);
    // The scan covers music/a, folder x included. The new track in y must appear while every entry
    // under x stays out.
    again.AddFolder(fx.folder.path() + u"music/a"_s);
    again.WaitForScans();
    const QStringList details = RowDetails(again.MList);
    EXPECT_TRUE(details.contains(fresh)) << "the scan ran";
    for (const QString& d : details) EXPECT_FALSE(d.startsWith(x)) << d.toStdString();
}

TEST_F(EditMode, PhysicalDeletionPutsTheFileInTheTrash) {
    const QStringList a = Playlist(u"a"_s, {u"1"_s, u"2"_s});
    TForm1& form = Start(u"a"_s);
    form.cbPhysDel.SetChecked(true);
    form.MList.TapRow(0);
    form.btnDelete.Click();
    EXPECT_EQ(RowDetails(form.MList), QStringList{a[1]});
    EXPECT_FALSE(QFile::exists(a[0]));
    EXPECT_TRUE(QFile::exists(a[1]));
    // The trashed file keeps its base name, and the info record carries the standard [Trash Info]
    // header.
    EXPECT_TRUE(QFile::exists(trash.Files() + u"1.mp3"_s));
    const QString info = QString::fromUtf8(FileBytes(trash.Info() + u"1.mp3.trashinfo"_s));
    EXPECT_TRUE(info.contains(u"[Trash Info]"_s)) << info.toStdString();
}

TEST_F(EditMode, PlaylistPageRemovesTheCheckedPlaylistsAndExcludesTheirFolders) {
    const QStringList a = Playlist(u"a"_s, {u"1"_s});
    const QStringList b = Playlist(u"b"_s, {u"2"_s});
    const QStringList c = Playlist(u"c"_s, {u"3"_s});
    TForm1& form = Start(u"a"_s);
    form.ShowPlaylistPage();
    form.cbExclude.SetChecked(true);
    form.ListView1.TapRow(RowIndex(form.ListView1, u"b"_s));
    form.ListView1.TapRow(RowIndex(form.ListView1, u"c"_s));
    form.btnDelete.Click();
    EXPECT_EQ(RowTexts(form.ListView1), QStringList{u"a"_s});
    EXPECT_FALSE(QFile::exists(PlaylistFile(u"b"_s)));
    EXPECT_FALSE(QFile::exists(PlaylistFile(u"c"_s)));
    EXPECT_TRUE(QFile::exists(PlaylistFile(u"a"_s)));
    // Either order of b's and c's folders is accepted, since the check does not depend on which
    // playlist is removed first.
    EXPECT_TRUE(form.Scan.ExcludeDirs == FolderOf(b[0]) + u';' + FolderOf(c[0]) + u';' ||
                form.Scan.ExcludeDirs == FolderOf(c[0]) + u';' + FolderOf(b[0]) + u';')
        << form.Scan.ExcludeDirs.toStdString();
    // Playlist a was not checked, so it survives and its tracks fill the track list again.
    EXPECT_EQ(RowDetails(form.MList), a) << "the kept playlist is loaded again";
}

TEST_F(EditMode, AnEmptyPlaylistTakingThePlaceIsRemovedInTurn) {
    Playlist(u"a"_s, {u"1"_s});
    fx.WritePlaylist(u"b.m3u8"_s, {u"#EXTM3U"_s});
    TForm1& form = Start(u"a"_s);
    form.ShowPlaylistPage();
    // The row texts are set by hand so that row 0 is a and row 1 is b, whatever order the folder
    // listing gave.
    form.ListView1.EditItems()[0].Text = u"a"_s;
    form.ListView1.EditItems()[1].Text = u"b"_s;
    form.Lists.SelectedPlaylist = 0;
    form.ListView1.TapRow(0);
    // Playlist b has no entries. When it takes a's place it is reported invalid and deleted as
    // well, which leaves no playlist.
    form.btnDelete.Click();
    EXPECT_TRUE(fx.messages.contains(u"The file is invalid, will be deleted."_s));
    EXPECT_FALSE(QFile::exists(PlaylistFile(u"a"_s)));
    EXPECT_FALSE(QFile::exists(PlaylistFile(u"b"_s)));
    EXPECT_EQ(form.ListView1.Count(), 0);
    EXPECT_EQ(form.btnPlay.Text, u"SCAN"_s);
    EXPECT_FALSE(form.ListView1.EditMode()) << "edit mode ended with the last playlist";
    EXPECT_FALSE(form.btnDelete.Visible);
}

TEST_F(EditMode, ATappedPlaylistWhoseFileVanishedGivesWayToTheNext) {
    QHash<QString, QStringList> entries;
    for (const QString& name : {u"a"_s, u"b"_s, u"c"_s, u"d"_s}) entries[name] = Playlist(name, {name + u'1'});
    TForm1& form = Start(u"a"_s);
    form.LeaveEditMode();
    form.ShowPlaylistPage();
    // The rows in an order of the test's own, whatever the folder's order.
    QStringList rows{u"a"_s, u"b"_s, u"c"_s, u"d"_s};
    for (int i = 0; i < rows.size(); ++i) form.ListView1.EditItems()[i].Text = rows[i];
    form.Lists.SelectedPlaylist = 0;
    // b's file goes before the tap, so the tapped row points at a playlist that no longer exists.
    ASSERT_TRUE(QFile::remove(PlaylistFile(u"b"_s)));
    fx.Tap(form.ListView1, 1);
    rows.removeAt(1);
    EXPECT_EQ(RowTexts(form.ListView1), rows);
    // The selection stays at index 1, which now holds c, and c's tracks are what load.
    EXPECT_EQ(form.Lists.SelectedPlaylist, 1);
    EXPECT_EQ(RowDetails(form.MList), entries[u"c"_s]) << "the playlist now in its place is loaded";
}

TEST_F(EditMode, AllBoxesChecksTheVisibleListAndReenteringStartsClean) {
    Playlist(u"a"_s, {u"1"_s, u"2"_s});
    Playlist(u"b"_s, {u"3"_s});
    TForm1& form = Start(u"a"_s);
    // Only the rows of the list on screen, the tracks, are checked. The playlist rows stay
    // unmarked.
    form.cbAllDel.SetChecked(true);
    for (const TListItem& r : form.MList.Items()) EXPECT_TRUE(r.Checked);
    for (const TListItem& r : form.ListView1.Items()) EXPECT_FALSE(r.Checked) << "only the visible list";
    // Unchecking one row clears the ALL box but leaves the other rows' marks alone.
    form.MList.TapRow(0);
    EXPECT_FALSE(form.cbAllDel.IsChecked());
    EXPECT_TRUE(form.MList.Items().at(1).Checked) << "the mirror leaves the rows alone";
    form.LeaveEditMode();
    // Leaving and entering edit mode again starts with no row marked.
    form.EnterEditMode();
    for (const TListItem& r : form.MList.Items()) EXPECT_FALSE(r.Checked);
    // A guard tag of 1 keeps the box's handler from acting.
    form.cbAllDel.Tag = 1;
    form.cbAllDel.SetChecked(true);
    form.cbAllDel.Tag = 0;
    for (const TListItem& r : form.MList.Items()) EXPECT_FALSE(r.Checked);
    form.btnDelete.Click();  // nothing checked: nothing goes
    EXPECT_EQ(form.MList.Count(), 2);
    EXPECT_TRUE(QFile::exists(PlaylistFile(u"a"_s)));
}

}  // namespace
}  // namespace lirra::test
