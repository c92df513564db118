/*
 * Paints a list row in two passes. The style first draws the background, selection and check box
 * with the row's text cleared. The window's paint commands then draw the texts on top.
 * DrawTextCommands runs those commands, and each one restores the painter state it changed.
 */
#include "ui/qt/list_delegate.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>

#include "app/main_form.h"

namespace lirra::qt {

void DrawTextCommands(QPainter& painter, const QList<TTextDraw>& commands) {
    for (const TTextDraw& c : commands) {
        painter.save();
        // Intersecting keeps each text inside whatever clip the painter already had.
        painter.setClipRect(c.Clip, Qt::IntersectClip);
        painter.setOpacity(c.Opacity);
        painter.setPen(QColor::fromRgba(c.Color));
        const int align = (c.Align == TTextDraw::Left ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
        // The command's clip is the only clip.
        painter.drawText(c.Box, align | Qt::TextSingleLine | Qt::TextDontClip, c.Text);
        painter.restore();
    }
}

ListRowDelegate::ListRowDelegate(TForm1& form, const TListView& list, std::function<QColor()> textColor,
                                 QObject* parent)
    : QStyledItemDelegate(parent), form_(form), list_(list), textColor_(std::move(textColor)) {}

void ListRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    TListRowText look;
    // The form sets all three colours to 0, so the style's own text stays invisible even where a
    // text is painted.
    form_.MListUpdateObjects(list_, look);
    item.palette.setColor(QPalette::Text, QColor::fromRgba(look.Color));
    item.palette.setColor(QPalette::HighlightedText, QColor::fromRgba(look.SelectedColor));
    // A style sheet may paint item text in its own colours regardless.
    item.text.clear();
    const QWidget* widget = item.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    TListCanvas canvas;
    // The play button's colour comes from the callback when one was given, and otherwise from the
    // palette's ButtonText.
    canvas.TextColor = (textColor_ ? textColor_() : item.palette.color(QPalette::ButtonText)).rgba();
    const QWidget* window = widget != nullptr ? widget->window() : nullptr;
    canvas.FillColor = (window != nullptr ? window->palette() : item.palette).color(QPalette::Window).rgba();
    const QFontMetricsF metrics(item.font);
    // The lambda holds metrics by reference, so it is valid only during this call.
    canvas.TextWidth = [&metrics](const QString& text) { return metrics.horizontalAdvance(text); };
    form_.MListPaintRow(list_, canvas, index.row(), QRectF(item.rect));

    painter->save();
    painter->setFont(item.font);
    DrawTextCommands(*painter, canvas.Commands);
    painter->restore();
}

}  // namespace lirra::qt
