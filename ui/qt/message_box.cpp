/*
 * Shows a modal warning box titled "lirra" with one Ok button, blocking until dismissed.
 */
#include "ui/qt/message_box.h"

#include <QMessageBox>

namespace lirra::qt {

void ShowModalMessage(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("lirra"), text, QMessageBox::Ok, parent);
    box.exec();
}

}  // namespace lirra::qt
