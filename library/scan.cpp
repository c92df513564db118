// The folder scan: one worker per folder tree walks it and hands each folder's
// playable files to the user-interface thread, which files them into the track
// list or, with "By directory", into one playlist file per folder.
#include <algorithm>
#include <utility>

#include <QElapsedTimer>
#include <QStringList>

#include "app/main_form.h"
#include "library/folder_scan.h"
#include "library/playlist_file.h"
#include "library/scan_worker.h"
#include "library/track_entry.h"
#include "platform/dispatcher.h"
#include "platform/file_system.h"
#include "platform/process_memory.h"
#include "platform/text_blocks.h"
#include "platform/text_compare.h"
#include "platform/text_file.h"
#include "playorder/random_source.h"

namespace lirra {

using namespace Qt::StringLiterals;

namespace {

const QString kSearchIcon = u"searchtoolbutton"_s;

// One hand-over holds the user-interface thread no longer than this: the
// folders left over cross in the next one (on a slow disk each folder
// playlist is costly).
constexpr qint64 kFilingBudgetMs = 16;

// The playlist name a folder gives: its last component, or for the root of a
// drive the drive's letter ("root" where drives have no letters).
QString FolderPlaylistName(const QString& folder) {
    if (IsDriveRoot(folder)) {
#ifdef Q_OS_WIN
        return folder.left(1);
#else
        return u"root"_s;
#endif
    }
    const QString path = folder.left(folder.size() - 1);
    return path.mid(LastPathDelimiter(path) + 1);
}

// The folder of an entry (of a segment's audio file), with a trailing separator.
// A playlist file in the scan's form: UTF-8 with byte-order mark, CR LF after
// every line. Not flushed file by file: a scan writes a playlist per folder,
// thousands at a time; the rename alone keeps every target whole when the
// player stops or the disk fills.
bool WriteScanPlaylist(const QString& path, const QStringList& lines) {
    // One name for every playlist: they are written one at a time, and a
    // leftover must not look like a playlist (a name with ".m3u") at start-up.
    const QString temporary = path.left(LastPathDelimiter(path) + 1) + u"lirra-scan.tmp"_s;
    return WriteFileAtomicallyUnflushed(path, EncodeTextLines(lines), temporary);
}

// The playlist list's index for folder playlists, built again when it is
// stale. Row texts count as taken names once the window has started, as in
// UniquePlaylistName.
ScanState::PlaylistIndex& FolderPlaylists(ScanState::PlaylistIndex& index, const TListView& lists,
                                            const QString& playlistDir, bool rowTextsTaken) {
    if (index.valid && index.itemsSerial == lists.ItemsSerial() && index.playlistDir == playlistDir &&
        index.rowTextsTaken == rowTextsTaken)
        return index;
    index = ScanState::PlaylistIndex();
    index.valid = true;
    index.itemsSerial = lists.ItemsSerial();
    index.playlistDir = playlistDir;
    index.rowTextsTaken = rowTextsTaken;
    const TListItems& rows = lists.Items();
    for (int row = 0; row < rows.size(); ++row) {
        index.rowsByFolder[FoldCase(rows[row].Detail)].append(row);
        if (rowTextsTaken) index.takenNames.insert(rows[row].Text);
    }
    return index;
}

// A file name for a new folder playlist, as UniquePlaylistName gives it: the
// name, else the name followed by 2, 3, ... The folders of a tree share few
// names ("CD1", "Disc 2"), so each name resumes at the number it reached last
// (names only become taken while the index lives) rather than trying every
// number again, and every name found taken is remembered.
QString UniqueFolderPlaylistName(ScanState::PlaylistIndex& index, const QString& name) {
    int& number = index.nextNumber[name];
    for (number = std::max(number, 1);; ++number) {
        const QString candidate = number == 1 ? name : name + QString::number(number);
        if (index.takenNames.contains(candidate)) continue;
        if (!FileExists(index.playlistDir + candidate + u".m3u8"_s)) return candidate + u".m3u8"_s;
        index.takenNames.insert(candidate);
    }
}

// The track list's entries for the duplicate test, listed again only when
// something other than the filing changed the list.
PlaylistEntrySet& FilingEntries(ScanState::FilingIndex& index, const TListView& list) {
    if (!index.valid || index.itemsSerial != list.ItemsSerial()) {
        index.entries = PlaylistEntrySet();
        for (const TListItem& item : list.Items()) index.entries.Add(item.Detail);
        index.valid = true;
    }
    return index.entries;
}

// Whether every entry of `items` is a file of `folder` (or a segment of one).
bool HoldsOnlyFolder(const TListItems& items, const QString& folder) {
    return std::all_of(items.begin(), items.end(),
                       [&](const TListItem& item) { return SameText(EntryFolder(item.Detail), folder); });
}

}  // namespace

bool TForm1::Scanning() const { return btnGestureHint.Visible && btnGestureHint.StyleLookup == kSearchIcon; }

void TForm1::UpdateScanCaption() {
    const QString stopText = App.ChineseUI ? u"停止扫描"_s : u"Stop scanning"_s;
    ListBox1.SetRowText(RowScan, Scanning() ? stopText : OptionRowText(RowScan, App.ChineseUI));
}

void TForm1::StopScanning() {
    btnGestureHint.Visible = false;
    Scan.Workers->RequestStop();
    UpdateScanCaption();
}

void TForm1::WaitForScans() {
    Scan.Workers->WaitAll();
}

void TForm1::AddFolder(const QString& folder) { StartScan(folder, false, false); }

void TForm1::StartScan(const QString& folder, bool trackListOnly, bool playFirstAdded) {
    ++Scan.Walking;
    ScanJob job{folder, MediaPatterns(App.MediaFilter), ExcludedFolders(Scan.ExcludeDirs), Scan.Closing, &Ui, {}};
    job.Steps.Begin = [this] {
        // Names and files may have changed since the last scan.
        Scan.FolderLists.valid = false;
        btnGestureHint.StyleLookup = kSearchIcon;
        btnGestureHint.Visible = true;
        UpdateScanCaption();
        ListView1.BeginUpdate();
        MList.BeginUpdate();
        return MList.Count();
    };
    job.Steps.FileFolders = [this, trackListOnly](const QList<QStringList>& batch, qsizetype& next) {
        // Whoever hid the indicator asked every scan to stop.
        if (!btnGestureHint.Visible) Scan.Workers->RequestStop();
        QElapsedTimer busy;
        busy.start();
        bool filed = true;
        do {
            filed = trackListOnly ? FileIntoTrackList(batch.at(next++)) : AddFoundFiles(batch.at(next++));
        } while (filed && next < batch.size() && busy.elapsed() < kFilingBudgetMs);
        return filed;
    };
    job.Steps.Finish = [this] {
        --Scan.Walking;
        if (std::exchange(Scan.FolderPlaylistsPending, false)) Listview1Sort();
        ListView1.EndUpdate();
        MList.EndUpdate();
    };
    job.Steps.End = [this, playFirstAdded](int baseline) {
        if (!playFirstAdded) {
            EndScan(baseline);
            return;
        }
        // Rows are appended in walk order: the first new row is the first found.
        const QString first = MList.Count() > baseline ? MList.Items().at(baseline).Detail : QString();
        EndScan(baseline, false);
        if (!first.isEmpty()) PlayOpenedEntry(first);
    };
    Scan.Workers->Start([job = std::move(job)](const std::atomic<bool>& stop) { RunScanWorker(job, stop); });
}

void TForm1::EnsureSelectedPlaylist() {
    if (Lists.SelectedPlaylist < 0 || Lists.SelectedPlaylist >= ListView1.Count()) {
        ListView1.EditItems().append({u"Newlist"_s, QString(), QString(), false});
        Lists.SelectedPlaylist = ListView1.Count() - 1;
        ListView1.SetItemIndex(Lists.SelectedPlaylist);
    }
}

bool TForm1::AddFoundFiles(const QStringList& files) {
    if (files.isEmpty()) return true;
    EnsureSelectedPlaylist();
    const QString folder = files.first().left(LastPathDelimiter(files.first()) + 1);
    const QString fileCount = QString::number(files.size());

    // "By directory": a folder becomes a playlist file of its own, unless the
    // track list is empty or already holds the playlist of this folder. A
    // list that only begins in this folder (a scan without "By directory"
    // named it after its first entry) is not that folder's playlist: its
    // file is never replaced by the folder's files.
    const bool ownFolderList = MList.Count() == 0 ||
                               (SameText(ListView1.Items().at(Lists.SelectedPlaylist).Detail, folder) &&
                                HoldsOnlyFolder(MList.Items(), folder));
    if (Option(RowByDirectory) && !ownFolderList) {
        ScanState::PlaylistIndex& index = FolderPlaylists(Scan.FolderLists, ListView1, App.PlaylistDir, App.Started);
        const QString folderKey = FoldCase(folder);
        QList<int> rows = index.rowsByFolder.value(folderKey);
        rows.removeAll(Lists.SelectedPlaylist);
        // Every playlist of this folder shows the new count; the last one's file is replaced.
        QString target;
        if (!rows.isEmpty()) {
            TListItems& lists = ListView1.EditItems();
            for (int row : rows) lists[row].ButtonText = fileCount;
            target = PlaylistPath(lists.at(rows.last()).Text);
        }
        const bool newPlaylist = target.isEmpty();
        if (newPlaylist) target = App.PlaylistDir + UniqueFolderPlaylistName(index, FolderPlaylistName(folder));
        if (!index.folderMade) index.folderMade = CreateDirectories(App.PlaylistDir);
        // A playlist whose file could not be written is not listed.
        const bool written = WriteScanPlaylist(target, QStringList{u"#EXTM3U "_s + fileCount} + files);
        if (written && newPlaylist) {
            const QString title = TitleFromPath(target);
            ListView1.EditItems().append({title, folder, fileCount, false});
            index.rowsByFolder[folderKey].append(ListView1.Count() - 1);
            index.takenNames.insert(title);
        }
        index.itemsSerial = ListView1.ItemsSerial();
        if (!written) return true;
        Order.ListQueuePos = -1;
        // Inside a scan the rows are not shown until the bracket closes: sort then.
        if (ListView1.Updating())
            Scan.FolderPlaylistsPending = true;
        else
            Listview1Sort();
        return true;
    }

    return FileIntoTrackList(files);
}

bool TForm1::FileIntoTrackList(const QStringList& files) {
    if (files.isEmpty()) return true;
    EnsureSelectedPlaylist();
    const QString folder = files.first().left(LastPathDelimiter(files.first()) + 1);
    const bool wasEmpty = MList.Count() == 0;
    ScanState::FilingIndex& index = Scan.Filing;
    PlaylistEntrySet& known = FilingEntries(index, MList);
    int added = 0;
    bool aborted = false;
    for (const QString& file : files) {
        if (!App.AppRunning) {
            aborted = true;
            break;
        }
        if (EntryKindOf(file) == kEntryCueSheet) {
            const int segments = ReadCueSheet(file, &known);
            if (segments > 0) {
                added += segments;
                ++Lists.CueSheetNo;
            }
        } else if (known.TryAdd(file)) {
            // The title is the path's file name, sharing the path's memory.
            MList.EditItems().append(
                {TextBlocks::Tail(file, LastPathDelimiter(file) + 1), file, QString(), false});
            ++added;
        }
    }
    index.itemsSerial = MList.ItemsSerial();
    if (aborted) return false;
    if (added == 0) return true;

    if (wasEmpty) {
        // The playlist the scan started takes its name from the scanned folder.
        const QString base =
            Option(RowByDirectory) ? FolderPlaylistName(folder) : ListView1.Items().at(Lists.SelectedPlaylist).Text;
        const QString renamed = App.PlaylistDir + UniquePlaylistName(base, false);
        // Lines set aside at the load stay in the file they came from, which
        // the new name leaves as it is.
        if (!SameText(renamed, Lists.PlaylistFile)) Lists.PlaylistKeptAside.clear();
        Lists.PlaylistFile = renamed;
        TListItem& playlist = ListView1.EditItems()[Lists.SelectedPlaylist];
        playlist.Text = TitleFromPath(Lists.PlaylistFile);
        playlist.Detail = EntryFolder(MList.Items().first().Detail);
        Order.ListQueuePos = -1;
        Listview1Sort();
    }
    if (Playback.Playing && Playback.NowPlaying.Item) Order.CurrentEntry = *Playback.NowPlaying.Item;
    ListView1.EditItems()[Lists.SelectedPlaylist].ButtonText = QString::number(MList.Count());
    Lists.PlaylistDirty = true;
    return true;
}

void TForm1::EndScan(int baseline, bool autoPlay) {
    // With several folders scanned at once the indicator stays until the last
    // of them ends.
    if (Scan.Walking <= 0) {
        btnGestureHint.Visible = false;
        UpdateScanCaption();
    }
    if (MList.Count() == 0) MList.Visible = false;
    // The window is closing: file nothing more, start nothing.
    if (!App.AppRunning || MList.Count() <= baseline) return;

    Order.TrackQueuePos = -1;
    if (Option(RowSort)) MListSort();
    if (Order.SelectedEntry == -1) {
        Order.SelectedEntry = Option(RowRandom) ? RandomBelow(App.Rng, MList.Count()) : 0;
        MList.SetItemIndex(Order.SelectedEntry);
        btnPlay.Text = u"PLAY"_s;
    } else if (MList.ItemIndex() >= 0) {
        Order.SelectedEntry = MList.ItemIndex();
    }
    if (Option(RowRandom)) NewTrackQueue();
    SavePlaylist();
    ReturnFreedMemory();  // the walk's and the sort's passing texts
    ListCoverFiles(true);
    if (autoPlay && !Playback.Playing && Option(RowAutoPlay)) PlaySelected();
}

}  // namespace lirra
