#include "platform/ini_document.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include "platform/code_page.h"
#include "platform/text_compare.h"

namespace lirra {

namespace {

constexpr qsizetype kMaxValueLength = 32767;

// Decoding a line: a byte-order mark at its start is kept as a character.
constexpr QStringConverter::Flags kKeepMark =
    QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;

QByteArray ByteOrderMark(IniDocument::Encoding encoding) {
    switch (encoding) {
        case IniDocument::Encoding::Utf16Le: return QByteArray("\xFF\xFE", 2);
        case IniDocument::Encoding::Utf16Be: return QByteArray("\xFE\xFF", 2);
        case IniDocument::Encoding::Utf8WithBom: return QByteArray("\xEF\xBB\xBF", 3);
        default: return {};
    }
}

bool IsUtf16(IniDocument::Encoding encoding) {
    return encoding == IniDocument::Encoding::Utf16Le || encoding == IniDocument::Encoding::Utf16Be;
}

IniDocument::Encoding DetectEncoding(const QByteArray& bytes) {
    using Encoding = IniDocument::Encoding;
    for (Encoding e : {Encoding::Utf16Le, Encoding::Utf16Be, Encoding::Utf8WithBom}) {
        if (bytes.startsWith(ByteOrderMark(e))) return e;
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString decoded = utf8.decode(bytes);  // the conversion is lazy until assigned
    return utf8.hasError() ? Encoding::Ansi : Encoding::Utf8;
}

// The text of a "[name]" line's name, or nullopt for other lines.
std::optional<QStringView> SectionName(QStringView line) {
    line = line.trimmed();
    if (!line.startsWith(u'[')) return std::nullopt;
    const qsizetype close = line.lastIndexOf(u']');
    if (close < 0) return std::nullopt;
    return line.sliced(1, close - 1).trimmed();
}

// Where a key=value line's "=" is; -1 for blank lines, comments, section
// headers and lines without a key.
qsizetype EqualsSign(QStringView line) {
    const QStringView trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'[')) return -1;
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0 || line.first(eq).trimmed().isEmpty()) return -1;
    return eq;
}

}  // namespace

IniDocument IniDocument::CreateNew() {
    IniDocument doc;
    doc.encoding_ = Encoding::Utf16Le;
    doc.newline_ = doc.Encode(QStringLiteral("\r\n"));
    doc.lines_.append(Line{QString(), QByteArray(), doc.newline_, false});
    return doc;
}

IniDocument IniDocument::Parse(const QByteArray& bytes, const QByteArray& ansiCodePage) {
    IniDocument doc;
    doc.encoding_ = DetectEncoding(bytes);
    doc.ansiCodePage_ = ansiCodePage;
    const QByteArray bom = ByteOrderMark(doc.encoding_);
    const qsizetype unit = IsUtf16(doc.encoding_) ? 2 : 1;
    const char* data = bytes.constData();
    qsizetype size = bytes.size();
    if ((size - bom.size()) % unit != 0) {
        doc.danglingByte_ = bytes.right(1);
        --size;
    }
    const qsizetype low = doc.encoding_ == Encoding::Utf16Be ? 1 : 0;  // the byte holding the character

    // Code units below 0x80 are the characters themselves; CR and LF never
    // occur inside a multi-byte sequence of any encoding handled here.
    const auto unitAt = [&](qsizetype at) -> int {
        if (at + unit > size) return -1;
        if (unit == 2 && data[at + 1 - low] != 0) return -1;
        return static_cast<unsigned char>(data[at + low]);
    };

    qsizetype start = bom.size();
    qsizetype at = start;
    while (at < size) {
        const int c = unitAt(at);
        if (c != '\r' && c != '\n') {
            at += unit;
            continue;
        }
        qsizetype endOfLine = at + unit;
        if (c == '\r' && unitAt(endOfLine) == '\n') endOfLine += unit;
        const QByteArray raw = bytes.sliced(start, at - start);
        doc.lines_.append(Line{doc.Decode(raw), raw, bytes.sliced(at, endOfLine - at), false});
        if (doc.newline_.isEmpty()) doc.newline_ = doc.lines_.constLast().ending;
        start = at = endOfLine;
    }
    if (start < size) {
        const QByteArray raw = bytes.sliced(start, size - start);
        doc.lines_.append(Line{doc.Decode(raw), raw, QByteArray(), false});
    }
    if (doc.newline_.isEmpty()) doc.newline_ = doc.Encode(QStringLiteral("\r\n"));
    return doc;
}

QByteArray IniDocument::Serialize() const {
    QByteArray out = ByteOrderMark(encoding_);
    for (const Line& line : lines_) {
        out.append(line.edited ? Encode(line.text) : line.raw);
        out.append(line.ending);
    }
    if (!changed_) out.append(danglingByte_);
    return out;
}

QString IniDocument::Decode(const QByteArray& raw) const {
    switch (encoding_) {
        // A line is never the start of the file (whose mark is not part of
        // any line): a byte-order mark at its start is a character of it, as
        // it is in a file read as ANSI. Dropping it would make "\uFEFF[main]"
        // a section in one encoding and none in another, and the encoding a
        // file is read in changes when an edited line was all that was not UTF-8.
        case Encoding::Utf16Le: return QStringDecoder(QStringConverter::Utf16LE, kKeepMark).decode(raw);
        case Encoding::Utf16Be: return QStringDecoder(QStringConverter::Utf16BE, kKeepMark).decode(raw);
        case Encoding::Utf8WithBom:
        case Encoding::Utf8: return QStringDecoder(QStringConverter::Utf8, kKeepMark).decode(raw);
        case Encoding::Ansi: return DecodeCodePage(raw, ansiCodePage_);
    }
    return {};
}

QByteArray IniDocument::Encode(const QString& text) const {
    switch (encoding_) {
        case Encoding::Utf16Le: return QStringEncoder(QStringConverter::Utf16LE).encode(text);
        case Encoding::Utf16Be: return QStringEncoder(QStringConverter::Utf16BE).encode(text);
        case Encoding::Utf8WithBom:
        case Encoding::Utf8: return text.toUtf8();
        case Encoding::Ansi: return EncodeCodePage(text, ansiCodePage_);
    }
    return {};
}

IniDocument::SectionRange IniDocument::FindSection(const QString& section) const {
    SectionRange range;
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        const std::optional<QStringView> name = SectionName(lines_[i].text);
        if (!name) continue;
        if (range.header >= 0) {
            range.end = i;
            return range;
        }
        if (name->compare(section, Qt::CaseInsensitive) == 0) range.header = i;
    }
    range.end = lines_.size();
    return range;
}

qsizetype IniDocument::FindKey(const SectionRange& range, const QString& key) const {
    if (range.header < 0) return -1;
    const QString wanted = key.trimmed();
    for (qsizetype i = range.header + 1; i < range.end; ++i) {
        const QString& text = lines_[i].text;
        const qsizetype eq = EqualsSign(text);
        if (eq >= 0 && QStringView(text).first(eq).trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

std::optional<QString> IniDocument::Value(const QString& section, const QString& key) const {
    const qsizetype at = FindKey(FindSection(section), key);
    if (at < 0) return std::nullopt;
    const QString& text = lines_[at].text;
    QStringView value = QStringView(text).sliced(EqualsSign(text) + 1).trimmed();
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        value = value.sliced(1, value.size() - 2);
    return value.first(std::min(value.size(), kMaxValueLength)).toString();
}

void IniDocument::InsertLine(qsizetype at, const QString& text) {
    // The line before it needs an end of its own.
    if (at > 0 && lines_[at - 1].ending.isEmpty()) lines_[at - 1].ending = newline_;
    lines_.insert(at, Line{text, QByteArray(), newline_, true});
    changed_ = true;
}

bool IniDocument::SetValue(const QString& section, const QString& key, const QString& value) {
    const SectionRange range = FindSection(section);
    const qsizetype at = FindKey(range, key);
    if (at >= 0) {
        Line& line = lines_[at];
        const QString text =
            QStringView(line.text).first(EqualsSign(line.text)).trimmed().toString() + u'=' + value;
        if (text == line.text) return false;
        line.text = text;
        line.edited = true;
        changed_ = true;
        return true;
    }
    const QString keyLine = key.trimmed() + u'=' + value;
    if (range.header < 0) {
        InsertLine(lines_.size(), u'[' + section + u']');
        InsertLine(lines_.size(), keyLine);
        return true;
    }
    // After the section's last non-blank line, so blank lines that part it
    // from the next section stay where they are.
    qsizetype after = range.header;
    for (qsizetype i = range.header + 1; i < range.end; ++i) {
        if (!lines_[i].text.trimmed().isEmpty()) after = i;
    }
    InsertLine(after + 1, keyLine);
    return true;
}

bool IniDocument::RemoveKey(const QString& section, const QString& key) {
    const qsizetype at = FindKey(FindSection(section), key);
    if (at < 0) return false;
    // A last line without an end passes that state on to the line before it.
    if (lines_[at].ending.isEmpty() && at > 0 && at == lines_.size() - 1) lines_[at - 1].ending.clear();
    lines_.removeAt(at);
    changed_ = true;
    return true;
}

}  // namespace lirra
