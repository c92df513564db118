// The playlist file format: pure functions from a file's lines to the entries
// of a track list and back. The file system is reached only through PathProbe.
#pragma once

#include <functional>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "library/list_item.h"
#include "platform/text_blocks.h"

namespace lirra {

// Existence tests of the load, one per path; folders are asked once each.
// Not thread-safe: one per load.
class PathProbe {
public:
    virtual ~PathProbe() = default;
    virtual bool FileExists(const QString& path) = 0;
    virtual bool DirectoryExists(const QString& path) = 0;
};

// PathProbe over the real file system, remembering each folder's answer.
// Where the system allows it, a folder met for the first time is held open
// while its files are asked, so each file is looked up by its name alone
// rather than by walking its whole path again.
class FileSystemProbe final : public PathProbe {
public:
    FileSystemProbe() = default;
    ~FileSystemProbe() override;
    FileSystemProbe(const FileSystemProbe&) = delete;
    FileSystemProbe& operator=(const FileSystemProbe&) = delete;

    bool FileExists(const QString& path) override;
    bool DirectoryExists(const QString& path) override;

private:
    bool AskDirectory(const QString& path);
    bool OpenFolder(const QString& path);
    void CloseFolder();
    QHash<QString, bool> folders_;
    QString lastFolder_;  // entries come folder by folder: the last answer is asked most
    bool lastFolderExists_ = false;
    int openFolder_ = -1;  // handle of lastFolder_ when it is held open
    QByteArray name_;      // a file name in the system's encoding, reused
};

// One entry line of a playlist with the "#EXTINF:" line written before it.
struct PlaylistLine {
    QString Info;   // "#EXTINF:..." or empty
    QString Entry;  // path, CUE segment entry or CUE sheet path, trimmed
};

struct PlaylistLines {
    bool Sorted = false;   // the header says the entries were saved sorted
    bool Changed = false;  // lines were dropped or rewritten: save the list again
    QList<PlaylistLine> Lines;
    // Lines of entries whose folder is not there at the moment (a drive, card
    // or share not mounted), with their "#EXTINF:" lines, in file order. They
    // are written back after the list's entries and count nowhere else.
    QStringList KeptAside;
};

// The header, existence and comment rules of a load. The first line is the
// header when it begins with "#EXTM3U" (any case). Relative entry lines are
// taken from `playlistFolder` and kept absolute. An entry whose folder exists
// but whose file does not is dropped with its "#EXTINF:" line; an entry whose
// folder is missing is kept aside. A comment survives only as the "#EXTINF:"
// line directly before an entry that is not a CUE sheet.
PlaylistLines PreparePlaylistLines(const QStringList& fileLines, const QString& playlistFolder,
                                   PathProbe& probe);

// The lines of a playlist file that is to be kept in another folder: entry
// lines relative to `playlistFolder` (with its trailing separator) become
// absolute, everything else stays as it is.
QStringList WithAbsoluteEntries(const QStringList& fileLines, const QString& playlistFolder);

// What the rows of one load share: a single "m:ss" text per duration, and
// blocks that hold their titles and entries (a row then costs no allocation
// of its own; see TextBlocks).
struct PlaylistRowTexts {
    QHash<int, QString> Durations;
    TextBlocks Texts;
};

// The track-list row of one entry line: the title and duration of its
// "#EXTINF:" line, or the file-name part of the entry. With `shared`, the
// texts are those the rows of one load share.
TListItem PlaylistItem(const PlaylistLine& line, PlaylistRowTexts* shared = nullptr);

// The duplicate rule of a load: an entry already in the list (without regard
// to case), or a plain file whose audio a CUE segment in the list already
// plays. Constant time per entry.
class PlaylistEntrySet {
public:
    bool IsDuplicate(const QString& entry) const;
    void Reserve(qsizetype entries);
    void Add(const QString& entry);
    // Add unless a duplicate; false when it was one. Folds the case once.
    bool TryAdd(const QString& entry);

private:
    QSet<QString> entries_;       // case-folded entry strings
    QSet<QString> segmentFiles_;  // case-folded audio paths of segments
};

// The bytes SavePlaylist writes: UTF-8 with byte-order mark, CR LF after every
// line. The header with the entry count (and " Sort"), an "#EXTINF:" line per
// entry with a known duration (and per CUE segment without one), the entry,
// then the kept-aside lines. Row `playingRow` (-1: none) is written with
// `playingTitle`: while it plays, its text shows a lyric line instead of its
// title. Handed to `sink` in consecutive pieces of a few hundred kilobytes,
// each in a buffer of the encoder's that the sink may read or take: a sink
// that swaps it for another buffer (a spare of its own) gets that one filled
// next. False from `sink` stops the encoding and is returned.
bool EncodePlaylistFile(const TListItems& items, bool sorted, int playingRow,
                        const QString& playingTitle, const QStringList& keptAside,
                        const std::function<bool(QByteArray& piece)>& sink);

// EncodePlaylistFile's pieces joined.
QByteArray PlaylistFileBytes(const TListItems& items, bool sorted, int playingRow,
                             const QString& playingTitle, const QStringList& keptAside);

// The count the header of a playlist file announces ("#EXTM3U 12 Sort" gives
// "12"), or empty when the first line is no such header.
QString HeaderCount(const QString& firstLine);

// A file name "<name>.m3u8" for a new playlist: `name` itself, else `name`
// followed by 2, 3, ... With `convert`, a name that already ends in ".m3u8"
// is returned as it is, and any other extension is replaced. `taken` tells
// whether a candidate (without extension) is in use.
QString UniquePlaylistFileName(const QString& name, bool convert,
                               const std::function<bool(const QString& candidate)>& taken);

}  // namespace lirra
