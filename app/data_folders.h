// Where the player keeps its settings file and its playlists folder.
#pragma once

#include <QString>

namespace lirra {

struct DataFolders {
    QString SettingsDir;  // holds lirra.ini; with a trailing separator
    QString PlaylistDir;  // the playlists folder itself; with a trailing separator
};

// A portable copy (the engine module `moduleName` beside the executable, in a
// folder the user may write) keeps both beside the executable, as it always
// did. An installed copy keeps lirra.ini in `configHome`/lirra/ and the
// playlists in `dataHome`/lirra/playlists/ (the user's XDG folders): the
// program's own folder is the system's, even when an administrator could
// write to it. Neither folder is created here.
DataFolders ChooseDataFolders(const QString& exeDir, const QString& moduleName, const QString& configHome,
                              const QString& dataHome);

}  // namespace lirra
