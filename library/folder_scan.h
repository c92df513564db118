// The walk of one folder tree by a scan worker: which files are playable,
// which folders are skipped, and the order folders are handed over in.
// Runs on the worker's thread; touches nothing but the file system.
#pragma once

#include <atomic>
#include <functional>

#include <QSet>
#include <QString>
#include <QStringList>

namespace lirra {

// The root of a drive: "/" on POSIX, "D:\\" on Windows.
bool IsDriveRoot(const QString& folder);

// Playable file names by extension, from a pattern list such as
// "*.mp3;*.wav;": a name is playable when the list holds its extension (with
// the dot) followed by ";", without regard to case. Names without an
// extension never are.
class MediaPatterns {
public:
    explicit MediaPatterns(const QString& mediaFilter);
    bool Matches(const QString& fileName) const;

private:
    QString folded_;  // the pattern list, case-folded once
};

// Excluded folders from a list such as "/music/live/;/tmp/;": each item is a
// full path with a trailing separator. A folder is excluded when it equals an
// item without regard to case (a folder that merely ends like an item is not).
class ExcludedFolders {
public:
    explicit ExcludedFolders(const QString& excludeDirs);
    bool Contains(const QString& folderWithDelim) const;

private:
    QSet<QString> folded_;
};

// Called with the playable files of one folder (full paths, file-system order),
// once per folder that has any. Returns false to abort the walk.
using FolderFilesSink = std::function<bool(const QStringList& files)>;

// Walks `root` depth first: a folder's files, then each of its subfolders in
// the order the file system lists them. Excluded subfolders are skipped (the
// root itself is never tested), and so is any folder met before in this walk,
// so links back to an ancestor cannot loop. Folders that cannot be listed or
// have vanished give nothing; names that do not name an existing file (such
// as names not valid in the locale's encoding) are skipped.
// Once `stop` reads true every remaining file and folder is skipped.
// Returns false when `sink` aborted the walk, true otherwise.
bool WalkFolderTree(const QString& root, const MediaPatterns& media, const ExcludedFolders& excluded,
                    const std::atomic<bool>& stop, const FolderFilesSink& sink);

}  // namespace lirra
