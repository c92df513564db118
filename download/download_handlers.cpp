// The window's side of the downloads: starting the lyrics and cover workers
// and their last steps. User-interface thread; the workers themselves run
// download/lyrics_download.cpp and download/cover_download.cpp.
#include <algorithm>
#include <memory>
#include <system_error>

#include "app/main_form.h"
#include "cover/cover_art.h"
#include "download/cover_download.h"
#include "download/lyrics_download.h"
#include "download/search_text.h"
#include "lyrics/lyrics_files.h"
#include "platform/dispatcher.h"
#include "platform/file_system.h"
#include "platform/http_client.h"
#include "platform/worker_set.h"

namespace lirra {

namespace {

using DownloadBody = DownloadSource (*)(const DownloadServices&, DownloadSearch&);

DownloadSource CoverBody(const DownloadServices& services, DownloadSearch& search) {
    return fSearch_(services, search);
}

// What both downloads start from: the names as given, for the file names and
// the open sources, and normalised for the historic services' requests.
void SetSearchNames(DownloadSearch& p, const QString& artist, const QString& title, const QString& folder) {
    p.Artist = artist;
    p.Title = title;
    p.SearchFolder = folder;
    p.SearchArtist = NormalizeName(artist);
    p.SearchTitle = NormalizeName(title);
}

// Starts one download worker over a copy of the search. The worker hands its
// copy back through `done` on the user-interface thread, waiting for it.
bool StartDownload(TForm1& form, DownloadBody body, std::function<void(const DownloadSearch&)> done) {
    if (!form.Services.MakeHttpClient) return false;
    std::shared_ptr<HttpClient> http = form.Services.MakeHttpClient();
    if (!http) return false;
    try {
        form.Downloads.Workers->Start(
            [body, http, search = form.Downloads.Search, addresses = form.Downloads.Addresses,
             pacer = form.Downloads.MusicBrainzPacer, flags = form.App.Flags, clock = &form.Time,
             ui = &form.Ui, done = std::move(done)](const std::atomic<bool>& stop) mutable {
                const DownloadServices services{*http, addresses, flags->AppRunning, stop, *clock, pacer.get()};
                body(services, search);
                http.reset();
                ui->Synchronize([&] { done(search); });
            });
    } catch (const std::system_error&) {
        return false;  // no thread to be had
    }
    return true;
}

}  // namespace

bool TForm1::SearchLRC(const QString& artist, const QString& title, const QString& folder, int index) {
    DownloadSearch& p = Downloads.Search;
    SetSearchNames(p, artist, title, folder);
    // The named file the lookup reads.
    p.SearchFile = NamedLyricsFile(folder, artist, title);
    p.SearchIndex = index;
    p.SearchAlbum = Playback.TrackAlbum;
    p.DurationSeconds = (PlayingLength() + 5) / 10;
    // The last step runs only while this window lives and is not closing.
    return StartDownload(*this, &fSearch, [this, life = std::weak_ptr<int>(life_)](const DownloadSearch& result) {
        if (!life.lock() || !App.AppRunning) return;
        Downloads.Search = result;
        LyricsDownloadDone();
    });
}

bool TForm1::SearchCover(const QString& artist, const QString& title, const QString& album, const QString& folder) {
    DownloadSearch& p = Downloads.Search;
    SetSearchNames(p, artist, title, folder);
    p.SearchAlbum = album;
    p.SearchFile = DownloadFileStem(folder, artist, album);
    return StartDownload(*this, &CoverBody, [this, life = std::weak_ptr<int>(life_)](const DownloadSearch& result) {
        if (!life.lock() || !App.AppRunning) return;
        Downloads.Search = result;
        CoverDownloadDone();
    });
}

void TForm1::CoverDownloadDone() {
    ListCoverFiles(true);
    Cover.CoverPending = true;
    // Still marked as downloading, so a cover that is still missing does not
    // start another download.
    if (App.FormActive) ShowCover();
    Lyrics.CoverDownloading = false;
    if (Lyrics.LrcDownloading) {
        const QString& file = Lyrics.LrcFileName;
        const QString folder =
            file.isEmpty() ? CoverFolderOf(Playback.NowPlaying.Detail) : file.first(LastPathDelimiter(file) + 1);
        if (!SearchLRC(Playback.TrackArtist, Playback.TrackTitle, folder, std::max(Lyrics.LrcNo - 1, 0)))
            Lyrics.LrcDownloading = false;
    }
}

void TForm1::EndDownloads() {
    // The stop flag is every request's cancellation flag: the transfer ends
    // at once, and the last step finds AppRunning cleared.
    Downloads.Workers->EndAll();
}

}  // namespace lirra
