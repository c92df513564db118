// The track list and the playlist list: the texts they draw as commands, and
// the pick rule that tells a tap on a row from a drag, on a real window model
// with playlists on disk and the scripted engine.
#include <gtest/gtest.h>
#include <QFile>
#include <QHash>

#include "tests/support/window_fixture.h"
#include "tests/support/window_fixture.h"

namespace lirra::test {
namespace {

constexpr QRgb kText = 0xFFE8E8E8;
constexpr QRgb kFill = 0xFF17181B;
constexpr int kRowHeight = 44;

// Texts measure 8 pixels a character unless `widths` says otherwise.
TListCanvas Canvas(QHash<QString, qreal> widths = {}) {
    TListCanvas canvas;
    canvas.TextColor = kText;
    canvas.FillColor = kFill;
    // The width callback captures the table by value, so the canvas keeps working after the
    // caller's hash is gone. A text missing from the table falls back to 8 pixels per character,
    // so "Song" measures 32.
    canvas.TextWidth = [widths](const QString& text) { return widths.value(text, 8.0 * text.size()); };
    return canvas;
}

// Keeps the draws of one text in painting order, which the halo checks rely on: the eight halo
// copies come first and the text itself ninth.
QList<TTextDraw> DrawsOf(const QList<TTextDraw>& all, const QString& text) {
    QList<TTextDraw> found;
    for (const TTextDraw& d : all)
        if (d.Text == text) found.append(d);
    return found;
}

class ListPaint : public ::testing::Test {
protected:
    // With these column widths and a 360-pixel list, every box below follows: the time column
    // starts at 360 − 40 − 56 = 264 and the number column ends 9 pixels from the right, at 351.
    void SetUp() override {
        form.Layout.NumberWidth = 40;
        form.Layout.TimeWidth = 56;
        form.MList.Bounds.Width = 360;
        form.ListView1.Bounds.Width = 360;
    }
    // Replaces the list's rows with the one item and paints a single row-high area, so the
    // commands returned are those of row 0 only. The canvas is copied, so each call starts with no
    // commands.
    QList<TTextDraw> PaintFirstRow(TListView& list, const TListItem& item, const TListCanvas& base = Canvas()) {
        list.EditItems() = {item};
        TListCanvas canvas = base;
        form.MListPaint(list, canvas, QRectF(0, 0, 360, kRowHeight));
        return canvas.Commands;
    }
    WindowFixture fx;
    // Each test gets a freshly started and activated window model; the fixture is declared first
    // because the form reference is taken from it.
    TForm1& form = fx.StartAndActivate();
};

TEST(ListPaintRules, AlphaScalingAndVisibleRows) {
    EXPECT_EQ(qAlpha(ScaleAlpha(kFill, 0.125)), 31);  // 255 / 8, truncated
    EXPECT_EQ(qAlpha(ScaleAlpha(kText, 0.15)), 38);
    // Factors of 1 and above leave a colour untouched, so the alpha never rises past its own
    // value: 0x80 stays 0x80 even at 2.5.
    EXPECT_EQ(ScaleAlpha(0x80123456, 1.0), 0x80123456u);
    EXPECT_EQ(ScaleAlpha(0x80123456, 2.5), 0x80123456u);
    // Only alpha changes: the red channel of the scaled fill still matches once the colour is
    // rebuilt with the known green and blue.
    EXPECT_EQ(qRgb(qRed(ScaleAlpha(kFill, 0.5)), 0x18, 0x1B), qRgb(0x17, 0x18, 0x1B));

    struct Case {
        int count;
        qreal scrollY, top, bottom;
        int first, last;
    };
    // Each case maps a row count, a scroll offset and a band top and bottom in view pixels to the
    // first and last row meeting the band. Rows sit at index × 44 minus the scroll: with scroll
    // 440, the band 100..101 lies at content y 540..541, inside row 12 (528..572). An empty result
    // is First 0, Last −1, so a loop from First to Last runs no times. In the last case 4,399,000
    // / 44 ≈ 99977.3 and 4,399,464 / 44 ≈ 99987.8.
    const Case cases[] = {
        {100, 0, 0, 464, 0, 10},      // 10.5 rows show
        {100, 440, 0, 464, 10, 20},   // a row ending at the top edge is out
        {100, 440, 100, 101, 12, 12}, // one pixel band
        {5, 0, 0, 464, 0, 4},         // fewer rows than the page
        {0, 0, 0, 464, 0, -1},
        {100, 0, 50, 50, 0, -1},      // empty band
        {100000, 4'399'000, 0, 464, 99977, 99987},
    };
    for (const Case& c : cases) {
        const TRowRange r = RowsMeeting(c.count, kRowHeight, c.scrollY, c.top, c.bottom);
        EXPECT_EQ(r.First, c.first) << c.count << " " << c.scrollY << " " << c.top;
        EXPECT_EQ(r.Last, c.last) << c.count << " " << c.scrollY << " " << c.top;
    }
}

TEST_F(ListPaint, TrackRowTitleNumberAndDurationWithHalos) {
    const auto draws = PaintFirstRow(form.MList, {QStringLiteral("Song"), QString(), QStringLiteral("3:05")});
    // One title draw, then nine draws each for the row number and the duration: eight halo copies
    // and the text.
    ASSERT_EQ(draws.size(), 1 + 9 + 9);
    const TTextDraw title = draws[0];
    // The title is left-aligned in full text colour, with box and clip both running from x 10 to
    // 253, short of the time column at 264.
    EXPECT_EQ(title, (TTextDraw{QStringLiteral("Song"), QRectF(10, 0, 243, 44), QRectF(10, 0, 243, 44), kText, 1.0f,
                                TTextDraw::Left}));

    // Halo: eight copies in the window's fill at 1/8 of its alpha, one pixel
    // off in a fixed order, then the text itself.
    const QRgb halo = ScaleAlpha(kFill, 0.125);
    const QPointF offsets[] = {{1, 1}, {-1, -1}, {1, -1}, {-1, 1}, {0, 1}, {0, -1}, {1, 0}, {-1, 0}};
    struct Column {
        QString text;
        QRectF box;
    };
    // Row 0 is shown as number "1" although the item's middle field is empty, so the number comes
    // from the row's position.
    const Column columns[] = {
        {QStringLiteral("1"), QRectF(317, 0, 34, 44)},     // R - NumberWidth - 3 .. R - 9
        {QStringLiteral("3:05"), QRectF(264, 0, 50, 44)},  // R - NW - TW .. R - NW - 6
    };
    for (const Column& col : columns) {
        const auto copies = DrawsOf(draws, col.text);
        ASSERT_EQ(copies.size(), 9) << col.text.toStdString();
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(copies[i].Box, col.box.translated(offsets[i])) << col.text.toStdString() << " copy " << i;
            EXPECT_EQ(copies[i].Color, halo);
            EXPECT_EQ(copies[i].Align, TTextDraw::Right);
        }
        EXPECT_EQ(copies[8].Box, col.box);
        EXPECT_EQ(copies[8].Color, kText);
    }
}

TEST_F(ListPaint, ATitleAsWideAsItsBoxRunsOnFaintlyUnderTheColumns) {
    // The track list's title box is 243 pixels wide at this size.
    struct Case {
        qreal width;
        bool runsOn;
    };
    // Titles narrower than 243 draw once. At 243 and wider, a second faint copy at alpha 38 (0.15
    // of the text's 255) is drawn, so the text runs on beneath the number and time columns.
    for (const Case c : {Case{242.9, false}, Case{243, true}, Case{600, true}}) {
        const QString t = QStringLiteral("Title");
        // The width table makes "Title" measure exactly c.width, so the threshold is tested apart
        // from the 8-pixel default.
        const auto draws = DrawsOf(PaintFirstRow(form.MList, {t, {}, {}}, Canvas({{t, c.width}})), t);
        ASSERT_EQ(draws.size(), c.runsOn ? 2 : 1) << c.width;
        if (!c.runsOn) continue;
        EXPECT_EQ(draws[1].Box, QRectF(10, 0, 341, 44)) << "drawn from the full box's left";
        EXPECT_EQ(draws[1].Clip, QRectF(251, 0, 100, 44)) << "only under the number and time columns";
        EXPECT_EQ(qAlpha(draws[1].Color), 38);
    }
    // A row without a duration draws no duration; the title has no halo.
    const auto plain = PaintFirstRow(form.MList, {QStringLiteral("x"), {}, {}});
    // One title and nine number draws; with no duration, the time column's nine draws are absent.
    EXPECT_EQ(plain.size(), 1 + 9);
}

TEST_F(ListPaint, EditModeClearsTheCheckBoxAndPlaylistRowsShowTheirCount) {
    form.MList.EditItems() = {TListItem{QStringLiteral("Song"), {}, {}, false}};
    form.MList.SetEditMode(true);
    TListCanvas canvas = Canvas();
    form.MListPaint(form.MList, canvas, QRectF(0, 0, 360, kRowHeight));
    // In edit mode the title starts at 40 rather than 10, which leaves the row's left strip to the
    // check box.
    EXPECT_EQ(canvas.Commands[0].Box.left(), kRowHeight - 4);

    // On the playlist list the third field is the track count, drawn in the number's place, so one
    // row gives the title plus nine count draws.
    const auto draws = PaintFirstRow(form.ListView1, {QStringLiteral("Rock"), {}, QStringLiteral("12")});
    ASSERT_EQ(draws.size(), 1 + 9) << "title and count; playlist rows have no number";
    EXPECT_EQ(draws[0].Box, QRectF(10, 0, 299, 44));  // .. R - 9 - NumberWidth - 2
    EXPECT_EQ(draws[9].Box, QRectF(320, 0, 31, 44));  // R - NumberWidth .. R - 9
    const QString longName(40, u'n');
    // Forty characters measure 320 pixels, wider than the 299-pixel playlist title box, so the
    // run-on copy appears, clipped from 307 to the right margin at 351.
    const auto runOn = DrawsOf(PaintFirstRow(form.ListView1, {longName, {}, {}}), longName);
    ASSERT_EQ(runOn.size(), 2);
    EXPECT_EQ(runOn[1].Clip, QRectF(307, 0, 44, 44));
}

TEST_F(ListPaint, OnlyTheRowsMeetingThePaintedAreaAreDrawn) {
    TListItems rows;
    // A hundred rows titled t0 to t99, so the titles tell which row indexes were painted.
    for (int i = 0; i < 100; ++i) rows.append({QStringLiteral("t%1").arg(i), {}, {}});
    form.MList.EditItems() = rows;
    form.MList.ItemHeight = kRowHeight;
    form.MList.ScrollY = 440;  // ten rows up
    // Collects only left-aligned draws, which are the titles; numbers are right-aligned, and their
    // halos would otherwise crowd the list.
    const auto titlesIn = [&](QRectF area) {
        TListCanvas canvas = Canvas();
        form.MListPaint(form.MList, canvas, area);
        QStringList titles;
        for (const TTextDraw& d : canvas.Commands)
            if (d.Align == TTextDraw::Left) titles.append(d.Text);
        return titles;
    };
    // A 464-high area with 440 pixels scrolled off meets rows 10 through 20, as the RowsMeeting
    // cases predict.
    const QStringList page = titlesIn(QRectF(0, 0, 360, 464));
    ASSERT_EQ(page.size(), 11);
    EXPECT_EQ(page.first(), QStringLiteral("t10"));
    EXPECT_EQ(page.last(), QStringLiteral("t20"));
    EXPECT_EQ(titlesIn(QRectF(0, 100, 360, 1)), QStringList{QStringLiteral("t12")});

    TListRowText look;
    // The list's own text colours come back as zero, so nothing but the painted commands is
    // visible on the rows.
    form.MListUpdateObjects(form.MList, look);
    EXPECT_EQ(look.Color | look.SelectedColor | look.ShadowColor, 0u) << "the list's own texts are invisible";
}

// Presses and releases as the view reports them: the release handler, then
// the row under the release reported as a tap.
class ListPicks : public ::testing::Test {
protected:
    // Clears the scripted engine's record, such as the last opened file, at the start of each
    // test.
    ListPicks() { scripted::Reset(); }

    TForm1& StartWithPlaylists() {
        // With auto_play=0 in the settings, playback in these tests starts from a gesture.
        fx.WriteSettings({QStringLiteral("auto_play=0"), QStringLiteral("sort=1"), QStringLiteral("m3u=a.m3u8")});
        QStringList a = {QStringLiteral("#EXTM3U")};
        // Three one-minute tracks go in a.m3u8 and one in b.m3u8, so the playlist list has two
        // rows and the track list starts with three.
        for (int i = 0; i < 3; ++i) a.append(fx.AddTrack(QStringLiteral("a%1.mp3").arg(i), 60));
        fx.WritePlaylist(QStringLiteral("a.m3u8"), a);
        fx.WritePlaylist(QStringLiteral("b.m3u8"),
                         {QStringLiteral("#EXTM3U"), fx.AddTrack(QStringLiteral("b0.mp3"), 60)});
        return fx.Restart();
    }
    // Reports events in the order the view does: press, release, then the tap on a row. The
    // release decides whether the tap counts.
    static void Gesture(TListView& list, QPointF from, QPointF to, int row) {
        list.MouseDown(TMouseButton::Left, from);
        list.MouseUp(TMouseButton::Left, to);
        list.TapRow(row);
    }

    WindowFixture fx;
};

TEST_F(ListPicks, ATapPlaysATrackAndADragOfTenPixelsPlaysNothing) {
    TForm1& form = StartWithPlaylists();
    ASSERT_EQ(form.MList.Count(), 3);
    // A move of (6, 7.9) stays under ten pixels, so the release keeps the tap and row 1 plays.
    Gesture(form.MList, {30, 60}, {36, 67.9}, 1);  // 9.2 pixels: a tap
    ASSERT_TRUE(form.Playback.Playing);
    EXPECT_EQ(form.Order.CurrentEntry, 1);
    const QString playing = scripted::LastOpened();

    // A move of (6, 8) is exactly 10 pixels, so any distance of 10 and over counts as a drag.
    Gesture(form.MList, {30, 100}, {36, 108}, 2);  // exactly 10 pixels: a drag
    EXPECT_EQ(form.Order.CurrentEntry, 1);
    EXPECT_EQ(scripted::LastOpened(), playing);
    EXPECT_EQ(form.MList.ItemIndex(), 1) << "the previous selection comes back";
    EXPECT_FALSE(form.Gesture.UserPick);

    // Without movement, row 0 plays: the drag before leaves nothing behind that blocks the next
    // tap.
    Gesture(form.MList, {30, 100}, {30, 100}, 0);
    EXPECT_EQ(form.Order.CurrentEntry, 0);
}

TEST_F(ListPicks, PressesKnowTheLowerHalfOfTheWindow) {
    TForm1& form = StartWithPlaylists();
    // The lists start 48 pixels down a window 560 high: y + 48 > 280.
    for (TListView* list : {&form.MList, &form.ListView1}) {
        // With the lists 48 pixels below the top of a 560-high window, 232 + 48 = 280 is not past
        // the middle, while 232.5 + 48 = 280.5 is.
        list->MouseDown(TMouseButton::Left, {10, 232});
        EXPECT_FALSE(form.Gesture.DownInLowerHalf) << list->Name.toStdString();
        list->MouseDown(TMouseButton::Left, {10, 232.5});
        EXPECT_TRUE(form.Gesture.DownInLowerHalf) << list->Name.toStdString();
    }
}

TEST_F(ListPicks, PlaylistPicksLoadTapsOnTheLoadedOneOnlySwitchPages) {
    TForm1& form = StartWithPlaylists();
    form.ShowPlaylistPage();
    const int loaded = form.Lists.SelectedPlaylist;
    // Only two playlists exist, so 1 − loaded is the index of the other one.
    const int other = 1 - loaded;
    const QString loadedFile = form.Lists.PlaylistFile;

    // A 40-pixel drag onto the other playlist loads nothing and leaves the playlist page shown.
    Gesture(form.ListView1, {20, 20}, {20, 60}, other);  // a drag
    EXPECT_EQ(form.ListView1.ItemIndex(), loaded) << "the previous selection comes back";
    EXPECT_EQ(form.Lists.PlaylistFile, loadedFile);
    EXPECT_TRUE(form.ListView1.Visible);

    // The loaded playlist: the track page, without saving or reloading.
    QFile file(loadedFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    // Marks the playlist as changed and renames row 0 only in memory; a reload would show in the
    // row text and a save would show in the file.
    form.Lists.PlaylistDirty = true;
    form.MList.EditItems()[0].Text = QStringLiteral("renamed in the list");
    Gesture(form.ListView1, {20, 20}, {22, 21}, loaded);
    EXPECT_FALSE(form.ListView1.Visible);
    EXPECT_TRUE(form.MList.Visible);
    EXPECT_EQ(form.MList.Items().at(0).Text, QStringLiteral("renamed in the list")) << "not reloaded";
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before) << "not saved";
    file.close();
    // Cleared so that the changed state set above does not carry into the next pick.
    form.Lists.PlaylistDirty = false;

    form.ShowPlaylistPage();
    // A tap on the other playlist loads it and moves to the track page.
    Gesture(form.ListView1, {20, 20}, {20, 20}, other);
    EXPECT_EQ(form.Lists.SelectedPlaylist, other);
    EXPECT_NE(form.Lists.PlaylistFile, loadedFile);
    EXPECT_TRUE(form.MList.Visible);
}

}  // namespace
}  // namespace lirra::test
