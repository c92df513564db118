// The lyrics page as plain drawing data.
//
// The page shows either the lyric lines, scrolled so the current line sits in
// the middle and fading towards the edges, or the playing track's information;
// in both cases the track's length at the time button. `PaintLyricsPage`
// turns what the page shows into text commands, which a QPainter executes
// (ui/qt/lyrics_painter.h) and tests read.
#pragma once

#include <optional>

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QRgb>
#include <QString>
#include <QStringList>

namespace lirra {

// The line of the track list that is playing.
struct TLyricsPlayingRow {
    int Index = 0;  // zero-based row in the track list
    QString Entry;  // its entry string (the row's Detail)
};

// Everything one paint of the page reads. Sizes in pixels.
struct TLyricsPageInput {
    qreal Width = 0;   // client area
    qreal Height = 0;
    int TextHeight = 0;  // font measurements of start-up
    int LineHeight = 0;
    int LinePad = 0;
    bool FormActive = false;
    bool Playing = false;
    bool ShowLrc = false;   // the "Show lrc" option
    bool ShowInfo = false;  // the information switch: btnTime's ShowHint
    bool HasCover = false;  // CoverBitmap is set: texts get an outline

    QStringList LrcTexts;  // the lyric table's texts (implicitly shared, cheap to copy)
    int LrcLine = -1;      // current line, -1 = none yet
    int LrcScroll = 0;     // offset of every lyric line during the scroll animation

    std::optional<TLyricsPlayingRow> PlayingRow;  // none when no row plays
    QString TrackArtist;
    QString TrackTitle;
    QString TrackAlbum;
    QString Year;  // the playing stream's information, as shown
    QString Track;
    QString Genre;
    QString Freq;
    QString BitRate;

    double SeekMaximum = 0;  // TrackBar1's maximum: the track length in tenths
    QRectF TimeButton;       // btnTime's bounds

    QRgb TextColor = 0xFF000000;     // the play button's text colour
    QRgb OutlineColor = 0xFFFFFFFF;  // the window's fill colour
    qreal FontSize = 0;              // the canvas font's size, in its own unit
};

enum class TLyricsVAlign { Top, Center };

// One text: laid out in `Box` (centred horizontally, `VAlign` vertically) and
// clipped to it. With an outline, copies of the text in `OutlineColor` at
// `OutlineOpacity` are drawn first, each in `Box` shifted by one of
// `OutlineOffsets` and clipped to that shifted box; all copies share the
// text, font and width, so a painter lays the text out once.
struct TLyricsText {
    QString Text;
    QRectF Box;
    QRgb Color = 0;
    double Opacity = 1.0;    // applied to the alpha of the colour (`FadedColor`)
    double FontScale = 1.2;  // of the canvas font: 1.3 for the enlarged lyric line
    qreal FontSize = 0;      // the canvas font size times FontScale
    bool WordWrap = false;
    TLyricsVAlign VAlign = TLyricsVAlign::Center;

    QList<QPointF> OutlineOffsets;  // empty: no outline
    QRgb OutlineColor = 0;
    double OutlineOpacity = 0;

    bool operator==(const TLyricsText&) const = default;
};

// The commands of one paint, in drawing order; empty when the window is
// inactive or nothing plays.
QList<TLyricsText> PaintLyricsPage(const TLyricsPageInput& in);

// What the page is drawn on: the style's colours and the canvas font's size,
// which only the view knows.
struct TLyricsCanvas {
    QRgb TextColor = 0xFF000000;  // the play button's text colour
    QRgb FillColor = 0xFFFFFFFF;  // the window's fill colour: the outline
    qreal FontSize = 0;           // the canvas font's size, in its own unit
};

// `color` with its alpha multiplied by `opacity` and truncated; an opacity of
// 1 or more leaves the colour unchanged, one below 0 counts as 0.
QRgb FadedColor(QRgb color, double opacity);

// The format name of an entry: the extension of its file (a CUE segment's
// audio file), without the dot; empty when the file name has none.
QString EntryFormatName(const QString& entry);

}  // namespace lirra
