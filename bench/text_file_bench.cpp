// Reading and writing a 100,000-entry playlist (about 5 MB), against plain
// whole-file reads and writes of the same bytes.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/text_file.h"

namespace {

constexpr int kLines = 100000;

// Every line has the same length and differs only in its five-digit, zero-padded number: entry 42
// gives ".../00042 Track title.flac".
QStringList PlaylistLines() {
    QStringList lines;
    lines.reserve(kLines);
    for (int i = 0; i < kLines; ++i)
        lines.append(QStringLiteral("/home/user/Music/Some Artist/Some Album/%1 Track title.flac")
                         .arg(i, 5, 10, QLatin1Char('0')));
    return lines;
}

// `dir` must stay declared before `path`, since members are initialised in declaration order and
// `path` is built from `dir.path()`.
struct Playlist {
    QTemporaryDir dir;
    QString path = dir.path() + QStringLiteral("/big.m3u8");
    QStringList lines = PlaylistLines();
    QByteArray bytes;
    Playlist() {
        // The file is written through the text writer and read back whole, so the raw benchmarks
        // read and write exactly the bytes the text functions produce.
        lirra::WriteTextLines(path, lines);
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        bytes = file.readAll();
    }
};

Playlist& Shared() {
    // Built on first use and shared by every benchmark; the temporary folder lives until the
    // program ends.
    static Playlist playlist;
    return playlist;
}

void BM_ReadRawBytes(benchmark::State& state) {
    for (auto _ : state) {
        QFile file(Shared().path);
        file.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(file.readAll());
    }
}
BENCHMARK(BM_ReadRawBytes)->Unit(benchmark::kMillisecond);

void BM_ReadTextLines(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(lirra::ReadTextLines(Shared().path));
}
BENCHMARK(BM_ReadTextLines)->Unit(benchmark::kMillisecond);

void BM_WriteRawBytes(benchmark::State& state) {
    // Writes go to their own file, so big.m3u8, which the read benchmarks open, keeps the bytes
    // the constructor wrote.
    const QString target = Shared().dir.path() + QStringLiteral("/raw.m3u8");
    for (auto _ : state) {
        QFile file(target);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(Shared().bytes);
    }
}
BENCHMARK(BM_WriteRawBytes)->Unit(benchmark::kMillisecond);

void BM_WriteTextLines(benchmark::State& state) {
    const QString target = Shared().dir.path() + QStringLiteral("/atomic.m3u8");
    for (auto _ : state) lirra::WriteTextLines(target, Shared().lines);
}
BENCHMARK(BM_WriteTextLines)->Unit(benchmark::kMillisecond);

// A legacy-encoded file of the same size decoded through iconv.
void BM_DecodeGb18030(benchmark::State& state) {
    QByteArray bytes;
    while (bytes.size() < Shared().bytes.size()) bytes.append("\xD6\xD0\xCE\xC4 song title \r\n");
    // 2052 is the Chinese (simplified) language, as in the fuzz target's language table.
    for (auto _ : state) benchmark::DoNotOptimize(lirra::DecodeText(bytes, 2052));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_DecodeGb18030)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
