// Icons for the style names the window model uses on its buttons.
#pragma once

#include <QIcon>
#include <QString>

class QStyle;

namespace lirra::qt {

// The freedesktop icon-theme icon for a style name ("playtoolbutton", ...),
// or the style's standard icon when the theme has none. Unknown names give a
// null icon.
QIcon IconForStyle(const QString& styleName, const QStyle* style);

}  // namespace lirra::qt
