// Sorting a track list of 100,000 entries (MListSort, with the selection, the
// playing row and the queue followed) against sorting the same texts by
// collation keys computed once each. Prints medians and the ratio.
//
// Usage: lirra_sort_bench [runs]   (default 5)
#include <algorithm>
#include <cstdio>
#include <numeric>
#include <random>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "platform/text_compare.h"
#include "bench/run_stats.h"
#include "tests/support/window_fixture.h"

namespace {

using namespace Qt::StringLiterals;
using lirra::bench::Median;

constexpr int kEntries = 100000;

// Builds the 100,000 rows from a fixed seed, so every run and every build sorts the same texts:
// two of ten words, accented ones among them, and a number below 100000, so many texts share their
// words and differ only in the number.
lirra::TListItems ShuffledItems() {
    static const QStringList words{u"Blue"_s, u"river"_s, u"Ängel"_s, u"night"_s, u"Zebra"_s, u"echo"_s,
                                   u"Morning"_s, u"ocean"_s, u"Été"_s, u"light"_s};
    std::mt19937 rng(7);
    lirra::TListItems items;
    items.reserve(kEntries);
    for (int i = 0; i < kEntries; ++i) {
        const QString text = words[rng() % words.size()] + u' ' + words[rng() % words.size()] + u' ' +
                             QString::number(rng() % 100000);
        items.append({text, u"/home/user/Music/Album/"_s + text + u".flac"_s, u"3:25"_s, false});
    }
    return items;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = lirra::bench::RunsFromArguments(argc, argv, 5);
    const lirra::TListItems items = ShuffledItems();

    lirra::test::WindowFixture window;
    lirra::TForm1& form = window.StartAndActivate();
    form.ListBox1.SetRowChecked(lirra::RowRandom, false);
    form.ListBox1.SetRowChecked(lirra::RowSort, true);

    std::vector<double> referenceMs, sortMs;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        {
            // The reference's time includes building the sorter and computing one key per text;
            // the index travels with each key, and the keys are compared as plain bytes.
            const lirra::TextSorter sorter;
            std::vector<std::pair<QByteArray, int>> keyed;
            keyed.reserve(items.size());
            for (int i = 0; i < items.size(); ++i) keyed.emplace_back(sorter.SortKey(items[i].Text), i);
            std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            if (keyed.empty()) return 1;
        }
        referenceMs.push_back(timer.nsecsElapsed() / 1e6);

        // Each run hands MListSort the same shuffled rows again, with state for it to follow: the
        // selection at row 50,000, the playing row and current entry at 33,333, and a queue of
        // every row, 0 to 99,999, at position 0.
        form.MList.EditItems() = items;
        form.Order.SelectedEntry = kEntries / 2;
        form.Playback.NowPlaying.Item = kEntries / 3;
        form.Playback.NowPlaying.Text = items[kEntries / 3].Text;
        form.Order.CurrentEntry = kEntries / 3;
        form.Order.TrackQueue.resize(kEntries);
        std::iota(form.Order.TrackQueue.begin(), form.Order.TrackQueue.end(), 0);
        form.Order.TrackQueuePos = 0;
        // Restarted here so the reset above is not counted in the sort's time.
        timer.restart();
        form.MListSort();
        sortMs.push_back(timer.nsecsElapsed() / 1e6);
    }
    // Median takes the middle of the sorted times, or the upper middle for an even count: with 5
    // runs, the third fastest.
    const double reference = Median(referenceMs);
    std::printf("sort texts by precomputed keys: %8.1f ms\n", reference);
    std::printf("MListSort of %d entries:    %8.1f ms  ratio %.2f (goal <= 1.5)\n", kEntries, Median(sortMs),
                Median(sortMs) / reference);
    return 0;
}
