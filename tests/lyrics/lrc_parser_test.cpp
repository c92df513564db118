/*
 * Checks the LRC lyric parser. ParseLrcText turns text into parallel lists of times in tenths and
 * line texts, sorted by time and then by text. CandidateHeader and HeaderNumber read a [no:] value
 * and a header's number, and ParseLyrics stores a parse into LyricsState. The last test writes
 * lyric files in several encodings and parses them after ReadTextFile decodes them.
 */
#include "lyrics/lrc_parser.h"

#include <optional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QLocale>

#include "lyrics/lyrics_state.h"
#include "platform/text_compare.h"
#include "platform/text_file.h"
#include "tests/support/temp_folders.h"

namespace lirra {
namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

struct Case {
    const char* name;
    const char* text;
    // The expected (tenths, text) pairs are in sorted order. candidate is the [no:] value, and is
    // empty when the text has none.
    std::vector<std::pair<int, QString>> lines;
    std::optional<int> candidate = std::nullopt;
};

std::vector<std::pair<int, QString>> Pairs(const LrcContent& content) {
    std::vector<std::pair<int, QString>> pairs;
    // The loop stops at the shorter list, so a size mismatch fails the check above without reading
    // past either list.
    EXPECT_EQ(content.Times.size(), content.Texts.size());
    for (qsizetype i = 0; i < content.Times.size() && i < content.Texts.size(); ++i)
        pairs.emplace_back(content.Times[i], content.Texts[i]);
    return pairs;
}

LrcContent Parse(const QString& text) {
    // A fixed English (United States) locale keeps lines with equal times in the same order on
    // every machine.
    const TextSorter sorter(QLocale(QLocale::English, QLocale::UnitedStates));
    return ParseLrcText(text, sorter);
}

TEST(LrcParserTest, Table) {
    // Times are in tenths: [01:02.50] is 62.5 seconds, so 625. An offset in milliseconds is
    // subtracted and truncated toward zero, so +500 takes 100 to 95 and drops 4, and -250 takes 10
    // to 12. The last offset header counts wherever it stands, and one that is no number resets
    // the offset to 0.
    const Case cases[] = {
        {"plain lines", "[ti:Song]\n[00:01.00]one\n[01:02.50]two",
         {{10, S("one")}, {625, S("two")}}},
        {"several tags per line keep their text",
         "[00:12.00][01:30.00]chorus\n[00:20.00]verse",
         {{120, S("chorus")}, {200, S("verse")}, {900, S("chorus")}}},
        {"tags out of order", "[01:00.00][00:30.00]x", {{300, S("x")}, {600, S("x")}}},
        {"two lyric lines in one text line", "[00:01.00]one[00:05.00]two",
         {{10, S("one")}, {50, S("two")}}},
        {"spaces after a tag and before the text", "[00:05.00] [00:20.00]  Hello",
         {{50, S("Hello")}, {200, S("Hello")}}},
        {"text before the first tag is dropped", "x[00:01.00]y", {{10, S("y")}}},
        {"blanks and tabs around a line", "\t [00:01.00]  a b \t", {{10, S("a b")}}},
        {"offset of +500 ms: 5 tenths earlier, below 0 dropped",
         "[offset:500]\n[00:00.40]gone\n[00:10.00]ten", {{95, S("ten")}}},
        {"offset of -250 ms: 2 tenths later, in any case, after the lines",
         "[00:01.00]a\n[OffSet:-250]", {{12, S("a")}}},
        {"the last offset counts", "[offset:100]\n[00:10.00]a\n[offset:300]", {{97, S("a")}}},
        {"offset with leading spaces", "[offset:  -250]\n[00:01.00]a", {{12, S("a")}}},
        {"offset that is no number counts as 0", "[offset:500]\n[offset:12a]\n[00:01.00]a",
         {{10, S("a")}}},
        {"candidate header", "[no:3]\n[00:01.00]a", {{10, S("a")}}, 3},
        {"candidate header in capitals, last one counts", "[NO:2]\n[No:4]\n[00:01.00]a",
         {{10, S("a")}}, 4},
        {"candidate header that is no number gives 1", "[no:x]\n[00:01.00]a", {{10, S("a")}}, 1},
        {"a header that only starts like one", "[nothing]\n[notes:5]\nxno:5]\n[00:01.00]a",
         {{10, S("a")}}},
        {"tags the time reader rejects", "[ar:Me]z\n[1:5x]z\n[00:01.00][xx]both\n[00:02.00]y",
         {{10, S("both")}, {20, S("y")}}},
        {"empty text is no line", "[00:30.00]\n[00:10.00]a\n[00:40.00]   \n[]x\n[00:50.00",
         {{100, S("a")}}},
        {"only headers and untimed text", "[ti:Song]\n[ar:Me]\nJust words\n\n", {}},
        {"CR line ends", "[00:01.00]a\r[00:02.00]b\r", {{10, S("a")}, {20, S("b")}}},
        {"LF line ends", "[00:01.00]a\n[00:02.00]b\n", {{10, S("a")}, {20, S("b")}}},
        {"mixed line ends and empty lines", "[00:01.00]a\r\n\r\n\n[00:02.00]b",
         {{10, S("a")}, {20, S("b")}}},
        {"equal times by text", "[00:10.00]b\n[00:10.00]a", {{100, S("a")}, {100, S("b")}}},
        {"equal times by text without regard to case", "[00:10.00]B\n[00:10.00]a",
         {{100, S("a")}, {100, S("B")}}},
        {"times beyond five digits stay in order", "[170:00.00]late\n[20:00.00]early",
         {{12000, S("early")}, {102000, S("late")}}},
        {"non-Latin text", "[00:01.00]你好", {{10, S("你好")}}},
        {"word timings removed", "[00:12.00]<00:12.00>Hello <00:12.50>word <00:13.10>again",
         {{120, S("Hello word again")}}},
        {"word timings between blanks leave one", "[00:12.00]<00:12.00> Hello <00:12.50> world",
         {{120, S("Hello world")}}},
        {"word timings inside a word", "[00:01.00]Hel<00:01.20>lo<00:01.50>", {{10, S("Hello")}}},
        {"a line of word timings only is empty", "[00:01.00]<00:01.00><00:02.00>\n[00:03.00]c",
         {{30, S("c")}}},
        {"angle brackets that are no time stay", "[00:01.00]a <b> c <1:xx>",
         {{10, S("a <b> c <1:xx>")}}},
        {"empty text", "", {}},
    };
    // Each case is checked three ways: the sorted pairs, the candidate stored by the parse, and
    // CandidateHeader on the same raw text, which must agree.
    for (const Case& c : cases) {
        const LrcContent content = Parse(S(c.text));
        EXPECT_EQ(Pairs(content), c.lines) << c.name;
        EXPECT_EQ(content.CandidateNo, c.candidate) << c.name;
        EXPECT_EQ(CandidateHeader(S(c.text)), c.candidate) << c.name;
    }
}

TEST(LrcParserTest, HeaderNumbers) {
    // A sign and leading blanks are accepted. Trailing or inner blanks, hex, a lone or doubled
    // sign, and values beyond int give no value.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"500", 500},  {"-250", -250}, {"+7", 7},          {"  12", 12},
        {"", {}},      {"x", {}},      {"12 ", {}},        {"1 2", {}},
        {"-", {}},     {"+-1", {}},    {"99999999999", {}}, {"0x10", {}},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(HeaderNumber(S(text)), value) << text;
}

TEST(LrcParserTest, ParseLyricsReplacesTheTable) {
    LyricsState state;
    state.LrcTimes = {5, 6, 7};
    state.LrcTexts = {S("old"), S("old"), S("old")};
    state.LrcNo = 4;

    // The old three-line table is replaced, not merged, and LrcNo changes only when the text
    // carries a [no:] header.
    EXPECT_FALSE(ParseLyrics(S("[00:02.00]new"), state));
    EXPECT_EQ(state.LrcTimes, QList<int>({20}));
    EXPECT_EQ(state.LrcTexts, QStringList({S("new")}));
    EXPECT_EQ(state.LrcNo, 4);  // no header: the candidate stays

    // Text without any timed line leaves both lists empty.
    EXPECT_TRUE(ParseLyrics(S("[no:2]\nplain words"), state));
    EXPECT_TRUE(state.LrcTimes.isEmpty());
    EXPECT_TRUE(state.LrcTexts.isEmpty());
    EXPECT_EQ(state.LrcNo, 2);
}

// Files as lyric editors and downloads leave them, through the text reader.
TEST(LrcParserTest, EncodedFiles) {
    test::TempFolder dir;
    const QString text = S("[00:01.00]你好\r\n[00:02.00]世界\r\n");

    // Every character here is a single UTF-16 code unit, written low byte first after the FF FE
    // mark. The big-endian copy below swaps both the byte order and the mark.
    QByteArray utf16le("\xFF\xFE", 2);
    for (QChar c : text) {
        utf16le.append(static_cast<char>(c.unicode() & 0xFF));
        utf16le.append(static_cast<char>(c.unicode() >> 8));
    }
    QByteArray utf16be("\xFE\xFF", 2);
    for (QChar c : text) {
        utf16be.append(static_cast<char>(c.unicode() >> 8));
        utf16be.append(static_cast<char>(c.unicode() & 0xFF));
    }
    const QByteArray gb18030("[00:01.00]\xC4\xE3\xBA\xC3\r\n[00:02.00]\xCA\xC0\xBD\xE7\r\n");
    const QByteArray utf8Bom = "\xEF\xBB\xBF" + text.toUtf8();

    const std::pair<const char*, QByteArray> files[] = {
        {"utf16le.lrc", utf16le}, {"utf16be.lrc", utf16be}, {"gb18030.lrc", gb18030},
        {"utf8bom.lrc", utf8Bom}};
    // Of the four files, only the GB18030 one has no byte-order mark, so this language id is what
    // decides how its bytes decode.
    const int chineseChina = 2052;
    for (const auto& [name, bytes] : files) {
        const QString path = dir.writeFile(S(name), bytes);
        const LrcContent content = Parse(ReadTextFile(path, chineseChina));
        const std::vector<std::pair<int, QString>> expected = {{10, S("你好")}, {20, S("世界")}};
        EXPECT_EQ(Pairs(content), expected) << name;
    }
}

}  // namespace
}  // namespace lirra
