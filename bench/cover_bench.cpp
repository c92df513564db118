// Choosing and showing the cover of a track whose folder picture is a
// 4000 x 4000 JPEG: the folder listed, the picture chosen by its name and
// decoded at the window's size, as the user-interface thread does it at each
// track start; against decoding the same file whole with QImage, in the same
// run. Prints the ratio (goal <= 0.5) and the time the window is blocked
// (goal < 50 ms), for the design size and for a full-HD window.
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include <benchmark/benchmark.h>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "cover/cover_art.h"

namespace {

using namespace Qt::StringLiterals;

struct Folder {
    QTemporaryDir dir;
    QString folder;  // with trailing separator
    QString picture;
    qint64 bytes = 0;
};

// A photo-like picture: gradients with mild noise, about 3 MB as a JPEG of
// quality 90, the size of a high-resolution cover scan.
Folder& Shared() {
    static Folder f = [] {
        Folder out;
        out.folder = out.dir.path() + u"/"_s;
        QImage image(4000, 4000, QImage::Format_RGB32);
        QRandomGenerator rng(7);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int n = static_cast<int>(rng.bounded(12));
                line[x] = qRgb((x / 16 + n) & 255, (y / 16 + n) & 255, ((x + y) / 32 + n) & 255);
            }
        }
        out.picture = out.folder + u"Artist - Album.jpg"_s;
        image.save(out.picture, "JPG", 90);
        for (const char* name : {"01 Intro.flac", "02 Song.flac", "notes.txt", "back.png"})
            QFile(out.folder + QString::fromLatin1(name)).open(QIODevice::WriteOnly);
        out.bytes = QFileInfo(out.picture).size();
        return out;
    }();
    return f;
}

void ShowFolderCover(benchmark::State& state) {
    const Folder& f = Shared();
    lirra::ShowCoverInput in;
    in.Playing = in.ShowCover = in.HasTracks = true;
    in.Entry = f.folder + u"02 Song.flac"_s;
    in.TrackArtist = u"Artist"_s;
    in.TrackTitle = u"Song"_s;
    in.TrackAlbum = u"Album"_s;
    in.WindowPixels = QSize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    lirra::CoverState cover;
    bool downloading = false;
    for (auto _ : state) {
        // A new folder each time: listed, chosen and decoded again.
        lirra::ListCoverFiles(cover, f.folder, true);
        cover.CoverPending = true;
        const lirra::CoverOutcome outcome = lirra::ShowCover(cover, downloading, in, {});
        if (outcome != lirra::CoverOutcome::Replaced) state.SkipWithError("no cover");
        benchmark::DoNotOptimize(cover.CoverBitmap.constBits());
    }
    state.counters["width"] = cover.CoverBitmap.width();
    state.counters["height"] = cover.CoverBitmap.height();
}

void DecodeWhole(benchmark::State& state) {
    const Folder& f = Shared();
    for (auto _ : state) {
        QImage image(f.picture);
        if (image.isNull()) state.SkipWithError("no picture");
        benchmark::DoNotOptimize(image.constBits());
    }
}

class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Iteration || median) {
                std::string name = run.run_name.function_name;
                if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
                times[name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;  // milliseconds
};

}  // namespace

BENCHMARK(ShowFolderCover)
    ->Args({360, 560})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(DecodeWhole)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Shared();
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    const auto whole = collector.times.find("DecodeWhole");
    if (whole == collector.times.end() || whole->second <= 0) return 0;
    std::printf("folder picture: 4000 x 4000 JPEG, %lld KB\n",
                static_cast<long long>(Shared().bytes / 1024));
    std::printf("decoded whole with QImage: %.1f ms\n", whole->second);
    for (const char* size : {"360/560", "1920/1080"}) {
        const auto ours = collector.times.find(std::string("ShowFolderCover/") + size);
        if (ours == collector.times.end()) continue;
        std::printf(
            "window %s: cover chosen and shown in %.1f ms (the window is blocked this long; goal < "
            "50 ms), "
            "ratio to the whole decode %.2f (goal <= 0.5)\n",
            size, ours->second, ours->second / whole->second);
    }
    return 0;
}
