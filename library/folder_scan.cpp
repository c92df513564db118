#include "library/folder_scan.h"

#include <unordered_set>
#include <utility>
#include <vector>

#include <QFile>
#include <QFileInfo>

#include "platform/file_system.h"
#include "platform/text_compare.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace lirra {

bool IsDriveRoot(const QString& folder) {
#ifdef Q_OS_WIN
    return folder.size() == 3 && folder.at(1) == u':' && IsPathDelimiter(folder.at(2));
#else
    return folder == u"/";
#endif
}

MediaPatterns::MediaPatterns(const QString& mediaFilter) : folded_(FoldCase(mediaFilter)) {}

bool MediaPatterns::Matches(const QString& fileName) const {
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot < 0) return false;
    // The extension followed by ";" anywhere in the list; searched in place,
    // since this runs for every file of a scan.
    const QStringView extension = QStringView(fileName).mid(dot);
    for (qsizetype at = folded_.indexOf(extension, 0, Qt::CaseInsensitive); at >= 0;
         at = folded_.indexOf(extension, at + 1, Qt::CaseInsensitive)) {
        const qsizetype end = at + extension.size();
        if (end < folded_.size() && folded_.at(end) == u';') return true;
    }
    return false;
}

ExcludedFolders::ExcludedFolders(const QString& excludeDirs) {
    for (const QString& item : excludeDirs.split(u';', Qt::SkipEmptyParts)) folded_.insert(FoldCase(item));
}

bool ExcludedFolders::Contains(const QString& folderWithDelim) const {
    return !folded_.isEmpty() && folded_.contains(FoldCase(folderWithDelim));
}

namespace {

// The folders one walk has entered, by identity rather than by path, so that
// a link to a folder already seen is recognised under any name.
class VisitedFolders {
public:
    // False when `folder` is no folder (any more) or was entered before.
    bool Enter(const QString& folder) {
#ifdef Q_OS_UNIX
        struct stat info {};
        if (::stat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
        return seen_.insert({static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino)}).second;
#else
        const QFileInfo info(folder);
        if (!info.isDir()) return false;
        return seenPaths_.insert(FoldCase(info.canonicalFilePath())).second;
#endif
    }

private:
#ifdef Q_OS_UNIX
    struct Hash {
        size_t operator()(const std::pair<quint64, quint64>& id) const {
            return std::hash<quint64>()(id.first * 0x9E3779B97F4A7C15ULL ^ id.second);
        }
    };
    std::unordered_set<std::pair<quint64, quint64>, Hash> seen_;
#else
    std::unordered_set<QString> seenPaths_;
#endif
};

struct Frame {
    QString folder;         // with trailing separator
    QStringList subfolders;  // names, file-system order
    qsizetype next = 0;
};

}  // namespace

bool WalkFolderTree(const QString& root, const MediaPatterns& media, const ExcludedFolders& excluded,
                    const std::atomic<bool>& stop, const FolderFilesSink& sink) {
    VisitedFolders visited;
    std::vector<Frame> stack;

    // Hands over the folder's playable files and leaves its subfolders on the stack.
    auto enter = [&](const QString& folder) {
        DirectoryListing listing = ListDirectory(folder);
        QStringList found;
        for (const QString& name : std::as_const(listing.files)) {
            if (stop.load(std::memory_order_relaxed)) break;
            if (!media.Matches(name)) continue;
            QString path = folder + name;
            // A name the locale cannot encode decodes to U+FFFD and names no file.
            if (name.contains(QChar::ReplacementCharacter) && !FileExists(path)) continue;
            found.append(std::move(path));
        }
        if (!found.isEmpty() && !sink(found)) return false;
        stack.push_back({folder, std::move(listing.directories), 0});
        return true;
    };

    const QString top = WithTrailingDelim(root);
    if (!visited.Enter(top)) return true;
    if (!enter(top)) return false;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next >= frame.subfolders.size() || stop.load(std::memory_order_relaxed)) {
            stack.pop_back();
            continue;
        }
        const QString folder = frame.folder + frame.subfolders[frame.next++] + PathDelim();
        if (excluded.Contains(folder) || !visited.Enter(folder)) continue;
        if (!enter(folder)) return false;
    }
    return true;
}

}  // namespace lirra
