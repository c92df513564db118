// The loaded playlist: its file and whether it needs saving.
#pragma once

#include <QString>
#include <QStringList>

namespace lirra {

struct PlaylistState {
    QString PlaylistFile;
    int SelectedPlaylist = -1;
    bool PlaylistDirty = false;
    // Lines of the current playlist whose folder was not there at load (a
    // medium not mounted); SavePlaylist writes them back after the entries.
    QStringList PlaylistKeptAside;
    int CueSheetNo = 1;
};

}  // namespace lirra
