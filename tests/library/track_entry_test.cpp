/*
 * Table tests for the helpers that read playlist entry strings. They cover the entry kind, the
 * title taken from a path, tenths of a second to and from m:ss text, splitting a
 * path|start|end*album segment, the next CUE sheet number, and splitting a display text into
 * artist and title.
 */
#include "library/track_entry.h"

#include <gtest/gtest.h>

namespace lirra {
namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

TEST(TrackEntryTest, KindOfEntry) {
    // As the cases expect, a | anywhere makes a segment, even after .cue. Otherwise only a name
    // ending in .cue, in any case, is a CUE sheet; .cue in a folder name or before another
    // extension does not count.
    const std::pair<const char*, int> cases[] = {
        {"/a/b.cue", kEntryCueSheet},
        {"/a/B.CUE", kEntryCueSheet},
        {"/a/b.Cue", kEntryCueSheet},
        {"/a.cue/b.flac", kEntryFile},
        {"/a/b.cue.flac", kEntryFile},
        {"/a/cue", kEntryFile},
        {"/a/.cue", kEntryCueSheet},
        {"/x.cue|0|20", kEntrySegment},
        {"/a/b.flac|2531|4870*Live at Home", kEntrySegment},
        {"|", kEntrySegment},
        {"C:\\a.cue\\b.flac", kEntryFile},  // "\" is a name character here
        {"", kEntryFile},
    };
    for (const auto& [entry, kind] : cases) EXPECT_EQ(EntryKindOf(S(entry)), kind) << entry;
}

TEST(TrackEntryTest, TitleFromPath) {
    // The title is the text after the last /, cut at its last dot and trimmed of blanks and tabs.
    // A dot in a folder name does not count, a backslash does not separate, and a name whose only
    // dot comes first gives an empty title.
    const std::pair<const char*, const char*> cases[] = {
        {"/a/03 Song.flac", "03 Song"},
        {"/a/b.c/Song", "Song"},
        {"/a/Song.live.mp3", "Song.live"},
        {"/a/ \tSong .mp3", "Song"},
        {"/a/.hidden", ""},
        {"Artist - Title.flac", "Artist - Title"},
        {"0102 Mr. Smith - Hello", "0102 Mr"},  // display texts are cut at their last "." too
        {"AC/DC - Thunder", "DC - Thunder"},
        {"D:\\a\\Song.flac", "D:\\a\\Song"},
        {"", ""},
        {"/a/", ""},
    };
    for (const auto& [text, title] : cases) EXPECT_EQ(TitleFromPath(S(text)), S(title)) << text;
}

TEST(TrackEntryTest, TenthsToText) {
    // Tenths are dropped rather than rounded (95 is 0:09), minutes never wrap into hours, and
    // negatives show as 0:00. The largest int is 214748364 seconds, which is 3579139 minutes and
    // 24 seconds.
    const std::pair<int, const char*> cases[] = {
        {0, "0:00"},      {9, "0:00"},      {95, "0:09"},     {100, "0:10"},   {599, "0:59"},
        {600, "1:00"},    {4870, "8:07"},   {36000, "60:00"}, {75123, "125:12"},
        {2147483647, "3579139:24"}, {-15, "0:00"}, {-6000, "0:00"},
    };
    for (const auto& [tenths, text] : cases) EXPECT_EQ(TenthsToText(tenths), S(text)) << tenths;
}

TEST(TrackEntryTest, TextToTenths) {
    // Seconds may exceed 59 (1:75 is 135 seconds, so 1350). Only two seconds digits and one tenths
    // digit are read, as 3:259 and 3:25.75 show. A minus sign, a leading blank, a missing part or
    // an overflow gives -1.
    const std::pair<const char*, int> cases[] = {
        {"3:25", 2050},   {"03:25.7", 2057}, {"3:25.x", 2050}, {"0:59", 590},  {"12:3", 7230},
        {"1:75", 1350},   {"8:07", 4870},    {"125:12", 75120}, {"0:00", 0},   {"+3:25", 2050},
        {"3:259", 2050},  {"3:25.", 2050},   {"3:25.75", 2057}, {"1:2.5", -1},
        {"x:25", -1},     {"325", -1},       {":30", -1},      {"5:-1", -1},  {"-1:30", -1},
        {"3:", -1},       {"3:x5", -1},      {" 3:25", -1},    {"", -1},
        {"99999999:00", -1},  // does not fit
    };
    for (const auto& [text, tenths] : cases) EXPECT_EQ(TextToTenths(S(text)), tenths) << text;
    // Whole-second values round-trip through the text unchanged, for example 4870 to 8:07 and
    // back.
    for (int tenths : {0, 590, 600, 4870, 75120}) EXPECT_EQ(TextToTenths(TenthsToText(tenths)), tenths);
}

TEST(TrackEntryTest, SplitSegment) {
    struct Case {
        const char* entry;
        const char* path;
        int start;
        int end;
        const char* album;
        bool ok;
    };
    // Blanks around the fields are trimmed. A field that is not a number, or that overflows, reads
    // as 0. In these cases Ok is false only when the second | is missing, yet the album is still
    // read. A * in the path, and a * or | in the album, are kept.
    const Case cases[] = {
        {"/a.flac | 10 | 20 * Best", "/a.flac", 10, 20, "Best", true},
        {"/m/Live.flac|2531|4870*Live at Home", "/m/Live.flac", 2531, 4870, "Live at Home", true},
        {"/m/Live.flac|0|4870", "/m/Live.flac", 0, 4870, "", true},
        {"/m/a.flac|x|20", "/m/a.flac", 0, 20, "", true},
        {"/m/a.flac|5|", "/m/a.flac", 5, 0, "", true},
        {"/m/a.flac|5", "/m/a.flac", 0, 0, "", false},
        {"/m/a.flac|5*Album", "/m/a.flac", 0, 0, "Album", false},
        {"/m/a*b.flac|1|2*Greatest * Hits", "/m/a*b.flac", 1, 2, "Greatest * Hits", true},
        {"/m/a.flac|1|2*Live | Home", "/m/a.flac", 1, 2, "Live | Home", true},
        {"/m/a.flac|1|2|3", "/m/a.flac", 1, 0, "", true},
        {"/m/a.flac|99999999999|2", "/m/a.flac", 0, 2, "", true},
    };
    for (const Case& c : cases) {
        const TSegment s = SplitSegment(S(c.entry));
        EXPECT_EQ(s.Path, S(c.path)) << c.entry;
        EXPECT_EQ(s.Start, c.start) << c.entry;
        EXPECT_EQ(s.End, c.end) << c.entry;
        EXPECT_EQ(s.Album, S(c.album)) << c.entry;
        EXPECT_EQ(s.Ok, c.ok) << c.entry;
    }
}

TEST(TrackEntryTest, NextCueSheetNo) {
    // Only rows whose path holds a segment count, so the file row 0902 is skipped.
    const auto segment = [](const char* text) { return TListItem{S(text), S("/m/a.flac|0|10"), {}, false}; };
    const auto file = [](const char* text) { return TListItem{S(text), S("/m/a.flac"), {}, false}; };
    struct Case {
        const char* name;
        TListItems items;
        int before;
        int after;
    };
    // The expected result is one above the highest sheet read from the prefix before the first
    // blank: 0502 gives 5 and so 6, and 120007 gives 120 and so 121. The result is never below the
    // starting value, and a start of -5 with only an unreadable prefix ends at -1.
    const Case cases[] = {
        {"raises above the highest sheet", {segment("0301 A - B"), file("0902 not a segment"), segment("0502 - C")}, 1, 6},
        {"never lowers", {segment("0301 A - B")}, 9, 9},
        {"three-digit sheets", {segment("120007 A - B")}, 1, 121},
        {"no blank counts as -1", {segment("0301-A")}, 1, 1},
        {"unparsable prefix counts as -1", {segment("xx01 A")}, 1, 1},
        {"leading blank", {segment(" 0301 A")}, 1, 1},
        {"negative start stays", {segment("xx01 A")}, -5, -1},
        {"empty list", {}, 1, 1},
    };
    for (const Case& c : cases) {
        int no = c.before;
        NextCueSheetNo(c.items, no);
        EXPECT_EQ(no, c.after) << c.name;
    }
}

TEST(TrackEntryTest, SplitDisplayTitle) {
    struct Case {
        const char* display;
        int kind;
        const char* artist;
        const char* title;
    };
    // The cases show a file splitting at its first dash with blanks trimmed, the title ending at a
    // second dash, and artist _ when there is no dash. For a segment, 0102 Performer - Title gives
    // Performer, while 0102-Title keeps 0102 as the artist.
    const Case cases[] = {
        {"Song", kEntryFile, "_", "Song"},
        {"Artist - Song", kEntryFile, "Artist", "Song"},
        {"01 - Artist - Song", kEntryFile, "01", "Artist"},
        {"Artist-Song", kEntryFile, "Artist", "Song"},
        {"- Song", kEntryFile, "", "Song"},
        {"Artist -", kEntryFile, "Artist", ""},
        {"0102 Performer - Title", kEntrySegment, "Performer", "Title"},
        {"0102 - Title", kEntrySegment, "", "Title"},
        {"0102-Title", kEntrySegment, "0102", "Title"},
        {"0102 Title", kEntrySegment, "_", "0102 Title"},
        {"A-ha - Take On Me", kEntrySegment, "", "ha"},
    };
    for (const Case& c : cases) {
        const TDisplayTitle t = SplitDisplayTitle(S(c.display), c.kind);
        EXPECT_EQ(t.Artist, S(c.artist)) << c.display;
        EXPECT_EQ(t.Title, S(c.title)) << c.display;
    }
}

}  // namespace
}  // namespace lirra
