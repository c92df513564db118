// Names handed to the player from outside: the command line, the desktop's
// "Open with", and a second start passing its arguments on. User-interface
// thread.
#include "app/main_form.h"
#include "library/open_arguments.h"
#include "library/playlist_file.h"
#include "library/track_entry.h"
#include "platform/file_system.h"
#include "platform/text_compare.h"
#include "platform/text_file.h"

namespace lirra {

using namespace Qt::StringLiterals;

namespace {

// The track-list row of `entry`, -1 when it has none.
int RowOfEntry(const TListView& list, const QString& entry) {
    const TListItems& rows = list.Items();
    for (int row = 0; row < rows.size(); ++row)
        if (SameText(rows[row].Detail, entry)) return row;
    return -1;
}

// The empty window shows neither list: tracks opened into it show the track list.
void LeaveEmptyState(TForm1& form) {
    const bool pageUp = form.MList.Visible || form.ListView1.Visible || form.lbLRC.Visible || form.lvFolder.Visible ||
                        form.ListBox1.Visible || form.lbAutoStop.Visible;
    if (form.App.Started && !pageUp && form.MList.Count() > 0) form.MList.Visible = true;
}

}  // namespace

void TForm1::OpenFromOutside(const QStringList& arguments, const QString& workingFolder) {
    if (!App.AudioReady || !App.AppRunning) return;
    const QList<OpenedArgument> opened = ClassifyArguments(arguments, workingFolder, MediaPatterns(App.MediaFilter));

    // Playlists first, so that files given with them join the playlist opened.
    QString playlistRow;
    for (const OpenedArgument& one : opened) {
        if (one.Kind != OpenedKind::Playlist) continue;
        const QString row = CopyPlaylistIn(one.Path);
        if (playlistRow.isEmpty()) playlistRow = row;
    }
    if (!playlistRow.isEmpty()) {
        for (int row = 0; row < ListView1.Count(); ++row) {
            if (ListView1.Items().at(row).Text != playlistRow) continue;
            if (!App.Started) {
                // Before the first activation the list loaded at start-up is
                // replaced here, and its saved position is not this list's.
                ClearTrackList();
                Playback.StartOffset = 0;
            }
            Gesture.UserPick = true;  // chosen as the user chooses it
            ListView1.SelectByUser(row);
            Gesture.UserPick = false;
            break;
        }
    }

    QStringList files;
    QStringList folders;
    for (const OpenedArgument& one : opened) {
        if (one.Kind == OpenedKind::Playable) files.append(one.Path);
        if (one.Kind == OpenedKind::Folder) folders.append(one.Path);
    }
    bool playing = false;
    if (!files.isEmpty()) {
        const int baseline = MList.Count();
        MList.BeginUpdate();
        FileIntoTrackList(files);
        MList.EndUpdate();
        // A file that was in the list already plays where it stands.
        const QString first = MList.Count() > baseline ? MList.Items().at(baseline).Detail : files.first();
        EndScan(baseline, false);
        if (RowOfEntry(MList, first) >= 0) {
            PlayOpenedEntry(first);
            playing = true;
        }
    }
    for (const QString& folder : std::as_const(folders)) {
        StartScan(folder, true, !playing);
        playing = true;  // the first folder's first file, when no file came before
    }
}

void TForm1::PlayOpenedEntry(const QString& entry) {
    const int row = RowOfEntry(MList, entry);
    if (row < 0 || !App.AppRunning) return;
    Order.SelectedEntry = row;
    MList.SetItemIndex(row);
    MList.ScrollToSelected();
    btnPlay.Text = u"PLAY"_s;
    LeaveEmptyState(*this);
    // A position saved for the remembered track is not this track's.
    if (!Playback.Playing) Playback.StartOffset = 0;
    if (App.Started) {
        PlaySelected();
    } else {
        Scan.PlayOpenedAtActivation = true;
    }
}

QString TForm1::CopyPlaylistIn(const QString& source) {
    // A playlist of the playlists folder is listed already.
    if (SameText(source.left(LastPathDelimiter(source) + 1), App.PlaylistDir)) {
        const QString title = TitleFromPath(source);
        for (const TListItem& row : ListView1.Items())
            if (SameText(row.Text, title)) return row.Text;
    }
    const std::optional<QStringList> lines = ReadPlaylistFile(source);
    if (!lines) return {};
    const QString name = PlaylistCopyName(source, [this](const QString& candidate) {
        for (const TListItem& row : ListView1.Items())
            if (row.Text == candidate) return true;
        return !PlaylistFileOnDisk(candidate + u".m3u8"_s).isEmpty();
    });
    const QString target = App.PlaylistDir + name;
    CreateDirectories(App.PlaylistDir);
    // Entries relative to the playlist's own folder would name nothing in
    // the playlists folder.
    const QStringList copied = WithAbsoluteEntries(*lines, source.left(LastPathDelimiter(source) + 1));
    if (!WriteTextLines(target, copied)) {
        ShowMessage(u"Unable to write to "_s + target);
        return {};
    }
    TListItem row;
    row.Text = TitleFromPath(name);
    if (!copied.isEmpty()) row.ButtonText = HeaderCount(copied.first());
    ListView1.EditItems().append(row);
    Order.ListQueuePos = -1;
    Listview1Sort();
    return row.Text;
}

}  // namespace lirra
