/*
 * Turns one list row into text drawing commands and works out which rows of a scrolled list meet a
 * band of the view. PaintListRow measures the title with the style's TextWidth and appends
 * commands to a caller's list in paint order, so later entries draw over earlier ones. The title
 * comes first, then its faint run-on, then the right-hand columns, each of which DrawWithHalo
 * preceded by eight shadow copies. RowsMeeting uses plain arithmetic on one shared row height.
 */
#include "ui/list_paint.h"

#include <algorithm>
#include <cmath>

namespace lirra {

namespace {

// The halo: one copy per direction, in this order, before the text itself.
constexpr int kHaloOffsets[8][2] = {{1, 1}, {-1, -1}, {1, -1}, {-1, 1}, {0, 1}, {0, -1}, {1, 0}, {-1, 0}};
constexpr double kHaloAlpha = 0.125;
constexpr double kRunOnAlpha = 0.15;  // a long title's run-on under the numbers

// The right edge is raised to at least the left, so a box squeezed by wide columns has zero width
// rather than negative width.
QRectF Span(qreal left, qreal right, const QRectF& row) {
    return QRectF(QPointF(left, row.top()), QPointF(std::max(left, right), row.bottom()));
}

// The eight shifted copies use the window's fill colour at an eighth of its alpha. Each is clipped
// to the whole row, so the one-pixel shifts are not cut off at the box edge.
void DrawWithHalo(const TRowPaintStyle& style, const QString& text, const QRectF& box, const QRectF& row,
                  QList<TTextDraw>& out) {
    const QRgb halo = ScaleAlpha(style.FillColor, kHaloAlpha);
    for (const auto& offset : kHaloOffsets) {
        out.append({text, box.translated(offset[0], offset[1]), row, halo, 1.0f, TTextDraw::Right});
    }
    out.append({text, box, row, style.TextColor, 1.0f, TTextDraw::Right});
}

}  // namespace

QRgb ScaleAlpha(QRgb color, double factor) {
    if (factor >= 1.0) return color;
    // A negative factor gives alpha 0, and the product is truncated: alpha 255 at 0.125 becomes
    // 31, not 32.
    const int alpha = static_cast<int>(qAlpha(color) * std::max(0.0, factor));
    return qRgba(qRed(color), qGreen(color), qBlue(color), alpha);
}

void PaintListRow(const TRowPaintStyle& style, int row, const TListItem& item, const QRectF& rect,
                  QList<TTextDraw>& out) {
    const qreal right = rect.right();
    // In edit mode the title clears the check box at the row's left.
    const qreal titleLeft = rect.left() + (style.EditMode ? rect.height() - 4 : 10);
    // Example, track list: right 300, NumberWidth 40, TimeWidth 50 gives titleRight 291, columns
    // 90, and a title box ending at 199.
    const qreal titleRight = right - 9;
    const bool tracks = style.Kind == ListKind::Tracks;
    const qreal columns = style.NumberWidth + (tracks ? style.TimeWidth : 0);

    const QRectF titleBox = Span(titleLeft, titleRight - columns - 2, rect);
    out.append({item.Text, titleBox, titleBox, style.TextColor, 1.0f, TTextDraw::Left});
    // Without a measure the width counts as 0, so the run-on appears only when the title box has
    // collapsed to zero width.
    const qreal titleWidth = style.TextWidth ? style.TextWidth(item.Text) : 0;
    if (titleWidth >= titleBox.width()) {
        // Too wide: it runs on faintly under the number columns.
        out.append({item.Text, Span(titleLeft, titleRight, rect), Span(titleRight - columns - 4, titleRight, rect),
                    ScaleAlpha(style.TextColor, kRunOnAlpha), 1.0f, TTextDraw::Left});
    }

    if (tracks) {
        // Rows are shown one-based.
        DrawWithHalo(style, QString::number(row + 1), Span(right - style.NumberWidth - 3, right - 9, rect), rect,
                     out);
        if (!item.ButtonText.isEmpty()) {
            DrawWithHalo(style, item.ButtonText,
                         Span(right - style.NumberWidth - style.TimeWidth, right - style.NumberWidth - 6, rect), rect,
                         out);
        }
    } else if (!item.ButtonText.isEmpty()) {
        DrawWithHalo(style, item.ButtonText, Span(right - style.NumberWidth, right - 9, rect), rect, out);
    }
}

TRowRange RowsMeeting(int count, qreal rowHeight, qreal scrollY, qreal top, qreal bottom) {
    if (count <= 0 || rowHeight <= 0 || bottom <= top) return {};
    // Row i spans [i * h - scrollY, (i + 1) * h - scrollY).
    const qreal firstBottom = std::floor((top + scrollY) / rowHeight);
    const qreal lastTop = std::ceil((bottom + scrollY) / rowHeight) - 1;
    // First is clamped to count and last to count - 1, so scrolling past the end yields first >
    // last, an empty range.
    const int first = static_cast<int>(std::clamp<qreal>(firstBottom, 0, count));
    const int last = static_cast<int>(std::clamp<qreal>(lastTop, -1, count - 1));
    return {first, last};
}

}  // namespace lirra
