// Draws the lyrics page's text commands (lyrics/lyrics_paint.h) with a
// QPainter.
//
// The scroll animation repaints the page several times per line change with
// the same texts at new places, so laid-out texts are kept across paints as
// glyph runs, keyed by text, font size, wrapping and (for wrapped text)
// width. The outline's eight copies are composed once into a picture of the
// halo at the text's full opacity, which each paint draws faded by the text's
// opacity: one image blend instead of eight text drawings. Where copies
// overlap, a faded halo is a few alpha levels lighter than eight copies faded
// one by one would be; at full opacity the two differ by rounding only. Under
// a world transform that scales or turns, the copies are drawn one by one.
// Every copy is clipped to its own box either way. Texts not drawn in a paint
// lose their halo picture at once (so pictures are kept for the page's lines
// only) and are dropped once the cache has grown past a few pages' worth.
#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "lyrics/lyrics_paint.h"

class QPainter;

namespace lirra::qt {

class LyricsPainter {
public:
    // Draws `commands` in order. Each text uses `base` (family and unit) at
    // the command's font size, neither bold nor italic, and is clipped to its
    // box within the painter's own clip. Runs on the user-interface thread
    // (QGuiApplication's fonts); the painter's state is left as it was.
    void Paint(QPainter& painter, const QList<TLyricsText>& commands, const QFont& base);

    // Laid-out texts currently kept.
    qsizetype CachedLayouts() const { return layouts_.size(); }

private:
    struct Key {
        QString Text;
        qreal FontSize = 0;
        qreal Width = 0;  // wrapped text only; 0 for one row
        bool Wrap = false;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed) noexcept {
        return qHashMulti(seed, key.Text, key.FontSize, key.Width, key.Wrap);
    }
    struct Layout {
        QList<QGlyphRun> Glyphs;  // from the layout's top-left
        QSizeF Size;              // of the laid-out lines
        QRectF Ink;               // what the glyphs and their rows cover, from the top-left
        // The halo: the copies in HaloColor at HaloOffsets, each clipped to
        // HaloFrame shifted alike, in device pixels at HaloScale per pixel,
        // for glyphs whose top-left lies HaloPhase (0 to 1) past a whole
        // device pixel P; its own top-left goes at P + HaloOrigin. Null when
        // not made.
        QImage Halo;
        QPointF HaloPhase;
        qreal HaloScale = 1;
        QRectF HaloFrame;  // the box, from the glyphs' top-left
        QPoint HaloOrigin;
        QRgb HaloColor = 0;
        QList<QPointF> HaloOffsets;
        quint64 Paint = 0;  // the last paint that drew it
    };

    qreal SizeFor(const TLyricsText& command) const;
    const QFont& FontFor(qreal size);
    Layout& LayoutFor(const TLyricsText& command, qreal size);
    // Draws the command's outline as its halo picture, made or remade when
    // needed; false when the painter's transform or the opacities do not
    // allow it (the copies are then drawn one by one).
    static bool DrawHalo(QPainter& painter, Layout& layout, const TLyricsText& command, const QPointF& at);
    void Evict();

    QHash<Key, Layout> layouts_;
    QHash<qreal, QFont> fonts_;  // base_ at each size drawn
    QFont base_;
    quint64 paint_ = 0;
};

}  // namespace lirra::qt
