/*
 * Drives the window's folder scan end to end. SetUp restarts the window, sets a media filter that
 * includes cue sheets and turns four options off. Helpers write files under music/, and Audio also
 * gives a file a length in the scripted engine. Most tests call AddFolder and WaitForScans, then
 * inspect the track rows in MList, the playlist rows in ListView1 and the playlist files on disk.
 * Others call AddFoundFiles directly to check how found files are added to the current list and
 * how per-folder playlists are named. The last three check that stopping, closing or destroying
 * the window ends the scan's worker.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include <QDir>
#include <QSet>

#include "library/track_entry.h"
#include "platform/text_compare.h"
#include "platform/text_file.h"
#include "tests/support/window_fixture.h"
#include "tests/support/window_fixture.h"
#include "tests/support/list_rows.h"

namespace lirra {
namespace {

using namespace Qt::StringLiterals;

class Scan : public ::testing::Test {
protected:
    // All four options start off, so each test turns on only the ones it checks.
    void SetUp() override {
        form = &window.Restart();
        form->App.MediaFilter = u"*.mp3;*.wav;*.flac;*.ogg;*.cue;"_s;
        SetOption(RowSort, false);
        SetOption(RowAutoPlay, false);
        SetOption(RowRandom, false);
        SetOption(RowByDirectory, false);
        music = window.folder.makeDir(u"music"_s);
    }

    void SetOption(int row, bool on) { form->ListBox1.SetRowChecked(row, on); }

    // Returns the full path. The default content "x" is not audio, so only files scripted through
    // Audio have a length.
    QString Write(const QString& relative, const QByteArray& bytes = "x") {
        return window.folder.writeFile(u"music/"_s + relative, bytes);
    }
    // An audio file the scripted engine measures as `seconds` long.
    QString Audio(const QString& relative, int seconds) {
        const QString path = Write(relative);
        // The length is passed in tenths of a second, so 30 seconds becomes 300, the unit of the
        // "|start|end" fields in TreeEntries.
        test::scripted::AddFile(path, seconds * 10);
        return path;
    }

    // Nested folders, mixed formats, files that are not played, an excluded
    // folder, a sheet with its audio file and a sheet naming two audio files.
    void MakeTree() {
        Write(u"a.mp3"_s);
        Write(u"b.WAV"_s);
        Write(u"notes.txt"_s);
        Write(u"README"_s);
        Write(u"sub/c.flac"_s);
        Write(u"sub/deeper/d.ogg"_s);
        Write(u"skip/e.mp3"_s);
        // The excluded list holds absolute folder paths, each ending in "/" and followed by ";".
        form->Scan.ExcludeDirs = music + u"skip/;"_s;
        Audio(u"live/Live.wav"_s, 30);
        Write(u"live/Live.cue"_s, "FILE \"Live.wav\" WAVE\nTITLE \"Live at Home\"\nPERFORMER \"Band\"\n"
                                  "TRACK 01 AUDIO\nTITLE \"Intro\"\nINDEX 01 00:00:00\n"
                                  "TRACK 02 AUDIO\nTITLE \"Song\"\nINDEX 01 00:10:00\n");
        Audio(u"two/one.wav"_s, 20);
        Audio(u"two/two.wav"_s, 10);
        // "TWO.WAV" differs in case from the file on disk, yet TreeEntries expects a segment of
        // two/two.wav. The second FILE block's track 1 still comes after track 02 of the sheet.
        Write(u"two/Two.cue"_s, "FILE \"one.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                                "TRACK 02 AUDIO\nINDEX 01 00:05:00\nREM between\n"
                                "FILE \"TWO.WAV\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n");
    }

    // Expected details, in tenths. Intro runs from 0 to 00:10:00 (10 s = 100), and Song runs from
    // 100 to the 30-second end (300). one.wav splits at 00:05:00 into 0..50 and 50..200 (20 s),
    // and two.wav is 0..100. Only the sheet with a TITLE appends "*" and the album. The
    // sheet-covered .wav files do not appear on their own, and notes.txt, README and skip/e.mp3 do
    // not appear at all.
    QSet<QString> TreeEntries() const {
        const QStringList relative{u"a.mp3"_s,
                                   u"b.WAV"_s,
                                   u"sub/c.flac"_s,
                                   u"sub/deeper/d.ogg"_s,
                                   u"live/Live.wav|0|100*Live at Home"_s,
                                   u"live/Live.wav|100|300*Live at Home"_s,
                                   u"two/one.wav|0|50"_s,
                                   u"two/one.wav|50|200"_s,
                                   u"two/two.wav|0|100"_s};
        QSet<QString> entries;
        for (const QString& r : relative) entries.insert(music + r);
        return entries;
    }

    // AddFolder only starts the scan; WaitForScans blocks until it has finished.
    void ScanAndWait(const QString& folder) {
        form->AddFolder(folder);
        form->WaitForScans();
    }

    test::WindowFixture window;
    TForm1* form = nullptr;
    QString music;
};

TEST_F(Scan, FilesPlayableFilesAndSegmentsSortedAndSaves) {
    MakeTree();
    SetOption(RowSort, true);
    ScanAndWait(music);

    const QStringList details = test::RowDetails(form->MList);
    EXPECT_EQ(QSet<QString>(details.begin(), details.end()), TreeEntries());
    // The size check catches duplicates that comparing sets would hide.
    EXPECT_EQ(details.size(), TreeEntries().size());
    const TextSorter sorter;
    const TListItems& items = form->MList.Items();
    EXPECT_TRUE(std::is_sorted(items.begin(), items.end(), [&](const TListItem& a, const TListItem& b) {
        return sorter.Compare(a.Text, b.Text) < 0;
    }));
    // A plain file's row text is its file name, keeping its case.
    EXPECT_EQ(items.at(details.indexOf(music + u"b.WAV"_s)).Text, u"b.WAV"_s);
    // Two sheets, two sheet numbers; the second FILE block continues the ordinals.
    QStringList segmentTexts;
    for (const TListItem& item : items)
        if (item.Detail.contains(u'|')) segmentTexts.append(item.Text);
    segmentTexts.sort();
    EXPECT_EQ(segmentTexts.size(), 5);
    // The sheet number, 01 or 02, depends on which sheet the walk reached first, so either is
    // accepted. The title falls back to "- two 1" because Two.cue names no performer or titles.
    EXPECT_TRUE(segmentTexts.contains(u"0101 Band - Intro"_s) || segmentTexts.contains(u"0201 Band - Intro"_s));
    EXPECT_TRUE(segmentTexts.contains(u"0103 - two 1"_s) || segmentTexts.contains(u"0203 - two 1"_s));

    // The end step: indicator gone, first row selected, the list saved.
    EXPECT_FALSE(form->Scanning());
    EXPECT_EQ(form->Order.SelectedEntry, 0);
    EXPECT_EQ(form->btnPlay.Text, u"PLAY"_s);
    EXPECT_EQ(form->ListBox1.Row(RowScan).Text, u"Scan"_s);
    ASSERT_FALSE(form->Lists.PlaylistFile.isEmpty());
    // With no playlist selected, the scan saved its result to a new playlist titled "Newlist".
    EXPECT_EQ(TitleFromPath(form->Lists.PlaylistFile), u"Newlist"_s);
    const QStringList saved = ReadTextLines(form->Lists.PlaylistFile);
    ASSERT_FALSE(saved.isEmpty());
    // Nine entries, and " Sort" because the sort option was on.
    EXPECT_EQ(saved.first(), u"#EXTM3U 9 Sort"_s);
    for (const QString& entry : TreeEntries()) EXPECT_TRUE(saved.contains(entry)) << entry.toStdString();
    EXPECT_FALSE(form->Lists.PlaylistDirty);
}

TEST_F(Scan, WithoutSortEachFolderArrivesWholeRootFirst) {
    MakeTree();
    ScanAndWait(music);
    const QStringList details = test::RowDetails(form->MList);
    ASSERT_EQ(details.size(), TreeEntries().size());
    // a.mp3 and b.WAV come first, in either order, since order within one folder is not fixed.
    EXPECT_EQ(QSet<QString>({details[0], details[1]}), QSet<QString>({music + u"a.mp3"_s, music + u"b.WAV"_s}));
    // "deeper" comes right after "sub", whatever the order of the top folders.
    const qsizetype sub = details.indexOf(music + u"sub/c.flac"_s);
    EXPECT_EQ(details.value(sub + 1), music + u"sub/deeper/d.ogg"_s);
}

// With RowByDirectory on, the first folder with media (music itself, holding a.mp3) fills the
// track list and names the playlist music.m3u8. Every later folder with media gets its own file
// named after its last folder: x/disc and y/disc both want "disc", so they become disc and disc2.
// x, y and z hold no media and get none.
TEST_F(Scan, ByDirectoryWritesOnePlaylistPerFolderNamedUniquely) {
    SetOption(RowByDirectory, true);
    Write(u"a.mp3"_s);
    Write(u"x/disc/1.mp3"_s);
    Write(u"y/disc/2.mp3"_s);
    Write(u"y/disc/3.mp3"_s);
    Write(u"z/text.txt"_s);
    ScanAndWait(music);

    // The first folder went to the track list and named the playlist.
    EXPECT_EQ(test::RowDetails(form->MList), QStringList{music + u"a.mp3"_s});
    EXPECT_EQ(form->Lists.PlaylistFile, window.folder.playlistDir() + u"music.m3u8"_s);
    EXPECT_TRUE(QFile::exists(form->Lists.PlaylistFile));

    QStringList names = QDir(window.folder.playlistDir()).entryList(QDir::Files);
    names.sort();
    EXPECT_EQ(names, (QStringList{u"disc.m3u8"_s, u"disc2.m3u8"_s, u"music.m3u8"_s}));
    QStringList headers;
    for (const QString& name : {u"disc"_s, u"disc2"_s}) {
        const QStringList lines = ReadTextLines(window.folder.playlistDir() + name + u".m3u8"_s);
        headers.append(lines.value(0));
        // mid(8) skips "#EXTM3U " (8 characters). A file holds the header plus one line per entry,
        // so no "#EXTINF" lines are written.
        ASSERT_EQ(lines.size(), lines.value(0).mid(8).toInt() + 1);
    }
    headers.sort();
    EXPECT_EQ(headers, (QStringList{u"#EXTM3U 1"_s, u"#EXTM3U 2"_s}));
    EXPECT_EQ(form->ListView1.Count(), 3);

    // Scanned again with another playlist selected: the folders' files are replaced, no new names.
    Write(u"x/disc/4.mp3"_s);
    // Rescanning only x: the playlist already listed for x/disc is rewritten in place with two
    // entries instead of gaining a disc3.
    ScanAndWait(music + u"x"_s);
    names = QDir(window.folder.playlistDir()).entryList(QDir::Files);
    EXPECT_EQ(names.size(), 3);
    EXPECT_EQ(form->ListView1.Count(), 3);
    const QString xDisc = music + u"x/disc/"_s;
    int playlistsOfXDisc = 0;
    for (const TListItem& list : form->ListView1.Items()) {
        if (list.Detail != xDisc) continue;
        ++playlistsOfXDisc;
        const QStringList lines = ReadTextLines(window.folder.playlistDir() + list.Text + u".m3u8"_s);
        EXPECT_EQ(lines.value(0), u"#EXTM3U 2"_s);
        EXPECT_TRUE(lines.contains(xDisc + u"4.mp3"_s));
        EXPECT_EQ(list.ButtonText, u"2"_s);
    }
    EXPECT_EQ(playlistsOfXDisc, 1);
}

TEST_F(Scan, ByDirectoryNumbersFoldersOfOneNamePastEveryTakenName) {
    SetOption(RowByDirectory, true);
    Write(u"a.mp3"_s);
    // Four folders that are all named CD, each with one file.
    for (int i = 1; i <= 4; ++i) Write(u"d%1/CD/x.mp3"_s.arg(i));
    // A playlist file that no row lists still holds its name.
    QDir().mkpath(window.folder.playlistDir());
    QFile stray(window.folder.playlistDir() + u"CD3.m3u8"_s);
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.write("stray");
    stray.close();
    ScanAndWait(music);

    QStringList names = QDir(window.folder.playlistDir()).entryList(QDir::Files);
    names.sort();
    // The stray file holds CD3, so the four folders take CD, CD2, CD4 and CD5. The stray's content
    // is left untouched.
    EXPECT_EQ(names, (QStringList{u"CD.m3u8"_s, u"CD2.m3u8"_s, u"CD3.m3u8"_s, u"CD4.m3u8"_s, u"CD5.m3u8"_s,
                                  u"music.m3u8"_s}));
    EXPECT_EQ(ReadTextLines(window.folder.playlistDir() + u"CD3.m3u8"_s), QStringList{u"stray"_s});
    QSet<QString> folders;
    for (const TListItem& list : form->ListView1.Items())
        if (list.Text.startsWith(u"CD"_s)) folders.insert(list.Detail);
    EXPECT_EQ(folders.size(), 4);
}

TEST_F(Scan, ByDirectoryFollowsPlaylistRowsChangedBetweenFolders) {
    SetOption(RowByDirectory, true);
    // The current list already holds a.mp3 from music/, so the song from other/ opens a new
    // per-folder playlist.
    form->MList.EditItems() = {{u"a.mp3"_s, Write(u"a.mp3"_s), {}, false}};
    const QString song = Write(u"other/b.mp3"_s);
    ASSERT_TRUE(form->AddFoundFiles({song}));
    const int playlists = form->ListView1.Count();

    // Its row goes: the folder gets a row again; its old file still holds the name.
    form->ListView1.EditItems().removeIf([&](const TListItem& list) { return list.Detail == music + u"other/"_s; });
    ASSERT_TRUE(form->AddFoundFiles({song}));
    EXPECT_EQ(form->ListView1.Count(), playlists);
    EXPECT_EQ(form->ListView1.Items().last().Text, u"other2"_s);

    // The playlists move to another folder: names are looked up there.
    form->App.PlaylistDir = window.folder.makeDir(u"elsewhere"_s);
    form->ListView1.EditItems().removeLast();
    ASSERT_TRUE(form->AddFoundFiles({song}));
    EXPECT_EQ(form->ListView1.Items().last().Text, u"other"_s);
    EXPECT_TRUE(QFile::exists(form->App.PlaylistDir + u"other.m3u8"_s));
}

TEST_F(Scan, ByDirectoryListsNoPlaylistWhoseFileCannotBeWritten) {
    SetOption(RowByDirectory, true);
    form->MList.EditItems() = {{u"a.mp3"_s, Write(u"a.mp3"_s), {}, false}};
    const int playlists = form->ListView1.Count();
    // A plain file sits at the playlist folder's path, so the per-folder file cannot be written.
    form->App.PlaylistDir = Write(u"not-a-folder"_s) + u"/"_s;  // a file stands where the folder should be
    EXPECT_TRUE(form->AddFoundFiles({Write(u"other/b.mp3"_s)}));
    // The call still succeeds, but no row is listed for the failed file, and the current list
    // keeps only a.mp3.
    EXPECT_EQ(form->ListView1.Count(), std::max(playlists, 1));
    EXPECT_EQ(form->MList.Count(), 1);
}

TEST_F(Scan, DuplicatesAreTheSameEntryOrACutUpFileNotASuffix) {
    // The backup's path ends with the whole path of the scanned file.
    const QString plain = Write(u"a.mp3"_s);
    // backup is music + "backup" + the whole path of plain, so a suffix test would wrongly call
    // them the same file.
    const QString backup = Write(u"backup"_s + plain);
    const QString cut = Audio(u"cut.wav"_s, 10);
    form->MList.EditItems() = {{u"a.mp3"_s, backup, {}, false},
                               {u"0101 - cut 1"_s, cut + u"|0|100"_s, {}, false}};
    // The second path is music + "A.MP3", a case-only copy of plain. cut is already present as its
    // segment. Of the three, only plain is added, at the end.
    EXPECT_TRUE(form->AddFoundFiles({plain, plain.toUpper().replace(music.toUpper(), music), cut}));
    EXPECT_EQ(test::RowDetails(form->MList), (QStringList{backup, cut + u"|0|100"_s, plain}));
}

TEST_F(Scan, StoppingKeepsWhatWasFiledAndEndsNormally) {
    // Three-digit padding (f000 to f199) gives each song its own folder, so the walk delivers 200
    // separate batches and can be stopped between them.
    for (int i = 0; i < 200; ++i) Write(u"f%1/g/song.mp3"_s.arg(i, 3, 10, QChar(u'0')));
    form->AddFolder(music);
    // Serving the UI until the first row arrives guarantees the scan is mid-way when it is
    // stopped.
    form->Ui.ServeUntil([&] { return form->MList.Count() > 0; });
    EXPECT_TRUE(form->Scanning());
    // While scanning, the gesture hint shows the search style, and the Scan row offers to stop.
    EXPECT_EQ(form->btnGestureHint.StyleLookup, u"searchtoolbutton"_s);
    EXPECT_EQ(form->ListBox1.Row(RowScan).Text, u"Stop scanning"_s);
    form->StopScanning();
    form->WaitForScans();
    EXPECT_GT(form->MList.Count(), 0);
    EXPECT_LT(form->MList.Count(), 200);
    EXPECT_FALSE(form->Scanning());
    // A stopped scan still runs the end step: the first row is selected and the list is saved.
    EXPECT_EQ(form->Order.SelectedEntry, 0);
    EXPECT_TRUE(QFile::exists(form->Lists.PlaylistFile));
    // The stop request does not outlive its scan.
    ScanAndWait(music);
    // Exactly 200 rows: the rows kept from the stopped scan are duplicates and are not added
    // again.
    EXPECT_EQ(form->MList.Count(), 200);
}

TEST_F(Scan, TwoLockedFoldersScanAtOnceToTheEnd) {
    Write(u"small/one.mp3"_s);
    for (int i = 0; i < 80; ++i) Write(u"big/f%1/song.mp3"_s.arg(i));
    form->FillFolderList(music);
    form->cbLock.SetChecked(true);
    // Checks every folder row after the first; 81 = 1 small + 80 big shows both folders were
    // scanned to the end.
    for (qsizetype i = 1; i < form->lvFolder.Count(); ++i) form->lvFolder.EditItems()[i].Checked = true;
    form->btnScanClick();
    // The view switches to the track list as soon as the scan starts, before any folder has
    // finished.
    EXPECT_TRUE(form->MList.Visible);
    EXPECT_FALSE(form->lvFolder.Visible);
    form->WaitForScans();
    EXPECT_EQ(form->MList.Count(), 81);
    EXPECT_FALSE(form->Scanning());
}

TEST_F(Scan, ClosingDuringAScanEndsIt) {
    for (int i = 0; i < 400; ++i) Write(u"f%1/song.mp3"_s.arg(i));
    form->AddFolder(music);
    form->Ui.ServeUntil([&] { return form->MList.Count() > 0; });
    form->Close();
    // Close returns only after no worker is still running, and the scan did not deliver all 400
    // folders.
    EXPECT_EQ(form->Scan.Workers->Running(), 0);
    EXPECT_LT(form->MList.Count(), 400);
}

TEST(ScanWorker, AWindowDestroyedMidScanWaitsForIt) {
    test::WindowFixture window;
    TForm1& form = window.StartAndActivate();
    form.App.MediaFilter = u"*.mp3;"_s;
    for (int i = 0; i < 200; ++i) window.folder.writeFile(u"music/f%1/song.mp3"_s.arg(i), "x");
    form.AddFolder(window.folder.file(u"music"_s));
    form.Ui.ServeUntil([&] { return form.MList.Count() > 0; });
    // The walking worker holds its own reference to this flag until it ends.
    const std::weak_ptr<std::atomic<bool>> closing = form.Scan.Closing;
    window.NewForm();  // destroys the scanning window without its close path
    // Expiry means every shared owner of the flag, the worker's included, was released before
    // NewForm returned. So destroying the window waited for the worker to finish.
    EXPECT_TRUE(closing.expired());
}

}  // namespace
}  // namespace lirra
