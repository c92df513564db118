// Paints the rows of the track list and the playlist list: the list draws a
// row's background, selection and check box with its own text invisible,
// then the row's texts are drawn from the window's paint commands.
#pragma once

#include <functional>

#include <QColor>
#include <QList>
#include <QStyledItemDelegate>

#include "ui/list_paint.h"

class QPainter;

namespace lirra {
class TForm1;
class TListView;
}  // namespace lirra

namespace lirra::qt {

// Executes text commands with the painter's current font.
void DrawTextCommands(QPainter& painter, const QList<TTextDraw>& commands);

class ListRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // `textColor` gives the colour of the play button's text (the style's
    // button text colour), asked at every paint.
    ListRowDelegate(TForm1& form, const TListView& list, std::function<QColor()> textColor,
                    QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    TForm1& form_;
    const TListView& list_;
    std::function<QColor()> textColor_;
};

}  // namespace lirra::qt
