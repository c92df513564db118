// What the player makes of the names it is handed from outside: the command
// line of a start, the desktop's "Open with", or a second start passing its
// arguments on. Decisions only; the window acts on them.
#pragma once

#include <functional>

#include <QList>
#include <QString>
#include <QStringList>

#include "library/folder_scan.h"

namespace lirra {

enum class OpenedKind {
    Ignored,   // nothing there, a URL that is no local file, or no playable extension
    Playable,  // a file whose extension the media patterns hold (CUE sheets too)
    Folder,    // scanned into the current playlist
    Playlist,  // ".m3u8" or ".m3u": copied into the playlists folder
};

struct OpenedArgument {
    OpenedKind Kind = OpenedKind::Ignored;
    QString Path;  // absolute and clean, in the platform's separators; empty when ignored
};

// One argument: a path, absolute or relative to `workingFolder` (the folder
// the start that received it ran in), or a "file:" URI as the desktop passes
// it. Playlists are told by their extension before the media patterns.
OpenedArgument ClassifyArgument(const QString& argument, const QString& workingFolder, const MediaPatterns& media);

// Every argument in order, the ignored ones left out.
QList<OpenedArgument> ClassifyArguments(const QStringList& arguments, const QString& workingFolder,
                                        const MediaPatterns& media);

// The file name a playlist opened from outside takes in the playlists folder:
// its own name with ".m3u8", else that name followed by 2, 3, ... while
// `taken` says a name (without extension) is in use.
QString PlaylistCopyName(const QString& sourcePath, const std::function<bool(const QString& candidate)>& taken);

}  // namespace lirra
