// Measuring text in the window's font, for the font measurements of start-up.
#pragma once

#include <functional>

#include <QFont>
#include <QSizeF>
#include <QString>

namespace lirra {

// Size of one line of text in `font` scaled by a factor; QFontMetricsF, so a
// QGuiApplication must exist when it is called.
std::function<QSizeF(const QString& text, double scale)> FontTextMeasurer(const QFont& font);

// Rounds to the nearest whole number, halves to even.
int RoundHalfEven(double value);

}  // namespace lirra
