// The rows of a window list as plain text, for assertions.
#pragma once

#include <QStringList>

#include "ui/controls.h"

namespace lirra::test {

inline QStringList RowTexts(const TListView& list) {
    QStringList texts;
    for (const TListItem& item : list.Items()) texts.append(item.Text);
    return texts;
}

inline QStringList RowDetails(const TListView& list) {
    QStringList details;
    for (const TListItem& item : list.Items()) details.append(item.Detail);
    return details;
}

// The first row whose text is `text`; -1 when none is.
inline int RowIndex(const TListView& list, const QString& text) {
    return static_cast<int>(RowTexts(list).indexOf(text));
}

}  // namespace lirra::test
