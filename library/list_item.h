// The row of every list of the window: track list, playlist list, folder list.
#pragma once

#include <QList>
#include <QString>

namespace lirra {

struct TListItem {
    QString Text;        // shown text
    QString Detail;      // track rows: the entry string; playlist rows: the folder
    QString ButtonText;  // track rows: "m:ss" or empty; playlist rows: track count
    bool Checked = false;  // edit mode's check box (folder list: lock mode's)
};

using TListItems = QList<TListItem>;

}  // namespace lirra
