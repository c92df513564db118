// The open lyrics and cover sources: their addresses (encodings from Python's
// urllib.parse.quote(value, safe='')) and their answers, good and bad.
#include "download/open_sources.h"

#include <gtest/gtest.h>

namespace lirra {
namespace {

// Reads the literal as UTF-8, so the escaped non-ASCII names reach the functions intact.
QString S(const char* text) { return QString::fromUtf8(text); }

// Lowercase hex in groups of 8, 4, 4, 4 and 12, the shape the release id checks below accept.
const char* const kRelease = "b8a7c51f-362c-4dcb-a259-bc6e0095f0a6";

TEST(OpenSourcesTest, Addresses) {
    // "/" becomes %2F and spaces %20. The base's trailing slash does not double before "api".
    EXPECT_EQ(LrclibGetUrl(S("https://lrclib.net/"), S("AC/DC"), S("Back in Black"), S("Back in Black"), 255),
              S("https://lrclib.net/api/get?artist_name=AC%2FDC&track_name=Back%20in%20Black"
                "&album_name=Back%20in%20Black&duration=255"));
    // An empty album and a zero duration leave those parameters out entirely.
    EXPECT_EQ(LrclibGetUrl(S("http://127.0.0.1:9"), S("A&B"), S("x=y"), QString(), 0),
              S("http://127.0.0.1:9/api/get?artist_name=A%26B&track_name=x%3Dy"));
    // The search address carries only the artist and track.
    EXPECT_EQ(LrclibSearchUrl(S("https://lrclib.net"), S("AC/DC"), S("Back in Black")),
              S("https://lrclib.net/api/search?artist_name=AC%2FDC&track_name=Back%20in%20Black"));

    // Quotes and backslashes cannot close the phrase early.
    EXPECT_EQ(MusicBrainzReleaseQueryUrl(S("https://musicbrainz.org"), S("Foo \"x\""), S("Bar\\")),
              S("https://musicbrainz.org/ws/2/release/?query="
                "artist%3A%22Foo%20%5C%22x%5C%22%22%20AND%20release%3A%22Bar%5C%5C%22&fmt=json"));
    // Non-ASCII names are percent-encoded as their UTF-8 bytes.
    EXPECT_EQ(MusicBrainzReleaseQueryUrl(S("http://h/"), S("\u5468\u6770\u4F26"), S("\u53F6\u60E0\u7F8E")),
              S("http://h/ws/2/release/?query=artist%3A%22%E5%91%A8%E6%9D%B0%E4%BC%A6%22%20AND%20release%3A%22"
                "%E5%8F%B6%E6%83%A0%E7%BE%8E%22&fmt=json"));
    EXPECT_EQ(CoverArtFrontUrl(S("https://coverartarchive.org/"), S(kRelease)),
              S("https://coverartarchive.org/release/b8a7c51f-362c-4dcb-a259-bc6e0095f0a6/front-500"));
}

// Only a non-empty string under "syncedLyrics" of a top-level object counts. Null, other types,
// arrays, error objects, cut-short JSON and non-JSON all give none.
TEST(OpenSourcesTest, SyncedLyricsOfAGetAnswer) {
    const struct {
        const char* answer;
        const char* lyrics;  // null: none
    } cases[] = {
        {R"({"id":1,"plainLyrics":"a","syncedLyrics":"[00:01.00]a\n[00:02.00]b"})", "[00:01.00]a\n[00:02.00]b"},
        {R"({"id":1,"plainLyrics":"a","syncedLyrics":null})", nullptr},
        {R"({"id":1,"plainLyrics":"a"})", nullptr},
        {R"({"syncedLyrics":""})", nullptr},
        {R"({"syncedLyrics":42})", nullptr},
        {R"({"syncedLyrics":["[00:01.00]a"]})", nullptr},
        {R"({"syncedLyrics":{"x":"y"}})", nullptr},
        {R"([{"syncedLyrics":"[00:01.00]a"}])", nullptr},
        {R"({"code":404,"name":"TrackNotFound","message":"Failed to find specified track"})", nullptr},
        {R"({"syncedLyrics":"[00:01.00]a")", nullptr},  // cut short
        {"<html>502 Bad Gateway</html>", nullptr},
        {"", nullptr},
        {"\xFF\xFE\x00{", nullptr},
    };
    for (const auto& c : cases) {
        const auto lyrics = LrclibSyncedLyrics(QByteArray(c.answer));
        if (c.lyrics)
            EXPECT_EQ(lyrics, std::optional<QString>(S(c.lyrics))) << c.answer;
        else
            EXPECT_FALSE(lyrics) << c.answer;
    }
}

// Only records that are objects with a non-empty string "syncedLyrics" count, kept in answer
// order. Strings, numbers, nulls and nested objects are passed over.
TEST(OpenSourcesTest, SyncedLyricsOfASearchAnswerKeepOrderAndSkipTheRest) {
    const QByteArray answer = R"([
        {"id":1,"syncedLyrics":null,"plainLyrics":"p"},
        {"id":2,"syncedLyrics":"[00:01.00]two"},
        "a string",
        7,
        null,
        {"id":3},
        {"id":4,"syncedLyrics":""},
        {"id":5,"syncedLyrics":{"nested":"[00:01.00]x"}},
        {"id":6,"syncedLyrics":"[00:01.00]six"}
    ])";
    EXPECT_EQ(LrclibSearchSyncedLyrics(answer), QStringList({S("[00:01.00]two"), S("[00:01.00]six")}));

    // Anything that is not a non-empty array of such records gives an empty list, malformed input
    // included.
    for (const char* bad : {"", "[]", "{}", R"({"syncedLyrics":"[00:01.00]a"})", "[", "[[[[", "null", "\"x\""})
        EXPECT_EQ(LrclibSearchSyncedLyrics(QByteArray(bad)), QStringList()) << bad;

    // A long answer of records without lyrics, and one with them at its end.
    QByteArray many = "[";
    // Fifty thousand records without lyrics must all be walked to reach the one at the end.
    for (int i = 0; i < 50000; ++i)
        many += "{\"id\":1,\"syncedLyrics\":null},";
    many += "{\"syncedLyrics\":\"[00:01.00]last\"}]";
    EXPECT_EQ(LrclibSearchSyncedLyrics(many), QStringList({S("[00:01.00]last")}));
}

// The first id of the right shape wins. An uppercase one is returned in lowercase, and a wrong
// character, a missing dash, a short id or a trailing path fails the check.
TEST(OpenSourcesTest, ReleaseIdIsTheFirstWellFormedOne) {
    const QString release = S(kRelease);
    const struct {
        QByteArray answer;
        const char* id;  // null: none
    } cases[] = {
        {QByteArray(R"({"created":"x","count":2,"releases":[{"id":")") + kRelease + R"(","score":100},{"id":"x"}]})",
         kRelease},
        {R"({"releases":[{"id":"B8A7C51F-362C-4DCB-A259-BC6E0095F0A6"}]})", kRelease},
        // Ill-formed ones are passed over for a later good one.
        {QByteArray(R"({"releases":[{"id":"../../../etc/passwd"},{"id":42},{"title":"t"},"s",)"
                    R"({"id":"b8a7c51f-362c-4dcb-a259-bc6e0095f0a6/x"},{"id":")") +
             kRelease + R"("}]})",
         kRelease},
        {R"({"releases":[{"id":"b8a7c51f-362c-4dcb-a259-bc6e0095f0aZ"}]})", nullptr},
        {R"({"releases":[{"id":"b8a7c51f0362c-4dcb-a259-bc6e0095f0a6"}]})", nullptr},
        {R"({"releases":[{"id":"b8a7c51f-362c-4dcb-a259-bc6e0095f0a"}]})", nullptr},
        {R"({"releases":[]})", nullptr},
        {R"({"releases":{"id":"b8a7c51f-362c-4dcb-a259-bc6e0095f0a6"}})", nullptr},
        {R"({"count":0})", nullptr},
        {R"([{"id":"b8a7c51f-362c-4dcb-a259-bc6e0095f0a6"}])", nullptr},
        {"garbage", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        const auto id = MusicBrainzReleaseId(c.answer);
        if (c.id)
            EXPECT_EQ(id, std::optional<QString>(S(c.id))) << c.answer.constData();
        else
            EXPECT_FALSE(id) << c.answer.constData();
    }

    // The good id follows fifty thousand null ones and must still be found.
    QByteArray many = R"({"releases":[)";
    for (int i = 0; i < 50000; ++i)
        many += R"({"id":null},)";
    many += QByteArray(R"({"id":")") + kRelease + R"("}]})";
    EXPECT_EQ(MusicBrainzReleaseId(many), std::optional<QString>(release));
}

TEST(OpenSourcesTest, UserAgentNamesThePlayerAndItsVersion) {
    const QString agent = OpenSourcesUserAgent();
    EXPECT_TRUE(agent.startsWith(S("lirra/"))) << agent.toStdString();
    // "lirra/" is six characters, so index 6 is the first character of the version.
    EXPECT_TRUE(agent.size() > 6 && agent[6].isDigit()) << agent.toStdString();
}

}  // namespace
}  // namespace lirra
