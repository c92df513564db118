#include "library/open_arguments.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include "library/playlist_file.h"
#include "platform/file_system.h"

namespace lirra {

using namespace Qt::StringLiterals;

namespace {

// The local path an argument names; empty for a URL of another kind.
QString LocalPath(const QString& argument, const QString& workingFolder) {
    // "file:" URIs come from the desktop; anything else written as a URL
    // ("https://...") is no file of ours. A name that merely holds a colon
    // ("C:\Music", "live:2.mp3") is a path.
    static const QRegularExpression otherUrl(u"^[A-Za-z][A-Za-z0-9+.-]*://"_s);
    QString path = argument;
    if (argument.startsWith(u"file:"_s, Qt::CaseInsensitive)) {
        const QUrl url(argument);
        if (!url.isValid() || !url.isLocalFile()) return {};
        path = url.toLocalFile();
    } else if (otherUrl.match(argument).hasMatch()) {
        return {};
    }
    if (path.isEmpty()) return {};
    if (QDir::isRelativePath(path)) path = QDir(workingFolder).filePath(path);
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

bool IsPlaylistName(const QString& path) {
    const QString suffix = QFileInfo(path).suffix();
    return suffix.compare(u"m3u8"_s, Qt::CaseInsensitive) == 0 || suffix.compare(u"m3u"_s, Qt::CaseInsensitive) == 0;
}

}  // namespace

OpenedArgument ClassifyArgument(const QString& argument, const QString& workingFolder, const MediaPatterns& media) {
    const QString path = LocalPath(argument, workingFolder);
    if (path.isEmpty()) return {};
    if (DirectoryExists(path)) return {OpenedKind::Folder, path};
    if (!FileExists(path)) return {};
    if (IsPlaylistName(path)) return {OpenedKind::Playlist, path};
    if (media.Matches(path.mid(LastPathDelimiter(path) + 1))) return {OpenedKind::Playable, path};
    return {};
}

QList<OpenedArgument> ClassifyArguments(const QStringList& arguments, const QString& workingFolder,
                                        const MediaPatterns& media) {
    QList<OpenedArgument> opened;
    for (const QString& argument : arguments) {
        OpenedArgument one = ClassifyArgument(argument, workingFolder, media);
        if (one.Kind != OpenedKind::Ignored) opened.append(std::move(one));
    }
    return opened;
}

QString PlaylistCopyName(const QString& sourcePath, const std::function<bool(const QString& candidate)>& taken) {
    QString name = QFileInfo(sourcePath).completeBaseName().trimmed();
    if (name.isEmpty()) name = u"Newlist"_s;  // a file named only ".m3u8"
    return UniquePlaylistFileName(name, false, taken);
}

}  // namespace lirra
