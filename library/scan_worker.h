// A folder scan's worker: walks one folder tree and hands its folders, a
// batch at a time, to the user-interface thread, which files them.
#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include <QList>
#include <QString>
#include <QStringList>

#include "library/folder_scan.h"

namespace lirra {

class Dispatcher;

// The window's part of a scan. Each runs on the user-interface thread, and
// none once the window is going.
struct ScanSteps {
    // Before the walk: shows the indicator, opens the lists' update brackets
    // and returns the track count the scan starts from.
    std::function<int()> Begin;
    // Files folders of `batch` from `next` on, moving `next` past each one
    // filed; false aborts the scan. May stop early to keep the window
    // responsive: the worker hands the rest over again.
    std::function<bool(const QList<QStringList>& batch, qsizetype& next)> FileFolders;
    // After the walk, aborted or not: closes the update brackets.
    std::function<void()> Finish;
    // After a walk that was not aborted, with Begin's track count.
    std::function<void(int baseline)> End;
};

struct ScanJob {
    QString Root;
    MediaPatterns Media;
    ExcludedFolders Excluded;
    std::shared_ptr<const std::atomic<bool>> Closing;  // set when the window goes
    Dispatcher* Ui = nullptr;
    ScanSteps Steps;
};

// The worker's body. Copies of everything it reads are in `job`.
void RunScanWorker(const ScanJob& job, const std::atomic<bool>& stop);

}  // namespace lirra
