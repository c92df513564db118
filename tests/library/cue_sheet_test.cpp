/*
 * Tests the CUE helpers without a window. ParseCueSheet splits a sheet into one block per FILE.
 * BlockSegments cuts a block's tracks into rows, each with a display text and a
 * "path|start|end*album" detail for one audio file and its duration. The ordinal passed to
 * BlockSegments by reference carries the numbering from one block of a sheet to the next. Smaller
 * helpers convert INDEX times, build prefixes, read quoted values and find audio paths, all with
 * times in tenths of a second.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "library/cue_sheet.h"
#include "tests/library/cue_worked_example.h"
#include "tests/support/temp_folders.h"

namespace lirra {
namespace {

using namespace Qt::StringLiterals;

// Parses `sheet` and cuts every block from `audio` of `duration` tenths.
QList<CueSegment> Segments(const QString& sheet, const QString& audio, int duration, int sheetNo = 1) {
    // The ordinal starts at 1 and is shared by all blocks of the sheet, as the window's reader
    // numbers them.
    QList<CueSegment> all;
    int ordinal = 1;
    for (const CueBlock& block : ParseCueSheet(sheet))
        all += BlockSegments(block, audio, duration, sheetNo, ordinal);
    return all;
}

TEST(CueSheet, WorkedExampleCutsTwoSegmentsStartingAtThePregap) {
    const QString sheet = test::WorkedExampleSheet();
    const QList<CueBlock> blocks = ParseCueSheet(sheet);
    ASSERT_EQ(blocks.size(), 1);
    EXPECT_EQ(blocks[0].Files, QStringList{u"Live.flac"_s});

    // Segment 2 starts at its INDEX 00 pregap, 04:10:20: that is 250 s, or 2500 tenths with the
    // frames dropped, not INDEX 01's 2520. The last segment ends at the duration passed in, 4879.
    const QList<CueSegment> segments = Segments(sheet, u"/M/Live.flac"_s, 4879);
    ASSERT_EQ(segments.size(), 2);
    EXPECT_EQ(segments[0].Text, u"0101 Band - Intro"_s);
    EXPECT_EQ(segments[0].Detail, u"/M/Live.flac|0|2500*Live at Home"_s);
    EXPECT_EQ(segments[1].Text, u"0102 Guest - Song"_s);
    EXPECT_EQ(segments[1].Detail, u"/M/Live.flac|2500|4879*Live at Home"_s);
}

TEST(CueSheet, IndexTimesKeepWholeSecondsOfAnyNumberOfMinutes) {
    const struct {
        const char16_t* line;
        int tenths;
    } cases[] = {
        {u"INDEX 01 03:25:74", 2050},   // frames dropped
        {u"INDEX 01 100:00:00", 60000},  // three-digit minutes
        {u"INDEX 01 1234:05:00", 740450},
        {u"INDEX 01 7:05:00", 4250},
        {u"INDEX\t01\t00:02:10", 20},
        {u"INDEX 01 00:00:00", 0},
        {u"INDEX 01 xx:10:00", -1},
        {u"INDEX 01", -1},
    };
    // Minutes are not limited to two digits: 1234:05:00 is 1234*60+5 = 74045 s, or 740450 tenths.
    // The frame field never adds to the result, and a non-numeric or missing time gives -1.
    for (const auto& c : cases)
        EXPECT_EQ(CueIndexTenths(QString::fromUtf16(c.line)), c.tenths) << QString::fromUtf16(c.line).toStdString();
}

TEST(CueSheet, DisplayPrefixPadsTheShorterHalf) {
    const struct {
        int sheet, ordinal;
        const char16_t* prefix;
    } cases[] = {{1, 1, u"0101"}, {10, 7, u"1007"}, {1, 100, u"001100"}, {123, 4, u"123004"}};
    // Each half is zero-padded to the wider half's width, with at least two digits. For example,
    // sheet 1 with ordinal 100 becomes "001" followed by "100".
    for (const auto& c : cases) EXPECT_EQ(CueDisplayPrefix(c.sheet, c.ordinal), QString::fromUtf16(c.prefix));
}

TEST(CueSheet, TracksSortByKeyAndMissingPartsFallBack) {
    // Listed out of order, one-digit numbers, one track without INDEX, no
    // titles, no performer, no album title.
    const QString sheet = uR"(FILE "a.wav" WAVE
TRACK 3 AUDIO
INDEX 01 02:00:00
TRACK 1 AUDIO
INDEX 01 00:00:00
TRACK 2 AUDIO
TITLE ""
)"_s;
    // Sheet number 2 and no album title, so the details carry no "*" suffix and the texts have an
    // empty performer before " - ".
    const QList<CueSegment> segments = Segments(sheet, u"/m/a.wav"_s, 3000, 2);
    ASSERT_EQ(segments.size(), 3);
    // Display texts keep the sheet order's ordinals and default titles.
    EXPECT_EQ(segments[0].Text, u"0202 - a 2"_s);
    EXPECT_EQ(segments[1].Text, u"0203 - a 3"_s);
    // Ordinals follow the sheet order, so TRACK 3, listed first, gets ordinal 1. The row order
    // follows the track numbers. Default titles are the file's base name plus that ordinal.
    EXPECT_EQ(segments[2].Text, u"0201 - a 1"_s);
    // TRACK 1 ends where TRACK 2 starts. TRACK 2 has no INDEX and is expected to start at 0, which
    // leaves TRACK 1 empty.
    EXPECT_EQ(segments[0].Detail, u"/m/a.wav|0|0"_s);  // TRACK 1
    EXPECT_EQ(segments[1].Detail, u"/m/a.wav|0|1200"_s);  // TRACK 2: no INDEX, ends where 3 starts
    // TRACK 3's INDEX 02:00:00 is 120 s, or 1200 tenths. As the last track, it ends at the 3000
    // duration.
    EXPECT_EQ(segments[2].Detail, u"/m/a.wav|1200|3000"_s);
}

TEST(CueSheet, FileLinesAfterATrackOpenANewBlock) {
    const QString sheet = uR"(PERFORMER "Band"
TITLE "Two Discs"
FILE "one.wav" WAVE
TRACK 01 AUDIO
TITLE "A"
INDEX 01 00:00:00
TRACK 02 AUDIO
TITLE "B"
INDEX 01 01:00:00
REM comment between the INDEX and the FILE line
FILE "two.wav" WAVE
TRACK 01 AUDIO
TITLE "C"
INDEX 01 00:00:00
FILE "three.wav" WAVE
TRACK 01 AUDIO
INDEX 01 00:00:00
)"_s;
    const QList<CueBlock> blocks = ParseCueSheet(sheet);
    // The REM line between a track and a FILE line does not stop that FILE from opening a new
    // block.
    ASSERT_EQ(blocks.size(), 3);
    EXPECT_EQ(blocks[0].Files, QStringList{u"one.wav"_s});
    EXPECT_EQ(blocks[1].Files, QStringList{u"two.wav"_s});
    EXPECT_EQ(blocks[2].Files, QStringList{u"three.wav"_s});
    EXPECT_EQ(blocks[0].Tracks.size(), 2);
    EXPECT_EQ(blocks[1].Tracks.size(), 1);
    // The album carries over; the ordinal runs on across blocks.
    EXPECT_EQ(blocks[1].AlbumTitle, u"Two Discs"_s);
    // Cutting block 0 first moves the shared ordinal past its two tracks, so block 1's only track
    // gets ordinal 3 and the prefix "0103".
    int ordinal = 1;
    BlockSegments(blocks[0], u"/m/one.wav"_s, 900, 1, ordinal);
    const QList<CueSegment> second = BlockSegments(blocks[1], u"/m/two.wav"_s, 500, 1, ordinal);
    ASSERT_EQ(second.size(), 1);
    // The sheet-wide PERFORMER "Band" carries into the later block as well.
    EXPECT_EQ(second[0].Text, u"0103 Band - C"_s);
    EXPECT_EQ(second[0].Detail, u"/m/two.wav|0|500*Two Discs"_s);
}

TEST(CueSheet, QuotedValues) {
    // Spaces inside the quotes are trimmed. A value with no closing quote, or with no quotes at
    // all, is empty, and an embedded quote ends the value early.
    EXPECT_EQ(CueQuotedValue(u"TITLE \"  Spaced  \""_s), u"Spaced"_s);
    EXPECT_EQ(CueQuotedValue(u"TITLE \"open"_s), QString());
    EXPECT_EQ(CueQuotedValue(u"TITLE bare"_s), QString());
    EXPECT_EQ(CueQuotedValue(u"FILE \"a \"b\".wav\" WAVE"_s), u"a"_s);
}

TEST(CueSheet, GarbageParsesWithoutTracks) {
    for (const QString& text : {QString(), u"TRACK"_s, u"INDEX 01 00:00:00\nFILE\n\"\"\n"_s,
                                QString(u"\0\0\0"_s), u"FILE \"x\"\nFILE \"y\"\n"_s}) {
        // Whatever blocks these texts yield, each block cuts to at most one segment.
        int ordinal = 1;
        for (const CueBlock& block : ParseCueSheet(text))
            EXPECT_LE(BlockSegments(block, u"/x"_s, 10, 1, ordinal).size(), 1);
    }
}

TEST(CueSheet, AudioPathsFromWindowsSheetsResolveOnThisFileSystem) {
    test::TempFolder music;
    const QString exact = music.writeFile(u"Live.flac"_s, "x");
    const QString nested = music.writeFile(u"Disc 1/Track.Flac"_s, "x");
    music.writeFile(u"twin/a.wav"_s, "x");
    music.writeFile(u"twin/A.WAV"_s, "x");
    const QString folder = music.path();

    // Matching ignores letter case and accepts backslash separators, so a name written on Windows
    // finds the file here. An absolute path that already exists comes back unchanged.
    EXPECT_EQ(ResolveCueAudioPath(folder, u"Live.flac"_s), exact);
    EXPECT_EQ(ResolveCueAudioPath(folder, u"LIVE.FLAC"_s), exact);
    EXPECT_EQ(ResolveCueAudioPath(folder, u"Disc 1\\track.flac"_s), nested);
    EXPECT_EQ(ResolveCueAudioPath(folder, nested), nested);
    // Not there, or not one file: the path as named, which names no file.
    EXPECT_EQ(ResolveCueAudioPath(folder, u"gone.flac"_s), folder + u"gone.flac"_s);
    // Two files that differ only in case make the match ambiguous, so the path returned names
    // neither of them.
    EXPECT_FALSE(QFile::exists(ResolveCueAudioPath(folder, u"twin/a.Wav"_s)));
    EXPECT_EQ(ResolveCueAudioPath(folder, QString()), QString());
}

}  // namespace
}  // namespace lirra
