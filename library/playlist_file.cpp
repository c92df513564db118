#include "library/playlist_file.h"

#include <charconv>
#include <limits>

#include <QDir>
#include <QRegularExpression>
#include <QStringEncoder>

#include "library/track_entry.h"
#include "platform/file_system.h"

namespace lirra {
namespace {

const QString kExtInf = QStringLiteral("#EXTINF:");
constexpr int kExtInfLength = 8;

// Blanks and control characters off both ends; the text itself (shared, not
// copied) when there are none.
QStringView TrimmedView(QStringView s) {
    qsizetype first = 0;
    qsizetype last = s.size();
    while (first < last && s.at(first).unicode() <= u' ') ++first;
    while (last > first && s.at(last - 1).unicode() <= u' ') --last;
    return s.sliced(first, last - first);
}

QString TrimBlanks(const QString& s) {
    const QStringView trimmed = TrimmedView(s);
    return trimmed.size() == s.size() ? s : trimmed.toString();
}

bool IsComment(const QString& line) { return line.startsWith(u'#'); }

bool IsExtInf(const QString& line) {
    return line.left(kExtInfLength).compare(kExtInf, Qt::CaseInsensitive) == 0;
}

// The audio file of an entry line: the text before the first "|".
QString EntryPath(const QString& entry) {
    const qsizetype bar = entry.indexOf(u'|');
    return bar < 0 ? entry : TrimBlanks(entry.left(bar));
}

// Lines other players write relative to the playlist; paths of another
// system's form ("D:\...", "\\server\...") and URLs are left as they are.
bool IsRelativeLine(const QString& path) {
    static const QRegularExpression foreignAbsolute(
        QStringLiteral(R"(^([A-Za-z]:[\\/]|\\\\|[A-Za-z][A-Za-z0-9+.-]*://))"));
    return QDir::isRelativePath(path) && !foreignAbsolute.match(path).hasMatch();
}

QString FolderOf(const QString& path) { return path.left(LastPathDelimiter(path) + 1); }

}  // namespace

bool FileSystemProbe::FileExists(const QString& path) { return lirra::FileExists(path); }

bool FileSystemProbe::DirectoryExists(const QString& path) {
    if (path == lastFolder_) return lastFolderExists_;
    lastFolder_ = path;
    lastFolderExists_ = AskDirectory(path);
    return lastFolderExists_;
}

bool FileSystemProbe::AskDirectory(const QString& path) {
    const auto it = folders_.constFind(path);
    if (it != folders_.cend()) return *it;
    const bool exists = lirra::DirectoryExists(path);
    folders_.insert(path, exists);
    return exists;
}

PlaylistLines PreparePlaylistLines(const QStringList& fileLines, const QString& playlistFolder,
                                   PathProbe& probe) {
    PlaylistLines result;
    if (fileLines.isEmpty()) return result;
    qsizetype start = 0;
    const QString header = fileLines.first().toUpper();
    if (header.startsWith(u"#EXTM3U")) {
        result.Sorted = header.contains(u" SORT");
        start = 1;
    }

    // Existence: what stays, comments included, in file order.
    QStringList kept;
    kept.reserve(fileLines.size() - start);
    for (qsizetype j = start; j < fileLines.size(); ++j) {
        QString line = TrimBlanks(fileLines.at(j));
        QString path = EntryPath(line);
        if (path.isEmpty()) {
            result.Changed = true;
            continue;
        }
        if (IsComment(line)) {
            kept.append(line);
            continue;
        }
        if (IsRelativeLine(path)) {
            const QString absolute = QDir::cleanPath(playlistFolder + path);
            line = absolute + line.mid(line.indexOf(u'|') < 0 ? line.size() : line.indexOf(u'|'));
            path = absolute;
            result.Changed = true;
        }
        const QString folder = FolderOf(path);
        if (folder.isEmpty() || !probe.DirectoryExists(folder)) {
            if (!kept.isEmpty() && IsExtInf(kept.last())) result.KeptAside.append(kept.takeLast());
            result.KeptAside.append(line);
            continue;
        }
        if (probe.FileExists(path)) {
            kept.append(line);
            continue;
        }
        if (!kept.isEmpty() && IsComment(kept.last())) kept.removeLast();
        result.Changed = true;
    }

    // Comments: only an "#EXTINF:" line directly before an entry that is not a
    // CUE sheet carries anything; every other comment goes.
    QString pendingInfo;
    for (const QString& line : std::as_const(kept)) {
        if (IsComment(line)) {
            if (!pendingInfo.isEmpty()) result.Changed = true;
            pendingInfo = IsExtInf(line) ? line : QString();
            if (pendingInfo.isEmpty()) result.Changed = true;
            continue;
        }
        PlaylistLine entry{QString(), line};
        if (!pendingInfo.isEmpty()) {
            if (EntryKindOf(line) == kEntryCueSheet)
                result.Changed = true;
            else
                entry.Info = pendingInfo;
        }
        pendingInfo.clear();
        result.Lines.append(entry);
    }
    if (!pendingInfo.isEmpty()) result.Changed = true;
    return result;
}

TListItem PlaylistItem(const PlaylistLine& line) {
    TListItem item;
    item.Detail = line.Entry;
    if (line.Info.isEmpty()) {
        item.Text = line.Entry.mid(LastPathDelimiter(line.Entry) + 1);
        return item;
    }
    const qsizetype comma = line.Info.indexOf(u',');
    if (comma < kExtInfLength) {
        item.Text = TrimmedView(QStringView(line.Info).sliced(kExtInfLength)).toString();
        return item;
    }
    item.Text = TrimmedView(QStringView(line.Info).sliced(comma + 1)).toString();
    if (comma > kExtInfLength) {
        bool ok = false;
        const int seconds =
            TrimmedView(QStringView(line.Info).sliced(kExtInfLength, comma - kExtInfLength)).toInt(&ok);
        if (ok && seconds > 0 && seconds <= std::numeric_limits<int>::max() / 10)
            item.ButtonText = TenthsToText(seconds * 10);
    }
    return item;
}

bool PlaylistEntrySet::IsDuplicate(const QString& entry) const {
    const QString folded = entry.toCaseFolded();
    if (entries_.contains(folded)) return true;
    return !entry.contains(u'|') && segmentFiles_.contains(folded);
}

void PlaylistEntrySet::Add(const QString& entry) {
    entries_.insert(entry.toCaseFolded());
    if (entry.contains(u'|')) segmentFiles_.insert(EntryPath(entry).toCaseFolded());
}

bool PlaylistEntrySet::TryAdd(const QString& entry) {
    QString folded = entry.toCaseFolded();
    const bool segment = entry.contains(u'|');
    if (entries_.contains(folded) || (!segment && segmentFiles_.contains(folded))) return false;
    entries_.insert(std::move(folded));
    if (segment) segmentFiles_.insert(EntryPath(entry).toCaseFolded());
    return true;
}

namespace {

// Appends UTF-8 to a buffer reserved for the worst case, without a copy per line.
class Utf8Lines {
public:
    explicit Utf8Lines(qsizetype utf16Units) {
        bytes_.resize(3 + utf16Units * 3);
        end_ = bytes_.data();
        Ascii("\xEF\xBB\xBF");
    }
    void Ascii(const char* text) {
        while (*text) *end_++ = *text++;
    }
    void Number(qint64 n) { end_ = std::to_chars(end_, end_ + 20, n).ptr; }
    void Text(QStringView text) { end_ = encoder_.appendToBuffer(end_, text); }
    void EndLine() { Ascii("\r\n"); }
    QByteArray Take() {
        bytes_.truncate(end_ - bytes_.constData());
        return std::move(bytes_);
    }

private:
    QByteArray bytes_;
    char* end_ = nullptr;
    QStringEncoder encoder_{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
};

}  // namespace

QByteArray PlaylistFileBytes(const TListItems& items, bool sorted, int playingRow,
                             const QString& playingTitle, const QStringList& keptAside) {
    // Digits, the tag and the line ends of every line, then the texts.
    qsizetype units = 40 + items.size() * 40 + playingTitle.size();
    for (const TListItem& item : items) units += item.Text.size() + item.Detail.size();
    for (const QString& line : keptAside) units += line.size() + 2;

    Utf8Lines out(units);
    out.Ascii("#EXTM3U ");
    out.Number(items.size());
    if (sorted) out.Ascii(" Sort");
    out.EndLine();
    for (qsizetype i = 0; i < items.size(); ++i) {
        const TListItem& item = items.at(i);
        const QString& title = i == playingRow ? playingTitle : item.Text;
        const bool known = !item.ButtonText.isEmpty();
        if (known || EntryKindOf(item.Detail) == kEntrySegment) {
            out.Ascii("#EXTINF:");
            out.Number(known ? TextToTenths(item.ButtonText) / 10 : 0);
            out.Ascii(",");
            out.Text(title);
            out.EndLine();
        }
        out.Text(item.Detail);
        out.EndLine();
    }
    for (const QString& line : keptAside) {
        out.Text(line);
        out.EndLine();
    }
    return out.Take();
}

QString HeaderCount(const QString& firstLine) {
    const QString upper = firstLine.toUpper();
    if (!upper.startsWith(u"#EXTM3U ")) return {};
    QString rest = upper.mid(8);
    const qsizetype sort = rest.indexOf(u" SORT");
    if (sort >= 0) rest.truncate(sort);
    return TrimBlanks(rest);
}

QString UniquePlaylistFileName(const QString& name, bool convert,
                               const std::function<bool(const QString& candidate)>& taken) {
    const QString extension = QStringLiteral(".m3u8");
    const qsizetype dot = name.lastIndexOf(u'.');
    const bool hasExtension = dot > LastPathDelimiter(name);
    if (convert && hasExtension && name.mid(dot).toLower() == extension) return name;
    const QString base = convert && hasExtension ? TrimBlanks(name.left(dot))
                         : convert               ? TrimBlanks(name)
                                                 : name;
    for (int k = 1;; ++k) {
        const QString candidate = k == 1 ? base : base + QString::number(k);
        if (!taken(candidate)) return candidate + extension;
    }
}

}  // namespace lirra
