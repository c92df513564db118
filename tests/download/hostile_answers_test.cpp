// The lyrics and cover workers against a loopback server that answers badly:
// garbage JSON, bodies of 50 MiB, a cover address that climbs out of its
// folder. Whatever the answer, nothing is written outside the track's folder
// and no temporary file stays behind.
#include <atomic>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <httplib.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>

#include "download/cover_download.h"
#include "download/download_search.h"
#include "download/lyrics_download.h"
#include "download/search_text.h"
#include "platform/clock.h"
#include "platform/http_client.h"
#include "tests/download/loopback/loopback_services.h"
#include "tests/support/temp_folders.h"

namespace lirra {
namespace {

constexpr std::size_t kHugeBody = std::size_t(50) << 20;
const char* const kRelease = "b8a7c51f-362c-4dcb-a259-bc6e0095f0a6";

// 50 MiB of "x", with its length announced or sent in chunks.
void HugeAnswer(httplib::Response& res, bool announced, const char* type) {
    auto provide = [](size_t offset, httplib::DataSink& sink) {
        static const std::string block(64 * 1024, 'x');
        if (offset >= kHugeBody) {
            sink.done();
            return true;
        }
        return sink.write(block.data(), block.size());
    };
    if (announced)
        res.set_content_provider(kHugeBody, type, [provide](size_t offset, size_t, httplib::DataSink& sink) {
            return provide(offset, sink);
        });
    else
        res.set_chunked_content_provider(type, provide);
}

class HostileAnswersTest : public ::testing::Test {
protected:
    HostileAnswersTest() {
        // Deep enough that four steps up from a file in the track's folder
        // still land inside the temporary folder, where the listing sees them.
        folder = root.makeDir(QStringLiteral("a/b/c/Foo"));
        root.writeFile(QStringLiteral("a/b/c/Foo/track.flac"), "fLaC");
        HttpLimits limits;
        limits.connectTimeoutMs = 2000;
        limits.readTimeoutMs = 1000;
        limits.deadlineMs = 4000;
        http = std::make_unique<CurlHttpClient>(limits);
    }

    // Every service on the one server.
    void PointAt(const test::LoopbackServices& server) {
        addresses.LyricsMirror1.clear();
        addresses.LyricsMirror2.clear();
        addresses.LyricsService2 = server.Base();
        addresses.Lrclib = server.Base();
        addresses.MusicBrainz = server.Base();
        addresses.CoverArt = server.Base();
    }

    DownloadServices Services() { return DownloadServices{*http, addresses, running, stop, clock, nullptr}; }

    // As the window sets them for artist "Foo", title "Song", album "Bar".
    DownloadSource RunLyrics() {
        DownloadSearch p = Search();
        p.SearchFile = DownloadFileStem(folder, p.Artist, p.Title) + QStringLiteral(".lrc");
        return fSearch(Services(), p);
    }
    DownloadSource RunCover() {
        DownloadSearch p = Search();
        p.SearchFile = DownloadFileStem(folder, p.Artist, p.SearchAlbum);
        return fSearch_(Services(), p);
    }

    // Everything under the temporary folder, hidden entries too, relative.
    QStringList Everything() const {
        QStringList all;
        QDirIterator it(root.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) all.append(QDir(root.path()).relativeFilePath(it.next()));
        all.sort();
        return all;
    }
    QStringList Untouched() const {
        return {QStringLiteral("a"), QStringLiteral("a/b"), QStringLiteral("a/b/c"), QStringLiteral("a/b/c/Foo"),
                QStringLiteral("a/b/c/Foo/track.flac")};
    }

    test::TempFolder root;
    QString folder;
    std::unique_ptr<CurlHttpClient> http;
    ServiceAddresses addresses;
    std::atomic<bool> running{true};
    std::atomic<bool> stop{false};
    ManualClock clock;

private:
    DownloadSearch Search() const {
        DownloadSearch p;
        p.Artist = QStringLiteral("Foo");
        p.Title = QStringLiteral("Song");
        p.SearchAlbum = QStringLiteral("Bar");
        p.SearchArtist = NormalizeName(p.Artist);
        p.SearchTitle = NormalizeName(p.Title);
        p.SearchFolder = folder;
        p.DurationSeconds = 200;
        return p;
    }
};

TEST_F(HostileAnswersTest, GarbageJsonWritesNothingAndBuildsNoAddressFromIt) {
    const std::string garbage[] = {
        R"({"syncedLyrics":42,"releases":[{"id":"../../../../etc/passwd"},{"id":7}]})",
        R"({"syncedLyrics":["[00:01.00]x"],"releases":{"id":"b8a7c51f-362c-4dcb-a259-bc6e0095f0a6"}})",
        // Records whose addresses lead off the web and out of the folder.
        R"([{"lrc":"file:///etc/passwd","aid":"1/../../x","syncedLyrics":null},{"cover":"file:///etc/passwd"}])",
        R"({"result":[{"lrc":"http://127.0.0.1:1/x.lrc","aid":)",
        std::string(20000, '[') + std::string(20000, ']'),
        std::string("\xFF\xFE\x00{\x00\"\x00", 7),
        "",
    };
    for (const std::string& body : garbage) {
        SCOPED_TRACE(body.substr(0, 60));
        test::LoopbackServices server([&](httplib::Server& s, test::LoopbackServices&) {
            s.Get(".*", [&](const httplib::Request&, httplib::Response& res) {
                res.set_content(body, "application/json");
            });
        });
        PointAt(server);
        EXPECT_EQ(RunLyrics(), DownloadSource::None);
        EXPECT_EQ(RunCover(), DownloadSource::None);
        EXPECT_EQ(Everything(), Untouched());
        // No release identifier was taken from the answers, so the cover
        // archive was never asked.
        for (const QString& path : server.Paths())
            EXPECT_FALSE(path.startsWith(QStringLiteral("/release/"))) << path.toStdString();
    }
}

TEST_F(HostileAnswersTest, FiftyMebibyteBodiesWriteNothing) {
    for (const bool announced : {true, false}) {
        SCOPED_TRACE(announced ? "announced" : "chunked");
        test::LoopbackServices server([&](httplib::Server& s, test::LoopbackServices& self) {
            s.Get(R"(/api/lyric/.*)", [&](const httplib::Request&, httplib::Response& res) {
                res.set_content("{\"count\":1,\"result\":[{\"aid\":7,\"lrc\":\"" + self.Url("/huge.lrc") + "\"}]}",
                                "application/json");
            });
            s.Get(R"(/api/cover/.*)", [&](const httplib::Request&, httplib::Response& res) {
                res.set_content("{\"count\":1,\"result\":{\"cover\":\"" + self.Url("/huge.jpg") + "\"}}",
                                "application/json");
            });
            s.Get(R"(/ws/2/release/)", [&](const httplib::Request&, httplib::Response& res) {
                res.set_content(std::string(R"({"releases":[{"id":")") + kRelease + "\"}]}", "application/json");
            });
            s.Get(R"(/(huge\.lrc|huge\.jpg|api/get|api/search|release/.*))",
                  [&](const httplib::Request&, httplib::Response& res) {
                      HugeAnswer(res, announced, "image/jpeg");
                  });
        });
        PointAt(server);
        EXPECT_EQ(RunLyrics(), DownloadSource::None);
        EXPECT_EQ(RunCover(), DownloadSource::None);
        EXPECT_EQ(Everything(), Untouched());
        // Each huge answer was really asked for.
        const QStringList paths = server.Paths();
        for (const char* asked : {"/huge.lrc", "/api/get", "/api/search", "/huge.jpg"})
            EXPECT_TRUE(paths.contains(QString::fromUtf8(asked))) << asked;
        EXPECT_TRUE(paths.contains(QStringLiteral("/release/%1/front-500").arg(QString::fromUtf8(kRelease))));
    }
}

TEST_F(HostileAnswersTest, CoverAddressWithDotsAndSlashesAfterItsLastDotStaysInTheFolder) {
    const QByteArray png("\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR", 16);
    const struct {
        QByteArray picture;
        QStringList written;  // besides the untouched entries
    } cases[] = {
        // The name comes from the picture's first bytes, never from the address.
        {png, {QStringLiteral("a/b/c/Foo/Foo - Bar.png")}},
        {QByteArray("#!/bin/sh\necho hi\n"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture.left(4).toHex().constData());
        test::LoopbackServices server([&](httplib::Server& s, test::LoopbackServices& self) {
            s.Get(R"(/api/lyric/.*)", [](const httplib::Request&, httplib::Response& res) {
                res.set_content(R"({"count":1,"result":[{"aid":7,"lrc":"x"}]})", "application/json");
            });
            s.Get(R"(/api/cover/7)", [&](const httplib::Request&, httplib::Response& res) {
                res.set_content("{\"count\":1,\"result\":{\"cover\":\"" + self.Url("/x.jpg/../../../../etc/y") + "\"}}",
                                "application/json");
            });
            // Wherever the address leads on the server, the picture.
            s.Get(R"(/(x\.jpg|etc)/?.*)", [&](const httplib::Request&, httplib::Response& res) {
                res.set_content(c.picture.toStdString(), "image/png");
            });
        });
        PointAt(server);
        addresses.MusicBrainz.clear();  // the second service alone
        EXPECT_EQ(RunCover(), c.written.isEmpty() ? DownloadSource::None : DownloadSource::SecondService);
        QStringList expected = Untouched() + c.written;
        expected.sort();
        EXPECT_EQ(Everything(), expected);
        if (!c.written.isEmpty()) {
            EXPECT_EQ(test::FileBytes(root.file(c.written.first())), c.picture);
        }
        // The picture was fetched, so the name was really put to the test.
        const QStringList paths = server.Paths();
        EXPECT_TRUE(paths.contains(QStringLiteral("/etc/y")) ||
                    paths.contains(QStringLiteral("/x.jpg/../../../../etc/y")))
            << paths.join(u' ').toStdString();
        for (const QString& entry : Everything()) {
            if (entry.endsWith(QStringLiteral(".png")))
                QFile::remove(root.file(entry));
        }
    }
}

}  // namespace
}  // namespace lirra
