/*
 * Exercises the lyric lookup for a playing track. LyricsFilesOf derives the lyric file names
 * beside the track. LoadLyrics tries the tag reader, then the file named after the track, then the
 * Artist - Title file, and on request starts a download of a candidate through a callback.
 * Progress is kept in LyricsState between calls, so download tests load, let a fake download write
 * the Artist - Title file, and load again. RejectCurrentLyrics, HideLyrics and ForgetLyrics change
 * that state between lookups. The returned caption ends with the candidate number, -1 when nothing
 * is shown, or .. while a download is pending.
 */
#include "lyrics/lyrics_files.h"

#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "lyrics/lyrics_state.h"
#include "platform/file_system.h"
#include "tests/support/temp_folders.h"

namespace lirra {
namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

// A file that cannot be opened reads as an empty array.
QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One recorded call of the download starter. index is the zero-based candidate asked for, one
// below the number in the downloaded file's [no:] header.
struct Download {
    QString artist, title, folder;
    int index;
};

// A playing track "music/song.flac" by "Artist" called "Title", its lyric
// files in a temporary folder, a tag reader and a download starter that record
// what is asked of them.
struct Track {
    test::TempFolder dir;
    // dir is declared first, so the temporary folder exists before music is made inside it. music
    // is then used as a prefix, with file names appended directly.
    QString music = dir.makeDir(S("music"));
    LyricsState state;
    LyricsLookupInput input;
    QString lyricsTag, lyricistTag;
    // tagReads counts tag reader calls, downloadStarts is what the fake starter reports, and
    // downloads records every start asked for.
    int tagReads = 0;
    bool downloadStarts = true;
    std::vector<Download> downloads;

    Track() {
        input.FormActive = true;
        input.ShowLrc = true;
        input.Playing = true;
        input.Entry = music + S("song.flac");
        input.TrackArtist = S("Artist");
        input.TrackTitle = S("Title");
        // The LYRICS field answers with lyricsTag, and any other field with lyricistTag.
        input.TagText = [this](const QString& field) {
            ++tagReads;
            return field == S("LYRICS") ? lyricsTag : lyricistTag;
        };
    }

    // The fake download starter is passed on every call. Tests pass reset false only when loading
    // again after a download finished.
    std::optional<QString> Load(bool reset = true) {
        return LoadLyrics(state, input, reset,
                          [this](const QString& artist, const QString& title, const QString& folder,
                                 int index) {
                              downloads.push_back({artist, title, folder, index});
                              return downloadStarts;
                          });
    }

    QString OwnName() const { return music + S("song.lrc"); }
    QString Named() const { return music + S("Artist - Title.lrc"); }
    QString SetAside() const { return music + S("Artist - Title.lr~"); }
    // Overwrites the whole file. The path is returned even if the file could not be opened.
    QString Put(const QString& path, const char* text) const {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(text);
        return path;
    }
    // What the lyrics download leaves behind: the candidate header first.
    void FinishDownload(const char* text) {
        // With a null text no file is written, as after a failed download. Either way,
        // LrcDownloading is cleared.
        if (text) Put(Named(), text);
        state.LrcDownloading = false;
    }
    QString FirstText() const { return state.LrcTexts.isEmpty() ? QString() : state.LrcTexts.first(); }
};

TEST(LyricsFilesTest, FileNames) {
    struct Case {
        const char* entry;
        const char* artist;
        const char* title;
        const char* folder;
        const char* ownName;
        const char* named;
        const char* setAside;
    };
    // Only the part of a segment entry before | names the folder and the own-name file. A / in the
    // artist or title becomes _, so the names stay in the track's folder. An empty artist leaves
    // both artist-based names empty.
    const Case cases[] = {
        {"/m/a/song.flac", "Artist", "Title", "/m/a/", "/m/a/song.lrc", "/m/a/Artist - Title.lrc",
         "/m/a/Artist - Title.lr~"},
        {"/m/a.b/song", "A", "T", "/m/a.b/", "/m/a.b/song.lrc", "/m/a.b/A - T.lrc", "/m/a.b/A - T.lr~"},
        {"/m/song.live.mp3", "A", "T.x", "/m/", "/m/song.live.lrc", "/m/A - T.x.lrc", "/m/A - T.x.lr~"},
        {"/m/cd/album.flac|2531|4870*Live/Unplugged", "A", "T", "/m/cd/", "/m/cd/album.lrc",
         "/m/cd/A - T.lrc", "/m/cd/A - T.lr~"},
        {"/m/song.flac", "AC/DC", "../../x", "/m/", "/m/song.lrc", "/m/AC_DC - .._.._x.lrc",
         "/m/AC_DC - .._.._x.lr~"},
        {"/m/song.flac", "", "Title", "/m/", "/m/song.lrc", "", ""},
    };
    for (const Case& c : cases) {
        const LyricsFiles files = LyricsFilesOf(S(c.entry), S(c.artist), S(c.title));
        EXPECT_EQ(files.Folder, S(c.folder)) << c.entry;
        EXPECT_EQ(files.OwnName, S(c.ownName)) << c.entry;
        EXPECT_EQ(files.Named, S(c.named)) << c.entry;
        EXPECT_EQ(files.SetAside, S(c.setAside)) << c.entry;
    }
}

TEST(LyricsFilesTest, SourceOrder) {
    struct Case {
        const char* name;
        const char* lyricsTag;
        const char* lyricistTag;
        bool ownName;
        bool named;
        bool segment;
        const char* expectText;  // null: nothing loaded
        bool fromTag;
        bool tagRead;
    };
    // Tags come first (the lyrics tag before the lyricist tag), then the own-name file, then the
    // named file. A source without timed lines is passed over. A CUE segment never reads the tags
    // or its own-name file.
    const Case cases[] = {
        {"tag before the files", "[00:01.00]tag", "", true, true, false, "tag", true, true},
        {"the lyricist tag when the lyrics tag is empty", "", "[00:01.00]lyricist", true, true, false,
         "lyricist", true, true},
        {"own-name file before the named file", "", "", true, true, false, "own", false, true},
        {"named file last", "", "", false, true, false, "named", false, true},
        {"a tag without timed lines gives way", "just words", "", true, true, false, "own", false, true},
        {"a CUE segment reads only the named file", "[00:01.00]tag", "", true, true, true, "named",
         false, false},
        {"a CUE segment without a named file has nothing", "[00:01.00]tag", "", true, false, true,
         nullptr, false, false},
    };
    for (const Case& c : cases) {
        Track t;
        t.lyricsTag = S(c.lyricsTag);
        t.lyricistTag = S(c.lyricistTag);
        QString ownName = t.OwnName();
        if (c.segment) {
            t.input.Entry = t.music + S("song.flac|100|2000*Album");
            t.input.IsSegment = true;
        }
        if (c.ownName) t.Put(ownName, "[00:01.00]own");
        if (c.named) t.Put(t.Named(), "[00:01.00]named");

        const std::optional<QString> caption = t.Load();

        // The caption ends with 0 when lyrics without a [no:] header are shown, and with -1 when
        // nothing is.
        EXPECT_EQ(caption, S(c.expectText ? "Select lrc 0" : "Select lrc -1")) << c.name;
        EXPECT_EQ(t.state.LrcLoaded, c.expectText != nullptr) << c.name;
        EXPECT_EQ(t.FirstText(), S(c.expectText)) << c.name;
        EXPECT_EQ(t.state.LrcFromTag, c.fromTag) << c.name;
        EXPECT_EQ(t.tagReads > 0, c.tagRead) << c.name;
        if (c.fromTag) {
            EXPECT_TRUE(t.state.LrcFileName.isEmpty()) << c.name;
        }
        // The own-name file stays on disk even when a tag wins.
        if (c.ownName) {
            EXPECT_TRUE(FileExists(ownName)) << c.name;
        }
        // Every load resets the current and shown line to -1.
        EXPECT_EQ(t.state.LrcLine, -1) << c.name;
        EXPECT_EQ(t.state.LrcShownLine, -1) << c.name;
    }
}

TEST(LyricsFilesTest, TagReaderWithoutTags) {
    Track t;
    // With no tag reader the lookup goes straight to the files, and LrcFileName records the file
    // used.
    t.input.TagText = nullptr;
    t.Put(t.OwnName(), "[00:01.00]own");
    EXPECT_EQ(t.Load(), S("Select lrc 0"));
    EXPECT_EQ(t.FirstText(), S("own"));
    EXPECT_EQ(t.state.LrcFileName, t.OwnName());
}

TEST(LyricsFilesTest, ReadsFilesInTheLocaleCodePage) {
    Track t;
    t.input.LanguageId = 2052;  // Chinese (China): GB18030 without a byte-order mark
    t.Put(t.OwnName(), "[00:01.00]\xC4\xE3\xBA\xC3");
    EXPECT_EQ(t.Load(), S("Select lrc 0"));
    EXPECT_EQ(t.FirstText(), S("你好"));
}

TEST(LyricsFilesTest, SetAsideFile) {
    {
        SCOPED_TRACE("alone: moved back to the named file and used");
        Track t;
        // A set-aside file on its own is renamed back to the named file with its bytes unchanged,
        // and the caption shows its [no:2] header.
        t.Put(t.SetAside(), "[no:2]\r\n[00:01.00]kept");
        EXPECT_EQ(t.Load(), S("Select lrc 2"));
        EXPECT_EQ(t.FirstText(), S("kept"));
        EXPECT_FALSE(FileExists(t.SetAside()));
        EXPECT_EQ(Bytes(t.Named()), QByteArray("[no:2]\r\n[00:01.00]kept"));
    }
    {
        SCOPED_TRACE("a downloaded one beside a named file is stale and deleted");
        Track t;
        t.Put(t.SetAside(), "[no:1]\r\n[00:01.00]old");
        t.Put(t.Named(), "[no:2]\r\n[00:01.00]new");
        EXPECT_EQ(t.Load(), S("Select lrc 2"));
        EXPECT_EQ(t.FirstText(), S("new"));
        EXPECT_FALSE(FileExists(t.SetAside()));
    }
    {
        SCOPED_TRACE("one the user wrote beside a named file stays");
        Track t;
        // In these cases the only difference between the deleted set-aside file and the kept one
        // is the [no:] header line.
        t.Put(t.SetAside(), "[00:01.00]mine");
        t.Put(t.Named(), "[no:2]\r\n[00:01.00]new");
        EXPECT_EQ(t.Load(), S("Select lrc 2"));
        EXPECT_EQ(Bytes(t.SetAside()), QByteArray("[00:01.00]mine"));
    }
}

TEST(LyricsFilesTest, DownloadedFileWithoutLinesMakesWayForTheNextCandidate) {
    Track t;
    t.input.DownloadLrc = true;
    // A named file with a [no:] header but no timed lines is treated as a downloaded candidate. It
    // is deleted, and the next candidate is asked for even though the track is playing.
    t.Put(t.Named(), "[no:1]\r\n[ti:Title]\r\nuntimed words");

    EXPECT_EQ(t.Load(), S("Select lrc .."));
    EXPECT_FALSE(FileExists(t.Named()));
    ASSERT_EQ(t.downloads.size(), 1u);
    EXPECT_EQ(t.downloads[0].index, 1);  // candidate 2
    EXPECT_EQ(t.downloads[0].folder, t.music);
    EXPECT_EQ(t.state.LrcNo, 2);
    EXPECT_TRUE(t.state.LrcDownloading);
    EXPECT_FALSE(t.state.LrcLoaded);

    t.FinishDownload("[no:2]\r\n[00:01.00]second");
    // Candidate 2 now has timed lines, so it is shown and no further download is asked for.
    EXPECT_EQ(t.Load(false), S("Select lrc 2"));
    EXPECT_EQ(t.FirstText(), S("second"));
    EXPECT_EQ(t.downloads.size(), 1u);
}

TEST(LyricsFilesTest, CandidateCycleEndsWhereItBegan) {
    Track t;
    t.input.DownloadLrc = true;
    t.Put(t.Named(), "[no:1]\r\nuntimed");
    EXPECT_EQ(t.Load(), S("Select lrc .."));

    // Candidate 2 has no timed lines either; the service has only two, so
    // asking for the third wraps round to the first.
    t.FinishDownload("[no:2]\r\nuntimed");
    EXPECT_EQ(t.Load(false), S("Select lrc .."));
    t.FinishDownload("[no:1]\r\nuntimed");
    // Candidate 1 arriving again means the cycle reached its start, so the lookup gives up.
    // Nothing is shown, LrcNo goes back to 0, no download is running, and the named file is gone.
    EXPECT_EQ(t.Load(false), S("Select lrc -1"));

    ASSERT_EQ(t.downloads.size(), 2u);
    EXPECT_EQ(t.downloads[0].index, 1);
    EXPECT_EQ(t.downloads[1].index, 2);
    EXPECT_EQ(t.state.LrcNo, 0);
    EXPECT_FALSE(t.state.LrcDownloading);
    EXPECT_FALSE(FileExists(t.Named()));
}

TEST(LyricsFilesTest, DownloadedFileWithoutLinesAndNoDownload) {
    Track t;
    // The starter refuses to start. The untimed candidate is still deleted, and LrcNo returns to 0
    // with no download running.
    t.downloadStarts = false;
    t.input.DownloadLrc = true;
    t.Put(t.Named(), "[no:1]\r\nuntimed");
    EXPECT_EQ(t.Load(), S("Select lrc -1"));
    EXPECT_FALSE(FileExists(t.Named()));
    EXPECT_EQ(t.downloads.size(), 1u);
    EXPECT_EQ(t.state.LrcNo, 0);
    EXPECT_FALSE(t.state.LrcDownloading);
}

TEST(LyricsFilesTest, UserFilesWithoutTimedLinesStay) {
    const char* plain = "Just words\r\nMore words\r\n";
    {
        SCOPED_TRACE("an untimed own-name file: the named file is used");
        Track t;
        t.Put(t.OwnName(), plain);
        t.Put(t.Named(), "[00:01.00]named");
        EXPECT_EQ(t.Load(), S("Select lrc 0"));
        EXPECT_EQ(t.FirstText(), S("named"));
        EXPECT_EQ(Bytes(t.OwnName()), QByteArray(plain));
    }
    {
        SCOPED_TRACE("an untimed own-name file: a download is asked for as if it were not there");
        Track t;
        t.input.DownloadLrc = true;
        // Playing is cleared, because DownloadConditions expects a playing track to ask for a
        // download only through a reload.
        t.input.Playing = false;
        t.Put(t.OwnName(), plain);
        EXPECT_EQ(t.Load(), S("Select lrc .."));
        ASSERT_EQ(t.downloads.size(), 1u);
        // Index 0 asks for the first candidate, and the untimed own-name file is left as it was.
        EXPECT_EQ(t.downloads[0].index, 0);
        EXPECT_EQ(Bytes(t.OwnName()), QByteArray(plain));
    }
    {
        SCOPED_TRACE("an untimed named file is not downloaded over");
        Track t;
        t.input.DownloadLrc = true;
        t.input.Playing = false;
        t.Put(t.Named(), plain);
        // A named file without a [no:] header is kept. A download would be saved under that same
        // name, so none is asked for.
        EXPECT_EQ(t.Load(), S("Select lrc -1"));
        EXPECT_TRUE(t.downloads.empty());
        EXPECT_FALSE(t.state.LrcDownloading);
        EXPECT_EQ(Bytes(t.Named()), QByteArray(plain));
    }
    {
        SCOPED_TRACE("an empty own-name file");
        Track t;
        t.Put(t.OwnName(), "");
        // An empty own-name file loads nothing and is not deleted.
        EXPECT_EQ(t.Load(), S("Select lrc -1"));
        EXPECT_TRUE(FileExists(t.OwnName()));
    }
}

// "Select lrc" on lyrics the user wrote: they are set aside while the first
// candidate downloads, and kept after it arrived.
TEST(LyricsFilesTest, NextCandidateSetsTheLyricsInUseAside) {
    Track t;
    t.input.DownloadLrc = true;
    t.Put(t.Named(), "[00:01.00]mine");
    // Lyrics without a [no:] header show as candidate 0.
    EXPECT_EQ(t.Load(), S("Select lrc 0"));

    // Rejecting loaded lyrics moves LrcNo on to the next candidate, here 1, and returns true.
    EXPECT_TRUE(RejectCurrentLyrics(t.state));
    EXPECT_EQ(t.state.LrcNo, 1);
    // The next load renames the user's named file to the set-aside name, clears the shown times,
    // and asks for candidate 1 at index 0.
    EXPECT_EQ(t.Load(), S("Select lrc .."));
    EXPECT_TRUE(t.state.LrcTimes.isEmpty());
    EXPECT_FALSE(FileExists(t.Named()));
    EXPECT_EQ(Bytes(t.SetAside()), QByteArray("[00:01.00]mine"));
    ASSERT_EQ(t.downloads.size(), 1u);
    EXPECT_EQ(t.downloads[0].index, 0);

    t.FinishDownload("[no:1]\r\n[00:01.00]downloaded");
    EXPECT_EQ(t.Load(false), S("Select lrc 1"));
    EXPECT_EQ(t.FirstText(), S("downloaded"));
    // The set-aside file has no [no:] header, so it survives beside the downloaded named file.
    EXPECT_EQ(Bytes(t.SetAside()), QByteArray("[00:01.00]mine"));
}

TEST(LyricsFilesTest, FailedDownloadBringsTheSetAsideLyricsBack) {
    Track t;
    t.input.DownloadLrc = true;
    t.Put(t.Named(), "[no:1]\r\n[00:01.00]first");
    EXPECT_EQ(t.Load(), S("Select lrc 1"));
    // Rejecting candidate 1 leads the next load to ask for candidate 2 at index 1, with the
    // current lyrics set aside.
    RejectCurrentLyrics(t.state);
    EXPECT_EQ(t.Load(), S("Select lrc .."));
    EXPECT_EQ(t.downloads.back().index, 1);

    t.FinishDownload(nullptr);  // nothing saved
    // Nothing was saved, so the set-aside file is renamed back and candidate 1 is shown again.
    EXPECT_EQ(t.Load(false), S("Select lrc 1"));
    EXPECT_EQ(t.FirstText(), S("first"));
    EXPECT_FALSE(FileExists(t.SetAside()));
}

TEST(LyricsFilesTest, NoLookupWhileHiddenOrInactive) {
    // Runs once inactive but shown, and once active but hidden. In both runs the lookup returns no
    // caption and touches no file, tag or download, nor the line, candidate and start numbers.
    for (const bool active : {false, true}) {
        Track t;
        t.input.FormActive = active;
        t.input.ShowLrc = !active;
        t.input.DownloadLrc = true;
        t.input.Playing = false;
        t.Put(t.SetAside(), "[no:1]\r\n[00:01.00]aside");
        t.state.LrcLine = 4;
        t.state.LrcNo = 3;

        EXPECT_EQ(t.Load(), std::nullopt) << active;
        EXPECT_TRUE(FileExists(t.SetAside())) << active;
        EXPECT_FALSE(FileExists(t.Named())) << active;
        EXPECT_TRUE(t.downloads.empty()) << active;
        EXPECT_EQ(t.tagReads, 0) << active;
        EXPECT_EQ(t.state.LrcLine, 4) << active;
        EXPECT_EQ(t.state.LrcNo, 3) << active;
        EXPECT_EQ(t.state.LrcStartNo, 0) << active;
    }
}

TEST(LyricsFilesTest, DownloadConditions) {
    struct Case {
        const char* name;
        bool downloadLrc;
        bool playing;
        bool lrcDownloading;
        bool coverDownloading;
        bool withArtist;
        bool starts;
        int lrcNo;
        int expectIndex;  // -1: no download asked for
        bool expectDownloading;
        const char* caption;
    };
    // The download index is LrcNo minus one, or 0 when LrcNo is 0. A running lyric or cover
    // download blocks a new start, yet LrcDownloading ends up set and the caption shows ... With
    // downloading off, a playing track, or no artist, no call is made. A starter that returns
    // false is called once but leaves LrcDownloading clear.
    const Case cases[] = {
        {"downloading off", false, false, false, false, true, true, 0, -1, false, "Select lrc -1"},
        {"a track that plays asks only through a reload", true, true, false, false, true, true, 0,
         -1, false, "Select lrc -1"},
        {"reload", true, false, false, false, true, true, 0, 0, true, "Select lrc .."},
        {"reload of a chosen candidate", true, false, false, false, true, true, 3, 2, true,
         "Select lrc .."},
        {"one download at a time", true, false, true, false, true, true, 0, -1, true, "Select lrc .."},
        {"waits for the cover download", true, false, false, true, true, true, 0, -1, true,
         "Select lrc .."},
        {"nothing to search for without an artist", true, false, false, false, false, true, 0, -1,
         false, "Select lrc -1"},
        {"a download that cannot start", true, false, false, false, true, false, 0, 0, false,
         "Select lrc -1"},
    };
    for (const Case& c : cases) {
        Track t;
        t.input.DownloadLrc = c.downloadLrc;
        t.input.Playing = c.playing;
        t.state.LrcDownloading = c.lrcDownloading;
        t.state.CoverDownloading = c.coverDownloading;
        t.state.LrcNo = c.lrcNo;
        if (!c.withArtist) t.input.TrackArtist.clear();
        t.downloadStarts = c.starts;

        EXPECT_EQ(t.Load(), S(c.caption)) << c.name;
        if (c.expectIndex < 0) {
            EXPECT_TRUE(t.downloads.empty()) << c.name;
        } else {
            ASSERT_EQ(t.downloads.size(), 1u) << c.name;
            EXPECT_EQ(t.downloads[0].index, c.expectIndex) << c.name;
            EXPECT_EQ(t.downloads[0].artist, S("Artist")) << c.name;
            EXPECT_EQ(t.downloads[0].title, S("Title")) << c.name;
            EXPECT_EQ(t.downloads[0].folder, t.music) << c.name;
        }
        EXPECT_EQ(t.state.LrcDownloading, c.expectDownloading) << c.name;
    }
}

TEST(LyricsFilesTest, DownloadCreatesTheFolder) {
    Track t;
    t.input.DownloadLrc = true;
    t.input.Playing = false;
    // The track's folder does not exist. The lookup creates it before calling the starter, and
    // passes the folder with a trailing /.
    t.input.Entry = t.music + S("gone/song.flac");
    EXPECT_EQ(t.Load(), S("Select lrc .."));
    EXPECT_TRUE(DirectoryExists(t.music + S("gone")));
    ASSERT_EQ(t.downloads.size(), 1u);
    EXPECT_EQ(t.downloads[0].folder, t.music + S("gone/"));
}

TEST(LyricsFilesTest, Captions) {
    Track t;
    // With the Chinese interface the caption word changes, while the number after it stays the
    // same.
    t.input.ChineseUI = true;
    EXPECT_EQ(t.Load(), S("选择歌词 -1"));
    t.Put(t.OwnName(), "[00:01.00]own");
    EXPECT_EQ(t.Load(), S("选择歌词 0"));

    // SelectLrcCaption returns the caption word without the number.
    EXPECT_EQ(SelectLrcCaption(false), S("Select lrc"));
    EXPECT_EQ(SelectLrcCaption(true), S("选择歌词"));
}

TEST(LyricsFilesTest, StateChangesAroundTheLookup) {
    LyricsState state;
    state.LrcTimes = {10};
    state.LrcTexts = {S("a")};
    state.LrcNo = 2;
    state.LrcLine = 0;
    state.LrcShownLine = 0;

    EXPECT_FALSE(RejectCurrentLyrics(state));  // nothing loaded: the same candidate again
    EXPECT_EQ(state.LrcNo, 2);
    EXPECT_TRUE(state.LrcLoaded);

    // HideLyrics only stops the display: the loaded flag is cleared and both line markers go to
    // -1, but the table is kept.
    HideLyrics(state);
    EXPECT_FALSE(state.LrcLoaded);
    EXPECT_EQ(state.LrcLine, -1);
    EXPECT_EQ(state.LrcShownLine, -1);
    EXPECT_EQ(state.LrcTimes.size(), 1);

    state.LrcLoaded = true;
    // ForgetLyrics also drops the table and returns the candidate number to 0.
    ForgetLyrics(state);
    EXPECT_FALSE(state.LrcLoaded);
    EXPECT_EQ(state.LrcNo, 0);
    EXPECT_TRUE(state.LrcTimes.isEmpty());
    EXPECT_TRUE(state.LrcTexts.isEmpty());
}

}  // namespace
}  // namespace lirra
