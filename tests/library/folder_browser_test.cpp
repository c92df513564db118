/*
 * Tests the folder browser on a started window. FillFolderList fills lvFolder with an up row,
 * whose text is the folder and whose detail is its parent, followed by the visible subfolders.
 * Scan.OpenDir, Scan.FolderIndex, the path box and the lock and ALL boxes follow the list. Touch
 * replays a press, a release and a selection, so the tests can tell a tap from a drag. A "\"
 * detail stands for the drive list above the file system roots.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include <QFile>

#include "platform/drives.h"
#include "tests/support/window_fixture.h"
#include "tests/support/list_rows.h"

namespace lirra {
namespace {

using namespace Qt::StringLiterals;

class FolderBrowser : public ::testing::Test {
protected:
    void SetUp() override {
        music = window.folder.makeDir(u"music"_s);
        window.folder.makeDir(u"music/Album"_s);
        window.folder.makeDir(u"music/Live"_s);
        window.folder.makeDir(u"music/live-excluded"_s);
        window.folder.makeDir(u"music/.hidden"_s);
        window.folder.writeFile(u"music/song.mp3"_s, "x");
        form = &window.StartAndActivate();
        // The exclusion is written in upper case, yet live-excluded is left out of the rows, so
        // matching ignores case. The trailing ';' ends the entry.
        form->Scan.ExcludeDirs = music + u"LIVE-EXCLUDED/;"_s;
    }

    // A press and release `distance` pixels apart on the browser, then the
    // user's selection of `row`.
    void Touch(int row, double distance) {
        // Press and release share the same height, so only the horizontal distance decides between
        // a tap and a drag.
        form->lvFolder.MouseDown(TMouseButton::Left, {20, 20});
        form->lvFolder.MouseUp(TMouseButton::Left, {20 + distance, 20});
        form->lvFolder.SelectByUser(row);
    }

    // Gives -1 when no row has that text, as indexOf does.
    int RowOf(const QString& text) const { return static_cast<int>(test::RowTexts(form->lvFolder).indexOf(text)); }

    test::WindowFixture window;
    QString music;
    TForm1* form = nullptr;
};

TEST_F(FolderBrowser, ListsSubfoldersUnderTheRowThatLeadsUp) {
    form->FillFolderList(music);
    EXPECT_EQ(form->Scan.OpenDir, music);
    const TListItem& up = form->lvFolder.Items().first();
    // The up row shows the folder itself, without its trailing separator, and leads to its parent.
    EXPECT_EQ(up.Text, music.chopped(1));
    EXPECT_EQ(up.Detail, window.folder.path());
    EXPECT_EQ(form->edFolder.Text, up.Text);
    // In alphabetical order, without hidden folders.
    EXPECT_EQ(test::RowTexts(form->lvFolder).mid(1), (QStringList{u"Album"_s, u"Live"_s}));
    EXPECT_TRUE(test::RowDetails(form->lvFolder).contains(music + u"Album/"_s));

    // A path typed without its trailing separator is the same folder.
    form->FillFolderList(music.chopped(1));
    EXPECT_EQ(form->Scan.OpenDir, music);
}

TEST_F(FolderBrowser, RootsLeadUpToTheDriveList) {
    form->FillFolderList(u"/"_s);
    // At "/" the up row leads to "\", the drive list.
    EXPECT_EQ(form->lvFolder.Items().first().Text, u"/"_s);
    EXPECT_EQ(form->lvFolder.Items().first().Detail, u"\\"_s);

    // The home folder and the music folder (when it exists) come first.
    const QByteArray home = qgetenv("HOME");
    const QByteArray userDirs = qgetenv("XDG_CONFIG_HOME");
    // HOME and the XDG config folder are pointed into the temporary folder. The home row then
    // becomes music, and user-dirs.dirs makes Album the music folder. Both variables are restored
    // straight after the call, so no later check can leave them changed.
    qputenv("HOME", QFile::encodeName(music.chopped(1)));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(window.folder.path() + u"config"_s));
    window.folder.writeFile(u"config/user-dirs.dirs"_s, "XDG_MUSIC_DIR=\"$HOME/Album\"\n");
    // Excluding "/" keeps the root itself out of the rows, which is why the expected list skips
    // it.
    form->Scan.ExcludeDirs = u"/;"_s;
    form->FillFolderList(u"\\"_s);
    qputenv("HOME", home);
    if (userDirs.isNull()) {
        qunsetenv("XDG_CONFIG_HOME");
    } else {
        qputenv("XDG_CONFIG_HOME", userDirs);
    }
    const TListItem& up = form->lvFolder.Items().first();
    EXPECT_EQ(up.Text, u"\\"_s);
    EXPECT_EQ(up.Detail, u"\\"_s);
    QStringList expected{music, music + u"Album/"_s};
    for (const QString& drive : ListDrives())
        if (drive != u"/"_s) expected.append(drive.endsWith(u'/') ? drive : drive + u'/');
    EXPECT_EQ(test::RowTexts(form->lvFolder).mid(1), expected);

    // Tapping the drive list's own row goes nowhere.
    Touch(0, 0);
    EXPECT_EQ(form->Scan.OpenDir, u"\\"_s);
}

TEST_F(FolderBrowser, OnlyATapMovesTheBrowser) {
    form->FillFolderList(music);
    // A release 9.9 pixels from the press still counts as a tap and opens the folder. At 10
    // pixels, as below, it is a drag.
    Touch(RowOf(u"Album"_s), 9.9);
    EXPECT_EQ(form->Scan.OpenDir, music + u"Album/"_s);
    EXPECT_EQ(form->Scan.FolderIndex, -1);  // the new rows start unselected

    // Up again, then a drag that ends on a row: no move, the selection goes back.
    Touch(0, 3);
    EXPECT_EQ(form->Scan.OpenDir, music);
    Touch(RowOf(u"Live"_s), 10);
    EXPECT_EQ(form->Scan.OpenDir, music);
    // After a drag, the list's selection returns to the index held in Scan.FolderIndex.
    EXPECT_EQ(form->lvFolder.ItemIndex(), form->Scan.FolderIndex);
}

TEST_F(FolderBrowser, LockModeChecksRowsAndMirrorsTheAllBox) {
    form->FillFolderList(music);
    // Lock mode disables the path box, switches the list to check boxes and enables ALL.
    form->cbLock.SetChecked(true);
    EXPECT_FALSE(form->edFolder.Enabled);
    EXPECT_TRUE(form->lvFolder.EditMode());
    EXPECT_TRUE(form->cbAll.Enabled);

    form->cbAll.SetChecked(true);
    const TListItems& rows = form->lvFolder.Items();
    EXPECT_TRUE(std::all_of(rows.begin(), rows.end(), [](const TListItem& r) { return r.Checked; }));

    // Unchecking one row unchecks ALL without unchecking the other rows.
    form->lvFolder.EditItems()[1].Checked = false;
    // Checked is edited directly on the item, so lvFolderChange is called for the form to work out
    // ALL again.
    form->lvFolderChange();
    EXPECT_FALSE(form->cbAll.IsChecked());
    EXPECT_TRUE(form->lvFolder.Items()[2].Checked);
    form->lvFolder.EditItems()[1].Checked = true;
    form->lvFolderChange();
    // Once every row is checked again, ALL is checked again.
    EXPECT_TRUE(form->cbAll.IsChecked());

    form->cbLock.SetChecked(false);
    EXPECT_TRUE(form->edFolder.Enabled);
    EXPECT_FALSE(form->lvFolder.EditMode());
    EXPECT_FALSE(form->cbAll.Enabled);
}

TEST_F(FolderBrowser, PathBoxEnablesScanOnlyForAnExistingFolder) {
    form->OpenFolderPage();
    form->edFolder.TypeText(music + u"nowhere"_s);
    EXPECT_FALSE(form->btnScan.Enabled);
    // The scan button is disabled for a path that is no folder, and calling its handler anyway
    // starts nothing.
    form->btnScanClick();
    EXPECT_TRUE(form->lvFolder.Visible);  // nothing happened
    EXPECT_FALSE(form->Scanning());

    form->edFolder.TypeText(music + u"Album"_s);
    EXPECT_TRUE(form->btnScan.Enabled);
}

}  // namespace
}  // namespace lirra
