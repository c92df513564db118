// Playlist files and the two lists of the window: saving and loading the
// current playlist, listing the playlist folder, picking a playlist, and
// dropping one whose file is gone or empty. User-interface thread.
#include "app/main_form.h"
#include "library/playlist_file.h"
#include "library/sorting.h"
#include "library/track_entry.h"
#include "platform/file_system.h"
#include "platform/pipelined_file_writer.h"
#include "platform/process_memory.h"
#include "platform/text_compare.h"
#include "platform/text_file.h"
#include "playorder/random_source.h"

namespace lirra {
namespace {

const QString kPlaylistExtension = QStringLiteral(".m3u8");

QString FolderOf(const QString& path) { return path.left(LastPathDelimiter(path) + 1); }

}  // namespace

void TForm1::SavePlaylist() {
    if (!App.Started || MList.Count() == 0 || Lists.PlaylistFile.isEmpty()) return;
    if (!DirectoryExists(App.PlaylistDir)) CreateDirectories(App.PlaylistDir);
    const int playingRow = Playback.NowPlaying.Item && Playback.Playing ? Order.CurrentEntry : -1;
    // The header says " Sort" only of a list in that order, else the load
    // would trust an order the list does not have.
    bool sorted = false;
    if (Option(RowSort)) {
        QStringList texts;
        texts.reserve(MList.Count());
        for (const TListItem& item : MList.Items()) texts.append(item.Text);
        const std::optional<int> playing = Playback.NowPlaying.Item;
        if (playing && *playing >= 0 && *playing < texts.size()) texts[*playing] = Playback.NowPlaying.Text;
        sorted = InSortedOrder(texts, TextSorter());
    }
    // Written as it is encoded, by a second thread while the next piece is
    // encoded: a long list is never held whole in memory, and a failed write
    // stops the encoding and leaves the old file as it was.
    const bool written = WriteFileAtomicallyPipelined(Lists.PlaylistFile, [&](PieceWriter& file) {
        return EncodePlaylistFile(MList.Items(), sorted, playingRow, Playback.NowPlaying.Text,
                                  Lists.PlaylistKeptAside,
                                  [&file](QByteArray& piece) { return file.Write(piece); });
    });
    // Still dirty when the write failed, so the close tries again.
    Lists.PlaylistDirty = !written;
    if (!written) ShowMessage(QStringLiteral("Unable to write to ") + Lists.PlaylistFile);
}

std::optional<QStringList> TForm1::ReadPlaylistFile(const QString& path) {
    std::optional<QStringList> lines = TryReadTextLines(path, Services.LanguageId);
    if (!lines) ShowMessage(QStringLiteral("Unable to read ") + path);
    return lines;
}

void TForm1::LoadPlaylist() {
    if (std::optional<QStringList> lines = ReadPlaylistFile(Lists.PlaylistFile))
        LoadPlaylist(std::move(*lines));
}

void TForm1::LoadPlaylist(QStringList fileLines) {
    // Destroyed last: what the load used on its way goes back to the system
    // once every passing text is gone, not only the last allocated.
    const struct GiveBackOnExit {
        ~GiveBackOnExit() { ReturnFreedMemory(); }
    } giveBack;
    FileSystemProbe probe;
    const PlaylistLines file = PreparePlaylistLines(fileLines, FolderOf(Lists.PlaylistFile), probe);
    fileLines = QStringList();  // from here on only `file` holds them
    Lists.PlaylistKeptAside = file.KeptAside;
    if (file.Changed) Lists.PlaylistDirty = true;

    MList.BeginUpdate();
    TListItems& rows = MList.EditItems();
    rows.reserve(rows.size() + file.Lines.size());
    PlaylistEntrySet known;
    known.Reserve(file.Lines.size());
    PlaylistRowTexts shared;
    // A sheet's segments arrive where its line stood, in the sheet's order:
    // the header's " Sort" cannot have covered them.
    bool sorted = file.Sorted;
    for (const PlaylistLine& line : file.Lines) {
        if (!App.AppRunning) {
            MList.EndUpdate();
            return;
        }
        if (EntryKindOf(line.Entry) == kEntryCueSheet) {
            NextCueSheetNo(MList.Items(), Lists.CueSheetNo);
            ReadCueSheet(line.Entry, &known);
            sorted = false;
            continue;
        }
        if (!known.TryAdd(line.Entry)) {
            Lists.PlaylistDirty = true;
            continue;
        }
        rows.append(PlaylistItem(line, &shared));
    }
    MList.EndUpdate();

    if (MList.Count() == 0) {
        Lists.PlaylistDirty = false;
        // Entries on a medium that is not mounted are not a reason to delete.
        if (App.Started && Lists.PlaylistKeptAside.isEmpty()) {
            ShowMessage(QStringLiteral("The file is invalid, will be deleted."));
            DropSelectedPlaylist();
        } else {
            ShowMessage(QStringLiteral("The file is invalid."));
        }
        return;
    }

    const int count = MList.Count();
    if (Playback.Playing && Lists.SelectedPlaylist == Playback.NowPlaying.ListIndex) {
        Order.SelectedEntry = Order.CurrentEntry = Playback.NowPlaying.Index;
        Playback.NowPlaying.Item = Playback.NowPlaying.Index;
    } else if (Playback.Playing) {
        if (Option(RowSort) && !sorted) MListSort();
        Order.SelectedEntry = Option(RowRandom) ? RandomBelow(App.Rng, count) : 0;
    } else {
        if (Lists.PlaylistDirty) Order.TrackQueuePos = -1;
        if (Order.SelectedEntry > count - 1) {
            Order.SelectedEntry = count - 1;
            Order.TrackQueuePos = -1;
        }
        if (Order.TrackQueue.size() != count) Order.TrackQueuePos = -1;
        if (Option(RowSort) && !sorted) MListSort();
        if (Option(RowRandom) && Order.TrackQueuePos == -1) {
            if (Order.SelectedEntry == -1) Order.SelectedEntry = RandomBelow(App.Rng, count);
            NewTrackQueue();
        }
        if (!Option(RowRandom) && Order.SelectedEntry == -1) Order.SelectedEntry = 0;
    }
    MList.SetItemIndex(Order.SelectedEntry);
    NextCueSheetNo(MList.Items(), Lists.CueSheetNo);
    if (Lists.PlaylistDirty) SavePlaylist();
}

void TForm1::LoadPlaylistList() {
    QStringList names;
    for (const QString& found : ListMatching(App.PlaylistDir, QStringLiteral("*.m3u*"))) {
        if (!FileExists(App.PlaylistDir + found)) continue;
        const QString name = UniquePlaylistName(found, true);
        if (!SameText(name, found)) {
            // An older ".m3u" file: listed under its new name at once.
            if (!MoveFile(App.PlaylistDir + found, App.PlaylistDir + name)) continue;
            names.append(name);
            continue;
        }
        if (found.size() - found.lastIndexOf(u'.') == kPlaylistExtension.size()) names.append(name);
    }
    if (names.isEmpty()) {
        ClearTrackList();
        return;
    }

    const int r = RandomBelow(App.Rng, static_cast<int>(names.size()));
    if (Lists.PlaylistFile.isEmpty()) Lists.PlaylistFile = App.PlaylistDir + names.at(r);

    QString remembered;
    TListItems& rows = ListView1.EditItems();
    rows.clear();
    for (const QString& name : std::as_const(names)) {
        TListItem row;
        row.Text = TitleFromPath(name);
        if (SameText(App.PlaylistDir + name, Lists.PlaylistFile)) remembered = row.Text;
        const QStringList lines = ReadTextLines(App.PlaylistDir + name, Services.LanguageId);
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
    Lists.SelectedPlaylist = -1;
    for (int i = 0; i < ListView1.Count(); ++i) {
        if (ListView1.Items().at(i).Text == remembered) {
            Lists.SelectedPlaylist = i;
            break;
        }
    }
    ListView1.SetItemIndex(Lists.SelectedPlaylist);
    ListView1Change();
    ListCoverFiles(true);

    if (Option(RowRandom)) {
        if (Order.ListQueue.size() == ListView1.Count()) Order.ListQueuePos = static_cast<int>(Order.ListQueue.indexOf(Lists.SelectedPlaylist));
        if (Order.ListQueuePos == -1) NewListQueue();
    }
}

QString TForm1::PlaylistFileOnDisk(const QString& fileName) const {
    if (fileName.isEmpty()) return {};
    if (FileExists(App.PlaylistDir + fileName)) return App.PlaylistDir + fileName;
    // A name written in another case ("Party.M3U8") is the file as it is on disk.
    for (const QString& found : ListDirectory(App.PlaylistDir).files)
        if (SameText(found, fileName)) return App.PlaylistDir + found;
    return {};
}

QString TForm1::PlaylistPath(const QString& rowText) const {
    const QString found = PlaylistFileOnDisk(rowText + kPlaylistExtension);
    return found.isEmpty() ? App.PlaylistDir + rowText + kPlaylistExtension : found;
}

QString TForm1::UniquePlaylistName(const QString& name, bool convert) {
    const bool byListText = App.Started && Option(RowByDirectory);
    return UniquePlaylistFileName(name, convert, [&](const QString& candidate) {
        if (byListText) {
            for (const TListItem& row : ListView1.Items())
                if (row.Text == candidate) return true;
        }
        return FileExists(App.PlaylistDir + candidate + kPlaylistExtension);
    });
}

void TForm1::ClearTrackList() {
    if (MList.Count() > 0) {
        MList.EditItems() = TListItems();  // clear() would keep the rows' memory
        MList.SetItemIndex(-1);
    } else if (!Playback.Playing) {
        // Nothing left to show a cover for: forget the pictures found.
        Cover.CoverFiles.clear();
        Cover.CoverDirs.clear();
        Cover.CoverKey.clear();
        Cover.CoverBitmap = QImage();
    }
    if (!Playback.Playing) Order.TrackQueuePos = -1;
    Order.SelectedEntry = -1;
    Order.CurrentEntry = -1;
    Lists.PlaylistFile.clear();
    Lists.PlaylistKeptAside.clear();
    Lists.CueSheetNo = 1;
}

void TForm1::ListView1Change() {
    if (!App.AppRunning) return;
    if (ListView1.EditMode()) {
        MirrorAllDelBox(ListView1);
        return;
    }
    const int selected = ListView1.ItemIndex();
    if (MList.Count() >= 1 && selected == Lists.SelectedPlaylist) {
        if (ListView1.Visible && ListView1.Tag == 0) {
            ListView1.Visible = false;
            MList.Visible = true;
        }
        ListView1.Tag = 0;
        return;
    }
    ListView1.Tag = 0;
    if (selected < 0) return;
    if (App.Started && !Gesture.UserPick) {
        ListView1.Tag = 1;
        ListView1.SetItemIndex(Lists.SelectedPlaylist);
        return;
    }

    Gesture.UserPick = false;
    const QString rowText = ListView1.Items().at(selected).Text;
    const QString file = PlaylistPath(rowText);
    const bool load = !(App.Started && TitleFromPath(Lists.PlaylistFile) == rowText);
    // Read before anything changes: a file that cannot be read is not an empty
    // playlist, so it keeps its row and the track list stays as it is.
    std::optional<QStringList> fileLines;
    if (load && FileExists(file)) {
        fileLines = ReadPlaylistFile(file);
        if (!fileLines) {
            ListView1.SetItemIndex(Lists.SelectedPlaylist);
            return;
        }
    }
    if (Lists.PlaylistDirty) SavePlaylist();
    Lists.SelectedPlaylist = selected;
    Lists.CueSheetNo = 1;
    if (Playback.Playing) Playback.NowPlaying.Item.reset();

    if (!FileExists(file)) {
        DropSelectedPlaylist();
        return;
    }
    if (Playback.Playing && Playback.NowPlaying.ListIndex == -1) {
        Playback.Playing = false;
        StopPlayback();
        btnPlay.Text = QStringLiteral("PLAY");
    }
    if (load) {
        if (App.Started) ClearTrackList();
        Lists.PlaylistFile = file;
        LoadPlaylist(std::move(fileLines).value_or(QStringList()));
        if (App.Started && MList.Count() > 0) {
            if (!Playback.Playing) ListCoverFiles(true);
            if (ListView1.Visible) {
                ListView1.Visible = false;
                MList.Visible = true;
            }
        }
    }
    if (Playback.TrackActive && Playback.NowPlaying.ListIndex == -1 && MList.Count() > 0) PlayEntry();
}

}  // namespace lirra
