// The modal message box through which the window tells the user of failures.
#pragma once

#include <QString>

class QWidget;

namespace lirra::qt {

// Shows `text` in a modal message box titled "lirra"; returns when dismissed.
void ShowModalMessage(QWidget* parent, const QString& text);

}  // namespace lirra::qt
