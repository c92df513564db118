// What one lyrics or cover download works on: its search parameters, the
// addresses of the services it asks, and the spacing of requests that one of
// them asks for.
//
// The user-interface thread fills a DownloadSearch before a worker starts and
// hands the worker a copy; the worker hands its copy back with its last step.
// Nothing here is shared between threads but RequestPacer, which locks.
#pragma once

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>

#include <QString>

#include "platform/worker_set.h"

namespace lirra {

class Clock;

// Settings keys of the service addresses (section "main"), read at start-up
// and never written back.
inline constexpr char kLyricsMirror1Key[] = "lyrics_mirror1";
inline constexpr char kLyricsMirror2Key[] = "lyrics_mirror2";
inline constexpr char kLyricsService2Key[] = "lyrics_service2";
inline constexpr char kLrclibAddressKey[] = "lrclib_address";
inline constexpr char kMusicBrainzAddressKey[] = "musicbrainz_address";
inline constexpr char kCoverArtAddressKey[] = "coverart_address";

// Where the downloads ask. An empty address means the service is not
// configured: it is passed over like a service without candidates.
struct ServiceAddresses {
    QString LyricsMirror1;   // first lyrics service, first mirror: host or host:port
    QString LyricsMirror2;   // its second mirror
    QString LyricsService2;  // second lyrics service, with scheme: "http://host:port"
    QString Lrclib = QStringLiteral("https://lrclib.net");
    QString MusicBrainz = QStringLiteral("https://musicbrainz.org");
    QString CoverArt = QStringLiteral("https://coverartarchive.org");
};

// The first lyrics service's download request on `host`, with "%s" for the
// candidate's identifier and then for its verification code.
QString FirstServiceDownloadTemplate(const QString& host);

// The template filled: the first "%s" by the identifier (percent-encoded, as
// it comes from an answer), the next by the code. Text put in is never
// searched again.
QString FillDownloadTemplate(const QString& downloadTemplate, const QString& id, const QString& code);

// `folder` + first + " - " + second, each part with its path delimiters made
// "_" so that a tag cannot lead out of the folder.
QString DownloadFileStem(const QString& folder, const QString& first, const QString& second);

struct DownloadSearch {
    QString SearchArtist;  // normalised artist; the lyrics worker sets it to the candidate's
    QString SearchTitle;   // normalised title; likewise
    QString SearchAlbum;   // album as passed in
    QString SearchFolder;  // the folder that receives the file, with its trailing separator
    int SearchIndex = 0;   // the wanted candidate, from 0
    // Lyrics: the named lyric file. Cover: folder + artist + " - " + album,
    // the picture's extension added when it is written.
    QString SearchFile;
    // Artist and title as passed in, for the sources that search by the
    // names as tagged.
    QString Artist;
    QString Title;
    int DurationSeconds = 0;  // the track's length; 0 when unknown
    // The first service's download request (FirstServiceDownloadTemplate): on
    // the first mirror until a search had to be retried on the second, then
    // on the second until the program ends.
    QString LyricsDownloadUrl;
};

// At most one request per interval to a service, across downloads: a request
// waits on the clock until its turn. Safe from any thread.
class RequestPacer {
public:
    explicit RequestPacer(std::int64_t intervalMs = 1000) : intervalMs_(intervalMs) {}

    // Waits until a request may go and books that moment; false when `stop`
    // came first (nothing is booked then).
    bool WaitTurn(const Clock& clock, const std::atomic<bool>& stop);

private:
    const std::int64_t intervalMs_;
    std::mutex mutex_;
    std::int64_t next_ = std::numeric_limits<std::int64_t>::min();  // guarded by mutex_
};

// The window's downloads. User-interface thread only.
struct DownloadState {
    DownloadSearch Search;
    ServiceAddresses Addresses;
    std::shared_ptr<RequestPacer> MusicBrainzPacer = std::make_shared<RequestPacer>();
    // The lyrics and cover workers; at most one runs at a time.
    std::unique_ptr<WorkerSet> Workers;
};

}  // namespace lirra
