// The downloads on a real window model with the real engine: a track
// without lyrics or cover plays, the loopback services answer, and the files
// appear beside the track and on the page; a close during a download.
#include <chrono>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <taglib/id3v2tag.h>
#include <taglib/wavfile.h>

#include "download/open_sources.h"
#include "platform/http_client.h"
#include "platform/ini_file.h"
#include "platform/text_file.h"
#include "tests/download/loopback/loopback_services.h"
#include "tests/support/window_fixture.h"

using namespace Qt::StringLiterals;

namespace lirra::test {
namespace {

const char* const kRelease = "0b4c1a5e-8d3f-4c2a-9e61-2f7d5b8a9c10";

class DownloadWindow : public ::testing::Test {
protected:
    explicit DownloadWindow(Engine engine = Engine::Real) : fx(engine), track(Track(engine)) {
        fx.makeHttpClient = [] {
            HttpLimits limits;
            limits.connectTimeoutMs = 2000;
            limits.readTimeoutMs = 2000;
            limits.deadlineMs = 5000;
            return std::make_unique<CurlHttpClient>(limits);
        };
    }

    // A 30-second track in music/ tagged Foo, Song and Bar: a WAV file of
    // that length for the real engine; for the scripted one, which plays by
    // the length it is told, a short WAV file that carries the tags.
    QString Track(Engine engine) {
        const QString path = fx.AddTrack(u"song.wav"_s, 30);
        if (engine != Engine::Real) fx.folder.writeFile(u"music/song.wav"_s, MakeWav(0.2));
        TagLib::RIFF::WAV::File file(QFile::encodeName(path).constData());
        TagLib::ID3v2::Tag* tag = file.ID3v2Tag();
        tag->setArtist("Foo");
        tag->setTitle("Song");
        tag->setAlbum("Bar");
        EXPECT_TRUE(file.save());
        return path;
    }
    // A window on the lyrics page over one playlist of the track, with the
    // services at `server`, playing the track.
    TForm1& Play(const LoopbackServices& server, QStringList settings) {
        const QString base = server.Base();
        settings << u"auto_play=0"_s << u"sort=0"_s << u"page=2"_s << u"lrclib_address="_s + base
                 << u"musicbrainz_address="_s + base << u"coverart_address="_s + base;
        fx.WriteSettings(settings);
        fx.WritePlaylist(u"list.m3u8"_s, QStringList{u"#EXTM3U"_s, track});
        TForm1& f = fx.Restart();
        f.Order.SelectedEntry = 0;
        f.PlaySelected();
        return f;
    }
    QStringList PageTexts() {
        QStringList texts;
        for (const TLyricsText& t : fx.form().lbLRCPaint(TLyricsCanvas{})) texts << t.Text;
        return texts;
    }
    QStringList MusicFiles() const {
        return QDir(fx.folder.file(u"music"_s))
            .entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    bool Idle() {
        const TForm1& f = fx.form();
        return !f.Lyrics.LrcDownloading && !f.Lyrics.CoverDownloading;
    }

    WindowFixture fx;
    QString track;
};

// On the scripted engine, whose close is quick: the real one spends half a
// second closing its output device, which has nothing to do with downloads.
class ScriptedDownloadWindow : public DownloadWindow {
protected:
    ScriptedDownloadWindow() : DownloadWindow(Engine::Scripted) {}
};

// The file names follow the track's artist, title and album as the player
// keeps them: in lower case.
const QString kLyricsFile = u"foo - song.lrc"_s;
const QString kCoverFile = u"foo - bar.png"_s;

// LRCLIB with one exact match; MusicBrainz with one release, whose front
// picture the archive redirects to. The answer to the path `hold` waits
// until the test releases it; the answer to `drip` drips.
LoopbackServices::Routes OpenSources(std::string hold = {}, std::string drip = {}) {
    return [hold, drip](httplib::Server& s, LoopbackServices& self) {
        // False when the answer is held back for good or dripped.
        const auto answers = [&self, hold, drip](const std::string& path, httplib::Response& res) {
            if (path == drip) {
                self.Drip(res, "application/octet-stream", 100000);
                return false;
            }
            return path != hold || self.HoldUntilReleased();
        };
        s.Get("/api/get", [answers](const httplib::Request& req, httplib::Response& res) {
            if (answers(req.path, res))
                res.set_content(R"({"syncedLyrics": "[00:00.00]first line\n[00:20.00]second line"})", "application/json");
        });
        s.Get("/ws/2/release/", [answers](const httplib::Request& req, httplib::Response& res) {
            if (answers(req.path, res))
                res.set_content(std::string(R"({"releases": [{"id": ")") + kRelease + R"("}]})", "application/json");
        });
        s.Get(R"(/release/.*/front-500)", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/images/front.png", 307);
        });
        s.Get("/images/front.png", [answers](const httplib::Request& req, httplib::Response& res) {
            if (answers(req.path, res)) res.set_content(PngBytes().toStdString(), "image/png");
        });
    };
}

// Whether every request to `first` came before every request to `second`.
bool AllBefore(const QStringList& requests, const QString& first, const QString& second) {
    qsizetype lastFirst = -1;
    qsizetype firstSecond = requests.size();
    for (qsizetype i = 0; i < requests.size(); ++i) {
        if (requests[i].startsWith(first)) lastFirst = i;
        if (requests[i].startsWith(second) && firstSecond == requests.size()) firstSecond = i;
    }
    return lastFirst >= 0 && lastFirst < firstSecond && firstSecond < requests.size();
}

TEST_F(DownloadWindow, ATrackWithoutLyricsGetsThemFromLrclibAndThePageShowsThem) {
    LoopbackServices server(OpenSources());
    TForm1& f = Play(server, {u"download_lrc=1"_s, u"show_lrc=1"_s});
    EXPECT_TRUE(f.Lyrics.LrcDownloading);
    EXPECT_EQ(f.ListBox1.Row(RowSelectLrc).Text, u"Select lrc .."_s);
    ASSERT_TRUE(fx.PumpUntil([&] { return Idle(); }));

    EXPECT_EQ(ReadTextLines(fx.folder.file(u"music/"_s + kLyricsFile)),
              (QStringList{u"[no:1]"_s, u"[00:00.00]first line"_s, u"[00:20.00]second line"_s}));
    EXPECT_EQ(f.Lyrics.LrcTexts, (QStringList{u"first line"_s, u"second line"_s}));
    EXPECT_EQ(f.Lyrics.LrcNo, 1);
    EXPECT_EQ(f.ListBox1.Row(RowSelectLrc).Text, u"Select lrc 1"_s);
    EXPECT_TRUE(PageTexts().contains(u"first line"_s)) << PageTexts().join(u'|').toStdString();
    EXPECT_EQ(MusicFiles(), (QStringList{kLyricsFile, u"song.wav"_s}));
    const QString get = server.Requests().value(0);
    EXPECT_TRUE(get.contains(u"duration=30"_s) && get.contains(u"album_name=bar"_s)) << get.toStdString();
    EXPECT_EQ(server.Agents().value(0), OpenSourcesUserAgent());
}

TEST_F(DownloadWindow, ATrackWithoutCoverGetsOneFromMusicBrainzAndTheArchive) {
    LoopbackServices server(OpenSources());
    TForm1& f = Play(server, {u"show_cover=1"_s, u"download_cover=1"_s});
    EXPECT_TRUE(f.Lyrics.CoverDownloading);
    EXPECT_TRUE(f.Cover.CoverBitmap.isNull());
    ASSERT_TRUE(fx.PumpUntil([&] { return Idle(); }));

    EXPECT_EQ(FileBytes(fx.folder.file(u"music/"_s + kCoverFile)), PngBytes());
    EXPECT_FALSE(f.Cover.CoverBitmap.isNull()) << "the downloaded picture is the background";
    EXPECT_EQ(f.Cover.CoverBitmap.size(), QSize(4, 3));
    EXPECT_EQ(MusicFiles(), (QStringList{kCoverFile, u"song.wav"_s}));
    EXPECT_EQ(server.Count("/ws/2/"), 1);
}

TEST_F(DownloadWindow, LyricsAndCoverDownloadsNeverOverlapAndStartEachOther) {
    struct Case {
        const char* name;
        std::string held;       // the first download's request, held
        bool lyricsFromStart;   // "Download lrc" on when the track starts
        std::string second;     // the waiting download's first request
    };
    for (const Case& c : {Case{"lyrics first", "/api/get", true, "/ws/2/"},
                          Case{"cover first", "/ws/2/release/", false, "/api/get"}}) {
        LoopbackServices server(OpenSources(c.held));
        QStringList settings = {u"show_lrc=1"_s, u"show_cover=1"_s, u"download_cover=1"_s};
        if (c.lyricsFromStart) settings << u"download_lrc=1"_s;
        TForm1& f = Play(server, settings);
        ASSERT_TRUE(server.WaitHeld()) << c.name;
        // Downloading lyrics asked for in the menu while the cover downloads.
        if (!c.lyricsFromStart) {
            f.btnMenuClick();
            f.ListBox1.SetRowChecked(RowDownloadLrc, true);
        }

        EXPECT_TRUE(f.Lyrics.LrcDownloading && f.Lyrics.CoverDownloading) << c.name << ": both wanted";
        EXPECT_EQ(f.Downloads.Workers->Running(), 1) << c.name << ": one runs";
        EXPECT_EQ(server.Count(c.second), 0) << c.name;
        server.Release();
        ASSERT_TRUE(fx.PumpUntil([&] { return Idle(); })) << c.name;

        EXPECT_EQ(MusicFiles(), (QStringList{kCoverFile, kLyricsFile, u"song.wav"_s})) << c.name;
        EXPECT_EQ(f.Lyrics.LrcTexts, (QStringList{u"first line"_s, u"second line"_s})) << c.name;
        EXPECT_FALSE(f.Cover.CoverBitmap.isNull()) << c.name;
        const QStringList requests = server.Requests();
        EXPECT_TRUE(AllBefore(requests, QString::fromStdString(c.held), QString::fromStdString(c.second)))
            << c.name << ": " << requests.join(u' ').toStdString();
        fx.Close();
        for (const QString& file : {kCoverFile, kLyricsFile}) QFile::remove(fx.folder.file(u"music/"_s + file));
    }
}

TEST_F(ScriptedDownloadWindow, AClosingWindowEndsARunningDownloadAtOnceAndWritesNothing) {
    struct Case {
        const char* name;
        QStringList settings;
        std::string dripping;  // the request whose answer drips
    };
    for (const Case& c : {Case{"lyrics", {u"download_lrc=1"_s, u"show_lrc=1"_s}, "/api/get"},
                          Case{"cover", {u"show_cover=1"_s, u"download_cover=1"_s}, "/images/front.png"}}) {
        LoopbackServices server(OpenSources({}, c.dripping));
        TForm1& f = Play(server, c.settings);
        ASSERT_TRUE(server.WaitHeld()) << c.name;

        const auto start = std::chrono::steady_clock::now();
        f.Close();
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(ms, 1000) << c.name;
        RecordProperty(std::string("close_ms_") + c.name, static_cast<int>(ms));
        EXPECT_EQ(f.Downloads.Workers->Running(), 0) << c.name;
        EXPECT_TRUE(f.Lyrics.LrcDownloading || f.Lyrics.CoverDownloading) << c.name << ": no last step after the close";
        EXPECT_EQ(MusicFiles(), QStringList{u"song.wav"_s}) << c.name << ": no file, no temporary file";
        fx.Close();
    }
}

TEST_F(ScriptedDownloadWindow, SelectLrcDownloadsTheNextCandidateAndTheCycleComesBack) {
    LoopbackServices server([](httplib::Server& s, LoopbackServices&) {
        s.Get("/api/get", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"syncedLyrics": "[00:00.00]exact"})", "application/json");
        });
        s.Get("/api/search", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"([{"syncedLyrics": "[00:00.00]exact"}, {"syncedLyrics": "[00:00.00]other"}])",
                            "application/json");
        });
    });
    TForm1& f = Play(server, {u"download_lrc=1"_s, u"show_lrc=1"_s});
    ASSERT_TRUE(fx.PumpUntil([&] { return Idle(); }));
    EXPECT_EQ(f.Lyrics.LrcTexts, QStringList{u"exact"_s});

    struct Step {
        int lrcNo;
        const char16_t* text;
    };
    for (const Step s : {Step{2, u"other"}, Step{1, u"exact"}}) {
        f.NextLyrics();
        EXPECT_EQ(f.ListBox1.Row(RowSelectLrc).Text, u"Select lrc .."_s) << s.lrcNo;
        ASSERT_TRUE(fx.PumpUntil([&] { return Idle(); })) << s.lrcNo;
        EXPECT_EQ(f.Lyrics.LrcNo, s.lrcNo);
        EXPECT_EQ(f.Lyrics.LrcTexts, QStringList{QString::fromUtf16(s.text)}) << s.lrcNo;
        EXPECT_EQ(f.ListBox1.Row(RowSelectLrc).Text, u"Select lrc "_s + QString::number(s.lrcNo));
        // The lyrics set aside while the download ran are gone beside the new file.
        EXPECT_EQ(MusicFiles(), (QStringList{kLyricsFile, u"song.wav"_s})) << s.lrcNo;
    }
    EXPECT_EQ(server.Count("/api/search"), 2);
}

TEST(DownloadSettings, TheServiceAddressesAreReadAtStartAndNeverWritten) {
    WindowFixture f;
    f.WriteSettings({u"lyrics_mirror1=127.0.0.1:8001"_s, u"lyrics_service2=http://127.0.0.1:8002"_s,
                     u"lrclib_address="_s});
    const ServiceAddresses& read = f.LoadSettingsOnly().Downloads.Addresses;
    EXPECT_EQ(read.LyricsMirror1, u"127.0.0.1:8001"_s);
    EXPECT_EQ(read.LyricsMirror2, QString());
    EXPECT_EQ(read.LyricsService2, u"http://127.0.0.1:8002"_s);
    EXPECT_EQ(read.Lrclib, QString()) << "an empty value turns the source off";
    EXPECT_EQ(read.MusicBrainz, u"https://musicbrainz.org"_s);
    EXPECT_EQ(read.CoverArt, u"https://coverartarchive.org"_s);
    EXPECT_EQ(f.form().Downloads.Search.LyricsDownloadUrl, u"http://127.0.0.1:8001/dll/lyricsvr.dll?dl?Id=%s&Code=%s"_s);

    f.Start().Close();
    const IniFile ini(f.folder.iniPath(), u"main"_s);
    EXPECT_EQ(ini.ReadString(u"lyrics_mirror1"_s, {}), u"127.0.0.1:8001"_s);
    EXPECT_EQ(ini.ReadString(u"lrclib_address"_s, u"absent"_s), QString());
    for (const QString& key : {u"lyrics_mirror2"_s, u"musicbrainz_address"_s, u"coverart_address"_s})
        EXPECT_EQ(ini.ReadString(key, u"absent"_s), u"absent"_s) << key.toStdString();
}

}  // namespace
}  // namespace lirra::test
