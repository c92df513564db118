// The lyrics download: one pass over the lyrics services for one artist and
// title, saving the chosen candidate as the track's named lyric file with a
// "[no:N]" candidate header.
//
// Runs on a worker thread. It touches nothing but its arguments, the HTTP
// client and the one file it writes; the window gets its result through the
// step the worker hands over when this returns.
#pragma once

#include <atomic>

#include <QString>

namespace lirra {

class Clock;
class HttpClient;
class RequestPacer;
struct DownloadSearch;
struct ServiceAddresses;

// The user agent the two historic lyrics services are sent.
inline constexpr char16_t kHistoricServicesAgent[] = u"Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)";

// What a download worker reads besides its search parameters.
struct DownloadServices {
    HttpClient& Http;
    const ServiceAddresses& Addresses;
    // Cleared when the window closes: no request is sent once it reads false.
    const std::atomic<bool>& AppRunning;
    // The worker's stop flag, also the cancellation flag of every request, so
    // a close ends a transfer at once.
    const std::atomic<bool>& Stop;
    const Clock& Time;
    // Spaces the requests to MusicBrainz; none when null.
    RequestPacer* MusicBrainzPacer = nullptr;
};

// Which source saved the file.
enum class DownloadSource {
    None,
    FirstService,
    SecondService,
    Lrclib,
    CoverArtArchive,
};

// The lyrics worker's body. `search` holds SearchArtist and SearchTitle
// normalised, SearchIndex, SearchFile and the rest as SearchLRC set them; on
// return SearchArtist and SearchTitle are what the last service asked for and
// LyricsDownloadUrl may point to the second mirror. The first service (when
// a mirror is configured and the title is not empty), then the second
// service; the first failure of the first service that its mirrors cannot
// make up for ends both. When neither saved anything, LRCLIB.
DownloadSource fSearch(const DownloadServices& services, DownloadSearch& search);

}  // namespace lirra
