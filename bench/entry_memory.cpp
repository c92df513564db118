// The resident memory one loaded playlist entry costs the player: a real
// window model with its Qt view, offscreen, on the track page; a playlist of
// realistic entries (nested folders, a few extensions, titles and durations
// from "#EXTINF:" lines, CUE segments mixed in) is loaded, and the resident
// memory after the load and the view's update, less before, is divided by the
// entries. The heap in use is printed beside it: what the rows hold, without
// what the allocator keeps of the load's passing work.
//
// The files are made by one run and measured by another, so the measured
// process never held the memory of making them:
//   lirra_entry_memory make <folder> <entries>   writes <folder>/music/... and <folder>/list.m3u8
//   lirra_entry_memory measure <folder>/list.m3u8
// bench/entry_memory.sh runs both for 20,000 and 100,000 entries.
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <QApplication>
#include <QDir>
#include <QFile>

#include "tests/support/window_fixture.h"
#include "ui/qt/main_window_view.h"

namespace {

using namespace Qt::StringLiterals;

constexpr int kTracksPerAlbum = 12;
constexpr int kAlbumsPerArtist = 6;
// Every seventh album is one audio file cut by a CUE sheet into its tracks.
constexpr int kCueAlbumEvery = 7;

// Resident bytes of this process.
long ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

int Make(const QString& root, int entries) {
    const QString music = QDir(root).absoluteFilePath(u"music"_s) + u'/';
    static const char16_t* const extensions[] = {u".flac", u".mp3", u".mp3",
                                                 u".m4a",  u".ogg", u".mp3"};
    QByteArray text("\xEF\xBB\xBF#EXTM3U ");
    text += QByteArray::number(entries) + "\r\n";
    int written = 0;
    for (int album = 0; written < entries; ++album) {
        const int artist = album / kAlbumsPerArtist;
        const QString folder = music + u"%1 - Artist Name %2/%3 - The Album Title Number %4/"_s
                                           .arg(QChar(u'A' + artist % 26))
                                           .arg(artist)
                                           .arg(1970 + album % 50)
                                           .arg(album);
        QDir().mkpath(folder);
        const bool cue = album % kCueAlbumEvery == kCueAlbumEvery - 1;
        const QString ext = QString::fromUtf16(extensions[album % 6]);
        if (cue) {
            const QString audio =
                folder +
                u"Artist Name %1 - The Album Title Number %2.flac"_s.arg(artist).arg(album);
            QFile(audio).open(QIODevice::WriteOnly);
            int start = 0;
            for (int t = 1; t <= kTracksPerAlbum && written < entries; ++t, ++written) {
                const int length = 1800 + (t * 137 + album) % 2400;
                text += u"#EXTINF:%1,%2%3 Artist Name %4 - Song Title %5\r\n"_s.arg(length / 10)
                            .arg(album % 90 + 10, 2, 10, QChar(u'0'))
                            .arg(t, 2, 10, QChar(u'0'))
                            .arg(artist)
                            .arg(t)
                            .toUtf8();
                text += u"%1|%2|%3*The Album Title Number %4\r\n"_s.arg(audio)
                            .arg(start)
                            .arg(start + length)
                            .arg(album)
                            .toUtf8();
                start += length;
            }
            continue;
        }
        for (int t = 1; t <= kTracksPerAlbum && written < entries; ++t, ++written) {
            const QString path =
                folder + u"%1 - Song Title Number %2"_s.arg(t, 2, 10, QChar(u'0')).arg(t) + ext;
            QFile(path).open(QIODevice::WriteOnly);
            // A list written by a scan has no "#EXTINF:" lines; most lists were
            // saved after playing, with titles and durations.
            if (album % 5 != 0) {
                text += u"#EXTINF:%1,Artist Name %2 - Song Title Number %3\r\n"_s
                            .arg(150 + (t * 37 + album) % 300)
                            .arg(artist)
                            .arg(t)
                            .toUtf8();
            }
            text += path.toUtf8() + "\r\n";
        }
    }
    QFile list(QDir(root).absoluteFilePath(u"list.m3u8"_s));
    if (!list.open(QIODevice::WriteOnly) || list.write(text) != text.size()) return 1;
    return 0;
}

int Measure(const QString& playlist) {
    lirra::test::WindowFixture fx;
    fx.WriteSettings({u"auto_play=0"_s, u"sort=0"_s});
    lirra::TForm1& form = fx.StartAndActivate();
    lirra::qt::MainWindowView view(form);
    view.Sync();
    view.show();
    QApplication::processEvents();

    // The load reads the file whole: its first reading fills the page cache,
    // which is not the process's memory either way.
    { std::ifstream warm(QFile::encodeName(playlist).toStdString(), std::ios::binary); }
    const long residentBefore = ResidentBytes();
    const std::size_t heapBefore = HeapInUse();

    form.Lists.PlaylistFile = playlist;
    form.LoadPlaylist();
    form.ShowTrackPage(lirra::TrackPageFrom::Playlists);
    form.MList.Visible = true;
    view.Sync();
    static_cast<void>(view.grab());  // the track page painted once, as on screen
    QApplication::processEvents();

    const long residentAfter = ResidentBytes();
    const std::size_t heapAfter = HeapInUse();
    const int entries = form.MList.Count();
    if (entries == 0) return 1;
    std::printf(
        "%d entries: %.3f KB resident per entry (%.1f MB in all); heap in use %.3f KB per entry\n",
        entries, static_cast<double>(residentAfter - residentBefore) / 1024.0 / entries,
        static_cast<double>(residentAfter - residentBefore) / 1048576.0,
        static_cast<double>(heapAfter - heapBefore) / 1024.0 / entries);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::string(argv[1]) == "make") {
        QCoreApplication app(argc, argv);
        return Make(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    }
    if (argc >= 3 && std::string(argv[1]) == "measure") {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        QApplication app(argc, argv);
        return Measure(QString::fromLocal8Bit(argv[2]));
    }
    std::fprintf(stderr, "usage: %s make <folder> <entries> | measure <playlist>\n", argv[0]);
    return 2;
}
