// The texts of the track list and the playlist list as plain drawing data.
//
// The lists draw their own rows (background, selection, edit mode's check
// boxes) with their own texts invisible; the texts are drawn over them from
// the commands made here, which a QPainter executes and tests read.
#pragma once

#include <functional>

#include <QList>
#include <QRectF>
#include <QRgb>
#include <QString>

#include "library/list_item.h"

namespace lirra {

// One line of text: drawn in `Box` with `Align` (vertically centred, one line,
// left to right), clipped to `Clip`, in `Color` at `Opacity`.
struct TTextDraw {
    QString Text;
    QRectF Box;
    QRectF Clip;
    QRgb Color = 0;
    float Opacity = 1.0f;
    enum Alignment { Left, Right } Align = Left;

    bool operator==(const TTextDraw&) const = default;
};

// What a paint handler draws on: the colours of the current style and the
// font's text width; the commands collect in `Commands`.
struct TListCanvas {
    QRgb TextColor = 0xFF000000;  // the play button's text colour
    QRgb FillColor = 0xFFFFFFFF;  // the window's fill colour
    std::function<qreal(const QString&)> TextWidth;
    QList<TTextDraw> Commands;
};

// The colours of a row's own text object, which the list prepares per row.
struct TListRowText {
    QRgb Color = 0xFF000000;
    QRgb SelectedColor = 0xFFFFFFFF;
    QRgb ShadowColor = 0;
};

// `color` with its alpha multiplied by `factor`, truncated; a factor of 1 or
// more leaves the colour unchanged.
QRgb ScaleAlpha(QRgb color, double factor);

enum class ListKind { Tracks, Playlists };

// The column widths and colours that every row of one paint shares.
struct TRowPaintStyle {
    ListKind Kind = ListKind::Tracks;
    bool EditMode = false;
    int NumberWidth = 0;
    int TimeWidth = 0;
    QRgb TextColor = 0xFF000000;
    QRgb FillColor = 0xFFFFFFFF;
    std::function<qreal(const QString&)> TextWidth;
};

// Appends the texts of row `row` (zero-based) shown in `rect`: the title, its
// faint run-on under the number columns when it is too wide, the row number
// (track list) and the button text, the last two with a halo.
void PaintListRow(const TRowPaintStyle& style, int row, const TListItem& item, const QRectF& rect,
                  QList<TTextDraw>& out);

// Rows first..last (inclusive) of a list of `count` rows of `rowHeight`
// pixels, scrolled by `scrollY`, that meet the band [top, bottom): a row
// meets it when its bottom lies below `top` and its top above `bottom`.
// Empty (first > last) when none does.
struct TRowRange {
    int First = 0;
    int Last = -1;
};
TRowRange RowsMeeting(int count, qreal rowHeight, qreal scrollY, qreal top, qreal bottom);

}  // namespace lirra
