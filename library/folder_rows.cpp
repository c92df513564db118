/*
 * Chooses and orders the folder browser's rows: subfolder names with hidden ones dropped and
 * sorted by a locale collator, and root rows kept once each, in the order they are added.
 */
#include "library/folder_rows.h"

#include <algorithm>

#include <QCollator>

#include "platform/file_system.h"
#include "platform/text_compare.h"

namespace lirra {

QStringList BrowsableFolders(const QStringList& names, const QLocale& locale) {
    QStringList shown;
    shown.reserve(names.size());
    for (const QString& name : names)
        if (!name.startsWith(u'.')) shown.append(name);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    // A stable sort keeps names the collator ranks equal in the order they were given.
    std::stable_sort(shown.begin(), shown.end(),
                     [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    return shown;
}

QStringList BrowserRoots(const QString& home, const QString& music, const QStringList& mountPoints) {
    QStringList roots;
    auto add = [&roots](const QString& folder) {
        if (folder.isEmpty()) return;
        const QString root = WithTrailingDelim(folder);
        // Only the first of two matching roots is kept, so the home or music folder wins over a
        // mount point naming the same folder.
        const bool known = std::any_of(roots.begin(), roots.end(), [&](const QString& r) { return SameText(r, root); });
        if (!known) roots.append(root);
    };
    add(home);
    add(music);
    for (const QString& mountPoint : mountPoints) add(mountPoint);
    return roots;
}

}  // namespace lirra
