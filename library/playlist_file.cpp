#include "library/playlist_file.h"

#include <charconv>
#include <limits>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringEncoder>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "library/track_entry.h"
#include "platform/file_system.h"
#include "platform/text_encoding.h"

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

constexpr bool IsAsciiCapital(char16_t c) {
    return c >= u'A' && c <= u'Z';
}

bool IsComment(const QString& line) { return line.startsWith(u'#'); }

bool IsExtInf(const QString& line) {
    return QStringView(line).left(kExtInfLength).compare(kExtInf, Qt::CaseInsensitive) == 0;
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

}  // namespace

FileSystemProbe::~FileSystemProbe() {
    CloseFolder();
}

bool FileSystemProbe::FileExists(const QString& path) {
#ifdef Q_OS_LINUX
    if (openFolder_ >= 0 && path.size() > lastFolder_.size() && path.startsWith(lastFolder_)) {
        const QStringView name = QStringView(path).sliced(lastFolder_.size());
        if (!name.contains(u'/')) {
            // A name with a NUL in it would be cut short by the system: no such file.
            if (name.contains(QChar(0))) return false;
            name_.resize(name.size() * 3 + 1);
            QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
            *encoder.appendToBuffer(name_.data(), name) = '\0';
            struct stat info {};
            return ::fstatat(openFolder_, name_.constData(), &info, 0) == 0 &&
                   S_ISREG(info.st_mode);
        }
    }
#endif
    return lirra::FileExists(path);
}

bool FileSystemProbe::DirectoryExists(const QString& path) {
    if (path == lastFolder_) return lastFolderExists_;
    CloseFolder();
    lastFolder_ = path;
    lastFolderExists_ = AskDirectory(path);
    return lastFolderExists_;
}

bool FileSystemProbe::AskDirectory(const QString& path) {
    const auto it = folders_.constFind(path);
    if (it != folders_.cend()) return *it;
    const bool exists = OpenFolder(path) || lirra::DirectoryExists(path);
    folders_.insert(path, exists);
    return exists;
}

// Opening a folder answers whether it exists and keeps it at hand for the
// files that follow. A folder that cannot be opened is asked the usual way.
bool FileSystemProbe::OpenFolder(const QString& path) {
#ifdef Q_OS_LINUX
    if (path.isEmpty() || path.contains(QChar(0))) return false;
    openFolder_ = ::open(QFile::encodeName(path).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    return openFolder_ >= 0;
#else
    Q_UNUSED(path);
    return false;
#endif
}

void FileSystemProbe::CloseFolder() {
#ifdef Q_OS_LINUX
    if (openFolder_ >= 0) ::close(openFolder_);
#endif
    openFolder_ = -1;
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
    QString folder;  // of the entry before, kept while the entries stay in it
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
        const QStringView pathFolder = QStringView(path).first(LastPathDelimiter(path) + 1);
        if (pathFolder != folder) folder = pathFolder.toString();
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
    result.Lines.reserve(kept.size());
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

TListItem PlaylistItem(const PlaylistLine& line, PlaylistRowTexts* shared) {
    TListItem item;
    item.Detail = shared ? shared->Texts.Add(line.Entry) : line.Entry;
    if (line.Info.isEmpty()) {
        // The file name is the end of the entry: the row's title shares it.
        item.Text = TextBlocks::Tail(item.Detail, LastPathDelimiter(item.Detail) + 1);
        return item;
    }
    const qsizetype comma = line.Info.indexOf(u',');
    const QStringView title = TrimmedView(
        QStringView(line.Info).sliced(comma < kExtInfLength ? kExtInfLength : comma + 1));
    item.Text = shared ? shared->Texts.Add(title) : title.toString();
    if (comma > kExtInfLength) {
        bool ok = false;
        const int seconds =
            TrimmedView(QStringView(line.Info).sliced(kExtInfLength, comma - kExtInfLength)).toInt(&ok);
        if (ok && seconds > 0 && seconds <= std::numeric_limits<int>::max() / 10) {
            if (!shared) {
                item.ButtonText = TenthsToText(seconds * 10);
                return item;
            }
            QString& text = shared->Durations[seconds];
            if (text.isEmpty()) text = TenthsToText(seconds * 10);
            item.ButtonText = text;
        }
    }
    return item;
}

namespace {

// Case folding, with a shortcut for texts of ASCII alone (most paths): the
// text itself when it has no capital, else its capitals lowered in one pass.
QString Folded(const QString& text) {
    const char16_t* chars = reinterpret_cast<const char16_t*>(text.constData());
    bool capitals = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (chars[i] >= 0x80) return text.toCaseFolded();
        capitals |= IsAsciiCapital(chars[i]);
    }
    if (!capitals) return text;
    QString folded(text.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(folded.data());
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] =
            IsAsciiCapital(chars[i]) ? static_cast<char16_t>(chars[i] + (u'a' - u'A')) : chars[i];
    return folded;
}

}  // namespace

bool PlaylistEntrySet::IsDuplicate(const QString& entry) const {
    const QString folded = Folded(entry);
    if (entries_.contains(folded)) return true;
    return !entry.contains(u'|') && segmentFiles_.contains(folded);
}

void PlaylistEntrySet::Reserve(qsizetype entries) {
    entries_.reserve(entries);
}

void PlaylistEntrySet::Add(const QString& entry) {
    entries_.insert(Folded(entry));
    if (entry.contains(u'|')) segmentFiles_.insert(Folded(EntryPath(entry)));
}

bool PlaylistEntrySet::TryAdd(const QString& entry) {
    QString folded = Folded(entry);
    const bool segment = entry.contains(u'|');
    if (entries_.contains(folded) || (!segment && segmentFiles_.contains(folded))) return false;
    entries_.insert(std::move(folded));
    if (segment) segmentFiles_.insert(Folded(EntryPath(entry)));
    return true;
}

namespace {

// Encodes lines as UTF-8 into a buffer and hands it on whenever the next line
// might not fit, so a large list is never held whole. The sink may keep the
// buffer and give back another: encoding goes on in that one, and buffers
// that go round are not allocated again.
class Utf8Chunks {
public:
    explicit Utf8Chunks(const std::function<bool(QByteArray&)>& sink) : sink_(sink) {
        buffer_.resize(kChunkBytes);
        end_ = buffer_.data();
        Ascii("\xEF\xBB\xBF");
    }
    // Room for the next `utf16Units` of text and a line's tag, digits and end.
    void Reserve(qsizetype utf16Units) {
        const qsizetype bytes = MaxUtf8Bytes(utf16Units) + kLineOverhead;
        if (buffer_.constData() + buffer_.size() - end_ >= bytes) return;
        Flush();
        if (buffer_.size() < bytes) {
            buffer_.resize(bytes);
            end_ = buffer_.data();
        }
    }
    void Ascii(const char* text) {
        while (*text) *end_++ = *text++;
    }
    void Number(qint64 n) { end_ = std::to_chars(end_, end_ + 20, n).ptr; }
    void Text(QStringView text) { end_ = AppendUtf8(text, end_); }
    void EndLine() { Ascii("\r\n"); }
    bool Failed() const { return failed_; }
    bool Finish() {
        Flush();
        return !failed_;
    }

private:
    static constexpr qsizetype kChunkBytes = 256 * 1024;
    static constexpr qsizetype kLineOverhead = 40;  // "#EXTINF:", 20 digits, ",", CR LF, with room

    void Flush() {
        const qsizetype size = end_ - buffer_.constData();
        if (!failed_ && size > 0) {
            buffer_.resize(size);
            failed_ = !sink_(buffer_);
            buffer_.resize(kChunkBytes);  // within the capacity of a buffer that went round
        }
        end_ = buffer_.data();
    }

    const std::function<bool(QByteArray&)>& sink_;
    QByteArray buffer_;
    char* end_ = nullptr;
    bool failed_ = false;
};

constexpr qsizetype kReadAheadRows = 8;

}  // namespace

bool EncodePlaylistFile(const TListItems& items, bool sorted, int playingRow,
                        const QString& playingTitle, const QStringList& keptAside,
                        const std::function<bool(QByteArray& piece)>& sink) {
    Utf8Chunks out(sink);
    out.Reserve(0);
    out.Ascii("#EXTM3U ");
    out.Number(items.size());
    if (sorted) out.Ascii(" Sort");
    out.EndLine();
    QHash<QString, qint64> secondsOf;  // the rows share few durations: each text is parsed once
    for (qsizetype i = 0; i < items.size() && !out.Failed(); ++i) {
        // The texts lie scattered over the heap: ask for those a few rows on
        // early, so their memory arrives while this row is encoded.
        if (i + kReadAheadRows < items.size()) {
            const TListItem& ahead = items.at(i + kReadAheadRows);
            ReadAhead(ahead.Text);
            ReadAhead(ahead.Detail);
        }
        const TListItem& item = items.at(i);
        const QString& title = i == playingRow ? playingTitle : item.Text;
        const bool known = !item.ButtonText.isEmpty();
        if (known || EntryKindOf(item.Detail) == kEntrySegment) {
            qint64 seconds = 0;
            if (known) {
                const auto it = secondsOf.constFind(item.ButtonText);
                seconds =
                    it != secondsOf.cend()
                        ? *it
                        : *secondsOf.insert(item.ButtonText, TextToTenths(item.ButtonText) / 10);
            }
            out.Reserve(title.size());
            out.Ascii("#EXTINF:");
            out.Number(seconds);
            out.Ascii(",");
            out.Text(title);
            out.EndLine();
        }
        out.Reserve(item.Detail.size());
        out.Text(item.Detail);
        out.EndLine();
    }
    for (const QString& line : keptAside) {
        out.Reserve(line.size());
        out.Text(line);
        out.EndLine();
    }
    return out.Finish();
}

QByteArray PlaylistFileBytes(const TListItems& items, bool sorted, int playingRow,
                             const QString& playingTitle, const QStringList& keptAside) {
    QByteArray bytes;
    EncodePlaylistFile(items, sorted, playingRow, playingTitle, keptAside,
                       [&bytes](const QByteArray& piece) {
                           bytes.append(QByteArrayView(piece));  // a copy: the buffer is reused
                           return true;
                       });
    return bytes;
}

QString HeaderCount(const QString& firstLine) {
    const QString upper = firstLine.toUpper();
    if (!upper.startsWith(u"#EXTM3U ")) return {};
    QString rest = upper.mid(8);
    const qsizetype sort = rest.indexOf(u" SORT");
    if (sort >= 0) rest.truncate(sort);
    return TrimBlanks(rest);
}

QStringList WithAbsoluteEntries(const QStringList& fileLines, const QString& playlistFolder) {
    QStringList lines;
    lines.reserve(fileLines.size());
    for (const QString& fileLine : fileLines) {
        const QString line = TrimBlanks(fileLine);
        const QString path = EntryPath(line);
        if (path.isEmpty() || IsComment(line) || !IsRelativeLine(path)) {
            lines.append(fileLine);
            continue;
        }
        const qsizetype bar = line.indexOf(u'|');
        lines.append(QDir::cleanPath(playlistFolder + path) + (bar < 0 ? QString() : line.mid(bar)));
    }
    return lines;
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
