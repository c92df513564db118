// The lyrics page of the real Qt window, offscreen: a track with a lyric file
// beside it, started on the lyrics page, paints its lines over the window's
// background, and the page paints again only when the model asks for it.
#include <cstdlib>

#include <QEvent>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include "tests/support/window_fixture.h"
#include "ui/qt/main_window_view.h"

using namespace Qt::StringLiterals;

namespace lirra::test {
namespace {

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// Pixels of the band of rows [top, bottom) of `image` that differ clearly
// from the window's background at (1, top).
int InkInBand(const QImage& image, int top, int bottom) {
    const QRgb background = image.pixel(1, top);
    int ink = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - qRed(background)) + std::abs(qGreen(p) - qGreen(background)) +
                    std::abs(qBlue(p) - qBlue(background)) > 90) {
                ++ink;
            }
        }
    }
    return ink;
}

TEST(LyricsView, ATrackWithLyricsStartedOnTheLyricsPagePaintsItsLines) {
    WindowFixture fx;
    const QString song = fx.AddTrack(u"song.mp3"_s, 60);
    fx.folder.writeFile(u"music/song.lrc"_s, "[00:01.00]WWWW MMMM\r\n[00:02.00]HHHH NNNN\r\n[00:03.00]three\r\n");
    fx.WriteSettings({u"auto_play=0"_s, u"sort=0"_s, u"page=2"_s});
    fx.WritePlaylist(u"list.m3u8"_s, {u"#EXTM3U"_s, song});
    TForm1& form = fx.Start();
    qt::MainWindowView view(form);
    view.Start();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    ASSERT_TRUE(form.App.FormActive);
    form.Order.SelectedEntry = 0;
    form.PlaySelected();
    view.Sync();
    ASSERT_TRUE(form.lbLRC.Visible);
    ASSERT_TRUE(form.Lyrics.LrcLoaded);

    QWidget* page = view.WidgetFor(form.lbLRC);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->isVisible());
    PaintCounter counter;
    page->installEventFilter(&counter);

    // The first line becomes current and the page scrolls to it.
    scripted::SetPosition(15);
    fx.Advance(300);
    ASSERT_EQ(form.Lyrics.LrcShownLine, 0);
    // The test served the monitor's steps itself; the event loop would bring
    // the view up to date after each.
    view.Sync();
    QCoreApplication::processEvents();
    EXPECT_GT(counter.paints, 0);

    // The current line sits in the middle of the page.
    const QImage shot = view.grab().toImage();
    const int h = shot.height();
    const int line = form.Layout.LineHeight;
    EXPECT_GT(InkInBand(shot, h / 2 - 2 * line, h / 2 + 2 * line), 50) << "the current line is drawn";

    // At rest, ticks at the same position paint nothing (once the seek bar,
    // which moves once a second, has caught up: the page shows through it).
    fx.Advance(1000);
    view.Sync();
    QCoreApplication::processEvents();
    counter.paints = 0;
    fx.Advance(2000);
    view.Sync();
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);

    // With "Show lrc" off the same band is empty: the ink above was the lyrics.
    form.ListBox1.SetRowChecked(RowShowLrc, false);
    form.lbLRC.Repaint();
    view.Sync();
    QCoreApplication::processEvents();
    EXPECT_GT(counter.paints, 0);
    const QImage empty = view.grab().toImage();
    EXPECT_EQ(InkInBand(empty, h / 2 - 2 * line, h / 2 + 2 * line), 0);
    page->removeEventFilter(&counter);
}

}  // namespace
}  // namespace lirra::test
