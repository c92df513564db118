// One frame of the scroll animation of the lyrics page at 1920 x 1080 with
// 300 lines over a cover (every text outlined): the draw data made and drawn
// by the lyrics painter, its layouts warm from the frames before, against the
// same frame's visible lines drawn once each, without outline, with plain
// QPainter::drawText. Offscreen, into a QImage. Prints the ratio (goal <= 3)
// and the time per animation frame, and for comparison the same frame with
// nothing kept from the frames before.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "lyrics/lyrics_paint.h"
#include "ui/qt/lyrics_painter.h"

namespace {

using namespace Qt::StringLiterals;

constexpr int kLines = 300;
constexpr int kSteps[] = {-40, -27, -13, 0};  // the offsets of one line change's animation

int HalfEven(double value) {
    const double down = std::floor(value);
    const double fraction = value - down;
    return static_cast<int>(fraction > 0.5 || (fraction == 0.5 && std::fmod(down, 2.0) != 0.0) ? down + 1 : down);
}

QFont ScaledFont(const QFont& base, qreal scale) {
    QFont font = base;
    if (font.pointSizeF() > 0) {
        font.setPointSizeF(font.pointSizeF() * scale);
    } else {
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pixelSize() * scale))));
    }
    return font;
}

// The page as the window sets it up: measurements of its font, a lyric in
// the middle of the table.
lirra::TLyricsPageInput Page(const QFont& font) {
    lirra::TLyricsPageInput in;
    in.Width = 1920;
    in.Height = 1080;
    in.TextHeight = HalfEven(QFontMetricsF(ScaledFont(font, 1.2)).size(Qt::TextSingleLine, u"Lirra"_s).height());
    in.LineHeight = HalfEven(in.TextHeight * 1.25);
    in.LinePad = (in.LineHeight - in.TextHeight) / 2;
    in.FormActive = true;
    in.Playing = true;
    in.ShowLrc = true;
    in.HasCover = true;
    for (int i = 0; i < kLines; ++i) {
        in.LrcTexts.append(i % 4 == 3 ? u"And here the %1th line of the song goes on for a while, as lines of songs do"_s.arg(i)
                                      : u"Line %1 of the lyrics, sung"_s.arg(i));
    }
    in.LrcLine = kLines / 2;
    in.TimeButton = QRectF(0, 0, 48, 48);
    in.TextColor = 0xFF202020;
    in.OutlineColor = 0xFFF0F0F0;
    in.FontSize = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize();
    in.SeekMaximum = 2050;
    return in;
}

struct Fixture {
    QFont font = QGuiApplication::font();
    lirra::TLyricsPageInput in = Page(font);
    QImage image{1920, 1080, QImage::Format_ARGB32_Premultiplied};
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void PainterFrame(benchmark::State& state) {
    Fixture& f = Shared();
    f.image.fill(Qt::transparent);
    lirra::qt::LyricsPainter painter;
    QPainter p(&f.image);
    // The frames before: every step once, so the layouts are warm.
    for (int step : kSteps) {
        f.in.LrcScroll = step;
        painter.Paint(p, lirra::PaintLyricsPage(f.in), f.font);
    }
    std::size_t frame = 0;
    for (auto _ : state) {
        f.in.LrcScroll = kSteps[frame++ % std::size(kSteps)];
        const QList<lirra::TLyricsText> commands = lirra::PaintLyricsPage(f.in);
        painter.Paint(p, commands, f.font);
        benchmark::DoNotOptimize(commands.size());
    }
    p.end();
    state.counters["layouts"] = static_cast<double>(painter.CachedLayouts());
    // The middle lines must have left ink behind.
    bool ink = false;
    for (int y = 400; y < 700 && !ink; ++y) {
        for (int x = 0; x < 1920 && !ink; ++x) ink = qAlpha(f.image.pixel(x, y)) != 0;
    }
    if (!ink) state.SkipWithError("the painter drew nothing");
}

// For comparison: the same frames with nothing kept, as after a font change.
void ColdFrame(benchmark::State& state) {
    Fixture& f = Shared();
    QPainter p(&f.image);
    std::size_t frame = 0;
    for (auto _ : state) {
        lirra::qt::LyricsPainter painter;
        f.in.LrcScroll = kSteps[frame++ % std::size(kSteps)];
        painter.Paint(p, lirra::PaintLyricsPage(f.in), f.font);
    }
}

void PlainFrame(benchmark::State& state) {
    Fixture& f = Shared();
    f.image.fill(Qt::transparent);
    // The same frames' texts, places and sizes, made beforehand.
    std::vector<QList<lirra::TLyricsText>> frames;
    for (int step : kSteps) {
        f.in.LrcScroll = step;
        frames.push_back(lirra::PaintLyricsPage(f.in));
    }
    const QFont small = ScaledFont(f.font, 1.2);
    const QFont large = ScaledFont(f.font, 1.3);
    QPainter p(&f.image);
    std::size_t frame = 0;
    for (auto _ : state) {
        for (const lirra::TLyricsText& t : frames[frame++ % frames.size()]) {
            p.setFont(t.FontScale > 1.25 ? large : small);
            p.setPen(QColor::fromRgba(lirra::FadedColor(t.Color, t.Opacity)));
            const int valign = t.VAlign == lirra::TLyricsVAlign::Top ? Qt::AlignTop : Qt::AlignVCenter;
            p.drawText(t.Box, Qt::AlignHCenter | valign | (t.WordWrap ? Qt::TextWordWrap : 0), t.Text);
        }
    }
}

// Keeps each benchmark's times per iteration for the ratio: the median when
// the run is repeated.
class Collector : public benchmark::ConsoleReporter {
public:
    struct Times {
        double real = 0;  // microseconds
        double cpu = 0;
    };
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Iteration || median) {
                times[run.run_name.function_name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, Times> times;
};

}  // namespace

BENCHMARK(PainterFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(ColdFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(PlainFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    const auto painter = collector.times.find("PainterFrame");
    const auto plain = collector.times.find("PlainFrame");
    if (painter == collector.times.end() || plain == collector.times.end() || plain->second.real <= 0) return 0;
    const lirra::TLyricsPageInput& in = Shared().in;
    const Collector::Times& ours = painter->second;
    const Collector::Times& reference = plain->second;
    const auto cold = collector.times.find("ColdFrame");
    std::printf("font %s, text height %d, line height %d: %lld texts per frame\n",
                qPrintable(Shared().font.family()), in.TextHeight, in.LineHeight,
                static_cast<long long>(lirra::PaintLyricsPage(in).size()));
    std::printf("animation frame through the painter, outlined: %.1f us (cpu %.1f us)\n", ours.real, ours.cpu);
    if (cold != collector.times.end()) {
        std::printf("the same frame with nothing kept:              %.1f us (cpu %.1f us)\n", cold->second.real,
                    cold->second.cpu);
    }
    std::printf("same lines with plain drawText, no outline:    %.1f us (cpu %.1f us)\n", reference.real,
                reference.cpu);
    std::printf("ratio painter / plain: %.2f (cpu %.2f; goal <= 3)\n", ours.real / reference.real,
                reference.cpu > 0 ? ours.cpu / reference.cpu : 0.0);
    return 0;
}
