// Playlist files read and written by a real window model: real files in a
// temporary program folder, the scripted engine for the audio.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include "tests/support/list_rows.h"
#include "tests/support/window_fixture.h"

namespace lirra::test {
namespace {

// Each test writes its tracks, settings and playlist files into the fixture's folder before
// calling Restart, which returns the window that reads them.
class PlaylistLoad : public ::testing::Test {
protected:
    // The name is appended with no separator, so this relies on playlistDir() ending in one.
    QString PlaylistPath(const QString& name) const { return fx.folder.playlistDir() + name; }
    WindowFixture fx;
};

// Loading reads each "#EXTINF:" line into the next entry: "215,Artist - Song" gives the text
// "Artist - Song" and the button "3:35" (215 = 3 * 60 + 35). An entry without one, like b, shows
// its file name, and the "|0|100" line is a segment of live.flac.
TEST_F(PlaylistLoad, SavedFileFormat) {
    const QString a = fx.AddTrack(QStringLiteral("a.mp3"), 2150);
    const QString b = fx.AddTrack(QStringLiteral("b.mp3"), 10);
    const QString live = fx.AddTrack(QStringLiteral("live.flac"), 900);
    fx.WriteSettings({QStringLiteral("auto_play=0"), QStringLiteral("sort=0")});
    fx.WritePlaylist(QStringLiteral("x.m3u8"),
                     {QStringLiteral("#EXTM3U 3"), QStringLiteral("#EXTINF:215,Artist - Song"), a, b,
                      QStringLiteral("#EXTINF:0,0101 P - Seg"), live + QStringLiteral("|0|100")});
    TForm1& f = fx.Restart();
    // Three rows come from the three path lines; the "#EXTINF" lines are not rows of their own.
    ASSERT_EQ(f.MList.Count(), 3);
    EXPECT_EQ(f.MList.Items().at(0).Text, QStringLiteral("Artist - Song"));
    EXPECT_EQ(f.MList.Items().at(0).ButtonText, QStringLiteral("3:35"));
    EXPECT_EQ(f.MList.Items().at(1).Text, QStringLiteral("b.mp3"));
    // " Sort" is written only of a list in that order.
    f.ListBox1.SetRowChecked(RowSort, true);
    f.MListSort();
    f.SavePlaylist();
    // The saved file starts with the UTF-8 byte order mark and ends every line with CR LF. Entries
    // are in sorted text order ("0101 P - Seg", "Artist - Song", "b.mp3"). b gets no "#EXTINF"
    // line because it had no title, and the header carries the entry count followed by " Sort".
    const QByteArray expected = "\xEF\xBB\xBF#EXTM3U 3 Sort\r\n#EXTINF:0,0101 P - Seg\r\n" + live.toUtf8() +
                                "|0|100\r\n#EXTINF:215,Artist - Song\r\n" + a.toUtf8() + "\r\n" + b.toUtf8() +
                                "\r\n";
    EXPECT_EQ(FileBytes(PlaylistPath(QStringLiteral("x.m3u8"))), expected);
}

// At start-up the remembered playlist (m3u=empty.m3u8) has no entries, so a message is shown but
// the file stays. Chosen later from the list, the same file is deleted with a different message.
TEST_F(PlaylistLoad, HeaderOnlyFileStaysAtStartUpAndGoesAfterwards) {
    const QString a = fx.AddTrack(QStringLiteral("a.mp3"), 10);
    fx.WriteSettings({QStringLiteral("auto_play=0"), QStringLiteral("m3u=empty.m3u8")});
    fx.WritePlaylist(QStringLiteral("empty.m3u8"), {QStringLiteral("#EXTM3U 0")});
    fx.WritePlaylist(QStringLiteral("full.m3u8"), {QStringLiteral("#EXTM3U 1"), a});
    TForm1& f = fx.Restart();
    EXPECT_EQ(fx.messages, QStringList{QStringLiteral("The file is invalid.")});
    EXPECT_TRUE(QFile::exists(PlaylistPath(QStringLiteral("empty.m3u8"))));
    ASSERT_EQ(f.ListView1.Count(), 2);

    fx.Tap(f.ListView1, RowIndex(f.ListView1, QStringLiteral("full")));
    ASSERT_EQ(f.MList.Count(), 1);
    fx.Tap(f.ListView1, RowIndex(f.ListView1, QStringLiteral("empty")));
    // value(1) yields an empty string when there is no second message, so a missing message fails
    // the check instead of crashing.
    EXPECT_EQ(fx.messages.value(1), QStringLiteral("The file is invalid, will be deleted."));
    EXPECT_FALSE(QFile::exists(PlaylistPath(QStringLiteral("empty.m3u8"))));
    ASSERT_EQ(f.ListView1.Count(), 1);
    EXPECT_EQ(f.ListView1.Items().at(0).Text, QStringLiteral("full"));
    // After the row is removed, the selection lands on "full", the only row left, at index 0. The
    // track list still holds that playlist's entry.
    EXPECT_EQ(f.Lists.SelectedPlaylist, 0);
    EXPECT_EQ(RowDetails(f.MList), QStringList{a});
}

TEST_F(PlaylistLoad, DuplicatesAndMissingFilesAreDroppedAndTheFileRewritten) {
    const QString a = fx.AddTrack(QStringLiteral("a.mp3"), 10);
    const QString b = fx.AddTrack(QStringLiteral("sub/a.mp3"), 10);
    fx.WriteSettings({QStringLiteral("auto_play=0"), QStringLiteral("sort=0")});
    // The path of a with its last five characters ("a.mp3") replaced by "A.MP3", so it differs
    // from a only in letter case.
    const QString upper = a.left(a.size() - 5) + QStringLiteral("A.MP3");
    fx.WritePlaylist(QStringLiteral("x.m3u8"),
                     {QStringLiteral("#EXTM3U"), b, a, upper, QStringLiteral("#EXTINF:9,Gone"),
                      fx.folder.file(QStringLiteral("music/gone.mp3")), a});
    TForm1& f = fx.Restart();
    // Both files named a.mp3 survive because they sit in different folders. The case-only variant,
    // the second a and the missing gone.mp3 with its "#EXTINF" line are all dropped.
    EXPECT_EQ(RowDetails(f.MList), (QStringList{b, a}));
    EXPECT_TRUE(f.Lists.PlaylistDirty);
    fx.Close();
    const QByteArray saved = FileBytes(PlaylistPath(QStringLiteral("x.m3u8")));
    // Close writes the pruned list back, turning the bare "#EXTM3U" header into "#EXTM3U 2".
    EXPECT_EQ(saved, "\xEF\xBB\xBF#EXTM3U 2\r\n" + b.toUtf8() + "\r\n" + a.toUtf8() + "\r\n");
}

// Settings leave sorting on here. The header without " Sort" is sorted on load (b, a becomes a,
// b), while the one marked " Sort" is taken as already ordered, even though b precedes a in it.
TEST_F(PlaylistLoad, SortedHeaderIsNotSortedAgain) {
    const QString b = fx.AddTrack(QStringLiteral("b.mp3"), 10);
    const QString a = fx.AddTrack(QStringLiteral("a.mp3"), 10);
    fx.WriteSettings({QStringLiteral("auto_play=0"), QStringLiteral("m3u=kept.m3u8")});
    fx.WritePlaylist(QStringLiteral("kept.m3u8"), {QStringLiteral("#EXTM3U 2 Sort"), b, a});
    fx.WritePlaylist(QStringLiteral("sorted.m3u8"), {QStringLiteral("#EXTM3U 2"), b, a});
    TForm1& f = fx.Restart();
    EXPECT_EQ(RowDetails(f.MList), (QStringList{b, a}));
    fx.Tap(f.ListView1, RowIndex(f.ListView1, QStringLiteral("sorted")));
    EXPECT_EQ(RowDetails(f.MList), (QStringList{a, b}));
}

TEST_F(PlaylistLoad, OldM3uFilesAreRenamedAndListed) {
    const QString a = fx.AddTrack(QStringLiteral("a.mp3"), 10);
    fx.WriteSettings({QStringLiteral("auto_play=0")});
    fx.WritePlaylist(QStringLiteral("old.m3u"), {a});
    fx.WritePlaylist(QStringLiteral("taken.m3u"), {a});
    fx.WritePlaylist(QStringLiteral("taken.m3u8"), {a});
    TForm1& f = fx.Restart();
    EXPECT_TRUE(QFile::exists(PlaylistPath(QStringLiteral("old.m3u8"))));
    // taken.m3u8 already exists, so taken.m3u is renamed to taken2.m3u8 instead.
    EXPECT_TRUE(QFile::exists(PlaylistPath(QStringLiteral("taken2.m3u8"))));
    EXPECT_FALSE(QFile::exists(PlaylistPath(QStringLiteral("old.m3u"))));
    QStringList names;
    for (const TListItem& row : f.ListView1.Items()) names.append(row.Text);
    // The rows are sorted before comparing, since the list order of the playlists is not what this
    // test checks.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("old"), QStringLiteral("taken"), QStringLiteral("taken2")}));
}

TEST_F(PlaylistLoad, EncodingsLineEndsAndHugeLines) {
    const QString a = fx.AddTrack(QStringLiteral("歌曲 a.mp3"), 10);
    const QString b = fx.AddTrack(QStringLiteral("b.mp3"), 10);
    // Both line ends and the non-ASCII title and file name have to survive each encoding below.
    const QString text = QStringLiteral("#EXTM3U\n#EXTINF:1,标题\n") + a + u'\n' + b + u'\n';
    QStringEncoder utf16be(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom);
    QStringEncoder gb18030("GB18030");
    ASSERT_TRUE(gb18030.isValid());
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList details;
    };
    QString crOnly = text;
    crOnly.replace(u'\n', u'\r');
    // Each case has its expected entries: the 5 MB line is skipped but the line after it loads,
    // and junk bytes give no entries at all.
    const Case cases[] = {
        {"utf-16be", utf16be.encode(text), {a, b}},
        {"gb18030 without mark", gb18030.encode(text), {a, b}},
        {"cr line ends", crOnly.toUtf8(), {a, b}},
        {"5 MB line", QByteArray(5 * 1024 * 1024, 'x') + "\r\n" + b.toUtf8(), {b}},
        {"binary junk", QByteArray(4096, '\0') + "\xff\xfe\x01", {}},
    };
    fx.languageId = 2052;
    fx.WriteSettings({QStringLiteral("auto_play=0"), QStringLiteral("sort=0")});
    for (const Case& c : cases) {
        // Every case writes the same file before its restart, so whatever the previous Close wrote
        // back does not carry over.
        fx.folder.writeFile(QStringLiteral("playlists/p.m3u8"), c.bytes);
        TForm1& f = fx.Restart();
        EXPECT_EQ(RowDetails(f.MList), c.details) << c.name;
        // Only the cases that kept both lines still contain the "#EXTINF:1,标题" line, so only they
        // can be checked for its title.
        if (c.details.size() == 2) {
            EXPECT_EQ(f.MList.Items().at(0).Text, QStringLiteral("标题")) << c.name;
        }
        fx.Close();
    }
}

// Renaming music/card away makes a and b unreachable. Lines for them are kept aside rather than
// dropped, so card.m3u8 is neither deleted nor emptied, and mixed.m3u8 gets them back once the
// folder returns.
TEST_F(PlaylistLoad, EntriesOnAnUnmountedMediumSurvive) {
    const QString a = fx.AddTrack(QStringLiteral("card/a.mp3"), 10);
    const QString b = fx.AddTrack(QStringLiteral("card/b.mp3"), 10);
    const QString here = fx.AddTrack(QStringLiteral("here.mp3"), 10);
    fx.WriteSettings({QStringLiteral("auto_play=0"), QStringLiteral("sort=0"), QStringLiteral("m3u=card.m3u8")});
    fx.WritePlaylist(QStringLiteral("card.m3u8"), {QStringLiteral("#EXTM3U 2"), QStringLiteral("#EXTINF:7,A"), a, b});
    fx.WritePlaylist(QStringLiteral("mixed.m3u8"), {QStringLiteral("#EXTM3U 2"), a, here});
    const QString card = fx.folder.file(QStringLiteral("music/card"));
    const QString away = fx.folder.file(QStringLiteral("music/away"));
    // Both playlists were written while the folder was still in place; only loading happens with
    // it gone.
    ASSERT_TRUE(QDir().rename(card, away));

    TForm1& f = fx.Restart();
    EXPECT_EQ(fx.messages, QStringList{QStringLiteral("The file is invalid.")});
    fx.Tap(f.ListView1, RowIndex(f.ListView1, QStringLiteral("mixed")));
    EXPECT_EQ(RowDetails(f.MList), QStringList{here});
    // Marking the list dirty forces SavePlaylist to rewrite mixed.m3u8. The later reload shows
    // that the unreachable line for a survived this rewrite.
    f.Lists.PlaylistDirty = true;
    f.SavePlaylist();
    fx.Tap(f.ListView1, RowIndex(f.ListView1, QStringLiteral("card")));  // still no entry: kept
    EXPECT_EQ(fx.messages.value(1), QStringLiteral("The file is invalid."));
    // Unlike a header-only file, a playlist whose lines are only unreachable keeps its row.
    EXPECT_EQ(f.ListView1.Count(), 2);
    fx.Close();
    EXPECT_TRUE(QFile::exists(PlaylistPath(QStringLiteral("card.m3u8"))));

    ASSERT_TRUE(QDir().rename(away, card));
    TForm1& again = fx.Restart();
    EXPECT_EQ(RowDetails(again.MList), (QStringList{a, b}));
    // The kept "#EXTINF:7,A" title comes back with its entry once the file is reachable again.
    EXPECT_EQ(again.MList.Items().at(0).Text, QStringLiteral("A"));
    fx.Tap(again.ListView1, RowIndex(again.ListView1, QStringLiteral("mixed")));
    EXPECT_EQ(RowDetails(again.MList), (QStringList{here, a})) << "kept-aside lines follow the entries";
}

// The line "../music/a.mp3" is resolved against the playlist folder, and the file has no header at
// all. Close rewrites it with the absolute path.
TEST_F(PlaylistLoad, RelativeLinesAreResolvedAndSavedAbsolute) {
    const QString a = fx.AddTrack(QStringLiteral("a.mp3"), 10);
    fx.WriteSettings({QStringLiteral("auto_play=0")});
    fx.WritePlaylist(QStringLiteral("rel.m3u8"), {QStringLiteral("../music/a.mp3")});
    TForm1& f = fx.Restart();
    EXPECT_EQ(RowDetails(f.MList), QStringList{a});
    fx.Close();
    EXPECT_TRUE(FileBytes(PlaylistPath(QStringLiteral("rel.m3u8"))).contains(a.toUtf8()));
}

TEST_F(PlaylistLoad, ListShowsCountsAndFoldersAndRestoresTheChosenPlaylist) {
    const QString a = fx.AddTrack(QStringLiteral("one/a.mp3"), 10);
    const QString b = fx.AddTrack(QStringLiteral("two/b.mp3"), 10);
    fx.WriteSettings({QStringLiteral("auto_play=0"), QStringLiteral("m3u=second.m3u8")});
    fx.WritePlaylist(QStringLiteral("first.m3u8"), {QStringLiteral("#EXTM3U 1"), a});
    fx.WritePlaylist(QStringLiteral("second.m3u8"),
                     {QStringLiteral("#EXTM3U 12 Sort"), fx.folder.file(QStringLiteral("gone/x.mp3")), b});
    TForm1& f = fx.Restart();
    ASSERT_EQ(f.ListView1.Count(), 2);
    // The row chosen at start-up is the one named by the m3u setting.
    const TListItem& second = f.ListView1.Items().at(f.Lists.SelectedPlaylist);
    EXPECT_EQ(second.Text, QStringLiteral("second"));
    // The button shows the header's count of 12, not the single entry that loaded.
    EXPECT_EQ(second.ButtonText, QStringLiteral("12"));
    // The detail is the folder of b, the only entry found; gone/x.mp3 does not exist.
    EXPECT_EQ(second.Detail, fx.folder.file(QStringLiteral("music/two/")));
    EXPECT_EQ(RowDetails(f.MList), QStringList{b});
}

}  // namespace
}  // namespace lirra::test
