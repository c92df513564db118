// Painting one full page of the track list with 100,000 rows against the same
// page with 20 rows: the real Qt list view and its row painting, offscreen,
// and the window model's paint handler alone. Only the visible rows are
// drawn, so the ratios stay near 1. Prints medians and the ratios.
//
// Usage: lirra_list_paint_bench [paints]   (default 200)
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QPixmap>
#include <QScrollBar>

#include "tests/support/window_fixture.h"
#include "ui/qt/main_window_view.h"

namespace {

using namespace Qt::StringLiterals;

lirra::TListItems Rows(int count) {
    lirra::TListItems items;
    items.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Every third title is too wide and runs on under the columns.
        const QString title = i % 3 == 0 ? u"A rather long title that does not fit its box, part %1"_s.arg(i)
                                         : u"Song %1"_s.arg(i);
        items.append({title, u"/music/album/"_s + title + u".flac"_s, u"3:25"_s, false});
    }
    return items;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Result {
    double viewUs;
    double modelUs;
};

Result Measure(lirra::TForm1& form, lirra::qt::MainWindowView& view, int rows, int paints) {
    form.MList.EditItems() = Rows(rows);
    view.Sync();
    auto* list = qobject_cast<QListView*>(view.WidgetFor(form.MList));
    // The middle of the list: a page deep inside the rows.
    list->doItemsLayout();
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum() / 2);
    QApplication::processEvents();
    QWidget* viewport = list->viewport();
    std::vector<double> viewUs, modelUs;
    for (int i = 0; i < paints; ++i) {
        QElapsedTimer timer;
        timer.start();
        const QPixmap page = viewport->grab();
        viewUs.push_back(timer.nsecsElapsed() / 1e3);
        if (page.isNull()) std::abort();
        if (i == 0 && qEnvironmentVariableIsSet("LIRRA_BENCH_SAVE")) page.save(u"/tmp/page_%1.png"_s.arg(rows));

        lirra::TListCanvas canvas;
        canvas.TextWidth = [](const QString& text) { return 7.5 * text.size(); };
        timer.restart();
        form.MListPaint(form.MList, canvas, QRectF(0, 0, form.MList.Bounds.Width, form.MList.Bounds.Height));
        modelUs.push_back(timer.nsecsElapsed() / 1e3);
        if (canvas.Commands.isEmpty()) std::abort();
    }
    return {Median(viewUs), Median(modelUs)};
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int paints = argc > 1 ? std::max(5, QString::fromLocal8Bit(argv[1]).toInt()) : 200;

    lirra::test::WindowFixture window;
    lirra::TForm1& form = window.StartAndActivate();
    form.ShowTrackPage(lirra::TrackPageFrom::Playlists);
    form.MList.Visible = true;
    lirra::qt::MainWindowView view(form);
    view.Sync();
    view.show();

    Measure(form, view, 20, 5);  // warm-up: fonts, style, caches
    const Result small = Measure(form, view, 20, paints);
    const Result large = Measure(form, view, 100000, paints);
    std::printf("page paint, real list view:   20 rows %.1f us, 100000 rows %.1f us, ratio %.3f\n", small.viewUs,
                large.viewUs, large.viewUs / small.viewUs);
    std::printf("page paint, paint handler:    20 rows %.1f us, 100000 rows %.1f us, ratio %.3f\n", small.modelUs,
                large.modelUs, large.modelUs / small.modelUs);
    return 0;
}
