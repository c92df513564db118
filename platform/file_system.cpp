/*
 * Wraps the platform's file operations in small functions that report failure as a return value.
 * Folder listings read entries with opendir and readdir, settle each entry's kind with TypeOf, and
 * pass names to a visitor. ListDirectory and ListMatching therefore share one loop that skips "."
 * and ".." and keeps the file system's order. Path helpers cut and join at kDelim and
 * IsPathDelimiter, and the existence, move, delete and create helpers go through Qt.
 */
#include "platform/file_system.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/text_compare.h"

namespace lirra {

namespace {

#ifdef Q_OS_WIN
constexpr QChar kDelim = u'\\';
#else
constexpr QChar kDelim = u'/';
#endif

// "*" matches any run of characters, "?" any one; both texts already folded.
bool MatchesWildcard(QStringView name, QStringView pattern) {
    // Greedy scan with one backtrack point. On a mismatch after a "*", the star takes one more
    // character of the name and matching resumes after it. For "abc" against "a*c": "a" matches,
    // the "*" is noted at p=1, n=1, and "b" fails against "c". The star then swallows "b", n
    // becomes 2, and "c" matches, ending with p=3.
    qsizetype n = 0, p = 0;
    qsizetype starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') ++p;
    // Only trailing stars may be left over, since they match the empty rest: "ab*" takes "ab". Any
    // other leftover pattern means no match.
    return p == pattern.size();
}

enum class EntryType { File, Directory, Other };

EntryType TypeOf(const QByteArray& dirPath, const dirent* entry) {
    switch (entry->d_type) {
        case DT_REG: return EntryType::File;
        case DT_DIR: return EntryType::Directory;
        case DT_LNK:
        case DT_UNKNOWN: {
            // Links count as what they point to; broken ones as nothing.
            struct stat st {};
            // stat follows the link, so a broken link or an unreadable entry fails here and is
            // dropped as Other.
            if (stat((dirPath + entry->d_name).constData(), &st) != 0) return EntryType::Other;
            if (S_ISREG(st.st_mode)) return EntryType::File;
            if (S_ISDIR(st.st_mode)) return EntryType::Directory;
            return EntryType::Other;
        }
        default: return EntryType::Other;
    }
}

bool IsDotEntry(const char* name) {
    // Only the exact names "." and ".." count; ".hidden" and "..x" are kept.
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Calls `visit(name, type)` for every entry but "." and "..", in the file
// system's order; false when the folder cannot be opened.
template <typename Visit>
bool ForEachEntry(const QString& dir, Visit visit) {
    // An empty folder name means the current folder. The trailing separator lets TypeOf append
    // entry names directly.
    QByteArray dirPath = QFile::encodeName(WithTrailingDelim(dir.isEmpty() ? QStringLiteral(".") : dir));
    DIR* handle = opendir(dirPath.constData());
    if (!handle) return false;
    while (const dirent* entry = readdir(handle)) {
        if (IsDotEntry(entry->d_name)) continue;
        visit(QFile::decodeName(entry->d_name), TypeOf(dirPath, entry));
    }
    closedir(handle);
    return true;
}

}  // namespace

QString PathDelim() { return QString(kDelim); }

bool IsPathDelimiter(QChar c) {
#ifdef Q_OS_WIN
    return c == u'\\' || c == u':';
#else
    return c == u'/';
#endif
}

qsizetype LastPathDelimiter(const QString& path) {
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        // On Windows the drive colon counts too, so "C:song.mp3" gives 1.
        if (IsPathDelimiter(path[i])) return i;
    }
    return -1;
}

QString WithTrailingDelim(const QString& path) {
    // Any run of trailing separators collapses to one. An empty path yields the separator alone.
    qsizetype end = path.size();
    while (end > 0 && path[end - 1] == kDelim) --end;
    return path.left(end) + kDelim;
}

QString FileNamePart(QString text) {
    for (QChar& c : text)
        if (c == u'/' || IsPathDelimiter(c)) c = u'_';
    return text;
}

bool FileExists(const QString& path) {
    if (path.isEmpty()) return false;
    return QFileInfo(path).isFile();
}

bool DirectoryExists(const QString& path) {
    if (path.isEmpty()) return false;
    return QFileInfo(path).isDir();
}

DirectoryListing ListDirectory(const QString& dir) {
    DirectoryListing listing;
    listing.ok = ForEachEntry(dir, [&](const QString& name, EntryType type) {
        if (type == EntryType::File) listing.files.append(name);
        else if (type == EntryType::Directory) listing.directories.append(name);
    });
    return listing;
}

QStringList ListMatching(const QString& dir, const QString& pattern) {
    QString folded = FoldCase(pattern);
    // "*.*" matches names with no dot too, as it always has on Windows.
    if (folded == u"*.*") folded = QStringLiteral("*");
    QStringList names;
    ForEachEntry(dir, [&](const QString& name, EntryType type) {
        // Entries that are neither file nor folder, broken links included, are never listed. Both
        // name and pattern are folded before matching.
        if (type != EntryType::Other && MatchesWildcard(FoldCase(name), folded)) names.append(name);
    });
    return names;
}

bool CreateDirectories(const QString& dir) {
    if (dir.isEmpty()) return false;
    // The result of mkpath is not used. Success is judged by the folder existing afterwards, so a
    // folder that already exists gives true.
    QDir().mkpath(dir);
    return DirectoryExists(dir);
}

bool MoveFile(const QString& from, const QString& to) {
    // QFileInfo::exists is false for a broken link, so isSymLink is asked too, and such a link
    // also blocks the move.
    if (QFileInfo::exists(to) || QFileInfo(to).isSymLink()) return false;
    return QFile::rename(from, to);
}

bool DeleteFile(const QString& path) {
    // Links themselves are removed, even broken ones; folders are refused.
    if (!QFileInfo(path).isFile() && !QFileInfo(path).isSymLink()) return false;
    return QFile::remove(path);
}

QString ExecutableDir() { return WithTrailingDelim(QCoreApplication::applicationDirPath()); }

}  // namespace lirra
