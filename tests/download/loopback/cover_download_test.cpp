// The cover worker against a loopback server playing the second lyrics
// service, MusicBrainz and the Cover Art Archive.
#include <chrono>
#include <thread>

#include "download/open_sources.h"
#include "tests/download/loopback/loopback_services.h"
#include "tests/download/loopback/worker_harness.h"

using namespace Qt::StringLiterals;

namespace lirra::test {
namespace {

// Every request to the second service must carry this agent, as both tests that check agents
// require.
const QString kHistoricAgent = u"Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)"_s;
const char* const kRelease = "0b4c1a5e-8d3f-4c2a-9e61-2f7d5b8a9c10";

// Answers are sent as plain text, so the worker has to read the JSON whatever the content type
// says.
void Answer(httplib::Response& res, const std::string& body) { res.set_content(body, "text/plain; charset=utf-8"); }

std::string Bytes(const QByteArray& bytes) { return bytes.toStdString(); }

// The second service: song records whose first album is 77, and the cover
// address `cover` for it (built on the server's own base).
void SecondService(httplib::Server& s, LoopbackServices& self, std::string coverPath) {
    // Two song records answer any lyric search. The first has album 77 and lyrics.
    s.Get(R"(/api/lyric/.*)", [](const httplib::Request&, httplib::Response& res) {
        Answer(res, SecondServiceSongAnswer({"\"aid\": 77, \"lrc\": \"x\"", "\"aid\": 88"}));
    });
    // coverPath is captured by value and self by reference, since the handler runs after
    // SecondService returns while the server object lives on.
    s.Get("/api/cover/77", [&self, coverPath](const httplib::Request&, httplib::Response& res) {
        Answer(res, "{\"code\": 0, \"cover\": \"" + self.Url(coverPath) + "\"}");
    });
}

class CoverDownload : public WorkerHarness {};

TEST_F(CoverDownload, TheSecondServicesCoverIsSavedUnderArtistAndAlbumWithTheAddressesExtension) {
    LoopbackServices server([](httplib::Server& s, LoopbackServices& self) {
        // The service names "/cover/x/cover/pic.jpg", yet the only picture handler and the
        // expected requests use "album-cover" for both "cover" segments. The worker must fetch
        // that rewritten address.
        SecondService(s, self, "/cover/x/cover/pic.jpg");
        s.Get("/album-cover/x/album-cover/pic.jpg", [](const httplib::Request&, httplib::Response& res) {
            // The bytes are a PNG sent as image/jpeg, yet the file ends in ".jpg": the address's
            // extension takes precedence over the bytes.
            res.set_content(Bytes(PngBytes()), "image/jpeg");
        });
    });
    addresses.LyricsService2 = server.Base();
    // Neither open source is asked once the service saved a picture.
    addresses.MusicBrainz = server.Base();
    addresses.CoverArt = server.Base();

    // The title "Song (live)" reaches the lyric search as "Song%20live", without its parentheses,
    // with title before artist in the path.
    EXPECT_EQ(RunCover(Cover(u"Foo"_s, u"Song (live)"_s, u"Bar"_s)), DownloadSource::SecondService);
    EXPECT_EQ(server.Requests(), (QStringList{u"/api/lyric/Song%20live/Foo"_s, u"/api/cover/77"_s,
                                              u"/album-cover/x/album-cover/pic.jpg"_s}));
    // The cover is named "artist - album" plus the extension, beside nothing else in the folder.
    EXPECT_EQ(Entries(), QStringList{u"Foo - Bar.jpg"_s});
    EXPECT_EQ(FileBytes(music.file(u"Foo - Bar.jpg"_s)), PngBytes());
    for (const QString& agent : server.Agents()) EXPECT_EQ(agent, kHistoricAgent);
}

// Every answer here must leave the folder empty. That includes complete PNG bytes sent chunked
// with no announced length, a body cut short, HTML, a redirect to itself, a redirect to a file
// address and the Drip answer.
TEST_F(CoverDownload, OnlyAWholePictureOfAKnownKindIsWritten) {
    LoopbackServices server([](httplib::Server& s, LoopbackServices& self) {
        // The artist is the last path segment. The handler copies it into the record as the album
        // identifier, so it picks the picture path.
        s.Get(R"(/api/lyric/Song/(.*))", [](const httplib::Request& req, httplib::Response& res) {
            Answer(res, SecondServiceSongAnswer({"\"aid\": " + std::string(req.matches[1])}));
        });
        s.Get(R"(/api/cover/(.*))", [&self](const httplib::Request& req, httplib::Response& res) {
            Answer(res, "{\"cover\": \"" + self.Url("/" + std::string(req.matches[1])) + "\"}");
        });
        // Announces 1000 bytes, sends 400 and closes.
        s.Get("/short.jpg", [](const httplib::Request&, httplib::Response& res) {
            // Returning false for any later offset ends the body after 400 of the 1000 announced
            // bytes.
            res.set_content_provider(1000, "image/jpeg", [](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset > 0) return false;
                const std::string part(400, 's');
                sink.write(part.data(), part.size());
                return true;
            });
        });
        s.Get("/unannounced.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("image/png", [](size_t, httplib::DataSink& sink) {
                const std::string png = Bytes(PngBytes());
                sink.write(png.data(), png.size());
                sink.done();
                return true;
            });
        });
        s.Get("/garbage", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>not a picture</html>", "text/html");
        });
        // A redirect back to itself, which never reaches a picture.
        s.Get("/loop.jpg", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop.jpg"); });
        s.Get("/passwd.jpg", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/passwd");
        });
        s.Get("/drip.jpg", [&self](const httplib::Request&, httplib::Response& res) {
            self.Drip(res, "image/jpeg", 1000);
        });
    });
    addresses.LyricsService2 = server.Base();
    // The album identifier names the picture the service points to.
    for (const QString& picture : {u"short.jpg"_s, u"unannounced.png"_s, u"garbage"_s, u"loop.jpg"_s,
                                   u"passwd.jpg"_s, u"drip.jpg"_s}) {
        // Cover takes artist, title and album. The picture name goes in the artist slot.
        EXPECT_EQ(RunCover(Cover(picture, u"Song"_s, u"Bar"_s)), DownloadSource::None) << picture.toStdString();
        EXPECT_EQ(Entries(), QStringList()) << picture.toStdString();
    }
}

// With the second service reporting 404, the worker falls back to the MusicBrainz search and then
// the archive.
TEST_F(CoverDownload, MusicBrainzAndTheCoverArtArchiveWhenTheSecondServiceHasNothing) {
    LoopbackServices server([](httplib::Server& s, LoopbackServices&) {
        s.Get(R"(/api/lyric/.*)", [](const httplib::Request&, httplib::Response& res) {
            Answer(res, "{\"code\": 404}");
        });
        s.Get("/ws/2/release/", [](const httplib::Request&, httplib::Response& res) {
            // The first release identifier would climb out of its folder and must be passed over
            // for kRelease.
            res.set_content(std::string(R"({"count": 2, "releases": [{"id": "../../etc"}, {"id": ")") + kRelease +
                                R"(", "title": "Bar"}]})",
                            "application/json");
        });
        // The archive answers with a redirect to the picture, as it does.
        s.Get(R"(/release/([^/]+)/front-500)", [](const httplib::Request& req, httplib::Response& res) {
            // The 307 redirect must be followed to the image for the download to succeed.
            res.set_redirect("/images/" + std::string(req.matches[1]) + "-500", 307);
        });
        s.Get(R"(/images/.*)", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(Bytes(PngBytes()), "image/png");
        });
    });
    addresses.LyricsService2 = server.Base();
    addresses.MusicBrainz = server.Base();
    addresses.CoverArt = server.Base();

    EXPECT_EQ(RunCover(Cover(u"Foo"_s, u"Song"_s, u"Bar"_s)), DownloadSource::CoverArtArchive);
    const QStringList requests = server.Requests();
    // Four requests in order: lyric search, release search, archive, redirected image.
    ASSERT_EQ(requests.size(), 4) << requests.join(u' ').toStdString();
    EXPECT_TRUE(requests[1].startsWith(u"/ws/2/release/?query="_s));
    EXPECT_TRUE(requests[1].endsWith(u"&fmt=json"_s));
    EXPECT_TRUE(requests[1].contains(u"Foo"_s) && requests[1].contains(u"Bar"_s));
    EXPECT_EQ(requests[2], u"/release/"_s + QString::fromLatin1(kRelease) + u"/front-500"_s);
    // The archive address has no extension, so the name comes from the PNG bytes.
    EXPECT_EQ(Entries(), QStringList{u"Foo - Bar.png"_s}) << "the extension from the picture's bytes";
    // Only the second service gets the fixed agent. The other three requests, the redirect target
    // included, use the open-sources agent.
    EXPECT_EQ(server.Agents(), (QStringList{kHistoricAgent, OpenSourcesUserAgent(), OpenSourcesUserAgent(),
                                            OpenSourcesUserAgent()}));
}

TEST_F(CoverDownload, MusicBrainzIsAskedAtMostOnceASecond) {
    LoopbackServices server([](httplib::Server& s, LoopbackServices&) {
        s.Get("/ws/2/release/", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"releases": []})", "application/json");
        });
    });
    addresses.MusicBrainz = server.Base();
    addresses.CoverArt = server.Base();
    const DownloadSearch p = Cover(u"Foo"_s, u"Song"_s, u"Bar"_s);

    // The clock reads milliseconds, so the first search happens at 5000.
    clock.Set(5000);
    EXPECT_EQ(RunCover(p), DownloadSource::None);
    ASSERT_EQ(server.Count("/ws/2/"), 1);

    // The next download waits on the clock until a second has passed.
    std::thread next([&] { RunCover(p); });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (clock.SleepersAhead() == 0 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    ASSERT_EQ(clock.SleepersAhead(), 1);
    // The next search may start no sooner than one second after the last, at 5000 + 1000 = 6000.
    EXPECT_EQ(clock.NextDeadline(), 6000);
    // At 5999 the worker is still asleep and no second request has been made.
    clock.Advance(999);
    EXPECT_EQ(clock.SleepersAhead(), 1);
    EXPECT_EQ(server.Count("/ws/2/"), 1);
    clock.Advance(1);
    next.join();
    EXPECT_EQ(server.Count("/ws/2/"), 2);

    // A stop while it waits ends it without a request.
    std::thread stopped([&] { EXPECT_EQ(RunCover(p), DownloadSource::None); });
    while (clock.SleepersAhead() == 0 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    // The stop flag is set before the sleeper is woken, so it wakes to find the stop and returns
    // None without asking the server.
    stop = true;
    clock.WakeSleepers();
    stopped.join();
    EXPECT_EQ(server.Count("/ws/2/"), 2);
}

}  // namespace
}  // namespace lirra::test
