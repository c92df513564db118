// Playlist files and the two lists of the window: saving and loading the
// current playlist, listing the playlist folder, picking a playlist, and
// dropping one whose file is gone or empty. User-interface thread.
#include "app/main_form.h"
#include "library/playlist_file.h"
#include "library/track_entry.h"
#include "platform/file_system.h"
#include "platform/pipelined_file_writer.h"
#include "platform/text_compare.h"
#include "platform/text_file.h"
#include "playorder/random_source.h"

namespace lirra {
namespace {

const QString kPlaylistExtension = QStringLiteral(".m3u8");

QString FolderOf(const QString& path) { return path.left(LastPathDelimiter(path) + 1); }

}  // namespace

void TForm1::SavePlaylist() {
    if (!Started || MList.Count() == 0 || PlaylistFile.isEmpty()) return;
    if (!DirectoryExists(PlaylistDir)) CreateDirectories(PlaylistDir);
    PlaylistDirty = false;
    const int playingRow = NowPlaying.Item && Playing ? CurrentEntry : -1;
    // Written as it is encoded, by a second thread while the next piece is
    // encoded: a long list is never held whole in memory, and a failed write
    // stops the encoding.
    WriteFileAtomicallyPipelined(PlaylistFile, [&](PieceWriter& file) {
        return EncodePlaylistFile(MList.Items(), Option(RowSort), playingRow, NowPlaying.Text,
                                  PlaylistKeptAside,
                                  [&file](QByteArray& piece) { return file.Write(piece); });
    });
}

void TForm1::LoadPlaylist() {
    FileSystemProbe probe;
    const PlaylistLines file = PreparePlaylistLines(ReadTextLines(PlaylistFile, Services.LanguageId),
                                                    FolderOf(PlaylistFile), probe);
    PlaylistKeptAside = file.KeptAside;
    if (file.Changed) PlaylistDirty = true;

    MList.BeginUpdate();
    TListItems& rows = MList.EditItems();
    rows.reserve(rows.size() + file.Lines.size());
    PlaylistEntrySet known;
    known.Reserve(file.Lines.size());
    QHash<int, QString> durationTexts;
    for (const PlaylistLine& line : file.Lines) {
        if (!AppRunning) {
            MList.EndUpdate();
            return;
        }
        if (EntryKindOf(line.Entry) == kEntryCueSheet) {
            NextCueSheetNo(MList.Items(), CueSheetNo);
            ReadCueSheet(line.Entry, &known);
            continue;
        }
        if (!known.TryAdd(line.Entry)) {
            PlaylistDirty = true;
            continue;
        }
        rows.append(PlaylistItem(line, &durationTexts));
    }
    MList.EndUpdate();

    if (MList.Count() == 0) {
        PlaylistDirty = false;
        // Entries on a medium that is not mounted are not a reason to delete.
        if (Started && PlaylistKeptAside.isEmpty()) {
            ShowMessage(QStringLiteral("The file is invalid, will be deleted."));
            DropSelectedPlaylist();
        } else {
            ShowMessage(QStringLiteral("The file is invalid."));
        }
        return;
    }

    const int count = MList.Count();
    if (Playing && SelectedPlaylist == NowPlaying.ListIndex) {
        SelectedEntry = CurrentEntry = NowPlaying.Index;
        NowPlaying.Item = NowPlaying.Index;
    } else if (Playing) {
        if (Option(RowSort) && !file.Sorted) MListSort();
        SelectedEntry = Option(RowRandom) ? RandomBelow(Rng, count) : 0;
    } else {
        if (PlaylistDirty) TrackQueuePos = -1;
        if (SelectedEntry > count - 1) {
            SelectedEntry = count - 1;
            TrackQueuePos = -1;
        }
        if (TrackQueue.size() != count) TrackQueuePos = -1;
        if (Option(RowSort) && !file.Sorted) MListSort();
        if (Option(RowRandom) && TrackQueuePos == -1) {
            if (SelectedEntry == -1) SelectedEntry = RandomBelow(Rng, count);
            NewTrackQueue();
        }
        if (!Option(RowRandom) && SelectedEntry == -1) SelectedEntry = 0;
    }
    MList.SetItemIndex(SelectedEntry);
    NextCueSheetNo(MList.Items(), CueSheetNo);
    if (PlaylistDirty) SavePlaylist();
}

void TForm1::LoadPlaylistList() {
    QStringList names;
    for (const QString& found : ListMatching(PlaylistDir, QStringLiteral("*.m3u*"))) {
        if (!FileExists(PlaylistDir + found)) continue;
        const QString name = UniquePlaylistName(found, true);
        if (!SameText(name, found)) {
            // An older ".m3u" file: listed under its new name at once.
            if (!MoveFile(PlaylistDir + found, PlaylistDir + name)) continue;
            names.append(name);
            continue;
        }
        if (found.size() - found.lastIndexOf(u'.') == kPlaylistExtension.size()) names.append(name);
    }
    if (names.isEmpty()) {
        ClearTrackList();
        return;
    }

    const int r = RandomBelow(Rng, static_cast<int>(names.size()));
    if (PlaylistFile.isEmpty()) PlaylistFile = PlaylistDir + names.at(r);

    QString remembered;
    TListItems& rows = ListView1.EditItems();
    rows.clear();
    for (const QString& name : std::as_const(names)) {
        TListItem row;
        row.Text = TitleFromPath(name);
        if (SameText(PlaylistDir + name, PlaylistFile)) remembered = row.Text;
        const QStringList lines = ReadTextLines(PlaylistDir + name, Services.LanguageId);
        if (!lines.isEmpty()) row.ButtonText = HeaderCount(lines.first());
        for (const QString& line : lines) {
            if (line.isEmpty() || line.startsWith(u'#')) continue;
            const QString folder = FolderOf(line);
            if (!folder.isEmpty() && DirectoryExists(folder)) {
                row.Detail = folder;
                break;
            }
        }
        rows.append(row);
    }
    // Settings naming a playlist that is not listed: the random one is loaded.
    if (remembered.isEmpty()) remembered = TitleFromPath(names.at(r));

    Listview1Sort();
    SelectedPlaylist = -1;
    for (int i = 0; i < ListView1.Count(); ++i) {
        if (ListView1.Items().at(i).Text == remembered) {
            SelectedPlaylist = i;
            break;
        }
    }
    ListView1.SetItemIndex(SelectedPlaylist);
    ListView1Change();
    // Cover: let the folder cover be chosen here, once covers exist.

    if (Option(RowRandom)) {
        if (ListQueue.size() == ListView1.Count()) ListQueuePos = static_cast<int>(ListQueue.indexOf(SelectedPlaylist));
        if (ListQueuePos == -1) NewListQueue();
    }
}

QString TForm1::UniquePlaylistName(const QString& name, bool convert) {
    const bool byListText = Started && Option(RowByDirectory);
    return UniquePlaylistFileName(name, convert, [&](const QString& candidate) {
        if (byListText) {
            for (const TListItem& row : ListView1.Items())
                if (row.Text == candidate) return true;
        }
        return FileExists(PlaylistDir + candidate + kPlaylistExtension);
    });
}

void TForm1::ClearTrackList() {
    if (MList.Count() > 0) {
        MList.EditItems() = TListItems();  // clear() would keep the rows' memory
        MList.SetItemIndex(-1);
    }
    // Cover: with an empty list and nothing playing, forget the cover
    // pictures here, once covers exist.
    if (!Playing) TrackQueuePos = -1;
    SelectedEntry = -1;
    CurrentEntry = -1;
    PlaylistFile.clear();
    PlaylistKeptAside.clear();
    CueSheetNo = 1;
}

void TForm1::ListView1Change() {
    if (!AppRunning) return;
    if (ListView1.EditMode()) {
        MirrorAllDelBox(ListView1);
        return;
    }
    const int selected = ListView1.ItemIndex();
    if (MList.Count() >= 1 && selected == SelectedPlaylist) {
        if (ListView1.Visible && ListView1.Tag == 0) {
            ListView1.Visible = false;
            MList.Visible = true;
        }
        ListView1.Tag = 0;
        return;
    }
    ListView1.Tag = 0;
    if (selected < 0) return;
    if (Started && !UserPick) {
        ListView1.Tag = 1;
        ListView1.SetItemIndex(SelectedPlaylist);
        return;
    }

    UserPick = false;
    if (PlaylistDirty) SavePlaylist();
    SelectedPlaylist = selected;
    CueSheetNo = 1;
    if (Playing) NowPlaying.Item.reset();

    const QString rowText = ListView1.Items().at(selected).Text;
    const QString file = PlaylistDir + rowText + kPlaylistExtension;
    if (!FileExists(file)) {
        DropSelectedPlaylist();
        return;
    }
    if (Playing && NowPlaying.ListIndex == -1) {
        Playing = false;
        StopPlayback();
        btnPlay.Text = QStringLiteral("PLAY");
    }
    if (!(Started && TitleFromPath(PlaylistFile) == rowText)) {
        if (Started) ClearTrackList();
        PlaylistFile = file;
        LoadPlaylist();
        if (Started && MList.Count() > 0) {
            // Cover: ListCoverFiles(true) when nothing plays, once covers exist.
            if (ListView1.Visible) {
                ListView1.Visible = false;
                MList.Visible = true;
            }
        }
    }
    if (TrackActive && NowPlaying.ListIndex == -1 && MList.Count() > 0) PlayEntry();
}

void TForm1::DropSelectedPlaylist() {
    const int removed = SelectedPlaylist;
    if (removed < 0 || removed >= ListView1.Count()) return;
    int keep = -1;
    if (Playing && NowPlaying.ListIndex != removed) keep = NowPlaying.ListIndex;

    DeleteFile(PlaylistDir + ListView1.Items().at(removed).Text + kPlaylistExtension);
    PlaylistFile.clear();
    if (Playing && keep == -1) {
        NowPlaying.ListIndex = -1;
        Playing = false;
        StopPlayback();
        btnPlay.Text = QStringLiteral("PLAY");
        NowPlaying.Item.reset();
    }
    ClearTrackList();
    ListView1.BeginUpdate();
    ListView1.EditItems().removeAt(removed);
    ListView1.EndUpdate();
    if (keep > removed) --keep;
    PlaylistDirty = false;
    if (Option(RowRandom)) NewListQueue();

    const int remaining = ListView1.Count();
    if (remaining > 0) {
        int next = keep;
        if (keep >= 0) {
            NowPlaying.ListIndex = keep;
        } else {
            next = removed == remaining ? removed - 1 : removed;
        }
        ListView1.SetItemIndex(next);
        UserPick = true;
        ListView1Change();
    } else if (TrackActive) {
        ResetTitle();
    }
    if (MList.Visible || remaining == 0) LeaveEditMode();
    btnGestureHint.Visible = false;
    if (MList.Count() == 0) {
        ListView1.Visible = false;
        MList.Visible = false;
        lbLRC.Visible = false;
        lbLRC.Tag = 0;
        btnPlay.Text = QStringLiteral("SCAN");
    }
}

}  // namespace lirra
