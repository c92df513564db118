/*
 * Builds a text measurer that scales a copy of the font before asking QFontMetricsF for one line's
 * size. It also rounds measured sizes to whole pixels, with halves going to the even number.
 */
#include "ui/font_metrics.h"

#include <cmath>

#include <QFontMetricsF>

namespace lirra {

std::function<QSizeF(const QString&, double)> FontTextMeasurer(const QFont& font) {
    return [font](const QString& text, double scale) {
        QFont f = font;
        if (f.pointSizeF() > 0) {
            f.setPointSizeF(f.pointSizeF() * scale);
        } else {
            // A pixel-sized font reports a non-positive point size, so its pixel size is scaled
            // instead, rounded and held at 1 or more.
            f.setPixelSize(std::max(1, static_cast<int>(std::lround(f.pixelSize() * scale))));
        }
        return QFontMetricsF(f).size(Qt::TextSingleLine, text);
    };
}

int RoundHalfEven(double value) {
    const double down = std::floor(value);
    const double fraction = value - down;
    double result = down;
    // Examples: 2.5 stays 2, 3.5 becomes 4, 2.6 becomes 3, and -2.5 (floor -3, odd) becomes -2.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(down, 2.0) != 0.0)) result = down + 1;
    return static_cast<int>(result);
}

}  // namespace lirra
