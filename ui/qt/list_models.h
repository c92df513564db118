// Qt list models over the rows of the window model's lists. They read the
// rows where they live; the view resets them when a list's rows change.
#pragma once

#include <QAbstractListModel>

namespace lirra {
class TListView;
class TListBox;
}  // namespace lirra

namespace lirra::qt {

// Rows of a TListView: text, detail and button text; check boxes in edit mode.
class ListItemsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { DetailRole = Qt::UserRole + 1, ButtonTextRole };

    explicit ListItemsModel(const TListView& list, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Rows were replaced in the window model.
    void Reload();
    // Only check marks changed: the rows repaint, nothing is laid out again.
    void ChecksChanged();

private:
    const TListView& list_;
};

// Rows of the options menu, each with its check mark. A click on a check box
// sets the row's mark in the window model (which runs its check handler).
class MenuRowsModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit MenuRowsModel(TListBox& menu, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void Reload();

Q_SIGNALS:
    // A mark was set by the user through the view.
    void markSet();

private:
    TListBox& menu_;
};

}  // namespace lirra::qt
