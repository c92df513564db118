/*
 * Exposes the track or playlist rows and the menu rows to Qt views. Both models keep a reference
 * to their list and read it on every call, so they hold no copy of their own. After the list
 * changes, Reload or ChecksChanged has to be called so views query it again. Only the menu model
 * accepts check changes, and it signals markSet for each one.
 */
#include "ui/qt/list_models.h"

#include <QSize>

#include "ui/controls.h"

namespace lirra::qt {

ListItemsModel::ListItemsModel(const TListView& list, QObject* parent)
    : QAbstractListModel(parent), list_(list) {}

int ListItemsModel::rowCount(const QModelIndex& parent) const {
    // A flat list: no index has children.
    return parent.isValid() ? 0 : list_.Count();
}

QVariant ListItemsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= list_.Count()) return {};
    const TListItem& item = list_.Items()[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return item.Text;
    case DetailRole:
        return item.Detail;
    case ButtonTextRole:
        return item.ButtonText;
    case Qt::CheckStateRole:
        // A check state is reported only in edit mode, so check boxes appear only then.
        if (!list_.EditMode()) return {};
        return item.Checked ? Qt::Checked : Qt::Unchecked;
    case Qt::SizeHintRole:
        // Width 0 leaves the width to the view; every row is given the list's single ItemHeight.
        return QSize(0, static_cast<int>(list_.ItemHeight));
    default:
        return {};
    }
}

Qt::ItemFlags ListItemsModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // There is no ItemIsUserCheckable flag and no setData, so the view cannot change a row's check
    // state through this model.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void ListItemsModel::Reload() {
    // An empty reset pair makes views discard and re-read every row after the list has changed
    // underneath.
    beginResetModel();
    endResetModel();
}

void ListItemsModel::ChecksChanged() {
    // Skipped on an empty list, where index(-1) would be invalid. Only the check state role is
    // reported as changed.
    if (list_.Count() > 0) Q_EMIT dataChanged(index(0), index(list_.Count() - 1), {Qt::CheckStateRole});
}

MenuRowsModel::MenuRowsModel(TListBox& menu, QObject* parent)
    : QAbstractListModel(parent), menu_(menu) {}

int MenuRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : menu_.Count();
}

QVariant MenuRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= menu_.Count()) return {};
    const TListBoxItem& row = menu_.Row(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return row.Text;
    case Qt::CheckStateRole:
        return row.IsChecked ? Qt::Checked : Qt::Unchecked;
    case Qt::SizeHintRole:
        return QSize(0, static_cast<int>(menu_.ItemHeight));
    default:
        return {};
    }
}

bool MenuRowsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::CheckStateRole) return false;
    // Any value other than Checked, including PartiallyChecked, clears the mark.
    const bool checked = value.toInt() == Qt::Checked;
    menu_.SetRowChecked(index.row(), checked);
    // Emitted after the mark has been stored in the menu, so receivers read the new state.
    Q_EMIT markSet();
    return true;
}

Qt::ItemFlags MenuRowsModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
}

void MenuRowsModel::Reload() {
    beginResetModel();
    endResetModel();
}

}  // namespace lirra::qt
