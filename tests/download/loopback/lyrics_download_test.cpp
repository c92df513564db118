// The lyrics worker against a loopback server playing the two historic
// lyrics services (the first on two mirrors) and LRCLIB.
#include <QFile>

#include "download/open_sources.h"
#include "platform/text_file.h"
#include "tests/download/loopback/loopback_services.h"
#include "tests/download/loopback/worker_harness.h"

using namespace Qt::StringLiterals;

namespace lirra::test {
namespace {

const QString kHistoricAgent = u"Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)"_s;

// A search parameter of the first service, hex of UTF-16LE, read back.
QString FromHexUtf16(const std::string& hex) {
    // Turns the hex back into raw bytes. The bytes are then read as UTF-16 code units; `size() /
    // 2` counts whole units, so an odd trailing byte is dropped.
    const QByteArray bytes = QByteArray::fromHex(QByteArray::fromStdString(hex));
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
}

void Answer(httplib::Response& res, const std::string& body) { res.set_content(body, "text/plain; charset=utf-8"); }

// Download addresses of the first service carry "?dl?" and searches carry "?sh?", so this alone
// tells the two requests apart.
bool IsDownload(const std::string& target) { return target.find("?dl?") != std::string::npos; }

// The first service on one mirror: the search answers `search`, a download
// answers two lines naming the identifier asked for.
FirstServiceMirror::Handler FirstService(std::string search) {
    // The lambda holds its own copy of `search`, so the handler keeps working after the argument
    // is gone. A download echoes the asked `Id` into its first line, which lets each test see
    // which candidate was fetched.
    return [search](const std::string& target) {
        if (IsDownload(target))
            return FirstServiceMirror::Reply{200, "[00:01.00]lyrics " + QueryValue(target, "Id") + "\r\n[00:02.00]two\r\n"};
        return FirstServiceMirror::Reply{200, search};
    };
}

class LyricsDownload : public WorkerHarness {
protected:
    // The lines of the file the worker wrote for this search, read back for comparison.
    QStringList Saved(const DownloadSearch& p) { return ReadTextLines(p.SearchFile); }
};

// The three identifiers sorted as text give "100", "25", "3". Index 0 takes "100", 1 takes "25",
// and 5 wraps to 5 mod 3 = 2, taking "3". The header is the wrapped index plus one.
TEST_F(LyricsDownload, TheFirstServiceSortsIdentifiersAsTextWrapsTheIndexAndSavesWithTheHeader) {
    // The ampersand is escaped in two letter cases and must be decoded either way.
    FirstServiceMirror mirror(FirstService(FirstServiceSearchAnswer({{"3", "AC/DC &amp; Friends", "Song"},
                                                                     {"25", "AC/DC &AMP; Friends", "Song"},
                                                                     {"100", "AC/DC &amp; Friends", "Song (live)"}})));
    // Only the first mirror is set, so the harness builds the download template from it.
    addresses.LyricsMirror1 = mirror.HostPort();

    struct Case {
        int index;
        const char* id;
        const char* title;
        const char* header;
    };
    for (const Case c : {Case{0, "100", "Song (live)", "[no:1]"}, Case{1, "25", "Song", "[no:2]"},
                         Case{5, "3", "Song", "[no:3]"}}) {
        DownloadSearch p = Lyrics(u"AC/DC & Friends"_s, u"Song"_s, c.index);
        EXPECT_EQ(RunLyrics(p), DownloadSource::FirstService) << c.index;
        const QStringList requests = mirror.Requests();
        ASSERT_GE(requests.size(), 2);
        // The last two requests of this run are its search and then its download. The mirror keeps
        // requests from earlier cases too, hence counting from the end.
        const std::string search = requests[requests.size() - 2].toStdString();
        const std::string download = requests.last().toStdString();
        EXPECT_TRUE(search.starts_with("/dll/lyricsvr.dll?sh?Artist=")) << search;
        EXPECT_TRUE(search.ends_with("&Flags=0")) << search;
        // `SearchKey` drops the spaces and "&" and lowers the letters. The result is then sent as
        // UTF-16LE hex, which `FromHexUtf16` reads back.
        EXPECT_EQ(FromHexUtf16(QueryValue(search, "Artist")), u"ac/dcfriends"_s) << "spaces and & removed, lower case, the / kept";
        EXPECT_EQ(FromHexUtf16(QueryValue(search, "Title")), u"song"_s);
        EXPECT_TRUE(download.starts_with("/dll/lyricsvr.dll?dl?Id=")) << download;
        EXPECT_EQ(QueryValue(download, "Id"), c.id) << c.index;
        // The code is made from the chosen candidate's names, "&amp;" decoded.
        EXPECT_EQ(QString::fromStdString(QueryValue(download, "Code")), LyricsCode(u"AC/DC & Friends"_s, QString::fromLatin1(c.title), QString::fromLatin1(c.id).toUInt()));
        EXPECT_EQ(Saved(p), (QStringList{QString::fromLatin1(c.header), u"[00:01.00]lyrics "_s + QString::fromLatin1(c.id),
                                         u"[00:02.00]two"_s}));
        // After the run the search names hold the chosen candidate's decoded names, not the
        // normalized ones the harness set. For case 0 the title becomes "Song (live)".
        EXPECT_EQ(p.SearchArtist, u"AC/DC & Friends"_s);
        EXPECT_EQ(p.SearchTitle, QString::fromLatin1(c.title));
    }
    // Every case writes to the same name, built from the artist and title passed in with "/"
    // turned into "_". One entry is left, holding the last run.
    EXPECT_EQ(Entries(), QStringList{u"AC_DC & Friends - Song.lrc"_s});
    // The saved file begins with a UTF-8 byte order mark and uses CR LF line ends. The header of
    // the last case, index 5, is "[no:3]".
    EXPECT_TRUE(FileBytes(music.file(u"AC_DC & Friends - Song.lrc"_s)).startsWith("\xEF\xBB\xBF[no:3]\r\n"));
}

// `NormalizeName` removes "()", so the title "()" becomes empty and the first service is not asked
// at all. With "Song" it is searched once, but its LF-only answer gives no candidates, so no
// download follows.
TEST_F(LyricsDownload, AnEmptyTitleOrAnLfOnlyAnswerFallsThroughToTheSecondService) {
    // The "\n" line end makes the answer LF-only, which yields no first-service candidates.
    FirstServiceMirror mirror(FirstService(FirstServiceSearchAnswer({{"7", "Artist", "Song"}}, "\n")));
    LoopbackServices server([](httplib::Server& s, LoopbackServices& self) {
        s.Get(R"(/api/lyric/.*)", [&self](const httplib::Request&, httplib::Response& res) {
            // The record's lyrics address points back at this same server through `self.Url`.
            Answer(res, SecondServiceSongAnswer({"\"sid\": 1, \"lrc\": \"" + self.Url("/lrc/1.lrc") + "\""}));
        });
        s.Get("/lrc/1.lrc", [](const httplib::Request&, httplib::Response& res) {
            // UTF-8 whatever the server claims.
            res.set_content("[00:01.00]\xE6\x99\xB4\r\n", "text/plain; charset=ISO-8859-1");
        });
    });
    addresses.LyricsMirror1 = mirror.HostPort();
    // The mirror is given as a host and port, while the second service gets a full base address.
    addresses.LyricsService2 = server.Base();

    struct Case {
        QString title;
        int firstServiceRequests;
    };
    for (const Case& c : {Case{u"()"_s, 0}, Case{u"Song"_s, 1}}) {
        // The mirror is shared by both cases, so only the requests of this run are counted.
        const auto before = mirror.Requests().size();
        DownloadSearch p = Lyrics(u"Artist"_s, c.title, 0);
        EXPECT_EQ(RunLyrics(p), DownloadSource::SecondService) << c.title.toStdString();
        EXPECT_EQ(mirror.Requests().size() - before, c.firstServiceRequests) << c.title.toStdString();
        EXPECT_EQ(Saved(p), (QStringList{u"[no:1]"_s, u"[00:01.00]晴"_s})) << c.title.toStdString();
        EXPECT_EQ(p.SearchArtist, u"Artist"_s) << "the kept names, not the search keys";
    }
}

// The artist-and-title query answers an empty result, so the worker retries with the title alone.
// Index 4 over the three records wraps to 1, which picks record 2 and the header "[no:2]". No
// mirror is set, so the first service is never tried.
TEST_F(LyricsDownload, TheSecondServiceRetriesWithTheTitleAloneAndWrapsTheIndex) {
    LoopbackServices server([](httplib::Server& s, LoopbackServices& self) {
        s.Get("/api/lyric/Song/Artist", [](const httplib::Request&, httplib::Response& res) {
            Answer(res, "{\"code\": 404, \"result\": []}");
        });
        s.Get("/api/lyric/Song", [&self](const httplib::Request&, httplib::Response& res) {
            std::vector<std::string> records;
            for (int i = 1; i <= 3; ++i)
                records.push_back("\"aid\": " + std::to_string(i) + ", \"lrc\": \"" +
                                  self.Url("/lrc/" + std::to_string(i) + ".lrc") + "\"");
            Answer(res, SecondServiceSongAnswer(records));
        });
        // The captured digit is echoed so the saved line shows which record was fetched.
        s.Get(R"(/lrc/(\d)\.lrc)", [](const httplib::Request& req, httplib::Response& res) {
            Answer(res, "[00:01.00]record " + std::string(req.matches[1]) + "\n");
        });
    });
    addresses.LyricsService2 = server.Base();

    DownloadSearch p = Lyrics(u"Artist"_s, u"Song"_s, 4);
    EXPECT_EQ(RunLyrics(p), DownloadSource::SecondService);
    // Only the chosen record's lyrics are fetched, not all three.
    EXPECT_EQ(server.Requests(), (QStringList{u"/api/lyric/Song/Artist"_s, u"/api/lyric/Song"_s, u"/lrc/2.lrc"_s}));
    EXPECT_EQ(Saved(p), (QStringList{u"[no:2]"_s, u"[00:01.00]record 2"_s}));
}

// Both services answer with an empty lyrics body. The worker tries each in turn, finds nothing to
// save and writes no file, not even an empty one.
TEST_F(LyricsDownload, ALyricsBodyOfNoLinesWritesNothing) {
    FirstServiceMirror mirror([](const std::string& target) {
        return FirstServiceMirror::Reply{200, IsDownload(target) ? "" : FirstServiceSearchAnswer({{"1", "Artist", "Song"}})};
    });
    LoopbackServices server([](httplib::Server& s, LoopbackServices& self) {
        s.Get(R"(/api/lyric/.*)", [&self](const httplib::Request&, httplib::Response& res) {
            Answer(res, SecondServiceSongAnswer({"\"lrc\": \"" + self.Url("/empty.lrc") + "\""}));
        });
        s.Get("/empty.lrc", [](const httplib::Request&, httplib::Response& res) { Answer(res, ""); });
    });
    addresses.LyricsMirror1 = mirror.HostPort();
    addresses.LyricsService2 = server.Base();

    DownloadSearch p = Lyrics(u"Artist"_s, u"Song"_s, 0);
    EXPECT_EQ(RunLyrics(p), DownloadSource::None);
    // The first service's download was made once before falling through.
    EXPECT_EQ(mirror.Downloads(), 1);
    EXPECT_EQ(server.Count("/empty.lrc"), 1) << "both services were asked";
    EXPECT_EQ(Entries(), QStringList());
}

TEST_F(LyricsDownload, TheSwitchToTheSecondMirrorOutlastsTheDownloadThatMadeIt) {
    // Atomic because the handler runs on the server's thread.
    std::atomic<int> searches{0};
    FirstServiceMirror first([&](const std::string& target) {
        if (IsDownload(target)) return FirstServiceMirror::Reply{200, "[00:01.00]from the first mirror\r\n"};
        // Down for the first search only.
        if (searches++ == 0) return FirstServiceMirror::Reply{503, ""};
        return FirstServiceMirror::Reply{200, FirstServiceSearchAnswer({{"9", "Artist", "Song"}})};
    });
    FirstServiceMirror second(FirstService(FirstServiceSearchAnswer({{"9", "Artist", "Song"}})));
    addresses.LyricsMirror1 = first.HostPort();
    addresses.LyricsMirror2 = second.HostPort();

    DownloadSearch one = Lyrics(u"Artist"_s, u"Song"_s, 0);
    // The harness picks the first mirror for the template because it is set.
    ASSERT_EQ(one.LyricsDownloadUrl, FirstServiceDownloadTemplate(first.HostPort()));
    EXPECT_EQ(RunLyrics(one), DownloadSource::FirstService);
    // The worker rewrote the search's download template to the mirror that answered.
    EXPECT_EQ(one.LyricsDownloadUrl, FirstServiceDownloadTemplate(second.HostPort()));
    // The first mirror saw only its failing search.
    EXPECT_EQ(first.Requests().size(), 1);
    EXPECT_EQ(second.Requests().size(), 2) << "the search again, then the download";

    // The next download is searched on the first mirror, which answers now,
    // and still fetched from the second.
    DownloadSearch two = Lyrics(u"Artist"_s, u"Song"_s, 0);
    // Carries the switched template into the next search, as a caller keeping it between downloads
    // would.
    two.LyricsDownloadUrl = one.LyricsDownloadUrl;
    EXPECT_EQ(RunLyrics(two), DownloadSource::FirstService);
    EXPECT_EQ(first.Requests().size(), 2);
    // Both downloads went to the second mirror, even though the second search was answered by the
    // first.
    EXPECT_EQ(first.Downloads(), 0);
    EXPECT_EQ(second.Downloads(), 2);
    EXPECT_EQ(Saved(two), (QStringList{u"[no:1]"_s, u"[00:01.00]lyrics 9"_s, u"[00:02.00]two"_s}));
}

// A first-service failure skips the second service too: the "/api/lyric/" count does not move and
// LRCLIB answers instead. Both mirrors point at one server. In the search case that server sees
// two failing searches, one per mirror. In the download case it sees one good search and one
// failing download, which is not retried on the other mirror.
TEST_F(LyricsDownload, AFailureOfTheFirstServiceEndsBothHistoricServicesButNotLrclib) {
    LoopbackServices server([&](httplib::Server& s, LoopbackServices&) {
        // Would answer if asked; the unchanged count shows it is not.
        s.Get(R"(/api/lyric/.*)", [](const httplib::Request&, httplib::Response& res) { Answer(res, "[{}]"); });
        s.Get("/api/get", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"id": 1, "syncedLyrics": "[00:03.00]open"})", "application/json");
        });
    });
    addresses.LyricsService2 = server.Base();
    addresses.Lrclib = server.Base();
    struct Case {
        const char* name;
        bool searchFails;
    };
    for (const Case c : {Case{"search on both mirrors", true}, Case{"download", false}}) {
        FirstServiceMirror mirror([&](const std::string& target) {
            if (c.searchFails || IsDownload(target)) return FirstServiceMirror::Reply{500, ""};
            return FirstServiceMirror::Reply{200, FirstServiceSearchAnswer({{"1", "Artist", "Song"}})};
        });
        addresses.LyricsMirror1 = mirror.HostPort();
        addresses.LyricsMirror2 = mirror.HostPort();
        // Counts accumulate across cases, so each case compares against its own starting value.
        const int songQueries = server.Count("/api/lyric/");

        DownloadSearch p = Lyrics(u"Artist"_s, u"Song"_s, 0);
        EXPECT_EQ(RunLyrics(p), DownloadSource::Lrclib) << c.name;
        EXPECT_EQ(mirror.Requests().size(), 2) << c.name;
        EXPECT_EQ(server.Count("/api/lyric/"), songQueries) << c.name;
        EXPECT_EQ(Saved(p), (QStringList{u"[no:1]"_s, u"[00:03.00]open"_s})) << c.name;
        // Removes the file so the next case checks only its own output.
        QFile::remove(p.SearchFile);
    }
}

// With an exact match, index 0 takes the `/api/get` lyrics and makes no search. Higher indices
// read `/api/search`, whose synced entries are the first and third records. Index 1 gives
// "another" with "[no:2]", and index 2 wraps to 0, giving "exact" with "[no:1]". Without an exact
// match, index 1 still gives "another" after one search.
TEST_F(LyricsDownload, LrclibGivesItsExactMatchFirstAndThenCyclesThroughItsSearch) {
    // Atomic because each case flips it while the server thread reads it.
    std::atomic<bool> exactFound{true};
    LoopbackServices server([&](httplib::Server& s, LoopbackServices&) {
        s.Get("/api/get", [&](const httplib::Request&, httplib::Response& res) {
            if (exactFound) {
                res.set_content(R"({"syncedLyrics": "[00:01.00]exact\n[00:02.00]match"})", "application/json");
            } else {
                res.status = 404;
                res.set_content(R"({"code": 404, "name": "TrackNotFound"})", "application/json");
            }
        });
        s.Get("/api/search", [](const httplib::Request&, httplib::Response& res) {
            // The middle record has no synced lyrics, so only two entries count for the index.
            res.set_content(R"([{"syncedLyrics": "[00:01.00]exact\n[00:02.00]match"},
                                {"syncedLyrics": null, "plainLyrics": "words only"},
                                {"syncedLyrics": "[00:05.00]another"}])",
                            "application/json");
        });
    });
    addresses.Lrclib = server.Base();

    struct Case {
        bool exact;
        int index;
        QStringList lines;
        int searches;
    };
    const QStringList exact = {u"[00:01.00]exact"_s, u"[00:02.00]match"_s};
    const QStringList another = {u"[00:05.00]another"_s};
    for (const Case& c : {Case{true, 0, QStringList{u"[no:1]"_s} + exact, 0},
                          Case{true, 1, QStringList{u"[no:2]"_s} + another, 1},
                          Case{true, 2, QStringList{u"[no:1]"_s} + exact, 1},
                          Case{false, 1, QStringList{u"[no:2]"_s} + another, 1}}) {
        exactFound = c.exact;
        const int before = server.Count("/api/search");
        // The accented names and the album check how the get request is percent-encoded.
        DownloadSearch p = Lyrics(u"Björk"_s, u"Jóga"_s, c.index, u"Homogenic"_s);
        EXPECT_EQ(RunLyrics(p), DownloadSource::Lrclib) << c.index;
        EXPECT_EQ(Saved(p), c.lines) << c.exact << " " << c.index;
        EXPECT_EQ(server.Count("/api/search") - before, c.searches) << c.exact << " " << c.index;
    }
    // The first request of all is the first case's exact lookup.
    const QString get = server.Requests().first();
    EXPECT_TRUE(get.startsWith(u"/api/get?"_s)) << get.toStdString();
    // The duration is the 215 seconds the harness sets on every lyrics search.
    for (const QString& part : {u"artist_name=Bj%C3%B6rk"_s, u"track_name=J%C3%B3ga"_s, u"album_name=Homogenic"_s,
                                u"duration=215"_s})
        EXPECT_TRUE(get.contains(part)) << get.toStdString() << " lacks " << part.toStdString();
    // Every request to LRCLIB carries the open sources user agent.
    for (const QString& agent : server.Agents()) EXPECT_EQ(agent, OpenSourcesUserAgent());
}

TEST_F(LyricsDownload, NothingIsAskedOnceTheWindowCloses) {
    FirstServiceMirror mirror(FirstService(FirstServiceSearchAnswer({{"1", "Artist", "Song"}})));
    LoopbackServices server([](httplib::Server&, LoopbackServices&) {});
    addresses.LyricsMirror1 = mirror.HostPort();
    addresses.LyricsService2 = server.Base();
    addresses.Lrclib = server.Base();
    // Cleared before the run, so the worker must give up before making any request.
    running = false;
    DownloadSearch p = Lyrics(u"Artist"_s, u"Song"_s, 0);
    EXPECT_EQ(RunLyrics(p), DownloadSource::None);
    EXPECT_EQ(mirror.Requests(), QStringList());
    EXPECT_EQ(server.Requests(), QStringList());
}

TEST_F(LyricsDownload, HostileLyricsAddressesWriteNothingAndEnd) {
    LoopbackServices server([](httplib::Server& s, LoopbackServices& self) {
        // The artist is the last path segment of the song query. Its text becomes the path of the
        // returned lyrics address, so each case routes the worker to one of the routes below.
        s.Get(R"(/api/lyric/Song/(.*))", [&self](const httplib::Request& req, httplib::Response& res) {
            Answer(res, SecondServiceSongAnswer({"\"lrc\": \"" + self.Url("/" + std::string(req.matches[1])) + "\""}));
        });
        // A redirect back to itself, which only the client's redirect limit ends.
        s.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        s.Get("/passwd", [](const httplib::Request&, httplib::Response& res) {
            // A redirect off HTTP entirely, to a file address.
            res.set_redirect("file:///etc/passwd");
        });
        s.Get("/drip", [&self](const httplib::Request&, httplib::Response& res) { self.Drip(res, "text/plain"); });
    });
    addresses.LyricsService2 = server.Base();
    // The artist names the lyrics address the service answers with.
    for (const QString& route : {u"loop"_s, u"passwd"_s, u"drip"_s}) {
        DownloadSearch p = Lyrics(route, u"Song"_s, 0);
        EXPECT_EQ(RunLyrics(p), DownloadSource::None) << route.toStdString();
        EXPECT_EQ(Entries(), QStringList()) << route.toStdString();
    }
    // Only the loop case requests "/loop", so this bounds that case alone.
    EXPECT_LE(server.Count("/loop"), 6) << "the first request and at most 5 redirects";
}

}  // namespace
}  // namespace lirra::test
