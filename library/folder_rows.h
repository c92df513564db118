// What the folder browser lists: the order and the choice of its rows.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

namespace lirra {

// Subfolder names as the browser lists them: hidden folders (names that
// begin with ".") left out, the others in the alphabetical order of
// `locale`, without regard to case and with numbers in their numeric order
// ("Disc 2" before "Disc 10").
QStringList BrowsableFolders(const QStringList& names, const QLocale& locale = QLocale());

// The rows under the drive list's own row: the home folder and the music
// folder first (each when given, that is when it exists), then the mount
// points; all with a trailing separator, each folder once.
QStringList BrowserRoots(const QString& home, const QString& music, const QStringList& mountPoints);

}  // namespace lirra
