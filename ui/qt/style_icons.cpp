/*
 * Turns a button's style name into an icon. Each entry of a fixed table pairs a style name with a
 * freedesktop theme name and a drawn glyph. The theme's icon is preferred; only when the theme has
 * none does a glyph engine draw the outline from GlyphPath, scaled from its 24-unit grid into
 * whatever rectangle or pixel density is asked for.
 */
#include "ui/qt/style_icons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace lirra::qt {

namespace {

enum class Glyph { Menu, ArrowLeft, ArrowRight, SkipBack, SkipForward, Play, Pause, Search };

struct StyleIcon {
    const char16_t* styleName;
    const char* themeName;
    Glyph glyph;
};

// Searched front to back by style name; a name found nowhere yields a null icon.
constexpr StyleIcon kIcons[] = {
    {u"detailstoolbutton", "open-menu", Glyph::Menu},
    {u"arrowlefttoolbutton", "go-previous", Glyph::ArrowLeft},
    {u"arrowrighttoolbutton", "go-next", Glyph::ArrowRight},
    {u"rewindtoolbutton", "media-skip-backward", Glyph::SkipBack},
    {u"forwardtoolbutton", "media-skip-forward", Glyph::SkipForward},
    {u"playtoolbutton", "media-playback-start", Glyph::Play},
    {u"pausetoolbutton", "media-playback-pause", Glyph::Pause},
    {u"searchtoolbutton", "edit-find", Glyph::Search},
};

// The glyph's outline on a 24 x 24 grid.
QPainterPath GlyphPath(Glyph glyph) {
    QPainterPath path;
    // Closing each triangle keeps it a separate filled region beside any rectangles added to the
    // same path.
    auto triangle = [&path](QPointF a, QPointF b, QPointF c) {
        path.moveTo(a);
        path.lineTo(b);
        path.lineTo(c);
        path.closeSubpath();
    };
    switch (glyph) {
    case Glyph::Menu:
        // Three bars 2.5 units tall at y 5, 11 and 17, leaving 3.5-unit gaps.
        for (const double y : {5.0, 11.0, 17.0}) path.addRoundedRect(QRectF(3, y, 18, 2.5), 1.25, 1.25);
        break;
    case Glyph::ArrowLeft:
        triangle({4, 12}, {12, 4}, {12, 20});
        // The shaft starts at x 11, one unit inside the head's base at x 12, so the fill shows no
        // seam between them.
        path.addRect(QRectF(11, 10, 9, 4));
        break;
    case Glyph::ArrowRight:
        triangle({20, 12}, {12, 4}, {12, 20});
        path.addRect(QRectF(4, 10, 9, 4));
        break;
    case Glyph::SkipBack:
        path.addRect(QRectF(5, 5, 2.5, 14));
        triangle({7.5, 12}, {19, 5}, {19, 19});
        break;
    case Glyph::SkipForward:
        path.addRect(QRectF(16.5, 5, 2.5, 14));
        triangle({16.5, 12}, {5, 5}, {5, 19});
        break;
    case Glyph::Play:
        triangle({7, 4.5}, {19.5, 12}, {7, 19.5});
        break;
    case Glyph::Pause:
        path.addRoundedRect(QRectF(6, 5, 4, 14), 1, 1);
        path.addRoundedRect(QRectF(14, 5, 4, 14), 1, 1);
        break;
    case Glyph::Search: {
        // The ring minus the hole leaves a 2.2-unit-wide outline; the handle is a slanted
        // quadrilateral running from near the ring towards the lower right corner.
        QPainterPath ring;
        ring.addEllipse(QPointF(10, 10), 6.5, 6.5);
        QPainterPath hole;
        hole.addEllipse(QPointF(10, 10), 4.3, 4.3);
        path = ring.subtracted(hole);
        QPainterPath handle;
        handle.moveTo(14.2, 15.8);
        handle.lineTo(15.8, 14.2);
        handle.lineTo(21, 19.4);
        handle.lineTo(19.4, 21);
        handle.closeSubpath();
        path = path.united(handle);
        break;
    }
    }
    return path;
}

// Draws a glyph as shapes at whatever size and pixel density it is asked for.
class GlyphIconEngine : public QIconEngine {
public:
    GlyphIconEngine(Glyph glyph, QColor color) : glyph_(glyph), color_(color) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        // Draws in the largest centred square: a 40 x 24 rect gives side 24, an 8-pixel x offset
        // and scale 1.
        const double side = std::min(rect.width(), rect.height());
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2);
        painter->scale(side / 24.0, side / 24.0);
        QColor color = color_;
        // Disabled icons keep their colour but at 40 percent of its opacity.
        if (mode == QIcon::Disabled) color.setAlphaF(color.alphaF() * 0.4f);
        painter->fillPath(GlyphPath(glyph_), color);
        painter->restore();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }
    // `pixels` is the size in device pixels, `scale` the device's ratio.
    QPixmap scaledPixmap(const QSize& pixels, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        // Painted at full device-pixel size, then tagged with the ratio, so 48 x 48 pixels at
        // scale 2 present as 24 x 24.
        QPixmap pixmap(pixels);
        pixmap.fill(Qt::transparent);
        {
            QPainter painter(&pixmap);
            paint(&painter, QRect(QPoint(0, 0), pixels), mode, state);
        }
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }
    // Shapes fit any size, so the requested size is returned unchanged.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine* clone() const override { return new GlyphIconEngine(glyph_, color_); }
    QString key() const override { return QStringLiteral("lirra-glyph"); }

private:
    Glyph glyph_;
    QColor color_;
};

}  // namespace

QIcon IconForStyle(const QString& styleName, const QColor& color) {
    for (const StyleIcon& icon : kIcons) {
        if (styleName != QStringView(icon.styleName)) continue;
        // The color argument only affects the fallback glyph, never a themed icon.
        const QIcon themed = QIcon::fromTheme(QLatin1String(icon.themeName));
        if (!themed.isNull()) return themed;
        return QIcon(new GlyphIconEngine(icon.glyph, color));
    }
    return {};
}

}  // namespace lirra::qt
