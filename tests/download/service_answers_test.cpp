// Reading the historic lyrics services' answers, and the addresses sent to them.
#include "download/service_answers.h"

#include <gtest/gtest.h>

namespace lirra {
namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

// The values go in through `arg` as given, without escaping, so test lines can carry raw entities
// such as "&amp;".
QString Line(const char* id, const char* artist, const char* title) {
    return S("<lrc id=\"%1\" artist=\"%2\" title=\"%3\"></lrc>").arg(S(id), S(artist), S(title));
}

// A search answer as the service sends it: a declaration, the opening
// element, one line per candidate and the closing element, each ended by
// CR LF.
QString SearchAnswer(const QStringList& lines, const char* lineEnd = "\r\n") {
    // `lineEnd` lets a test build the LF-only answer that must yield no candidates.
    const QString end = S(lineEnd);
    QString answer = S("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + end + S("<result>") + end;
    for (const QString& line : lines)
        answer += S("  ") + line + end;
    return answer + S("</result>") + end;
}

TEST(FirstServiceTest, CandidatesAreTheTrimmedLinesBetweenHeadAndClosingElement) {
    const QStringList lines = {Line("3", "A", "x"), Line("25", "B", "y"), Line("100", "C", "z")};
    EXPECT_EQ(FirstServiceCandidates(SearchAnswer(lines)), lines);

    // Without a final line end, the closing element is the text after the last
    // CR, so the line before it is a candidate too.
    QString unended = SearchAnswer(lines);
    // Chopping two characters removes the final CR LF, leaving the closing element unended.
    unended.chop(2);
    EXPECT_EQ(FirstServiceCandidates(unended), QStringList({lines[0], lines[1], lines[2]}));

    const QStringList none;
    EXPECT_EQ(FirstServiceCandidates(SearchAnswer({})), none);
    EXPECT_EQ(FirstServiceCandidates(SearchAnswer(lines, "\n")), none);  // LF-only line ends
    EXPECT_EQ(FirstServiceCandidates(QString()), none);
    // A single CR holds no line between a head and a closing element.
    EXPECT_EQ(FirstServiceCandidates(S("one\r")), none);
    // An answer of bare CRs yields one empty candidate rather than none.
    EXPECT_EQ(FirstServiceCandidates(S("\r\r\r\r")), QStringList({QString()}));
}

// Identifiers sort as text, so "100" < "25" < "3". The index wraps modulo the count and is
// returned as `Index`: 3 gives "100" at 0, and 5 gives "3" at 2.
TEST(FirstServiceTest, IdentifiersAreOrderedAsTextAndTheIndexWraps) {
    const QStringList lines = {Line("3", "A", "x"), Line("25", "B", "y"), Line("100", "C", "z")};
    const struct {
        int index;
        const char* id;
        int wrapped;
    } cases[] = {{0, "100", 0}, {1, "25", 1}, {2, "3", 2}, {3, "100", 0}, {5, "3", 2}};
    for (const auto& c : cases) {
        const auto chosen = ChooseFirstServiceCandidate(lines, c.index);
        ASSERT_TRUE(chosen) << c.index;
        EXPECT_EQ(chosen->Id, S(c.id)) << c.index;
        EXPECT_EQ(chosen->Index, c.wrapped) << c.index;
    }
    const auto fifth = ChooseFirstServiceCandidate(lines, 5);
    // The header comes from the wrapped index, 2, plus one.
    EXPECT_EQ(WithCandidateHeader({S("[00:01.00]a")}, fifth->Index), QStringList({S("[no:3]"), S("[00:01.00]a")}));
    // With no candidates there is nothing to choose, whatever the index.
    EXPECT_FALSE(ChooseFirstServiceCandidate({}, 0));
}

// Choosing matches the identifier attribute itself, not text anywhere in the line.
TEST(FirstServiceTest, ChosenLineIsTheOneWithThatIdentifier) {
    // "3" is text inside the line of "30" (and of a title), yet it names its
    // own line: each candidate stays reachable by its index.
    const QStringList lines = {Line("30", "A", "Song 3"), Line("3", "B", "y")};
    const auto first = ChooseFirstServiceCandidate(lines, 0);
    const auto second = ChooseFirstServiceCandidate(lines, 1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->Id, S("3"));
    EXPECT_EQ(first->Artist, S("B"));
    EXPECT_EQ(second->Id, S("30"));
    EXPECT_EQ(second->Title, S("Song 3"));
}

// The ampersand entity is decoded in any letter case, in both the artist and the title.
TEST(FirstServiceTest, ArtistAndTitleComeFromTheLineWithAmpersandsDecoded) {
    const auto chosen = ChooseFirstServiceCandidate(
        {Line("7", "Simon &AMP; Garfunkel", "Rock &amp; Roll &Amp; Me")}, 0);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->Id, S("7"));
    EXPECT_EQ(chosen->Artist, S("Simon & Garfunkel"));
    EXPECT_EQ(chosen->Title, S("Rock & Roll & Me"));

    // A line of another shape gives empty fields, never a fault.
    const auto odd = ChooseFirstServiceCandidate({S("<lrc id=\"9\">"), S("")}, 1);
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->Id, QString());
    EXPECT_EQ(odd->Artist, QString());
    EXPECT_EQ(odd->Title, QString());
}

TEST(FirstServiceTest, IdentifierNumberAndAddresses) {
    // The text is read as a signed 32-bit number and kept as its unsigned bits. So -5 gives 2^32 -
    // 5 = 4294967291, while text above 2147483647 or not a number gives 0.
    EXPECT_EQ(LyricsIdNumber(S("123")), 123U);
    EXPECT_EQ(LyricsIdNumber(S("-5")), 4294967291U);
    EXPECT_EQ(LyricsIdNumber(S("2147483647")), 2147483647U);
    EXPECT_EQ(LyricsIdNumber(S("2147483648")), 0U);
    EXPECT_EQ(LyricsIdNumber(S("12ab")), 0U);
    EXPECT_EQ(LyricsIdNumber(QString()), 0U);

    EXPECT_EQ(FirstServiceSearchUrl(S("127.0.0.1:81"), S("ac/dc"), S("x")),
              S("http://127.0.0.1:81/dll/lyricsvr.dll?sh?Artist=610063002F0064006300&Title=7800&Flags=0"));
    EXPECT_EQ(FirstServiceDownloadUrl(S("h"), S("123"), S("-975602191")),
              S("http://h/dll/lyricsvr.dll?dl?Id=123&Code=-975602191"));
    // The identifier is percent-encoded, so it cannot add parameters, a path or a fragment.
    EXPECT_EQ(FirstServiceDownloadUrl(S("h"), S("1&x=/../#"), S("0")),
              S("http://h/dll/lyricsvr.dll?dl?Id=1%26x%3D%2F..%2F%23&Code=0"));
}

// Records are the objects of the "result" array, and their fields are found by name in any order.
TEST(SecondServiceTest, RecordsAndTheirFields) {
    const QString answer = S("{\"count\":2,\"result\":[{\"aid\":2419215,\"lrc\":\"http://s/1.lrc\",\"sid\":1},"
                             "{\"lrc\":\"http://s/2.lrc\",\"aid\":77}]}");
    const QStringList records = SecondServiceRecords(answer);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(SecondServiceLyricsAddress(records[0]), S("http://s/1.lrc"));
    EXPECT_EQ(SecondServiceAlbumId(records[0]), S("2419215"));
    EXPECT_EQ(SecondServiceLyricsAddress(records[1]), S("http://s/2.lrc"));
    EXPECT_EQ(SecondServiceAlbumId(records[1]), S("77"));  // the last field runs to the record's end

    EXPECT_EQ(SecondServiceRecords(S("{\"count\":0,\"result\":[]}")), QStringList());
    EXPECT_EQ(SecondServiceRecords(QString()), QStringList());
    // An unfinished answer still yields the text of its one record, without braces.
    EXPECT_EQ(SecondServiceRecords(S("[{\"lrc\":\"a\"")), QStringList({S("\"lrc\":\"a\"")}));
    EXPECT_EQ(SecondServiceLyricsAddress(S("\"aid\":1")), QString());
    // A lyrics address with no closing quote gives nothing.
    EXPECT_EQ(SecondServiceLyricsAddress(S("\"lrc\":\"unended")), QString());
    EXPECT_EQ(SecondServiceAlbumId(S("\"lrc\":\"a\"")), QString());
}

TEST(SecondServiceTest, CoverAddress) {
    const QString answer = S("{\"count\":1,\"result\":{\"cover\":\"http://p/cover/a/cover/1.jpg\"}}");
    EXPECT_EQ(SecondServiceCoverAddress(answer), S("http://p/cover/a/cover/1.jpg"));
    // Each "cover" segment of the path becomes "album-cover", both occurrences here.
    EXPECT_EQ(AlbumCoverAddress(SecondServiceCoverAddress(answer)), S("http://p/album-cover/a/album-cover/1.jpg"));
    EXPECT_EQ(SecondServiceCoverAddress(S("{\"count\":0}")), QString());
}

TEST(SecondServiceTest, Addresses) {
    // The title comes first and then the artist, each a path segment percent-encoded as UTF-8. The
    // artist may be left out.
    EXPECT_EQ(SecondServiceSongUrl(S("http://127.0.0.1:8080"), S("\u6674\u5929"), S("\u5468\u6770\u4F26")),
              S("http://127.0.0.1:8080/api/lyric/%E6%99%B4%E5%A4%A9/%E5%91%A8%E6%9D%B0%E4%BC%A6"));
    EXPECT_EQ(SecondServiceSongUrl(S("http://h"), S("Two Words")), S("http://h/api/lyric/Two%20Words"));
    EXPECT_EQ(SecondServiceCoverQueryUrl(S("http://h"), S("2419215")), S("http://h/api/cover/2419215"));
    // The album id is encoded, so its slashes cannot climb the path.
    EXPECT_EQ(SecondServiceCoverQueryUrl(S("http://h"), S("1/../../x")), S("http://h/api/cover/1%2F..%2F..%2Fx"));
}

// The index is taken modulo the count. A zero count or a negative index gives 0.
TEST(CandidateIndexTest, WrapsAndHeads) {
    const struct {
        int index, count, wrapped;
    } cases[] = {{0, 3, 0}, {2, 3, 2}, {3, 3, 0}, {5, 3, 2}, {7, 1, 0}, {4, 0, 0}, {-1, 3, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(WrapCandidateIndex(c.index, c.count), c.wrapped) << c.index << " of " << c.count;

    // Empty lyrics get no header. Otherwise "[no:N]" with N = index + 1 goes first, and every line
    // is kept, empty ones too.
    EXPECT_EQ(WithCandidateHeader({}, 2), QStringList());
    EXPECT_EQ(WithCandidateHeader({S("a"), S("")}, 0), QStringList({S("[no:1]"), S("a"), S("")}));
}

}  // namespace
}  // namespace lirra
