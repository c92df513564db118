// What the worker tests share: a music folder, a libcurl client with short
// limits, flags and a manual clock, and the search parameters as the window
// sets them.
#pragma once

#include <atomic>
#include <ostream>

#include <QDir>
#include <QStringList>

#include <gtest/gtest.h>

#include "download/cover_download.h"
#include "download/download_search.h"
#include "download/lyrics_download.h"
#include "download/search_text.h"
#include "platform/clock.h"
#include "platform/http_client.h"
#include "tests/support/temp_folders.h"

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace lirra::test {

// Limits short enough that a stalled answer ends within about a second.
inline HttpLimits ShortLimits() {
    HttpLimits limits;
    limits.connectTimeoutMs = 2000;
    limits.readTimeoutMs = 1000;
    limits.deadlineMs = 4000;
    return limits;
}

class WorkerHarness : public ::testing::Test {
protected:
    WorkerHarness() {
        // Only what a test configures is asked.
        addresses = ServiceAddresses{};
        addresses.Lrclib.clear();
        addresses.MusicBrainz.clear();
        addresses.CoverArt.clear();
    }

    // As SearchLRC sets them.
    DownloadSearch Lyrics(const QString& artist, const QString& title, int index, const QString& album = {}) {
        DownloadSearch p;
        p.SearchFolder = music.path();
        p.SearchFile = DownloadFileStem(music.path(), artist, title) + QStringLiteral(".lrc");
        p.SearchArtist = NormalizeName(artist);
        p.SearchTitle = NormalizeName(title);
        p.SearchIndex = index;
        p.Artist = artist;
        p.Title = title;
        p.SearchAlbum = album;
        p.DurationSeconds = 215;
        const QString& mirror = addresses.LyricsMirror1.isEmpty() ? addresses.LyricsMirror2 : addresses.LyricsMirror1;
        if (!mirror.isEmpty()) p.LyricsDownloadUrl = FirstServiceDownloadTemplate(mirror);
        return p;
    }
    // As SearchCover sets them.
    DownloadSearch Cover(const QString& artist, const QString& title, const QString& album) {
        DownloadSearch p;
        p.SearchFolder = music.path();
        p.SearchFile = DownloadFileStem(music.path(), artist, album);
        p.SearchArtist = NormalizeName(artist);
        p.SearchTitle = NormalizeName(title);
        p.SearchAlbum = album;
        p.Artist = artist;
        p.Title = title;
        return p;
    }

    DownloadServices Services() { return DownloadServices{http, addresses, running, stop, clock, &pacer}; }
    DownloadSource RunLyrics(DownloadSearch& p) { return fSearch(Services(), p); }
    DownloadSource RunCover(const DownloadSearch& p) { return fSearch_(Services(), p); }

    // Every entry of the music folder, hidden ones too: what a run left.
    QStringList Entries() const {
        return QDir(music.path()).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs |
                                            QDir::NoDotAndDotDot, QDir::Name);
    }

    TempFolder music;
    CurlHttpClient http{ShortLimits()};
    ServiceAddresses addresses;
    std::atomic<bool> running{true};
    std::atomic<bool> stop{false};
    ManualClock clock;
    RequestPacer pacer;
};

}  // namespace lirra::test
