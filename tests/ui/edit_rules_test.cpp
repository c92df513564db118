// The decisions of edit mode: folders of entries, the exclusion list, the
// delete button's choice of path, and the rows that go and stay.
#include <gtest/gtest.h>

#include "ui/edit_rules.h"

namespace lirra {
namespace {

using namespace Qt::StringLiterals;

TListItems Rows(const QList<QString>& details, const QList<bool>& checked = {}) {
    TListItems rows;
    for (int i = 0; i < details.size(); ++i) {
        TListItem row;
        row.Detail = details[i];
        row.Checked = i < checked.size() && checked[i];
        rows.append(row);
    }
    return rows;
}

QList<bool> Marks(const TListItems& rows) {
    QList<bool> marks;
    for (const TListItem& r : rows) marks.append(r.Checked);
    return marks;
}

TEST(EditRules, EntryFolder) {
    EXPECT_EQ(EntryFolder(u"/m/a/x.mp3"_s), u"/m/a/"_s);
    EXPECT_EQ(EntryFolder(u"/m/a/x.wav|0|100*Live a/b"_s), u"/m/a/"_s) << "the album title is no path";
    EXPECT_EQ(EntryFolder(u"x.mp3"_s), QString());
}

TEST(EditRules, ATapWithExcludeMarksTheWholeFolderIgnoringCase) {
    const QList<QString> details{u"/m/A/1.mp3"_s, u"/m/b/2.mp3"_s, u"/m/a/3.mp3"_s, u"/m/a/sub/4.mp3"_s};
    TListItems rows = Rows(details, {true, false, false, false});  // the tap has checked row 0
    CheckFolderOfRow(rows, 0);
    EXPECT_EQ(Marks(rows), (QList<bool>{true, false, true, false}));
    rows[0].Checked = false;  // a second tap
    CheckFolderOfRow(rows, 0);
    EXPECT_EQ(Marks(rows), (QList<bool>{false, false, false, false}));
    CheckFolderOfRow(rows, 9);  // no such row: nothing changes
    EXPECT_FALSE(AllRowsChecked(rows));
    EXPECT_TRUE(AllRowsChecked(Rows({u"a"_s}, {true})));
    EXPECT_TRUE(AllRowsChecked(TListItems()));
}

TEST(EditRules, ExclusionListHoldsEachFolderOnce) {
    struct Case {
        QString before, folder, after;
    };
    const Case cases[] = {
        {u""_s, u"/m/a/"_s, u"/m/a/;"_s},
        {u"/m/a/;"_s, u"/m/a/"_s, u"/m/a/;"_s},
        {u"/M/A/;"_s, u"/m/a/"_s, u"/M/A/;"_s},              // ignoring case
        {u"/x/m/a/;"_s, u"/m/a/"_s, u"/x/m/a/;/m/a/;"_s},    // a longer path is another folder
        {u"/m/a/;/m/b/;"_s, u"/m/B/"_s, u"/m/a/;/m/b/;"_s},
        {u"/m/a/"_s, u"/m/b/"_s, u"/m/a/;/m/b/;"_s},         // a hand-edited list missing its last ";"
        {u"/m/a/;"_s, u""_s, u"/m/a/;"_s},                   // no folder, nothing added
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppendExcludedFolder(c.before, c.folder), c.after) << c.before.toStdString() << " + " << c.folder.toStdString();
}

TEST(EditRules, DeleteButtonChoosesItsPath) {
    struct Case {
        DeleteChoiceInput in;
        DeletePath path;
    };
    const Case cases[] = {
        {{true, false, 5, 0, false}, DeletePath::Nothing},
        {{true, false, 5, 2, false}, DeletePath::Tracks},
        {{true, false, 5, 2, true}, DeletePath::Tracks},         // ALL mirrors the rows only
        {{true, false, 5, 5, false}, DeletePath::Playlists},     // every track: the playlist goes
        {{false, false, 0, 0, false}, DeletePath::FinalOnly},    // no list up
        {{false, true, 0, 0, true}, DeletePath::FinalOnly},      // no playlists
        {{false, true, 1, 0, false}, DeletePath::AllPlaylists},  // one playlist, checked or not
        {{false, true, 3, 1, true}, DeletePath::AllPlaylists},
        {{false, true, 3, 1, false}, DeletePath::Playlists},
    };
    for (const Case& c : cases) EXPECT_EQ(ChooseDeletePath(c.in), c.path) << c.in.Rows << " " << c.in.CheckedRows;
}

TEST(EditRules, TrackRemovalPlan) {
    struct Case {
        QList<bool> checked;
        int selected, playing;
        bool physical;
        QList<int> removed, files;
        bool stops;
        int kept, selectedAfter;
    };
    const Case cases[] = {
        // the playing row goes: the row now at the selected position is next
        {{false, true, false}, 1, 1, false, {1}, {}, true, -1, 1},
        // the last row goes: the selection falls back to the new last row
        {{false, false, true}, 2, 0, true, {2}, {2}, false, 0, 0},
        // the playing row stays, moved up by the rows above it that go
        {{true, false, true, false}, 0, 3, false, {0, 2}, {}, false, 1, 1},
        // nothing plays; no selected row: the first checked row's position
        {{false, true, true, false}, -1, -1, true, {1, 2}, {1, 2}, false, -1, 1},
        {{false, true, true}, -1, -1, false, {1, 2}, {}, false, -1, 0},
    };
    for (const Case& c : cases) {
        QList<QString> details;
        for (int i = 0; i < c.checked.size(); ++i) details.append(u"/m/%1.mp3"_s.arg(i));
        const TrackRemovalPlan plan = PlanTrackRemoval(Rows(details, c.checked), c.selected, c.playing, c.physical);
        EXPECT_EQ(plan.Removed, c.removed);
        EXPECT_EQ(plan.DeleteFiles, c.files);
        EXPECT_EQ(plan.StopsPlaying, c.stops);
        EXPECT_EQ(plan.Kept, c.kept);
        EXPECT_EQ(plan.SelectedEntry, c.selectedAfter);
    }
}

TEST(EditRules, PlaylistKeptAndSelectedAfterRemoval) {
    struct Case {
        PlaylistKeepInput in;
        QList<bool> removed;
        int keep;
    };
    const Case cases[] = {
        {{true, true, 2, 0}, {true, false, false}, 2},     // playing elsewhere, edit mode
        {{true, true, 0, 0}, {true, false, false}, -1},    // the playing playlist goes
        {{true, false, 2, 0}, {true, false, false}, 2},    // outside edit mode, another one plays
        {{true, false, 0, 0}, {true, false, false}, -1},
        {{true, false, -1, 0}, {true, false, false}, -1},  // the playing entry has no playlist
        {{false, true, -1, 1}, {true, false, false}, 1},   // edit mode keeps the current one
        {{false, true, -1, 1}, {false, true, false}, -1},  // unless it is checked
        {{false, false, -1, 1}, {false, true, false}, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(PlaylistKeepRow(c.in, c.removed), c.keep);

    EXPECT_EQ(RowAfterRemoval(3, 0, {0, 1}, 3), 1);   // the kept row moves up
    EXPECT_EQ(RowAfterRemoval(-1, 1, {1}, 3), 1);     // the row that took the place
    EXPECT_EQ(RowAfterRemoval(-1, 3, {3, 4}, 3), 2);  // past the end: the last row
    EXPECT_EQ(RowAfterRemoval(-1, 0, {0}, 0), -1);
}

}  // namespace
}  // namespace lirra
