/*
 * Tests the playlist file helpers: reading lines with PreparePlaylistLines, turning lines into
 * rows with PlaylistItem, duplicate checks with PlaylistEntrySet, writing with PlaylistFileBytes
 * and EncodePlaylistFile, the naming helpers, and the real FileSystemProbe. ScriptedProbe fixes
 * which paths exist, so load results depend only on the lists MusicProbe gives it. Entries
 * flattens loaded lines into "info>entry" strings, and SavedLines checks and strips the mark and
 * CR LF framing of written bytes. The round-trip test feeds written bytes back into the reader,
 * and the piece tests compare the encoder's output with a file ManyRows builds by hand.
 */
#include "library/playlist_file.h"

#include <gtest/gtest.h>

#include <QFile>

#include "platform/pipelined_file_writer.h"
#include "tests/support/temp_folders.h"

namespace lirra {
namespace {

// Files and folders that "exist".
class ScriptedProbe final : public PathProbe {
public:
    // Both lists become sets, so a lookup is an exact, case-sensitive string match with no path
    // normalising: "/m/" is a folder here but "/m" is not.
    ScriptedProbe(QStringList files, QStringList folders)
        : files_(files.begin(), files.end()), folders_(folders.begin(), folders.end()) {}
    bool FileExists(const QString& path) override { return files_.contains(path); }
    bool DirectoryExists(const QString& path) override { return folders_.contains(path); }

private:
    QSet<QString> files_;
    QSet<QString> folders_;
};

// A line with info reads as "info>entry", e.g. "#EXTINF:10,A>/m/a.mp3"; a line without info reads
// as its bare entry, e.g. "/m/live.cue".
QStringList Entries(const PlaylistLines& p) {
    QStringList out;
    for (const PlaylistLine& l : p.Lines) out.append(l.Info.isEmpty() ? l.Entry : l.Info + u'>' + l.Entry);
    return out;
}

// The playlist's own folder, against which relative entries resolve: "rel/x.mp3" becomes
// "/pl/rel/x.mp3".
const QString kFolder = QStringLiteral("/pl/");

// The lines of a file as SavePlaylist writes it: mark, UTF-8, CR LF.
QStringList SavedLines(const QByteArray& bytes) {
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // mid(3) skips the three mark bytes checked above; splitting on CR LF leaves an empty string
    // after the final terminator, e.g. "#EXTM3U 0\r\n" splits to ["#EXTM3U 0", ""].
    QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    // Drops that empty tail so only real lines remain.
    lines.removeLast();
    return lines;
}

ScriptedProbe MusicProbe() {
    return ScriptedProbe({QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3"),
                          QStringLiteral("/m/c.flac"), QStringLiteral("/m/live.cue"),
                          QStringLiteral("/pl/rel/x.mp3")},
                         {QStringLiteral("/m/"), QStringLiteral("/pl/rel/")});
}

// Every case expects Changed to stay false, so a lower-case header, a header without a count or no
// header at all is not by itself a reason to rewrite the file.
TEST(PreparePlaylistLines, HeaderRules) {
    struct Case {
        const char* name;
        QStringList lines;
        bool sorted;
        QStringList entries;
    };
    const Case cases[] = {
        {"header only", {QStringLiteral("#EXTM3U 0")}, false, {}},
        {"no header: the first line is an entry",
         {QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3")}, false,
         {QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3")}},
        {"sorted header", {QStringLiteral("#EXTM3U 1 Sort"), QStringLiteral("/m/a.mp3")}, true,
         {QStringLiteral("/m/a.mp3")}},
        {"lower-case header", {QStringLiteral("#extm3u 1 sort"), QStringLiteral("/m/a.mp3")}, true,
         {QStringLiteral("/m/a.mp3")}},
        {"header without count", {QStringLiteral("#EXTM3U"), QStringLiteral("/m/a.mp3")}, false,
         {QStringLiteral("/m/a.mp3")}},
        {"empty file", {}, false, {}},
    };
    for (const Case& c : cases) {
        ScriptedProbe probe = MusicProbe();
        const PlaylistLines p = PreparePlaylistLines(c.lines, kFolder, probe);
        EXPECT_EQ(p.Sorted, c.sorted) << c.name;
        EXPECT_EQ(Entries(p), c.entries) << c.name;
        EXPECT_FALSE(p.Changed) << c.name;
    }
}

// The info line belongs to the entry right after it: one followed by another comment, by a CUE
// sheet or by nothing is dropped, and a missing entry takes its info line with it.
TEST(PreparePlaylistLines, DropsMissingFilesAndStrayComments) {
    ScriptedProbe probe = MusicProbe();
    const PlaylistLines p = PreparePlaylistLines(
        {
            QStringLiteral("#EXTM3U 9"),
            QStringLiteral("#PLAYLIST:stray"),        // followed by a comment: dropped
            QStringLiteral("#EXTINF:10,A"),
            QStringLiteral("  /m/a.mp3  "),           // trimmed
            QStringLiteral(""),                       // blank: dropped
            QStringLiteral("#EXTINF:20,Gone"),
            QStringLiteral("/m/gone.mp3"),            // missing with its info line
            QStringLiteral("#EXTINF:30,Sheet"),       // info before a CUE sheet: dropped
            QStringLiteral("/m/live.cue"),
            QStringLiteral("#EXTINF:40,B"),
            QStringLiteral("/m/b.mp3|0|100"),         // a segment of an existing file
            QStringLiteral("#EXTINF:50,Trailing"),    // nothing after it: dropped
        },
        kFolder, probe);
    // The segment "/m/b.mp3|0|100" is kept because its file part exists in the probe.
    EXPECT_EQ(Entries(p), (QStringList{QStringLiteral("#EXTINF:10,A>/m/a.mp3"),
                                       QStringLiteral("/m/live.cue"),
                                       QStringLiteral("#EXTINF:40,B>/m/b.mp3|0|100")}));
    EXPECT_TRUE(p.Changed);
    // /m/gone.mp3 sits in the known folder /m/, so it counts as missing and is dropped, not kept
    // aside.
    EXPECT_TRUE(p.KeptAside.isEmpty());
}

TEST(PreparePlaylistLines, UnmountedFoldersAreKeptAsideAndRelativeLinesResolved) {
    ScriptedProbe probe = MusicProbe();
    const PlaylistLines p = PreparePlaylistLines(
        {
            QStringLiteral("#EXTM3U 5"),
            QStringLiteral("#EXTINF:10,Away"),
            QStringLiteral("/media/card/one.mp3"),
            QStringLiteral("/media/card/two.mp3|0|50*Live"),
            QStringLiteral("/m/a.mp3"),
            QStringLiteral("D:\\Music\\win.mp3"),
            QStringLiteral("rel/x.mp3"),
        },
        kFolder, probe);
    EXPECT_EQ(Entries(p), (QStringList{QStringLiteral("/m/a.mp3"), QStringLiteral("/pl/rel/x.mp3")}));
    // Lines whose folder the probe does not know are kept verbatim and in order, with any info
    // line before them and any segment suffix such as "|0|50*Live".
    EXPECT_EQ(p.KeptAside, (QStringList{QStringLiteral("#EXTINF:10,Away"),
                                        QStringLiteral("/media/card/one.mp3"),
                                        QStringLiteral("/media/card/two.mp3|0|50*Live"),
                                        QStringLiteral("D:\\Music\\win.mp3")}));
    EXPECT_TRUE(p.Changed);  // the relative line is written back absolute

    ScriptedProbe again = MusicProbe();
    // A file whose only entry is kept aside loads empty and is not marked changed, so setting
    // lines aside alone never triggers a rewrite.
    const PlaylistLines onlyAway = PreparePlaylistLines(
        {QStringLiteral("#EXTM3U 1"), QStringLiteral("/media/card/one.mp3")}, kFolder, again);
    EXPECT_TRUE(onlyAway.Lines.isEmpty());
    EXPECT_FALSE(onlyAway.Changed);
}

TEST(PlaylistItem, TitleAndDurationFromTheInfoLine) {
    struct Case {
        QString info;
        QString entry;
        QString text;
        QString duration;
    };
    // Text is the part after the first comma, trimmed; the number before it becomes m:ss, e.g. 215
    // -> 3:35 and 61 -> 1:01. A value of -1, 0, nothing, text or one too large gives no duration.
    // Without an info line, Text is the entry after its last '/', segment suffix included.
    const Case cases[] = {
        {QStringLiteral("#EXTINF:215,Artist - Song"), QStringLiteral("/m/a.mp3"), QStringLiteral("Artist - Song"), QStringLiteral("3:35")},
        {QStringLiteral("#EXTINF:-1,X"), QStringLiteral("/m/a.mp3"), QStringLiteral("X"), QString()},
        {QStringLiteral("#EXTINF:Title"), QStringLiteral("/m/a.mp3"), QStringLiteral("Title"), QString()},
        {QStringLiteral("#EXTINF:,T"), QStringLiteral("/m/a.mp3"), QStringLiteral("T"), QString()},
        {QStringLiteral("#EXTINF: 61 , Spaced "), QStringLiteral("/m/a.mp3"), QStringLiteral("Spaced"), QStringLiteral("1:01")},
        {QStringLiteral("#EXTINF:abc,T"), QStringLiteral("/m/a.mp3"), QStringLiteral("T"), QString()},
        {QStringLiteral("#EXTINF:99999999999,Huge"), QStringLiteral("/m/a.mp3"), QStringLiteral("Huge"), QString()},
        {QStringLiteral("#EXTINF:0,Seg"), QStringLiteral("/m/c.flac|0|100"), QStringLiteral("Seg"), QString()},
        {QString(), QStringLiteral("/m/03 Song.flac"), QStringLiteral("03 Song.flac"), QString()},
        {QString(), QStringLiteral("/m/c.flac|10|20*Best"), QStringLiteral("c.flac|10|20*Best"), QString()},
    };
    for (const Case& c : cases) {
        const TListItem item = PlaylistItem({c.info, c.entry});
        EXPECT_EQ(item.Text, c.text) << c.info.toStdString();
        EXPECT_EQ(item.ButtonText, c.duration) << c.info.toStdString();
        // Detail is always the raw entry, whatever the info line says.
        EXPECT_EQ(item.Detail, c.entry);
    }
}

// Rows built with one shared PlaylistRowTexts must equal rows built alone, and equal durations
// must share storage.
TEST(PlaylistItem, RowsOfOneLoadShareEachDurationText) {
    PlaylistRowTexts shared;
    const PlaylistLine lines[] = {
        {QStringLiteral("#EXTINF:215,A"), QStringLiteral("/m/a.mp3")},
        {QStringLiteral("#EXTINF:61,B"), QStringLiteral("/m/b.mp3")},
        {QStringLiteral("#EXTINF:215,C"), QStringLiteral("/m/c.mp3")},
        {QStringLiteral("#EXTINF:-1,D"), QStringLiteral("/m/d.mp3")},
        {QString(), QStringLiteral("/m/E.flac")},
        {QString(), QStringLiteral("/m/f.flac|0|20*F")},
    };
    TListItems rows;
    for (const PlaylistLine& line : lines) {
        rows.append(PlaylistItem(line, &shared));
        const TListItem alone = PlaylistItem(line);
        EXPECT_EQ(rows.last().Text, alone.Text);
        EXPECT_EQ(rows.last().Detail, alone.Detail);
        EXPECT_EQ(rows.last().ButtonText, alone.ButtonText);
    }
    EXPECT_EQ(rows[4].Text, QStringLiteral("E.flac"));
    EXPECT_EQ(rows[5].Text, QStringLiteral("f.flac|0|20*F"));
    // Comparing data pointers checks that rows 0 and 2 (both 215 s) hold one shared string, not
    // merely equal ones.
    EXPECT_EQ(rows[0].ButtonText.constData(), rows[2].ButtonText.constData());
    EXPECT_NE(rows[0].ButtonText, rows[1].ButtonText);
}

TEST(PlaylistEntrySet, SameEntryOrSegmentOfTheSameFileIsADuplicate) {
    PlaylistEntrySet set;
    set.Add(QStringLiteral("/backup/music/a.mp3"));
    set.Add(QStringLiteral("/m/Live.flac|0|1200*Album"));
    set.Add(QStringLiteral("/m/Ünïcode.mp3"));
    set.Add(QStringLiteral("/m/K.mp3"));
    struct Case {
        QString entry;
        bool duplicate;
    };
    // Matching ignores case by Unicode folding, never matches a mere substring, treats a plain
    // file as a duplicate of a segment of it, and tells segments apart by their range.
    const Case cases[] = {
        {QStringLiteral("/BACKUP/Music/A.mp3"), true},
        {QStringLiteral("/music/a.mp3"), false},  // a substring of a listed path is another file
        {QStringLiteral("/m/live.FLAC"), true},   // the segment already plays this file
        {QStringLiteral("/m/Live.flac|1200|2400*Album"), false},
        {QStringLiteral("/m/live.flac|0|1200*album"), true},
        {QStringLiteral("/m/ÜNÏCODE.MP3"), true},
        {QStringLiteral("/m/\u212A.mp3"), true},  // the Kelvin sign folds as the ASCII K does
    };
    for (const Case& c : cases) {
        EXPECT_EQ(set.IsDuplicate(c.entry), c.duplicate) << c.entry.toStdString();
        // A fresh copy for each case, so every TryAdd starts from the four entries above; TryAdd
        // returns true only when it adds, and afterwards the entry is a duplicate either way.
        PlaylistEntrySet copy = set;
        EXPECT_EQ(copy.TryAdd(c.entry), !c.duplicate) << c.entry.toStdString();
        EXPECT_TRUE(copy.IsDuplicate(c.entry));
    }
}

TEST(PlaylistFileBytes, WritesHeaderInfoLinesAndKeptAsideLines) {
    const TListItems items = {
        {QStringLiteral("Artist - Song"), QStringLiteral("/m/a.mp3"), QStringLiteral("3:35"), false},
        {QStringLiteral("b.mp3"), QStringLiteral("/m/b.mp3"), QString(), false},
        {QStringLiteral("0101 P - Sëg"), QStringLiteral("/m/c.flac|0|100"), QString(), false},
        {QStringLiteral("a lyric line.."), QStringLiteral("/m/d.mp3"), QStringLiteral("0:07"), false},
        {QStringLiteral("odd"), QStringLiteral("/m/e.mp3"), QStringLiteral("?"), false},
    };
    const QStringList lines = SavedLines(
        PlaylistFileBytes(items, true, 3, QStringLiteral("D title"), {QStringLiteral("/media/card/x.mp3")}));
    // "0:07" is written as 7 and the unreadable "?" as 0; b.mp3, whose text is its file name and
    // which has no duration, gets no info line; kept-aside lines come after every row.
    EXPECT_EQ(lines, (QStringList{
                         QStringLiteral("#EXTM3U 5 Sort"),
                         QStringLiteral("#EXTINF:215,Artist - Song"), QStringLiteral("/m/a.mp3"),
                         QStringLiteral("/m/b.mp3"),
                         QStringLiteral("#EXTINF:0,0101 P - Sëg"), QStringLiteral("/m/c.flac|0|100"),
                         QStringLiteral("#EXTINF:7,D title"), QStringLiteral("/m/d.mp3"),
                         QStringLiteral("#EXTINF:0,odd"), QStringLiteral("/m/e.mp3"),
                         QStringLiteral("/media/card/x.mp3"),
                     }));
    // An empty list still yields the mark and a header with count 0.
    EXPECT_EQ(PlaylistFileBytes({}, false, -1, QString(), {}), QByteArray("\xEF\xBB\xBF#EXTM3U 0\r\n"));
}

TEST(PlaylistFileBytes, ReadBackGivesTheSameRows) {
    const TListItems items = {
        {QStringLiteral("Artist - Song"), QStringLiteral("/m/a.mp3"), QStringLiteral("3:35"), false},
        {QStringLiteral("b.mp3"), QStringLiteral("/m/b.mp3"), QString(), false},
        {QStringLiteral("0101 P - Seg"), QStringLiteral("/m/c.flac|0|100"), QString(), false},
    };
    ScriptedProbe probe = MusicProbe();
    const PlaylistLines back =
        PreparePlaylistLines(SavedLines(PlaylistFileBytes(items, false, -1, QString(), {})), kFolder, probe);
    // The written file is already in the form the reader keeps, so reading it back changes
    // nothing.
    EXPECT_FALSE(back.Changed);
    TListItems rows;
    for (const PlaylistLine& l : back.Lines) rows.append(PlaylistItem(l));
    // ASSERT rather than EXPECT, since the loop below indexes both lists by the same position.
    ASSERT_EQ(rows.size(), items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        EXPECT_EQ(rows[i].Text, items[i].Text);
        EXPECT_EQ(rows[i].Detail, items[i].Detail);
        EXPECT_EQ(rows[i].ButtonText, items[i].ButtonText);
    }
}

// A list larger than one piece, with texts of ASCII alone and others and a
// row longer than a piece; `expected` gets the file it makes.
TListItems ManyRows(QByteArray* expectedFile) {
    TListItems items;
    // 20001 counts the 20000 generated rows plus the long one; the kept-aside line is not counted.
    QString expected = QStringLiteral("#EXTM3U 20001\r\n");
    for (int i = 0; i < 20000; ++i) {
        // Every seventh row (i % 7 == 0) gets a non-ASCII title, so multi-byte UTF-8 crosses piece
        // boundaries.
        const QString title = i % 7 ? QStringLiteral("Artist %1 - Song").arg(i)
                                    : QStringLiteral("Künstler %1 – Lied 歌").arg(i);
        const QString path = QStringLiteral("/music/Album %1/%2 Track.flac").arg(i / 100).arg(i);
        items.append(
            {title, path,
             i % 3 ? QStringLiteral("3:%1").arg(i % 60, 2, 10, QLatin1Char('0')) : QString(),
             false});
        // Rows with no duration are expected as bare path lines.
        if (i % 3) expected += QStringLiteral("#EXTINF:%1,%2\r\n").arg(180 + i % 60).arg(title);
        expected += path + QStringLiteral("\r\n");
    }
    // 300000 two-byte characters make this one row longer than a piece.
    const QString longPath = u'/' + QString(300000, u'é') + QStringLiteral(".mp3");
    items.append({QStringLiteral("long"), longPath, QString(), false});
    expected += longPath + QStringLiteral("\r\n") + QStringLiteral("/media/card/x.mp3\r\n");
    *expectedFile = "\xEF\xBB\xBF" + expected.toUtf8();
    return items;
}

const QStringList kKeptAside = {QStringLiteral("/media/card/x.mp3")};

TEST(EncodePlaylistFile, PiecesJoinToTheWholeFileAndAFailedSinkStopsIt) {
    QByteArray expected;
    const TListItems items = ManyRows(&expected);
    QByteArray joined;
    int pieces = 0;
    // The sink returns true to go on; the joined pieces must equal the hand-built file and there
    // must be more than one.
    EXPECT_TRUE(EncodePlaylistFile(items, false, -1, QString(), kKeptAside, [&](QByteArrayView piece) {
        ++pieces;
        joined.append(piece);
        return true;
    }));
    EXPECT_GT(pieces, 1);
    EXPECT_EQ(joined, expected);

    int calls = 0;
    // A sink that refuses its first piece stops the encoder after that one call, and the encoder
    // then returns false.
    EXPECT_FALSE(EncodePlaylistFile(items, false, -1, QString(), {}, [&](QByteArrayView) {
        ++calls;
        return false;
    }));
    EXPECT_EQ(calls, 1);
}

// The way a save writes: each piece's buffer taken by the writer thread and
// a spare one given back, which the encoder goes on in, even when it is too
// small for the next row. The file holds exactly the encoded bytes.
TEST(EncodePlaylistFile, PiecesWrittenByTheWriterThreadMakeTheSameFile) {
    test::TempFolder folder;
    // The file starts with "old", so the check below proves the save replaced it whole.
    const QString path = folder.writeFile(QStringLiteral("list.m3u8"), "old");
    QByteArray expected;
    const TListItems items = ManyRows(&expected);
    // Checks the whole-buffer encoder first, so a later mismatch can only come from the piecewise
    // path.
    ASSERT_EQ(PlaylistFileBytes(items, false, -1, QString(), kKeptAside), expected);
    int pieces = 0;
    ASSERT_TRUE(WriteFileAtomicallyPipelined(path, [&](PieceWriter& out) {
        // The sink takes the piece by non-const reference, which lets the writer take its buffer
        // and hand back a spare.
        return EncodePlaylistFile(items, false, -1, QString(), kKeptAside, [&](QByteArray& piece) {
            ++pieces;
            return out.Write(piece);
        });
    }));
    EXPECT_GT(pieces, 3);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), expected);
}

TEST(PlaylistNames, HeaderCountAndUniqueNames) {
    // The count is returned as text, the header is matched in any case, and a header without a
    // count or a non-header line gives an empty string.
    EXPECT_EQ(HeaderCount(QStringLiteral("#EXTM3U 12 Sort")), QStringLiteral("12"));
    EXPECT_EQ(HeaderCount(QStringLiteral("#extm3u 7")), QStringLiteral("7"));
    EXPECT_EQ(HeaderCount(QStringLiteral("#EXTM3U")), QString());
    EXPECT_EQ(HeaderCount(QStringLiteral("/m/a.mp3")), QString());

    const QSet<QString> used = {QStringLiteral("Album"), QStringLiteral("Album2"), QStringLiteral("old")};
    const auto taken = [&used](const QString& c) { return used.contains(c); };
    struct Case {
        QString name;
        bool convert;
        QString expected;
    };
    // "Album" and "Album2" are taken, so the next free name is "Album3"; with convert on, an
    // ".m3u" of any case becomes ".m3u8" and a taken stem gets a number ("old" -> "old2"). A name
    // already ending in ".m3u8" comes back as given, extension case included. The dot in "v1.0
    // live" is not read as an extension.
    const Case cases[] = {
        {QStringLiteral("Album"), false, QStringLiteral("Album3.m3u8")},
        {QStringLiteral("Jazz"), false, QStringLiteral("Jazz.m3u8")},
        {QStringLiteral("old.m3u"), true, QStringLiteral("old2.m3u8")},
        {QStringLiteral("new.M3U"), true, QStringLiteral("new.m3u8")},
        {QStringLiteral("Album.m3u8"), true, QStringLiteral("Album.m3u8")},
        {QStringLiteral("Album.M3U8"), true, QStringLiteral("Album.M3U8")},
        {QStringLiteral("v1.0 live"), false, QStringLiteral("v1.0 live.m3u8")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UniquePlaylistFileName(c.name, c.convert, taken), c.expected) << c.name.toStdString();
}

// Files are asked by name in the folder asked last; everything else by path.
TEST(FileSystemProbe, AsksTheRealFileSystem) {
    test::TempFolder dir;
    const QString music = dir.makeDir(QStringLiteral("music"));
    const QString other = dir.makeDir(QStringLiteral("other"));
    dir.writeFile(QStringLiteral("music/a.mp3"), "x");
    dir.writeFile(QStringLiteral("music/Ä b.mp3"), "x");
    dir.writeFile(QStringLiteral("music/sub/c.mp3"), "x");
    dir.writeFile(QStringLiteral("other/d.mp3"), "x");
    // Symbolic links: one to a file, one to a file that does not exist, one to a folder, and
    // below, one to the music folder itself.
    ASSERT_TRUE(QFile::link(music + QStringLiteral("a.mp3"), music + QStringLiteral("link.mp3")));
    ASSERT_TRUE(
        QFile::link(music + QStringLiteral("gone.mp3"), music + QStringLiteral("broken.mp3")));
    ASSERT_TRUE(QFile::link(music + QStringLiteral("sub"), music + QStringLiteral("folder-link")));
    // chopped(1) drops the trailing '/' that makeDir's result carries, as "music + a.mp3" above
    // shows, so the link points at the folder path itself.
    ASSERT_TRUE(QFile::link(music.chopped(1), dir.file(QStringLiteral("linked"))));

    FileSystemProbe probe;
    // Before any folder has been asked, an absent folder and a file inside it both read as absent.
    EXPECT_FALSE(probe.DirectoryExists(dir.file(QStringLiteral("nope/"))));
    EXPECT_FALSE(probe.FileExists(dir.file(QStringLiteral("nope/a.mp3"))));
    struct Case {
        QString folder;  // asked first, as a load does
        QString name;
        bool exists;
    };
    const Case cases[] = {
        {music, QStringLiteral("a.mp3"), true},
        {music, QStringLiteral("Ä b.mp3"), true},
        {music, QStringLiteral("missing.mp3"), false},
        {music, QStringLiteral("sub"), false},       // a folder is no file
        {music, QStringLiteral("sub/c.mp3"), true},  // deeper than the folder asked
        {music, QStringLiteral("link.mp3"), true},   // a link counts as what it points to
        {music, QStringLiteral("broken.mp3"), false},
        {music, QStringLiteral("folder-link"), false},
        {music, QStringLiteral("a.mp3") + QChar(0) + QStringLiteral("x"), false},
        {other, QStringLiteral("d.mp3"), true},
        {music, QStringLiteral("a.mp3"), true},  // a folder met again
        {dir.file(QStringLiteral("linked/")), QStringLiteral("a.mp3"), true},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(probe.DirectoryExists(c.folder)) << c.folder.toStdString();
        EXPECT_EQ(probe.FileExists(c.folder + c.name), c.exists) << c.name.toStdString();
    }
    // A file name with a trailing '/' is not a file.
    EXPECT_FALSE(probe.FileExists(music + QStringLiteral("a.mp3/")));
    EXPECT_TRUE(probe.FileExists(other + QStringLiteral("d.mp3")));  // not the folder asked last
}

}  // namespace
}  // namespace lirra
