// The search text functions against values worked out apart from this code
// (by hand, or by a short script over the same rules).
#include "download/search_text.h"

#include <gtest/gtest.h>

namespace lirra {
namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

TEST(NormalizeNameTest, RemovesSingleCharactersThenPairsThenApostrophes) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"A\u300A\u300BB", "AB"},                      // 《》 is a pair of the table
        {"A\u300AB", "A\u300AB"},                      // a lone 《 stays
        {"A\uFF08\uFF09B", "A\uFF08\uFF09B"},          // （） straddles two pairs
        {"\u3011\uFF08", ""},                          // 】（ is one of those
        {"a\uFF5D\u2248b", "ab"},                      // a pair across the join of two lines
        {"x\u2248\u2261y", "x\u2248\u2261y"},          // ≈≡ is not
        {"A\u3000\u3002B", "AB"},                      // the ideographic space begins the table
        {"A\u300A\u300A\u300B\u300BB", "A\u300A\u300BB"},  // one pass per pair
        {"\u2160\u2161\u2162", "\u2162"},              // ⅠⅡ goes, Ⅲ is half of ⅢⅣ
        {"\u2170\u2171", ""},                          // ⅰⅱ: pairs are removed ignoring case
        {"\u2161\u2162", "\u2161\u2162"},
        {"\u2460\u2461\u2462", "\u2462"},
        {"\u254A\u254B x", " x"},                      // the table's last pair
        {"Guns N' Roses", "Guns N Roses"},
        {"Hello (Live) [2019] {x}", "Hello Live 2019 x"},
        {"`~@#$%^()-=+;\u20ACEuro", "Euro"},
        {"AC/DC & Friends", "AC/DC & Friends"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeName(S(c.in)), S(c.out)) << c.in;
}

TEST(SearchKeyTest, DropsPunctuationAndLowersAsciiOnly) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"AC/DC & Friends", "ac/dcfriends"},
        {"Don't Stop, Me. Now!", "dontstopmenow"},
        {"\u00C9DITH \u00C0 PARIS", "\u00C9dith\u00C0paris"},  // only A-Z are lowered
        {"\u5468\u6770\u502B", "\u5468\u6770\u502B"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SearchKey(S(c.in)), S(c.out)) << c.in;
}

TEST(HexBytesTest, BothEncodings) {
    EXPECT_EQ(HexBytes(S("ac/dc"), TextBytes::Utf16LE), S("610063002F0064006300"));
    EXPECT_EQ(HexBytes(S("\u6674\u5929"), TextBytes::Utf16LE), S("74662959"));
    EXPECT_EQ(HexBytes(S("\u6674\u5929"), TextBytes::Utf8), S("E699B4E5A4A9"));
    // A character beyond the basic plane: its surrogate pair in UTF-16, four
    // bytes in UTF-8.
    EXPECT_EQ(HexBytes(S("\u00E9\U0001F600"), TextBytes::Utf16LE), S("E9003DD800DE"));
    EXPECT_EQ(HexBytes(S("\u00E9\U0001F600"), TextBytes::Utf8), S("C3A9F09F9880"));
    EXPECT_EQ(HexBytes(QString(), TextBytes::Utf8), QString());
}

TEST(LyricsCodeTest, Table) {
    const struct {
        const char* artist;
        const char* title;
        quint32 id;
        const char* code;
    } cases[] = {
        {"Beyond", "Hello", 12345, "378044928"},
        {"Queen", "Bohemian Rhapsody", 1, "1643320624"},
        {"\u5468\u6770\u4F26", "\u6674\u5929", 7, "950043452"},  // bytes of 128 and more count as negative
        {"Adele", "Hello", 0x01020304, "-975602191"},
        {"a", "b", 0xFFFFFFFF, "-3113460"},
        {"", "", 0, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LyricsCode(S(c.artist), S(c.title), c.id), S(c.code)) << c.artist << " / " << c.title;
}

}  // namespace
}  // namespace lirra
