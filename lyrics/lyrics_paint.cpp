#include "lyrics/lyrics_paint.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "library/track_entry.h"
#include "platform/file_system.h"

using namespace Qt::StringLiterals;

#include "ui/font_metrics.h"

namespace lirra {

namespace {

constexpr double kTextScale = 1.2;      // every text of the page
constexpr double kEnlargedScale = 1.3;  // the current lyric line
constexpr double kOutlineAlpha = 0.125;
constexpr double kRunOnAlpha = 0.15;  // the title where it runs under the corner buttons

// The outline: one copy per direction, in this order, before the text itself.
const QList<QPointF>& OutlineOffsets() {
    static const QList<QPointF> offsets = {{1, 1}, {-1, -1}, {1, -1}, {-1, 1},
                                           {0, 1}, {0, -1}, {1, 0},  {-1, 0}};
    return offsets;
}


class PageWriter {
public:
    PageWriter(const TLyricsPageInput& in, QList<TLyricsText>& out) : in_(in), out_(out) {}

    // A lyric line: fades towards the top and bottom edges; the line near
    // the middle is the enlarged one, with room for a second row.
    void LyricLine(const QString& text, QRectF box) {
        const qreal top = box.top();
        if (Off(top)) return;
        const double th = in_.TextHeight;
        const double h = in_.Height;
        const double middle = top + th / 2;
        double opacity = (h - th) / 2 > top ? 2 * middle / h : 2 * (h - middle) / h;
        opacity = std::max(opacity, 0.0);

        const double lh = in_.LineHeight;
        const bool enlarged = top > (h - lh) / 2 - 2 && top < (h + 2 * lh) / 2 - 2;
        if (enlarged) {
            box.setBottom(box.bottom() + th);
            const double hh = box.height();
            const double grow = (hh * kEnlargedScale / kTextScale - hh) / 2;
            box.adjust(0, -grow, 0, grow);
        }
        Append(text, box, opacity, enlarged ? kEnlargedScale : kTextScale, enlarged, TLyricsVAlign::Top);
    }

    // Any other text: one centred row at the page's text size.
    void PlainLine(const QString& text, const QRectF& box, double opacity) {
        if (Off(box.top())) return;
        Append(text, box, opacity, kTextScale, false, TLyricsVAlign::Center);
    }

private:
    bool Off(qreal top) const { return top + in_.TextHeight < 0 || top > in_.Height; }

    void Append(const QString& text, const QRectF& box, double opacity, double scale, bool wrap,
                TLyricsVAlign valign) {
        TLyricsText t;
        t.Text = text;
        t.Box = box;
        t.Color = in_.TextColor;
        t.Opacity = opacity;
        t.FontScale = scale;
        t.FontSize = in_.FontSize * scale;
        t.WordWrap = wrap;
        t.VAlign = valign;
        if (in_.HasCover) {
            // Over a picture the text needs a halo of the window colour to stay readable.
            t.OutlineOffsets = OutlineOffsets();
            t.OutlineColor = in_.OutlineColor;
            t.OutlineOpacity = opacity * kOutlineAlpha;
        }
        out_.append(std::move(t));
    }

    const TLyricsPageInput& in_;
    QList<TLyricsText>& out_;
};

QString TitleLine(const TLyricsPageInput& in) {
    QString text = QString::number(qint64(in.PlayingRow->Index) + 1) + u' ';
    // "_" stands for an unknown artist.
    if (!in.TrackArtist.isEmpty() && in.TrackArtist != u"_"_s) text += in.TrackArtist + u" - "_s;
    return text + in.TrackTitle;
}

QString AlbumLine(const TLyricsPageInput& in) {
    QString text = in.TrackAlbum;
    if (!in.Year.isEmpty()) text += u" ("_s + in.Year + u')';
    if (!in.Track.isEmpty()) text += u' ' + in.Track;
    if (!in.Genre.isEmpty()) text += u' ' + in.Genre;
    return text;
}

QString FormatLine(const TLyricsPageInput& in) {
    QString text = EntryFormatName(in.PlayingRow->Entry);
    if (!in.BitRate.isEmpty()) text = in.BitRate + u' ' + text;
    if (!in.Freq.isEmpty()) text = in.Freq + u' ' + text;
    return text;
}

QString DurationText(double maximum) {
    if (!(maximum > 0)) return u"..."_s;
    // Truncated to whole tenths; a length beyond the range of the times shows as the largest.
    const double tenths = std::min(std::trunc(maximum), double(std::numeric_limits<int>::max()));
    return TenthsToText(static_cast<int>(tenths));
}

}  // namespace

QRgb FadedColor(QRgb color, double opacity) {
    if (opacity >= 1.0) return color;
    const int alpha = static_cast<int>(qAlpha(color) * std::max(0.0, opacity));
    return qRgba(qRed(color), qGreen(color), qBlue(color), alpha);
}

QString EntryFormatName(const QString& entry) {
    // A segment's path comes first, so an album title after it cannot lend
    // the extension a dot of its own.
    const QString path = EntryKindOf(entry) == kEntrySegment ? SplitSegment(entry).Path : entry;
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot < 0 || dot < LastPathDelimiter(path)) return {};
    return path.sliced(dot + 1);
}

QList<TLyricsText> PaintLyricsPage(const TLyricsPageInput& in) {
    QList<TLyricsText> out;
    if (!in.FormActive || !in.Playing) return out;
    if (!(in.Width > 0) || !(in.Height > 0)) return out;  // nothing fits, and the fade divides by the height
    PageWriter page(in, out);

    const qreal w = in.Width;
    const qreal m = std::max(in.LinePad, 3);
    const int th = in.TextHeight;
    const int lh = in.LineHeight;

    if (in.ShowLrc && !in.LrcTexts.isEmpty() && !in.ShowInfo) {
        if (lh > 0) {
            // Lines are two line heights apart; the current one's top sits at
            // (H - LineHeight) / 2 + LinePad + LrcScroll.
            const double first = in.LrcLine - (in.Height / lh - 1) / 4;
            for (qsizetype i = 0; i < in.LrcTexts.size(); ++i) {
                const double top = 2.0 * lh * (double(i) - first) + in.LinePad + in.LrcScroll;
                page.LyricLine(in.LrcTexts.at(i), QRectF(QPointF(m, top), QPointF(w - m, top + th)));
            }
        }
    } else if (in.ShowInfo && in.PlayingRow) {
        int y = in.LinePad + RoundHalfEven(lh / 2.0);
        const QString title = TitleLine(in);
        // Faint across the whole width first: where the title reaches under
        // the corner buttons it shows through them.
        page.PlainLine(title, QRectF(QPointF(m, y), QPointF(w - m, y + th)), kRunOnAlpha);
        const qreal b = in.TimeButton.width();
        page.PlainLine(title, QRectF(QPointF(b, y), QPointF(w - b, y + th)), 1.0);

        if (!in.TrackAlbum.isEmpty()) {
            y += RoundHalfEven(lh * 1.5);
            page.PlainLine(AlbumLine(in), QRectF(QPointF(m, y), QPointF(w - m, y + th)), 1.0);
        }
        y += RoundHalfEven(lh * 1.5);
        page.PlainLine(FormatLine(in), QRectF(QPointF(m, y), QPointF(w - m, y + th)), 1.0);
    }

    const int top = in.LinePad + RoundHalfEven(lh / 2.0);
    const QRectF time(QPointF(in.TimeButton.left() + 1, top), QPointF(in.TimeButton.right() - 1, top + th));
    page.PlainLine(DurationText(in.SeekMaximum), time, 1.0);
    return out;
}

}  // namespace lirra
