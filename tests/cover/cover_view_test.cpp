// The cover on the real Qt window, offscreen: the lyrics page of a track with
// an embedded picture paints the picture's centre behind its lines.
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <taglib/id3v2tag.h>
#include <taglib/wavfile.h>

#include "tests/cover/embedded_cover.h"
#include "tests/support/window_fixture.h"
#include "ui/qt/main_window_view.h"

using namespace Qt::StringLiterals;

namespace lirra::test {
namespace {

// Red, green and blue bands from left to right; the window's crop of it
// holds only green.
QByteArray ThreeBands() {
    QImage image(2000, 1000, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, 600, 1000, Qt::red);
    p.fillRect(600, 0, 800, 1000, Qt::green);
    p.fillRect(1400, 0, 600, 1000, Qt::blue);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

bool Green(QRgb p) {
    return qGreen(p) > 200 && qRed(p) < 60 && qBlue(p) < 60;
}

TEST(CoverView, TheLyricsPagePaintsItsLinesOverTheCentreOfTheCover) {
    WindowFixture fx;
    const QString song = fx.AddTrack(u"song.wav"_s, 60);
    fx.folder.writeFile(u"music/song.wav"_s, MakeWav(0.2));
    {
        TagLib::RIFF::WAV::File file(QFile::encodeName(song).constData());
        EmbedFrontCover(file.ID3v2Tag(), ThreeBands());
        ASSERT_TRUE(file.save());
    }
    fx.folder.writeFile(u"music/song.lrc"_s, "[00:01.00]WWWW MMMM\r\n[00:02.00]HHHH NNNN\r\n");
    fx.WriteSettings({u"auto_play=0"_s, u"sort=0"_s, u"page=2"_s});
    fx.WritePlaylist(u"list.m3u8"_s, {u"#EXTM3U"_s, song});
    TForm1& form = fx.Start();
    qt::MainWindowView view(form);
    view.Start();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    form.Order.SelectedEntry = 0;
    form.PlaySelected();
    scripted::SetPosition(15);
    fx.Advance(300);
    view.Sync();
    QCoreApplication::processEvents();
    ASSERT_TRUE(form.lbLRC.Visible);
    ASSERT_FALSE(form.Cover.CoverBitmap.isNull());

    const QImage shot = view.grab().toImage();
    const qreal ratio = shot.devicePixelRatio();
    const auto at = [&](int x, int y) {
        return shot.pixel(static_cast<int>(x * ratio), static_cast<int>(y * ratio));
    };
    // The corners and edges show the picture's middle band, never its sides.
    for (const QPoint p :
         {QPoint(2, 60), QPoint(357, 60), QPoint(2, 420), QPoint(357, 420), QPoint(180, 70)})
        EXPECT_TRUE(Green(at(p.x(), p.y())))
            << p.x() << "," << p.y() << " " << std::hex << at(p.x(), p.y());
    int red = 0, blue = 0, light = 0, dark = 0;
    const int mid = shot.height() / 2;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb p = shot.pixel(x, y);
            if (qRed(p) > 200 && qGreen(p) < 60) ++red;
            if (qBlue(p) > 200 && qGreen(p) < 60) ++blue;
            if (std::abs(y - mid) > 3 * form.Layout.LineHeight) continue;
            if (qRed(p) > 180 && qGreen(p) > 180 && qBlue(p) > 180) ++light;
            // White text over green keeps the green full; only the dark
            // outline takes some away.
            if (qGreen(p) < 200 && qRed(p) < 100) ++dark;
        }
    }
    EXPECT_EQ(red + blue, 0) << "the sides are cropped";
    EXPECT_GT(light, 30) << "the current line is drawn over the picture";
    EXPECT_GT(dark, 30) << "with its outline";
}

}  // namespace
}  // namespace lirra::test
