// The folder page: the one-level folder browser, its path box, lock mode and
// the scan button. User-interface thread.
#include <algorithm>

#include <QDir>
#include <QStandardPaths>
#include <QStringList>

#include "app/main_form.h"
#include "library/folder_rows.h"
#include "library/folder_scan.h"
#include "platform/drives.h"
#include "platform/file_system.h"
#include "platform/text_compare.h"

namespace lirra {

using namespace Qt::StringLiterals;

namespace {

// The browser's name for the list of drives.
const QString kDriveList = u"\\"_s;

// A folder the user keeps music in, when it exists: where a newcomer starts
// rather than digging down from the root.
QString ExistingFolder(const QString& folder) {
    return !folder.isEmpty() && DirectoryExists(folder) ? QDir::toNativeSeparators(folder) : QString();
}

}  // namespace

void TForm1::FillFolderList(const QString& folder) {
    const QString shown = folder == kDriveList ? folder : WithTrailingDelim(folder);
    const ExcludedFolders excluded(Scan.ExcludeDirs);
    Scan.OpenDir = shown;
    lvFolder.BeginUpdate();
    TListItems& rows = lvFolder.EditItems();
    rows.clear();
    lvFolder.SetItemIndex(-1);  // a cleared list has no selection, so any row can be tapped next
    if (shown == kDriveList || IsDriveRoot(shown)) {
        rows.append({shown, kDriveList, QString(), false});
    } else {
        const QString text = shown.left(shown.size() - 1);
        const QString parent = text.left(LastPathDelimiter(text) + 1);
        rows.append({text, parent.isEmpty() ? kDriveList : parent, QString(), false});
    }
    edFolder.Text = rows.first().Text;

    if (shown == kDriveList) {
        const QString home = ExistingFolder(QDir::homePath());
        const QString music = ExistingFolder(QStandardPaths::writableLocation(QStandardPaths::MusicLocation));
        for (const QString& root : BrowserRoots(home, music, ListDrives())) {
            if (!excluded.Contains(root)) rows.append({root, root, QString(), false});
        }
    } else {
        for (const QString& name : BrowsableFolders(ListDirectory(shown).directories)) {
            const QString path = shown + name + PathDelim();
            if (excluded.Contains(path)) continue;
            rows.append({IsDriveRoot(path) ? path : name, path, QString(), false});
        }
    }
    lvFolder.EndUpdate();
    lvFolder.ScrollToTop();  // a folder opens at its first rows
}

void TForm1::edFolderEnter() {
    if (DirectoryExists(edFolder.Text)) FillFolderList(edFolder.Text);
}

void TForm1::edFolderTyping() { btnScan.Enabled = DirectoryExists(edFolder.Text); }

void TForm1::lvFolderMouseDown(TMouseButton, QPointF pos) {
    Gesture.DownPoint = pos;
    Gesture.UserPick = false;
}

void TForm1::lvFolderMouseUp(TMouseButton, QPointF pos) {
    Gesture.UserPick = IsTap(Gesture.DownPoint, pos);
}

void TForm1::lvFolderChange() {
    if (!App.AppRunning) return;
    if (lvFolder.EditMode()) {
        const TListItems& rows = lvFolder.Items();
        const bool all = std::all_of(rows.begin(), rows.end(), [](const TListItem& r) { return r.Checked; });
        cbAll.Tag = 1;  // its own handler must not check or uncheck the rows in turn
        cbAll.SetChecked(all);
        cbAll.Tag = 0;
        return;
    }
    const int row = lvFolder.ItemIndex();
    if (row < 0) return;
    if (!Gesture.UserPick && App.Started) {
        lvFolder.SetItemIndex(Scan.FolderIndex);  // only a tap moves the browser
        return;
    }
    Gesture.UserPick = false;
    const TListItem tapped = lvFolder.Items().at(row);
    lvFolder.SetItemIndex(0);
    if (tapped.Text != kDriveList) FillFolderList(tapped.Detail);
    Scan.FolderIndex = lvFolder.ItemIndex();
}

void TForm1::cbLockChange() {
    const bool locked = cbLock.IsChecked();
    edFolder.Enabled = !locked;
    lvFolder.SetEditMode(locked);
    cbAll.Enabled = locked;
}

void TForm1::cbAllChange() {
    if (cbAll.Tag == 1) return;
    const bool checked = cbAll.IsChecked();
    for (TListItem& row : lvFolder.EditItems()) row.Checked = checked;
}

void TForm1::btnScanClick() {
    QStringList lockedFolders;
    if (cbLock.IsChecked()) {
        const TListItems& rows = lvFolder.Items();
        for (qsizetype i = 1; i < rows.size(); ++i)
            if (rows[i].Checked) lockedFolders.append(rows[i].Detail);
    }
    if (lockedFolders.isEmpty() && !(edFolder.Enabled && DirectoryExists(edFolder.Text))) return;

    CloseFolderPage();
    if (edFolder.Enabled) {
        const QString folder = edFolder.Text;
        const QString shownFolder = lvFolder.Count() > 0 ? lvFolder.Items().first().Text : QString();
        if (!SameText(WithTrailingDelim(folder), WithTrailingDelim(shownFolder))) FillFolderList(folder);
        AddFolder(folder);
        return;
    }
    for (const QString& folder : std::as_const(lockedFolders)) AddFolder(folder);
}

}  // namespace lirra
