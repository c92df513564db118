// The folder browser and the folder scans: the open folder, the excluded
// folders, the running scan workers and the indexes that keep filing fast.
// User-interface thread only, except what the workers were handed.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include "library/playlist_file.h"
#include "platform/worker_set.h"

namespace lirra {

struct ScanState {
    QString OpenDir;
    QString ExcludeDirs;
    int FolderIndex = -1;

    std::unique_ptr<WorkerSet> Workers;  // one per scanned folder tree
    // Set when the window goes; hand-overs that see it do nothing.
    std::shared_ptr<std::atomic<bool>> Closing = std::make_shared<std::atomic<bool>>(false);

    // The track list's entries as the last filing step left them, so that
    // filing a folder costs that folder's size rather than the list's. When
    // the list's serial moved since, something else changed it: list again.
    struct FilingIndex {
        bool valid = false;
        std::uint64_t itemsSerial = 0;
        PlaylistEntrySet entries;
    };
    FilingIndex Filing;
    // The playlist list as the last folder-playlist step left it, so that a
    // folder's playlist is found and named without a walk over the list: its
    // rows by case-folded folder, and the names known to be taken (row texts
    // when they count, and names whose file was found). Dropped at the start
    // of every scan and whenever something else changed the list or the
    // playlists folder moved.
    struct PlaylistIndex {
        bool valid = false;
        std::uint64_t itemsSerial = 0;
        QString playlistDir;
        bool rowTextsTaken = false;
        bool folderMade = false;
        QHash<QString, QList<int>> rowsByFolder;
        QSet<QString> takenNames;
        QHash<QString, int> nextNumber;  // by name: the first number not known to be taken
    };
    PlaylistIndex FolderLists;
    // Folder playlists were listed while the lists were in their update
    // bracket: when it closes, the playlist list is sorted, once for the
    // whole scan rather than per folder.
    bool FolderPlaylistsPending = false;
    // Workers started and not yet past the close of their update brackets;
    // the end step of the last of them hides the indicator.
    int Walking = 0;
    // Names opened from outside before the first activation chose a track:
    // that activation plays it, whatever "Auto play" says.
    bool PlayOpenedAtActivation = false;
};

}  // namespace lirra
