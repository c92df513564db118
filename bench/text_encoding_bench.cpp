// UTF-8 encoding of 100,000 playlist lines (ASCII paths and titles, some with
// accented, CJK or astral-plane characters) through AppendUtf8, against
// QString::toUtf8() of the same lines and against Qt's encoder writing into
// the same buffer, in the same run; and the read-ahead, over the same lines
// scattered over the heap, against none. Prints the ratios at the end.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <QStringList>

#include "platform/text_encoding.h"

namespace {

constexpr int kLines = 100000;
constexpr int kReadAheadLines = 8;  // as far ahead as the playlist save reads

QString Line(int i, std::mt19937& random) {
    const int artist = i / 100;
    const int track = i % 100;
    // About one name in five has a character beyond ASCII.
    const unsigned kind = random() % 40;
    const QString name = kind < 3   ? QStringLiteral("Café del Mar - Été à Saint-Tropez")
                         : kind < 5 ? QStringLiteral("Björk - Jóga (Live in Reykjavík)")
                         : kind < 7 ? QStringLiteral("周杰伦 - 七里香")
                         : kind < 8 ? QStringLiteral("久石譲 - 人生のメリーゴーランド")
                         : kind < 9
                             ? QStringLiteral("Symphony \U0001D11E No. 9 \U0001F3B5")
                             : QStringLiteral("Artist %1 - Song number %2").arg(artist).arg(track);
    if (i % 2 == 0) return QStringLiteral("#EXTINF:%1,").arg(180 + track) + name;
    return QStringLiteral("/home/user/Music/Artist %1/Album %2/%3 ")
               .arg(artist)
               .arg(artist % 7)
               .arg(track, 2, 10, QChar(u'0')) +
           name + QStringLiteral(".flac");
}

// The lines in order; `scattered` holds them again, allocated in a shuffled
// order between other allocations (a row's other texts), so that walking them
// jumps over more memory than the processor's caches hold, as a list that was
// loaded, sorted and edited does.
struct Lines {
    QStringList inOrder;
    QStringList scattered;
    std::vector<QString> padding;
    qsizetype units = 0;

    Lines() {
        std::mt19937 random(7);
        inOrder.reserve(kLines);
        for (int i = 0; i < kLines; ++i) inOrder.append(Line(i, random));
        for (const QString& line : inOrder) units += line.size();
        std::vector<int> order(kLines);
        for (int i = 0; i < kLines; ++i) order[i] = i;
        std::shuffle(order.begin(), order.end(), random);
        std::vector<QString> copies(kLines);
        for (const int i : order) {
            copies[i] =
                QString(inOrder.at(i).constData(), inOrder.at(i).size());  // a copy of its own
            padding.emplace_back(static_cast<qsizetype>(100 + random() % 200), QChar(u'x'));
        }
        scattered = QStringList(copies.begin(), copies.end());
    }
};

const Lines& Shared() {
    static const Lines lines;
    return lines;
}

QByteArray Buffer() {
    return QByteArray(lirra::MaxUtf8Bytes(Shared().units), Qt::Uninitialized);
}

qsizetype EncodeThroughUnit(const QStringList& lines, char* out, bool readAhead) {
    char* end = out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (readAhead && i + kReadAheadLines < lines.size())
            lirra::ReadAhead(lines.at(i + kReadAheadLines));
        end = lirra::AppendUtf8(lines.at(i), end);
    }
    return end - out;
}

qsizetype EncodeThroughToUtf8(const QStringList& lines, char* out) {
    char* end = out;
    for (const QString& line : lines) {
        const QByteArray bytes = line.toUtf8();
        std::memcpy(end, bytes.constData(), bytes.size());
        end += bytes.size();
    }
    return end - out;
}

qsizetype EncodeThroughEncoder(const QStringList& lines, char* out) {
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    char* end = out;
    for (const QString& line : lines) end = encoder.appendToBuffer(end, line);
    return end - out;
}

void Count(benchmark::State& state, qsizetype bytes) {
    state.SetItemsProcessed(state.iterations() * kLines);
    state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_AppendUtf8(benchmark::State& state) {
    QByteArray buffer = Buffer();
    qsizetype size = 0;
    for (auto _ : state) {
        size = EncodeThroughUnit(Shared().inOrder, buffer.data(), false);
        benchmark::DoNotOptimize(buffer.data());
    }
    Count(state, size);
}
BENCHMARK(BM_AppendUtf8)->Unit(benchmark::kMillisecond);

void BM_ToUtf8(benchmark::State& state) {
    QByteArray buffer = Buffer();
    qsizetype size = 0;
    for (auto _ : state) {
        size = EncodeThroughToUtf8(Shared().inOrder, buffer.data());
        benchmark::DoNotOptimize(buffer.data());
    }
    Count(state, size);
}
BENCHMARK(BM_ToUtf8)->Unit(benchmark::kMillisecond);

void BM_QStringEncoder(benchmark::State& state) {
    QByteArray buffer = Buffer();
    qsizetype size = 0;
    for (auto _ : state) {
        size = EncodeThroughEncoder(Shared().inOrder, buffer.data());
        benchmark::DoNotOptimize(buffer.data());
    }
    Count(state, size);
}
BENCHMARK(BM_QStringEncoder)->Unit(benchmark::kMillisecond);

void BM_ScatteredReadAhead(benchmark::State& state) {
    QByteArray buffer = Buffer();
    qsizetype size = 0;
    for (auto _ : state) {
        size = EncodeThroughUnit(Shared().scattered, buffer.data(), true);
        benchmark::DoNotOptimize(buffer.data());
    }
    Count(state, size);
}
BENCHMARK(BM_ScatteredReadAhead)->Unit(benchmark::kMillisecond);

void BM_ScatteredNoReadAhead(benchmark::State& state) {
    QByteArray buffer = Buffer();
    qsizetype size = 0;
    for (auto _ : state) {
        size = EncodeThroughUnit(Shared().scattered, buffer.data(), false);
        benchmark::DoNotOptimize(buffer.data());
    }
    Count(state, size);
}
BENCHMARK(BM_ScatteredNoReadAhead)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's CPU time (the median where runs are repeated) to
// print the ratios after the table: on a machine that other work shares, the
// CPU time moves less than the wall time, and waits for memory count in it.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Iteration || median)
                times_[run.run_name.function_name] = run.GetAdjustedCPUTime();
        }
    }
    void PrintRatio(const char* what, const std::string& a, const std::string& b) const {
        const auto ta = times_.find(a), tb = times_.find(b);
        if (ta == times_.end() || tb == times_.end() || tb->second <= 0) return;
        std::printf("%s: %.2f ms against %.2f ms of CPU time, ratio %.2f\n", what, ta->second,
                    tb->second, ta->second / tb->second);
    }

private:
    std::map<std::string, double> times_;
};

// The three ways must give the same bytes, or the comparison means nothing.
bool SameBytes() {
    QByteArray unit = Buffer(), toUtf8 = Buffer(), encoder = Buffer();
    const qsizetype size = EncodeThroughUnit(Shared().inOrder, unit.data(), false);
    return size == EncodeThroughToUtf8(Shared().inOrder, toUtf8.data()) &&
           size == EncodeThroughEncoder(Shared().inOrder, encoder.data()) &&
           std::memcmp(unit.constData(), toUtf8.constData(), size) == 0 &&
           std::memcmp(unit.constData(), encoder.constData(), size) == 0 &&
           size == EncodeThroughUnit(Shared().scattered, unit.data(), true);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!SameBytes()) {
        std::fprintf(stderr, "the encodings differ\n");
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("%d lines, %lld UTF-16 units\n", kLines, static_cast<long long>(Shared().units));
    reporter.PrintRatio("AppendUtf8 against toUtf8()", "BM_AppendUtf8", "BM_ToUtf8");
    reporter.PrintRatio("AppendUtf8 against Qt's encoder into the same buffer", "BM_AppendUtf8",
                        "BM_QStringEncoder");
    reporter.PrintRatio("scattered lines, read ahead against not", "BM_ScatteredReadAhead",
                        "BM_ScatteredNoReadAhead");
    benchmark::Shutdown();
    return 0;
}
