// TForm1::ReadCueSheet: a CUE sheet's segments into the track list.
#include <algorithm>
#include <optional>

#include <QStringList>

#include "app/main_form.h"
#include "audio/entry_duration.h"
#include "library/cue_sheet.h"
#include "library/playlist_file.h"
#include "platform/file_system.h"
#include "platform/text_compare.h"
#include "platform/text_file.h"

namespace lirra {

namespace {

// The first plain row of `audioPath`, compared without regard to case; -1 when none.
int PlainRowOf(const TListItems& items, const QString& audioPath) {
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString& detail = items[i].Detail;
        if (detail.size() == audioPath.size() && SameText(detail, audioPath)) return static_cast<int>(i);
    }
    return -1;
}

// Removes a row of the track list; the selection, the playing row and the
// indices that name rows keep pointing at the same rows. A selected row that
// goes passes the selection to the row that takes its place.
void RemoveTrackRow(TForm1& form, int row) {
    const int selected = form.MList.ItemIndex();
    form.MList.EditItems().removeAt(row);
    const int last = form.MList.Count() - 1;
    if (selected == row)
        form.MList.SetItemIndex(std::min(row, last));
    else if (selected > row)
        form.MList.SetItemIndex(selected - 1);

    auto follow = [row](int& index) {
        if (index > row) --index;
        else if (index == row) index = -1;
    };
    follow(form.Order.CurrentEntry);
    if (form.Order.SelectedEntry == row)
        form.Order.SelectedEntry = std::min(row, last);
    else
        follow(form.Order.SelectedEntry);
    if (form.Playback.NowPlaying.Item) {
        int item = *form.Playback.NowPlaying.Item;
        follow(item);
        form.Playback.NowPlaying.Item = item >= 0 ? std::optional<int>(item) : std::nullopt;
    }
}

}  // namespace

int TForm1::ReadCueSheet(const QString& sheetPath, PlaylistEntrySet* known) {
    if (!FileExists(sheetPath)) return 0;
    const QList<CueBlock> blocks = ParseCueSheet(ReadTextFile(sheetPath));
    const QString sheetFolder = sheetPath.left(LastPathDelimiter(sheetPath) + 1);

    PlaylistEntrySet ownEntries;
    bool entriesListed = known != nullptr;
    PlaylistEntrySet& entries = known ? *known : ownEntries;

    QString audioPath;
    int duration = 0;
    int ordinal = 1;
    int appended = 0;
    for (const CueBlock& block : blocks) {
        for (const QString& fileName : block.Files) {
            audioPath = ResolveCueAudioPath(sheetFolder, fileName);
            duration = FileExists(audioPath) ? static_cast<int>(EntryDuration(Audio, audioPath)) : 0;
            // Nothing to cut: the sheet ends here, earlier blocks stay.
            if (duration <= 0) return appended;
            // The segments replace the whole file's row.
            const int row = PlainRowOf(MList.Items(), audioPath);
            if (row >= 0) RemoveTrackRow(*this, row);
        }
        if (block.Tracks.isEmpty()) continue;
        if (audioPath.isEmpty() || duration <= 0) return appended;  // TRACK before any FILE

        if (!entriesListed) {
            for (const TListItem& item : MList.Items()) entries.Add(item.Detail);
            entriesListed = true;
        }
        const QList<CueSegment> segments = BlockSegments(block, audioPath, duration, Lists.CueSheetNo, ordinal);
        QStringList added;
        TListItems& items = MList.EditItems();
        for (const CueSegment& segment : segments) {
            if (entries.IsDuplicate(segment.Detail)) continue;
            items.append({segment.Text, segment.Detail, QString(), false});
            added.append(segment.Detail);
            Lists.PlaylistDirty = true;
        }
        // A block's own segments are tested only against what was there before it.
        for (const QString& detail : std::as_const(added)) entries.Add(detail);
        appended += static_cast<int>(added.size());
    }
    return appended;
}

}  // namespace lirra
