/*
 * Picks the settings and playlists folders, each ending in a separator: beside the executable for
 * a portable copy, else under the XDG config and data homes.
 */
#include "app/data_folders.h"

#include <QFileInfo>

#include "platform/file_system.h"

namespace lirra {

DataFolders ChooseDataFolders(const QString& exeDir, const QString& moduleName, const QString& configHome,
                              const QString& dataHome) {
    const QString beside = WithTrailingDelim(exeDir);
    // A folder that holds the module but cannot be written counts as installed.
    const bool portable = FileExists(beside + moduleName) && QFileInfo(beside).isWritable();
    if (portable) return {beside, beside + QStringLiteral("playlists") + PathDelim()};
    const QString app = QStringLiteral("lirra") + PathDelim();
    return {WithTrailingDelim(configHome) + app,
            WithTrailingDelim(dataHome) + app + QStringLiteral("playlists") + PathDelim()};
}

}  // namespace lirra
