// Files and folders. Failures are results, never exceptions.
#pragma once

#include <QString>
#include <QStringList>

namespace lirra {

// The platform's path separator as text: "/" on POSIX, "\\" on Windows.
QString PathDelim();
// True for the characters a path is cut at: "/" on POSIX; "\\" and ":" on Windows.
bool IsPathDelimiter(QChar c);
// Index of the last path delimiter in `path`, -1 when none.
qsizetype LastPathDelimiter(const QString& path);
// `path` with exactly one trailing separator.
QString WithTrailingDelim(const QString& path);
// `text` as one part of a file name that cannot leave the folder it is put
// in: every "/" and path delimiter becomes "_".
QString FileNamePart(QString text);

bool FileExists(const QString& path);       // an existing file (not a folder)
bool DirectoryExists(const QString& path);  // an existing folder

struct DirectoryListing {
    bool ok = false;          // the folder could be opened
    QStringList files;        // names (not paths), in the file system's order
    QStringList directories;  // names, without "." and ".."
};
// Lists a folder's entries in the order the file system returns them.
// Links are reported as what they point to; broken links are left out.
DirectoryListing ListDirectory(const QString& dir);

// Names in `dir` matching a wildcard pattern ("*" and "?"), compared without
// regard to case, files and folders alike, in the file system's order.
QStringList ListMatching(const QString& dir, const QString& pattern);

bool CreateDirectories(const QString& dir);  // with parents; true when it exists afterwards
bool MoveFile(const QString& from, const QString& to);  // false when `to` exists
bool DeleteFile(const QString& path);

// The folder of the running executable, with a trailing separator.
QString ExecutableDir();

}  // namespace lirra
