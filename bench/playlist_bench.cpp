// Playlist files at scale, through a real window model: LoadPlaylist of a
// 100,000-entry playlist of existing files against reading the same file and
// stat-ing every path; SavePlaylist of the loaded list against writing the
// same bytes; LoadPlaylistList over 1,000 playlist files against reading
// them. Also the memory each loaded entry costs, and the stages of the load
// and the save. Prints medians and ratios. The save's goal is set against the
// plain write; the crash-safe write every saved file gets (temporary file,
// flushed to disk, renamed) is printed beside it, with its own cost.
//
// Usage: lirra_playlist_bench [runs]   (default 5)
#include <malloc.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include "library/playlist_file.h"
#include "platform/pipelined_file_writer.h"
#include "platform/text_file.h"
#include "tests/support/window_fixture.h"

namespace {

constexpr int kFolders = 1000;
constexpr int kFilesPerFolder = 100;  // 100,000 entries
constexpr int kPlaylists = 1000;
constexpr int kEntriesPerPlaylist = 20;

double MedianMs(int runs, const std::function<void()>& run) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// Bytes allocated on the heap and in use.
std::size_t HeapInUse() { return mallinfo2().uordblks + mallinfo2().hblkhd; }

// The reference load: the file read whole, split into lines, every entry stat-ed.
int ReadAndStat(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int found = 0;
    struct stat st {};
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] != '#' && ::stat(line.c_str(), &st) == 0) ++found;
        start = end + 1;
    }
    return found;
}

void WriteBytes(const std::string& path, const QByteArray& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.constData(), bytes.size());
}

QByteArray PlaylistBytes(const QStringList& lines) {
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString& line : lines) bytes += line.toUtf8() + "\r\n";
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    lirra::test::WindowFixture fx;
    fx.WriteSettings({QStringLiteral("auto_play=0"), QStringLiteral("sort=0")});
    QStringList lines = {QStringLiteral("#EXTM3U %1").arg(kFolders * kFilesPerFolder)};
    for (int d = 0; d < kFolders; ++d) {
        const QString folder = fx.folder.makeDir(QStringLiteral("music/Artist %1/Album").arg(d));
        for (int i = 0; i < kFilesPerFolder; ++i) {
            const QString path = folder + QStringLiteral("%1 Song number %2.mp3").arg(i, 2, 10, QChar(u'0')).arg(i);
            QFile(path).open(QIODevice::WriteOnly);
            lines.append(QStringLiteral("#EXTINF:%1,Artist %2 - Song number %3").arg(180 + i).arg(d).arg(i));
            lines.append(path);
        }
    }
    const QByteArray bytes = PlaylistBytes(lines);
    const QString big = fx.folder.writeFile(QStringLiteral("playlists/big.m3u8"), bytes);
    const std::string bigPath = QFile::encodeName(big).toStdString();

    lirra::TForm1& f = fx.Restart();
    ReadAndStat(bigPath);  // warm the cache
    const double reference = MedianMs(runs, [&] { ReadAndStat(bigPath); });
    // Memory: the first load into a fresh list, before anything was freed.
    const std::size_t before = HeapInUse();
    f.Lists.PlaylistFile = big;
    f.LoadPlaylist();
    const std::size_t after = HeapInUse();
    const double load = MedianMs(runs, [&] {
        f.ClearTrackList();
        f.Lists.PlaylistFile = big;
        f.LoadPlaylist();
    });
    const int entries = f.MList.Count();
    std::printf("LoadPlaylist, %d entries: %.1f ms; read + stat: %.1f ms; ratio %.2f (goal <= 2)\n", entries, load,
                reference, load / reference);
    const double read = MedianMs(runs, [&] { lirra::ReadTextLines(big); });
    const QStringList fileLines = lirra::ReadTextLines(big);
    const QString playlistFolder = big.left(big.lastIndexOf(u'/') + 1);
    const double prepare = MedianMs(runs, [&] {
        lirra::FileSystemProbe probe;
        lirra::PreparePlaylistLines(fileLines, playlistFolder, probe);
    });
    std::printf(
        "  of which reading and splitting the lines: %.1f ms; the existence and comment passes: "
        "%.1f ms\n",
        read, prepare);
    std::printf("memory per loaded entry: %.0f bytes (heap in use after the load, less before)\n",
                static_cast<double>(after - before) / std::max(1, entries));

    const std::string copy = bigPath + ".copy";
    const double write = MedianMs(runs, [&] { WriteBytes(copy, bytes); });
    const double save = MedianMs(runs, [&] {
        f.Lists.PlaylistDirty = true;
        f.SavePlaylist();
    });
    const QString copyPath = QString::fromStdString(copy);
    const double safeWrite = MedianMs(runs, [&] { lirra::WriteFileAtomically(copyPath, bytes); });
    // The new stage: the crash-safe write through the writer thread, fed
    // pieces of the size the encoder hands over, with nothing to encode.
    const double threadedWrite = MedianMs(runs, [&] {
        lirra::WriteFileAtomicallyPipelined(copyPath, [&](lirra::PieceWriter& out) {
            constexpr qsizetype kPiece = 256 * 1024;
            QByteArray piece;
            for (qsizetype at = 0; at < bytes.size(); at += kPiece) {
                piece.resize(0);
                piece.append(QByteArrayView(bytes).sliced(at, std::min(kPiece, bytes.size() - at)));
                if (!out.Write(piece)) return false;
            }
            return true;
        });
    });
    const double build = MedianMs(runs, [&] {
        lirra::EncodePlaylistFile(f.MList.Items(), false, -1, QString(), f.Lists.PlaylistKeptAside,
                                  [](QByteArrayView) { return true; });
    });
    std::printf("SavePlaylist: %.1f ms; writing the same bytes: %.1f ms; ratio %.2f (goal <= 1.5)\n", save, write,
                save / write);
    std::printf(
        "  of which encoding the bytes: %.1f ms; the same bytes written crash-safe (temporary "
        "file,\n"
        "  flushed to disk, renamed): %.1f ms; ratio to that %.2f\n",
        build, safeWrite, save / safeWrite);
    std::printf("  the crash-safe write alone is %.2f times the plain write\n", safeWrite / write);
    std::printf(
        "  the same bytes written crash-safe by the save's writer thread, fed pieces with no\n"
        "  encoding: %.1f ms; the save overlaps encoding with this\n",
        threadedWrite);

    // 1,000 playlists of 20 entries each.
    QDir(fx.folder.playlistDir()).removeRecursively();
    QDir().mkpath(fx.folder.playlistDir());
    std::vector<std::string> paths;
    for (int p = 0; p < kPlaylists; ++p) {
        QStringList small = {QStringLiteral("#EXTM3U %1").arg(kEntriesPerPlaylist)};
        small.append(lines.mid(1 + p * 2 * kEntriesPerPlaylist, 2 * kEntriesPerPlaylist));
        paths.push_back(QFile::encodeName(fx.folder.writeFile(QStringLiteral("playlists/list %1.m3u8").arg(p),
                                                               PlaylistBytes(small)))
                            .toStdString());
    }
    const double readAll = MedianMs(runs, [&] {
        for (const std::string& p : paths) {
            std::ifstream in(p, std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }
    });
    const double list = MedianMs(runs, [&] {
        f.ListView1.EditItems().clear();
        f.ClearTrackList();
        f.Lists.PlaylistFile.clear();
        f.LoadPlaylistList();
    });
    std::printf("LoadPlaylistList, %d playlists: %.1f ms; reading them: %.1f ms; ratio %.2f\n", f.ListView1.Count(),
                list, readAll, list / readAll);
    return 0;
}
