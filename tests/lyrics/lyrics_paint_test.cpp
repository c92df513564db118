#include "lyrics/lyrics_paint.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace lirra {
namespace {

constexpr QRgb kText = 0xFF102030;
constexpr QRgb kFill = 0xFFF0F0F0;

// A window of w x h with the font measurements a font of text height `th`
// gives (line height th * 1.25 rounded, pad half the difference), playing,
// active, the time button at its place in the top-left corner.
TLyricsPageInput Page(qreal w, qreal h, int th, int lh, int lp) {
    TLyricsPageInput in;
    in.Width = w;
    in.Height = h;
    in.TextHeight = th;
    in.LineHeight = lh;
    in.LinePad = lp;
    in.FormActive = true;
    in.Playing = true;
    in.ShowLrc = true;
    in.TimeButton = QRectF(0, 0, 48, 48);
    in.TextColor = kText;
    in.OutlineColor = kFill;
    in.FontSize = 9;
    in.SeekMaximum = 2050.7;  // 3:25
    return in;
}

TLyricsPageInput Small() { return Page(360, 560, 16, 20, 2); }
TLyricsPageInput Large() { return Page(1920, 1080, 24, 30, 3); }

QStringList Lines(int count) {
    QStringList lines;
    for (int i = 0; i < count; ++i) lines.append(u"line %1"_s.arg(i));
    return lines;
}

void ExpectBox(const QRectF& box, qreal left, qreal top, qreal right, qreal bottom) {
    EXPECT_NEAR(box.left(), left, 1e-9);
    EXPECT_NEAR(box.top(), top, 1e-9);
    EXPECT_NEAR(box.right(), right, 1e-9);
    EXPECT_NEAR(box.bottom(), bottom, 1e-9);
}

const TLyricsText* Find(const QList<TLyricsText>& commands, const QString& text) {
    for (const TLyricsText& c : commands) {
        if (c.Text == text) return &c;
    }
    return nullptr;
}

QStringList Texts(const QList<TLyricsText>& commands) {
    QStringList texts;
    for (const TLyricsText& c : commands) texts.append(c.Text);
    return texts;
}

// The lyric lines drawn, in order, without the duration at the end.
QStringList LyricTexts(const QList<TLyricsText>& commands) {
    QStringList texts = Texts(commands);
    if (!texts.isEmpty()) texts.removeLast();
    return texts;
}

// --- The lyrics view ---------------------------------------------------------

// The current line's top is (H - LineHeight) / 2 + LinePad; lines are two line
// heights apart; the current line is enlarged by TextHeight and then by
// 1.3 / 1.2 about its middle, drawn at 1.3 times the font with word wrap.
TEST(LyricsPaint, PlacesTheCurrentLineInTheMiddleEnlarged) {
    struct Case {
        const char* name;
        TLyricsPageInput in;
        int line;
        qreal currentTop, grow;  // grow = TextHeight * (1.3 / 1.2 - 1)
        qreal neighbourOpacity;
    };
    const Case cases[] = {
        // 360 x 560, 16/20/2: top = (560 - 20) / 2 + 2 = 272, grow = 16 / 12;
        // a neighbour 40 away has its middle 40 from 280: 2 * 240 / 560.
        {"small", Small(), 5, 272, 16.0 / 12, 480.0 / 560},
        // 1920 x 1080, 24/30/3: top = 525 + 3 = 528, grow = 2; neighbours
        // 60 away: 2 * 480 / 1080.
        {"large", Large(), 10, 528, 2, 960.0 / 1080},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLyricsPageInput in = c.in;
        in.LrcTexts = Lines(300);
        in.LrcLine = c.line;
        const QList<TLyricsText> out = PaintLyricsPage(in);
        const qreal w = in.Width;
        const qreal th = in.TextHeight;
        const qreal pitch = 2 * in.LineHeight;

        const TLyricsText* current = Find(out, u"line %1"_s.arg(c.line));
        ASSERT_NE(current, nullptr);
        ExpectBox(current->Box, 3, c.currentTop - c.grow, w - 3, c.currentTop + 2 * th + c.grow);
        EXPECT_DOUBLE_EQ(current->FontScale, 1.3);
        EXPECT_DOUBLE_EQ(current->FontSize, 9 * 1.3);
        EXPECT_TRUE(current->WordWrap);
        EXPECT_EQ(current->VAlign, TLyricsVAlign::Top);
        EXPECT_DOUBLE_EQ(current->Opacity, 1.0);
        EXPECT_EQ(current->Color, kText);

        for (int step : {-1, 1}) {
            const TLyricsText* near = Find(out, u"line %1"_s.arg(c.line + step));
            ASSERT_NE(near, nullptr);
            const qreal top = c.currentTop + step * pitch;
            ExpectBox(near->Box, 3, top, w - 3, top + th);
            EXPECT_DOUBLE_EQ(near->FontScale, 1.2);
            EXPECT_DOUBLE_EQ(near->FontSize, 9 * 1.2);
            EXPECT_FALSE(near->WordWrap);
            EXPECT_EQ(near->VAlign, TLyricsVAlign::Top);
            EXPECT_NEAR(near->Opacity, c.neighbourOpacity, 1e-12);
        }
    }
}

// Only lines that reach into the page are drawn; the opacity falls linearly
// from 1 in the middle to 0 where a line's middle meets the top or bottom.
TEST(LyricsPaint, DrawsOnlyTheLinesOnThePageFadingToTheEdges) {
    struct Case {
        const char* name;
        TLyricsPageInput in;
        int line, scroll;
        int first, last;  // lines drawn
        qreal firstTop;
    };
    const Case cases[] = {
        // Small, line 5: tops at 40 i + 72; line 12 at 552 has its middle on
        // the bottom edge, line 13 at 592 lies below the page.
        {"small, line 5", Small(), 5, 0, 0, 12, 72},
        // Line 7: tops at 40 i - 8: line 0's middle on the top edge, line 14
        // at 552 on the bottom, line 15 at 592 off.
        {"small, line 7", Small(), 7, 0, 0, 14, -8},
        // Scrolled 8 up: line 0's top at -16, its bottom just on the page.
        {"small, bottom on the edge", Small(), 7, -8, 0, 14, -16},
        // One pixel further: line 0 leaves the page.
        {"small, bottom off the edge", Small(), 7, -9, 1, 14, 23},
        // Large, line 10: tops at 60 i - 72; line 0 (-72) is off, line 1's
        // middle at 0, line 19's at 1080, line 20 at 1128 off.
        {"large, line 10", Large(), 10, 0, 1, 19, -12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLyricsPageInput in = c.in;
        in.LrcTexts = Lines(300);
        in.LrcLine = c.line;
        in.LrcScroll = c.scroll;
        const QList<TLyricsText> out = PaintLyricsPage(in);
        QStringList expected;
        for (int i = c.first; i <= c.last; ++i) expected.append(u"line %1"_s.arg(i));
        EXPECT_EQ(LyricTexts(out), expected);
        ASSERT_GE(out.size(), 2);
        EXPECT_DOUBLE_EQ(out.front().Box.top(), c.firstTop);

        const qreal h = in.Height;
        const qreal th = in.TextHeight;
        for (qsizetype i = 0; i + 1 < out.size(); ++i) {
            const TLyricsText& t = out[i];
            if (t.FontScale != 1.2) continue;  // the enlarged line's box is not its place
            const qreal middle = t.Box.top() + th / 2;
            EXPECT_NEAR(t.Opacity, std::max(0.0, 1 - std::abs(2 * middle - h) / h), 1e-12) << t.Text.toStdString();
        }
    }
    // The exact edges of the small page, line 7: both ends at 0.
    TLyricsPageInput in = Small();
    in.LrcTexts = Lines(300);
    in.LrcLine = 7;
    const QList<TLyricsText> out = PaintLyricsPage(in);
    EXPECT_EQ(Find(out, u"line 0"_s)->Opacity, 0.0);
    EXPECT_EQ(Find(out, u"line 14"_s)->Opacity, 0.0);
    EXPECT_EQ(Find(out, u"line 7"_s)->Opacity, 1.0);
}

// While the view scrolls, a line is the enlarged one while its top lies
// strictly between (H - LineHeight) / 2 - 2 and (H + 2 LineHeight) / 2 - 2:
// 268 and 298 on the small page, where the current line rests at 272.
TEST(LyricsPaint, EnlargesOnlyALineInsideTheMiddleBand) {
    struct Case {
        int scroll;
        const char* enlarged;  // nullptr: none
    };
    const Case cases[] = {
        {0, "line 5"}, {-3, "line 5"}, {-4, nullptr}, {25, "line 5"}, {26, nullptr},
        // The next line comes in from below: at 312 - 14 = 298 it is not yet enlarged.
        {-14, nullptr}, {-20, "line 6"}, {-39, "line 6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scroll);
        TLyricsPageInput in = Small();
        in.LrcTexts = Lines(20);
        in.LrcLine = 5;
        in.LrcScroll = c.scroll;
        QStringList enlarged;
        for (const TLyricsText& t : PaintLyricsPage(in)) {
            if (t.FontScale == 1.3) enlarged.append(t.Text);
        }
        EXPECT_EQ(enlarged, c.enlarged ? QStringList{QString::fromUtf8(c.enlarged)} : QStringList{});
    }
}

// Over a cover picture every text gets eight copies in the fill colour, one
// pixel around, at an eighth of its opacity; without one, none.
TEST(LyricsPaint, OutlinesTextsOnlyOverACover) {
    const QList<QPointF> offsets = {{1, 1}, {-1, -1}, {1, -1}, {-1, 1}, {0, 1}, {0, -1}, {1, 0}, {-1, 0}};
    for (bool cover : {false, true}) {
        SCOPED_TRACE(cover);
        for (bool info : {false, true}) {
            TLyricsPageInput in = Large();
            in.LrcTexts = Lines(300);
            in.LrcLine = 10;
            in.ShowInfo = info;
            in.PlayingRow = TLyricsPlayingRow{0, u"/m/a.flac"_s};
            in.TrackTitle = u"Title"_s;
            in.HasCover = cover;
            const QList<TLyricsText> out = PaintLyricsPage(in);
            ASSERT_FALSE(out.isEmpty());
            for (const TLyricsText& t : out) {
                if (!cover) {
                    EXPECT_TRUE(t.OutlineOffsets.isEmpty()) << t.Text.toStdString();
                    continue;
                }
                EXPECT_EQ(t.OutlineOffsets, offsets);
                EXPECT_EQ(t.OutlineColor, kFill);
                EXPECT_DOUBLE_EQ(t.OutlineOpacity, t.Opacity * 0.125) << t.Text.toStdString();
            }
        }
    }
}

// --- The information view ----------------------------------------------------

TLyricsPageInput InfoPage(TLyricsPageInput in) {
    in.ShowInfo = true;
    in.LrcTexts = Lines(10);  // the information view wins over the lyrics
    in.LrcLine = 3;
    in.PlayingRow = TLyricsPlayingRow{4, u"/music/a.flac|100|200"_s};
    in.TrackArtist = u"Artist"_s;
    in.TrackTitle = u"Title"_s;
    return in;
}

// Title (faint across the width, then between the corner buttons), album and
// format lines, then the duration; tops from LinePad + LineHeight / 2 and
// steps of LineHeight * 1.5, each rounded with halves to even.
TEST(LyricsPaint, LaysOutTheInformationView) {
    struct Case {
        const char* name;
        TLyricsPageInput in;
        bool album;
        qreal titleTop, albumTop, formatTop;
    };
    const Case cases[] = {
        {"small", Small(), true, 12, 42, 72},                      // 2 + 10, + 30, + 30
        {"small, no album", Small(), false, 12, 0, 42},            // the format line moves up
        {"large", Large(), true, 18, 63, 108},                     // 3 + 15, + 45, + 45
        {"21 high", Page(360, 560, 17, 21, 2), true, 12, 44, 76},  // 2 + 10 (10.5), + 32 (31.5)
        {"29 high", Page(360, 560, 23, 29, 3), true, 17, 61, 105},  // 3 + 14 (14.5), + 44 (43.5)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLyricsPageInput in = InfoPage(c.in);
        in.HasCover = true;
        if (c.album) in.TrackAlbum = u"Album"_s;
        const QList<TLyricsText> out = PaintLyricsPage(in);
        const qreal w = in.Width;
        const qreal th = in.TextHeight;
        QStringList texts = {u"5 Artist - Title"_s, u"5 Artist - Title"_s, u"Album"_s, u"flac"_s, u"3:25"_s};
        if (!c.album) texts.removeAt(2);
        ASSERT_EQ(Texts(out), texts);

        ExpectBox(out[0].Box, 3, c.titleTop, w - 3, c.titleTop + th);
        EXPECT_DOUBLE_EQ(out[0].Opacity, 0.15);
        EXPECT_DOUBLE_EQ(out[0].OutlineOpacity, 0.15 * 0.125);
        ExpectBox(out[1].Box, 48, c.titleTop, w - 48, c.titleTop + th);
        EXPECT_DOUBLE_EQ(out[1].Opacity, 1.0);
        if (c.album) ExpectBox(out[2].Box, 3, c.albumTop, w - 3, c.albumTop + th);
        ExpectBox(out[out.size() - 2].Box, 3, c.formatTop, w - 3, c.formatTop + th);
        // The duration shares the title's row, inside the time button.
        ExpectBox(out.back().Box, 1, c.titleTop, 47, c.titleTop + th);
        for (const TLyricsText& t : out) {
            EXPECT_EQ(t.VAlign, TLyricsVAlign::Center);
            EXPECT_DOUBLE_EQ(t.FontScale, 1.2);
            EXPECT_FALSE(t.WordWrap);
        }
    }
}

TEST(LyricsPaint, ComposesTheInformationTexts) {
    struct Case {
        const char* name;
        QString artist, album, year, track, genre;
        QString entry, bitRate, freq;
        QStringList texts;  // title, album (when any), format
    };
    const Case cases[] = {
        {"all", u"Artist"_s, u"Best"_s, u"1999"_s, u"3"_s, u"Rock"_s, u"/m/a.flac|100|200"_s, u"1411"_s,
         u"44100"_s, {u"5 Artist - Title"_s, u"Best (1999) 3 Rock"_s, u"44100 1411 flac"_s}},
        {"unknown artist", u"_"_s, u"Best"_s, {}, u"3"_s, {}, u"/m/a.flac|100|200"_s, {}, {},
         {u"5 Title"_s, u"Best 3"_s, u"flac"_s}},
        {"no artist", {}, u"Best"_s, u"1999"_s, {}, {}, u"/m/b.mp3"_s, u"320"_s, {},
         {u"5 Title"_s, u"Best (1999)"_s, u"320 mp3"_s}},
        {"no album", u"Artist"_s, {}, u"1999"_s, u"3"_s, u"Rock"_s, u"/m/c.ogg"_s, {}, u"48000"_s,
         {u"5 Artist - Title"_s, u"48000 ogg"_s}},
        {"genre only", u"Artist"_s, u"Best"_s, {}, {}, u"Rock"_s, u"/m/d.opus"_s, {}, {},
         {u"5 Artist - Title"_s, u"Best Rock"_s, u"opus"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLyricsPageInput in = InfoPage(Small());
        in.TrackArtist = c.artist;
        in.TrackAlbum = c.album;
        in.Year = c.year;
        in.Track = c.track;
        in.Genre = c.genre;
        in.PlayingRow->Entry = c.entry;
        in.BitRate = c.bitRate;
        in.Freq = c.freq;
        QStringList texts = Texts(PaintLyricsPage(in));
        ASSERT_GE(texts.size(), 2);
        texts.removeLast();   // the duration
        texts.removeFirst();  // the title's faint copy
        EXPECT_EQ(texts, c.texts);
    }
}

TEST(LyricsPaint, TakesTheFormatFromTheAudioFileOfAnEntry) {
    const struct {
        QString entry, format;
    } cases[] = {
        {u"/m/a.flac"_s, u"flac"_s},
        {u"/m/a.FLAC|100|200"_s, u"FLAC"_s},
        {u"/m/a.b.ape|0|10"_s, u"ape"_s},
        // An album title after a segment has dots of its own.
        {u"/m/a.flac|100|200*Vol. 2"_s, u"flac"_s},
        // A dot in a folder name is no extension.
        {u"/m/v1.0/track"_s, {}},
        {u"/m/track|0|10"_s, {}},
        {{}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(EntryFormatName(c.entry), c.format) << c.entry.toStdString();
}

// --- What every page shows -------------------------------------------------

TEST(LyricsPaint, ShowsTheDurationAtTheTimeButton) {
    const struct {
        double maximum;
        QString text;
    } cases[] = {{2050.7, u"3:25"_s}, {599.9, u"0:59"_s}, {75123, u"125:12"_s}, {0, u"..."_s}, {-10, u"..."_s},
                 {1e12, u"3579139:24"_s}};  // beyond the range of the times: the largest time
    for (const auto& c : cases) {
        TLyricsPageInput in = Large();
        in.SeekMaximum = c.maximum;
        const QList<TLyricsText> out = PaintLyricsPage(in);
        ASSERT_EQ(out.size(), 1);
        EXPECT_EQ(out[0].Text, c.text) << c.maximum;
        ExpectBox(out[0].Box, 1, 18, 47, 42);
        EXPECT_DOUBLE_EQ(out[0].Opacity, 1.0);
        EXPECT_EQ(out[0].VAlign, TLyricsVAlign::Center);
    }
}

// With neither view the page shows only the duration; inactive or idle, nothing.
TEST(LyricsPaint, ShowsOnlyTheDurationOrNothing) {
    struct Case {
        const char* name;
        void (*change)(TLyricsPageInput&);
        QStringList texts;
    };
    const Case cases[] = {
        {"lyrics", [](TLyricsPageInput&) {}, {u"line 0"_s, u"line 1"_s, u"3:25"_s}},
        {"empty table", [](TLyricsPageInput& in) { in.LrcTexts.clear(); }, {u"3:25"_s}},
        {"show lrc off", [](TLyricsPageInput& in) { in.ShowLrc = false; }, {u"3:25"_s}},
        {"information without a playing row", [](TLyricsPageInput& in) { in.ShowInfo = true; }, {u"3:25"_s}},
        // Measurements not taken yet: the lines have no places.
        {"no line height", [](TLyricsPageInput& in) { in.LineHeight = 0; }, {u"3:25"_s}},
        {"no client area", [](TLyricsPageInput& in) { in.Height = 0; }, {}},
        {"inactive", [](TLyricsPageInput& in) { in.FormActive = false; }, {}},
        {"not playing", [](TLyricsPageInput& in) { in.Playing = false; }, {}},
        {"inactive, information", [](TLyricsPageInput& in) {
             in.FormActive = false;
             in.ShowInfo = true;
             in.PlayingRow = TLyricsPlayingRow{0, u"/m/a.flac"_s};
         }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLyricsPageInput in = Small();
        in.LrcTexts = Lines(2);
        in.LrcLine = 0;
        in.HasCover = true;
        c.change(in);
        EXPECT_EQ(Texts(PaintLyricsPage(in)), c.texts);
    }
}

TEST(LyricsPaint, FadesAColourThroughItsAlpha) {
    const struct {
        QRgb color;
        double opacity;
        QRgb faded;
    } cases[] = {
        {0xFF102030, 1.0, 0xFF102030}, {0xFF102030, 1.5, 0xFF102030}, {0x80102030, 0.5, 0x40102030},
        {0xFF102030, 480.0 / 560, 0xDA102030},  // 218.57 truncated
        {0xFF102030, 0.125 * 0.15, 0x04102030}, {0xFF102030, 0.0, 0x00102030}, {0xFF102030, -0.5, 0x00102030},
    };
    for (const auto& c : cases) EXPECT_EQ(FadedColor(c.color, c.opacity), c.faded) << c.opacity;
}

}  // namespace
}  // namespace lirra
