/*
 * Reads whole files and turns their bytes into text. The encoding comes from a byte-order mark,
 * else from whether the bytes are valid UTF-8, else from a language's ANSI code page; the text can
 * then be split into lines. Writes go to a temporary file that is then renamed over the target:
 * QSaveFile for single writes, and plain system calls or QFile for batches of small files.
 * IsLeftoverTemporary and RemoveLeftoverTemporaries find and delete the temporaries such writes
 * leave behind when the process dies before the rename. EncodeTextLines builds the on-disk form
 * that WriteTextLines stores.
 */
#include "platform/text_file.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>

#include "platform/code_page.h"
#include "platform/system_language.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace lirra {

namespace {

// False for input shorter than the mark, so std::equal never reads past the array's end; an empty
// array matches no mark.
bool StartsWith(const QByteArray& bytes, const char* mark, qsizetype length) {
    return bytes.size() >= length && std::equal(mark, mark + length, bytes.constData());
}

QString DecodeWith(QStringConverter::Encoding encoding, QByteArrayView bytes) {
    // Stateless: each call decodes its bytes as a whole, with nothing carried over from an earlier
    // call.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

}  // namespace

QByteArray AnsiCodePageFor(int languageId) {
    return AnsiCodePageName(languageId);
}

QString DecodeText(const QByteArray& bytes, int languageId) {
    // Each mark is sliced off before decoding, so the result never starts with it.
    if (StartsWith(bytes, "\xEF\xBB\xBF", 3))
        return DecodeWith(QStringConverter::Utf8, QByteArrayView(bytes).sliced(3));
    if (StartsWith(bytes, "\xFF\xFE", 2))
        return DecodeWith(QStringConverter::Utf16LE, QByteArrayView(bytes).sliced(2));
    if (StartsWith(bytes, "\xFE\xFF", 2))
        return DecodeWith(QStringConverter::Utf16BE, QByteArrayView(bytes).sliced(2));

    // Without a mark, a decode that tracks errors chooses between UTF-8 and the code page; pure
    // ASCII decodes without error and so stays UTF-8.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) return text;
    // The system language is looked up only here, when a code page is actually needed.
    if (languageId < 0) languageId = SystemLanguageId();
    return DecodeCodePage(bytes, AnsiCodePageFor(languageId));
}

QString ReadTextFile(const QString& path, int languageId) {
    QFile file(path);
    // An open failure reads as an empty string, the same as an empty file; TryReadTextLines is for
    // callers that must tell the two apart.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return DecodeText(file.readAll(), languageId);
}

QStringList SplitLines(const QString& text) {
    QStringList lines;
    const QChar* data = text.constData();
    const qsizetype size = text.size();
    qsizetype start = 0;
    // Example: "a\r\nb\rc\n" gives a, b, c. At the CR of a CR LF the index also skips the LF, so
    // the pair ends one line instead of adding an empty one.
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i].unicode();
        if (c != u'\r' && c != u'\n') continue;
        lines.append(QString(data + start, i - start));
        if (c == u'\r' && i + 1 < size && data[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    // Only a last line without an ending is added here; text ending in a line break adds nothing
    // more, and empty text gives an empty list.
    if (start < size) lines.append(QString(data + start, size - start));
    return lines;
}

std::optional<QStringList> TryReadTextLines(const QString& path, int languageId) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    // readAll alone cannot tell a read error from an empty file, so the device's error is checked
    // too.
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return SplitLines(DecodeText(bytes, languageId));
}

QStringList ReadTextLines(const QString& path, int languageId) {
    return TryReadTextLines(path, languageId).value_or(QStringList());
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error) {
    return WriteFileAtomically(
        path, [&bytes](QIODevice& file) { return file.write(bytes) == bytes.size(); }, error);
}

bool WriteFileAtomically(const QString& path, const std::function<bool(QIODevice& file)>& fill,
                         QString* error) {
    QSaveFile file(path);
    // Any of the three steps failing lands here; cancelWriting discards the temporary, so the
    // target keeps its old content.
    if (!file.open(QIODevice::WriteOnly) || !fill(file) || !file.commit()) {
        if (error) *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

bool WriteFileAtomicallyUnflushed(const QString& path, const QByteArray& bytes,
                                  const QString& temporary) {
#ifdef Q_OS_UNIX
    // Plain system calls: for thousands of small files a QFile's set-up is a
    // measurable share of the cost.
    const QByteArray temporaryName = QFile::encodeName(temporary);
    // O_TRUNC because the temporary may be reused and still hold a longer earlier content.
    const int fd = ::open(temporaryName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    qsizetype done = 0;
    // write may accept fewer bytes than asked, so the loop resumes at done. EINTR retries; an
    // error or a zero-byte write ends the loop short.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += n;
    }
    // close is checked as well, since a write error may only be reported there; rename runs only
    // after a full write and a clean close.
    const bool closed = ::close(fd) == 0;
    if (done == bytes.size() && closed &&
        ::rename(temporaryName.constData(), QFile::encodeName(path).constData()) == 0)
        return true;
    ::unlink(temporaryName.constData());
    return false;
#else
    QFile file(temporary);
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                         file.write(bytes) == bytes.size();
    file.close();
    std::error_code error;
    // std::filesystem::rename replaces an existing target, which QFile::rename does not; the
    // error_code overload reports failure instead of throwing.
    if (written) std::filesystem::rename(temporary.toStdU16String(), path.toStdU16String(), error);
    if (written && !error) return true;
    QFile::remove(temporary);
    return false;
#endif
}

bool IsLeftoverTemporary(const QString& fileName, const QStringList& targets) {
    for (const QString& target : targets) {
        // The temporary's name is the target's with a placeholder of six
        // characters that the write fills with letters and digits.
        QString pattern = QRegularExpression::escape(target);
        // escape turns * into \*, which becomes .+ here. Example: "*.m3u8" matches "a.m3u8.Xy12Q9"
        // but not ".m3u8.Xy12Q9", since .+ needs at least one character.
        pattern.replace(QStringLiteral("\\*"), QStringLiteral(".+"));
        pattern += QStringLiteral("\\.[A-Za-z0-9]{6}");
        // anchoredPattern requires the whole name to match, so a name that merely contains the
        // pattern is kept.
        const QRegularExpression leftover(QRegularExpression::anchoredPattern(pattern),
                                          QRegularExpression::CaseInsensitiveOption);
        if (leftover.match(fileName).hasMatch()) return true;
    }
    return false;
}

int RemoveLeftoverTemporaries(const QString& folder, const QStringList& targets, const QStringList& fixedNames) {
    const QDir dir(folder);
    int removed = 0;
    // Hidden and System widen the listing so that temporaries with those attributes are found as
    // well; folders are never listed.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const bool fixed = std::any_of(fixedNames.begin(), fixedNames.end(),
                                       [&name](const QString& n) { return n.compare(name, Qt::CaseInsensitive) == 0; });
        // A file counts only when its removal succeeds; one that cannot be removed is passed over
        // without error.
        if ((fixed || IsLeftoverTemporary(name, targets)) && QFile::remove(dir.filePath(name))) ++removed;
    }
    return removed;
}

QByteArray EncodeTextLines(const QStringList& lines) {
    // Room for the worst case (three bytes a UTF-16 unit), encoded in place
    // rather than through a temporary array a line.
    qsizetype units = 0;
    for (const QString& line : lines) units += line.size();
    // Example: two lines of 4 and 5 units reserve 3 + 27 + 4 = 34 bytes; the truncate below trims
    // whatever is unused.
    QByteArray bytes(3 + units * 3 + lines.size() * 2, Qt::Uninitialized);
    char* end = std::copy_n("\xEF\xBB\xBF", 3, bytes.data());
    QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    for (const QString& line : lines) {
        // appendToBuffer encodes straight into the reserved space and returns the position after
        // the last byte written.
        end = encoder.appendToBuffer(end, line);
        *end++ = '\r';
        *end++ = '\n';
    }
    bytes.truncate(end - bytes.constData());
    return bytes;
}

bool WriteTextLines(const QString& path, const QStringList& lines, QString* error) {
    return WriteFileAtomically(path, EncodeTextLines(lines), error);
}

}  // namespace lirra
