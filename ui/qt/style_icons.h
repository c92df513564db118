// Icons for the style names the window model uses on its buttons.
#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

namespace lirra::qt {

// The freedesktop icon-theme icon for a style name ("playtoolbutton", ...),
// or, when the theme has none, the player's own icon drawn in `color` as
// shapes, so it stays sharp at every size and pixel density. Unknown names
// give a null icon.
QIcon IconForStyle(const QString& styleName, const QColor& color);

}  // namespace lirra::qt
