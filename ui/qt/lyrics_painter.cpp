#include "ui/qt/lyrics_painter.h"

#include <algorithm>
#include <cmath>

#include <QColor>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <QTextOption>

namespace lirra::qt {

namespace {

// Texts kept beyond those of the current paint: a few pages of lyrics.
constexpr qsizetype kKeptLayouts = 256;

// Wide enough for any single row.
constexpr qreal kUnbounded = 1 << 22;

// What the glyphs of `runs` cover: their own outlines, which may reach past
// the rows they sit in, and the rows.
QRectF InkOf(const QList<QGlyphRun>& runs) {
    QRectF ink;
    for (const QGlyphRun& run : runs) {
        ink |= run.boundingRect();
        const QRawFont font = run.rawFont();
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i) {
            ink |= font.boundingRect(indexes[i]).translated(positions[i]);
        }
    }
    return ink;
}

void DrawRuns(QPainter& painter, const QPointF& at, const QList<QGlyphRun>& runs) {
    for (const QGlyphRun& run : runs) painter.drawGlyphRun(at, run);
}

}  // namespace

qreal LyricsPainter::SizeFor(const TLyricsText& command) const {
    // The size is in the base font's own unit; without one, the base font is scaled.
    if (command.FontSize > 0) return command.FontSize;
    return (base_.pointSizeF() > 0 ? base_.pointSizeF() : base_.pixelSize()) * command.FontScale;
}

const QFont& LyricsPainter::FontFor(qreal size) {
    auto it = fonts_.find(size);
    if (it != fonts_.end()) return *it;
    QFont font = base_;
    font.setBold(false);
    font.setItalic(false);
    if (base_.pointSizeF() > 0) {
        font.setPointSizeF(std::max<qreal>(size, 1));
    } else {
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    }
    return *fonts_.insert(size, font);
}

LyricsPainter::Layout& LyricsPainter::LayoutFor(const TLyricsText& command, qreal size) {
    const qreal width = std::max<qreal>(command.Box.width(), 1);
    Key key{command.Text, size, command.WordWrap ? width : 0, command.WordWrap};
    auto it = layouts_.find(key);
    if (it == layouts_.end()) {
        QTextLayout text(command.Text, FontFor(size));
        // Wrapped rows are centred by the layout; a single row is placed by
        // its width, so it can run past both sides of a narrow box.
        QTextOption option(command.WordWrap ? Qt::AlignHCenter : Qt::AlignLeft);
        option.setWrapMode(command.WordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
        text.setTextOption(option);
        Layout layout;
        qreal height = 0;
        qreal rowWidth = 0;
        text.beginLayout();
        for (QTextLine line = text.createLine(); line.isValid(); line = text.createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(command.WordWrap ? width : kUnbounded);
            line.setPosition(QPointF(0, height));
            height += line.height();
            rowWidth = std::max(rowWidth, line.naturalTextWidth());
        }
        text.endLayout();
        layout.Glyphs = text.glyphRuns();
        layout.Size = QSizeF(command.WordWrap ? width : rowWidth, height);
        layout.Ink = InkOf(layout.Glyphs);
        it = layouts_.insert(key, std::move(layout));
    }
    it->Paint = paint_;
    return *it;
}

bool LyricsPainter::DrawHalo(QPainter& painter, Layout& layout, const TLyricsText& command, const QPointF& at) {
    // The picture is made on the device's pixel grid, so a world transform
    // other than a move would blur it.
    const QTransform& world = painter.worldTransform();
    if (world.type() > QTransform::TxTranslate || command.Opacity <= 0 || command.OutlineOpacity > command.Opacity) {
        return false;
    }
    const qreal scale = painter.device() != nullptr ? painter.device()->devicePixelRatio() : 1.0;
    // The copies' strength relative to the text: the halo at full opacity.
    const QRgb color = FadedColor(command.OutlineColor, command.OutlineOpacity / command.Opacity);
    const QPointF device = (at + QPointF(world.dx(), world.dy())) * scale;
    const QPointF pixel(std::floor(device.x()), std::floor(device.y()));
    const QPointF phase = device - pixel;
    const QRectF frame = command.Box.translated(-at);  // the box, from the glyphs' top-left
    if (layout.Halo.isNull() || layout.HaloColor != color || layout.HaloPhase != phase ||
        layout.HaloScale != scale || layout.HaloFrame != frame || layout.HaloOffsets != command.OutlineOffsets) {
        QRectF reach = layout.Ink;
        for (const QPointF& shift : command.OutlineOffsets) reach |= layout.Ink.translated(shift);
        reach = QRectF(reach.topLeft() * scale, reach.size() * scale).translated(phase);
        // A pixel of room on every side for antialiasing.
        const QRect pixels(QPoint(static_cast<int>(std::floor(reach.left())) - 1,
                                  static_cast<int>(std::floor(reach.top())) - 1),
                           QPoint(static_cast<int>(std::ceil(reach.right())) + 1,
                                  static_cast<int>(std::ceil(reach.bottom())) + 1));
        QImage halo(pixels.size(), QImage::Format_ARGB32_Premultiplied);
        halo.fill(Qt::transparent);
        QPainter copies(&halo);
        copies.translate(phase - QPointF(pixels.topLeft()));
        copies.scale(scale, scale);
        copies.setPen(QColor::fromRgba(color));
        // Each copy is clipped to its own box, as on the page.
        for (const QPointF& shift : command.OutlineOffsets) {
            copies.setClipRect(frame.translated(shift));
            DrawRuns(copies, shift, layout.Glyphs);
        }
        copies.end();
        halo.setDevicePixelRatio(scale);
        layout.Halo = std::move(halo);
        layout.HaloPhase = phase;
        layout.HaloScale = scale;
        layout.HaloFrame = frame;
        layout.HaloOrigin = pixels.topLeft();
        layout.HaloColor = color;
        layout.HaloOffsets = command.OutlineOffsets;
    }
    const qreal opacity = painter.opacity();
    if (command.Opacity < 1) painter.setOpacity(opacity * command.Opacity);
    painter.drawImage((pixel + QPointF(layout.HaloOrigin)) / scale - QPointF(world.dx(), world.dy()), layout.Halo);
    painter.setOpacity(opacity);
    return true;
}

void LyricsPainter::Evict() {
    const bool trim = layouts_.size() > kKeptLayouts;
    for (auto it = layouts_.begin(); it != layouts_.end();) {
        if (it->Paint == paint_) {
            ++it;
        } else if (trim) {
            it = layouts_.erase(it);
        } else {
            it->Halo = QImage();  // a line off the page keeps its glyphs only
            ++it;
        }
    }
}

void LyricsPainter::Paint(QPainter& painter, const QList<TLyricsText>& commands, const QFont& base) {
    if (!(base == base_)) {
        base_ = base;
        fonts_.clear();
        layouts_.clear();
    }
    ++paint_;
    painter.save();
    for (const TLyricsText& command : commands) {
        const QRgb color = FadedColor(command.Color, command.Opacity);
        const QRgb outline = FadedColor(command.OutlineColor, command.OutlineOpacity);
        const bool drawOutline = !command.OutlineOffsets.isEmpty() && qAlpha(outline) > 0;
        if (qAlpha(color) == 0 && !drawOutline) continue;  // nothing would show

        Layout& layout = LayoutFor(command, SizeFor(command));
        if (layout.Glyphs.isEmpty()) continue;
        const QRectF& box = command.Box;
        const QPointF at(command.WordWrap ? box.left() : box.center().x() - layout.Size.width() / 2,
                         command.VAlign == TLyricsVAlign::Top ? box.top()
                                                              : box.top() + (box.height() - layout.Size.height()) / 2);
        if (drawOutline && !DrawHalo(painter, layout, command, at)) {
            painter.setPen(QColor::fromRgba(outline));
            for (const QPointF& shift : command.OutlineOffsets) {
                painter.save();
                painter.setClipRect(box.translated(shift), Qt::IntersectClip);
                DrawRuns(painter, at + shift, layout.Glyphs);
                painter.restore();
            }
        }
        if (qAlpha(color) > 0) {
            painter.setPen(QColor::fromRgba(color));
            // The clip only matters where the ink reaches past the box.
            if (box.contains(layout.Ink.translated(at))) {
                DrawRuns(painter, at, layout.Glyphs);
            } else {
                painter.save();
                painter.setClipRect(box, Qt::IntersectClip);
                DrawRuns(painter, at, layout.Glyphs);
                painter.restore();
            }
        }
    }
    painter.restore();
    Evict();
}

}  // namespace lirra::qt
