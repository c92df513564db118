// The folder scan at scale: a generated tree of 20,000 files in 2,000 folders,
// scanned into the track list (sorted and saved) and with "By directory" into
// 2,000 playlist files, each against a plain recursive walk of the same tree
// that tests every file's extension. Also the longest single hand-over to the
// user-interface thread during the big scan. Warm cache: every measured run
// follows a walk of the same tree. Prints medians and ratios, and for "By
// directory" the least its files can cost: as many small files written through
// a temporary name renamed over each, with plain stdio.
//
// Usage: lirra_scan_bench [runs [list|directory]]   (default 3, both)
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_set>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "bench/run_stats.h"
#include "tests/support/window_fixture.h"

namespace {

using namespace Qt::StringLiterals;
using lirra::bench::Median;

constexpr int kTopFolders = 40;
constexpr int kFoldersPerTop = 49;  // + the top folder itself: 2,000 folders with files
constexpr int kFilesPerFolder = 10;  // 8 playable, 2 not

void MakeFolder(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    static const char* const names[kFilesPerFolder] = {"01 Intro.mp3", "02 Song.flac", "03 Song.mp3",
                                                       "04 Song.flac", "05 Song.mp3", "06 Song.flac",
                                                       "07 Song.mp3", "08 Outro.flac", "cover.jpg",
                                                       "notes.txt"};
    for (const char* name : names) std::ofstream(folder / name) << "x";
}

int MakeTree(const std::filesystem::path& root) {
    int folders = 0;
    for (int t = 0; t < kTopFolders; ++t) {
        const auto top = root / ("Artist " + std::to_string(t));
        MakeFolder(top);
        ++folders;
        for (int a = 0; a < kFoldersPerTop; ++a) {
            MakeFolder(top / ("Album " + std::to_string(a)));
            ++folders;
        }
    }
    return folders;
}

// The reference: a recursive walk testing each file's extension.
int PlainWalk(const std::filesystem::path& root) {
    static const std::unordered_set<std::string> playable{".mp3", ".flac", ".cue"};
    int found = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        std::string ext = entry.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        found += playable.count(ext) ? 1 : 0;
    }
    return found;
}

// Writes `files` small files into `folder` as the scan writes its playlists
// (temporary file, then rename) and removes them again; returns the writing's ms.
double WriteThroughRenameMs(const std::filesystem::path& folder, int files) {
    std::filesystem::create_directories(folder);
    std::string bytes = "\xEF\xBB\xBF#EXTM3U 8\r\n";
    for (int i = 0; i < 8; ++i) bytes += "/tmp/music/Artist 12/Album 34/0" + std::to_string(i) + " Song.mp3\r\n";
    const std::string temporary = (folder / "scan.tmp").string();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < files; ++i) {
        std::FILE* file = std::fopen(temporary.c_str(), "wb");
        if (!file) break;
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        std::rename(temporary.c_str(), (folder / ("Album " + std::to_string(i) + ".m3u8")).c_str());
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    std::filesystem::remove_all(folder);
    return ms;
}

struct ScanRun {
    double ms = 0;
    double longestHandOverMs = 0;
    int tracks = 0;
    int playlists = 0;
};

ScanRun Scan(const QString& root, bool byDirectory) {
    lirra::test::WindowFixture window;
    lirra::TForm1& form = window.StartAndActivate();
    form.App.MediaFilter = u"*.mp3;*.flac;*.cue;"_s;
    form.ListBox1.SetRowChecked(lirra::RowSort, true);
    form.ListBox1.SetRowChecked(lirra::RowRandom, false);
    form.ListBox1.SetRowChecked(lirra::RowAutoPlay, false);
    form.ListBox1.SetRowChecked(lirra::RowByDirectory, byDirectory);

    ScanRun run;
    QElapsedTimer total;
    QElapsedTimer sinceLastStep;
    total.start();
    form.AddFolder(root);
    sinceLastStep.start();
    // Between two checks of the condition the dispatcher runs at most one step
    // (the worker waits for each), so the longest gap is the longest hand-over.
    form.Ui.ServeUntil([&] {
        run.longestHandOverMs = std::max(run.longestHandOverMs, sinceLastStep.nsecsElapsed() / 1e6);
        sinceLastStep.restart();
        return form.Scan.Workers->Running() == 0;
    });
    form.WaitForScans();
    run.ms = total.nsecsElapsed() / 1e6;
    run.tracks = form.MList.Count();
    run.playlists = form.ListView1.Count();
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = lirra::bench::RunsFromArguments(argc, argv, 3);
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QTemporaryDir dir;
    const std::filesystem::path root = QFile::encodeName(dir.path() + u"/music"_s).toStdString();
    const int folders = MakeTree(root);
    const QString rootText = QFile::decodeName(root.c_str());

    std::vector<double> walkMs, listMs, byDirMs, handOverMs, writeMs;
    ScanRun last, lastByDir;
    PlainWalk(root);  // warm the cache
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const int playable = PlainWalk(root);
        walkMs.push_back(timer.nsecsElapsed() / 1e6);
        if (playable != folders * 8) std::fprintf(stderr, "walk found %d files\n", playable);

        if (only != u"directory"_s) {
            last = Scan(rootText, false);
            listMs.push_back(last.ms);
            handOverMs.push_back(last.longestHandOverMs);
            PlainWalk(root);
        }
        if (only != u"list"_s) {
            lastByDir = Scan(rootText, true);
            byDirMs.push_back(lastByDir.ms);
            writeMs.push_back(WriteThroughRenameMs(root.parent_path() / "written", folders));
        }
    }
    const double walk = Median(walkMs);
    std::printf("tree: %d folders, %d files (%d playable)\n", folders, folders * kFilesPerFolder, folders * 8);
    std::printf("plain walk:                  %8.1f ms\n", walk);
    if (!listMs.empty()) {
        std::printf("scan into the track list:    %8.1f ms  ratio %.2f (goal <= 2)  %d tracks\n", Median(listMs),
                    Median(listMs) / walk, last.tracks);
        std::printf("longest hand-over:           %8.1f ms  (goal < 50)\n", Median(handOverMs));
    }
    if (!byDirMs.empty()) {
        std::printf("scan by directory:           %8.1f ms  ratio %.2f (goal <= 3)  %d playlists\n",
                    Median(byDirMs), Median(byDirMs) / walk, lastByDir.playlists);
        const double floor = walk + Median(writeMs);
        std::printf("  least possible: walk + %d files through rename = %.1f ms  ratio %.2f; scan / that %.2f\n",
                    folders, floor, floor / walk, Median(byDirMs) / floor);
    }
    return 0;
}
