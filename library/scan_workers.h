// The running folder-scan workers of one window and the stop request they
// share. Owned by the window; created and used on the user-interface thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <thread>

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include "library/playlist_file.h"

namespace lirra {

class Dispatcher;

class ScanWorkers {
public:
    // A worker's body: walks and hands over through the dispatcher, and ends
    // soon once `stop` reads true.
    using Body = std::function<void(const std::atomic<bool>& stop)>;

    explicit ScanWorkers(Dispatcher& ui);
    // Stops every worker and waits for them, serving their hand-overs, so none
    // outlives the window. Hand-overs arriving meanwhile see Closing().
    ~ScanWorkers();
    ScanWorkers(const ScanWorkers&) = delete;
    ScanWorkers& operator=(const ScanWorkers&) = delete;

    // Starts one worker. Workers started between two stop requests share one
    // stop flag; a stop request is never undone by a later start.
    void Start(Body body);
    // Asks every running worker to stop.
    void RequestStop();
    // Waits until every worker has ended, serving hand-overs meanwhile.
    void WaitAll();

    // Workers whose body has not returned yet.
    int Running() const { return running_->load(); }
    // Set when the window goes; hand-overs that see it do nothing.
    std::shared_ptr<const std::atomic<bool>> ClosingFlag() const { return closing_; }

    // The track list's entries as the last filing step left them, so that
    // filing a folder costs that folder's size rather than the list's. When
    // the list's serial moved since, something else changed it: list again.
    // User-interface thread only.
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
    // playlists folder moved. User-interface thread only.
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
    PlaylistIndex Playlists;
    // Folder playlists were listed while the lists were in their update
    // bracket: when it closes, the playlist list is sorted, once for the
    // whole scan rather than per folder.
    bool FolderPlaylistsPending = false;
    // Workers started and not yet past the close of their update brackets;
    // the end step of the last of them hides the indicator.
    int Walking = 0;

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    void ReapFinished();

    Dispatcher& ui_;
    std::shared_ptr<std::atomic<bool>> stop_;  // the current scan's request
    std::shared_ptr<std::atomic<int>> running_ = std::make_shared<std::atomic<int>>(0);
    std::list<Worker> workers_;
    std::shared_ptr<std::atomic<bool>> closing_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace lirra
