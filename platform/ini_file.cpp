/*
 * Each call loads the whole file into an IniDocument, changes or reads one key, and for a change
 * writes the serialized bytes back with WriteFileAtomically. Nothing is kept between calls, so
 * every read sees the file as it is then. Batch instead loads once when constructed, gathers its
 * changes in that one document and writes them all on Commit. Batch holds a reference to its
 * IniFile, which must outlive it. A file that is there but cannot be read is never written over; a
 * missing one is created.
 */
#include "platform/ini_file.h"

#include <limits>
#include <optional>

#include <QFile>
#include <QFileInfo>

#include "platform/code_page.h"
#include "platform/ini_document.h"
#include "platform/system_language.h"
#include "platform/text_file.h"

namespace lirra {

namespace {

// The file's document; a missing file gives nullopt with `exists` false, an
// unreadable one nullopt with `exists` true.
std::optional<IniDocument> Load(const QString& path, bool* exists = nullptr) {
    QFile file(path);
    // Existence is checked apart from opening, so a failed open can be told from an absent file.
    const bool present = QFileInfo::exists(path);
    if (exists) *exists = present;
    if (!present || !file.open(QIODevice::ReadOnly)) return std::nullopt;
    // The code page follows the system language and is used only for a file with no byte-order
    // mark that is not valid UTF-8.
    return IniDocument::Parse(file.readAll(), AnsiCodePageName(SystemLanguageId()));
}

// Private-profile values are single lines; a line break would forge keys.
bool IsSingleLine(const QString& text) {
    return !text.contains(u'\r') && !text.contains(u'\n');
}

int DigitValue(QChar c, int base) {
    const char16_t u = c.unicode();
    int digit = -1;
    if (u >= u'0' && u <= u'9') digit = u - u'0';
    else if (u >= u'a' && u <= u'f') digit = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F') digit = u - u'A' + 10;
    // A digit at or above the base is refused: 'a' gives 10, which fails in base 10, so "12a" is
    // no decimal number.
    return digit < base ? digit : -1;
}

// Decimal, or hexadecimal after "0x" or "$", with an optional sign; a
// hexadecimal value may use all 32 bits (0xFFFFFFFF is -1).
std::optional<int> ParseInteger(QStringView text) {
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }
    int base = 10;
    if (text.startsWith(u'$')) {
        base = 16;
        text = text.sliced(1);
    } else if (text.startsWith(u"0x", Qt::CaseInsensitive)) {
        base = 16;
        text = text.sliced(2);
    }
    if (text.isEmpty()) return std::nullopt;
    long long value = 0;
    for (QChar c : text) {
        const int digit = DigitValue(c, base);
        if (digit < 0) return std::nullopt;
        value = value * base + digit;
        // Checked after each digit, so the value never grows past 16 × 0xFFFFFFFF and cannot
        // overflow long long; this ceiling lets a hexadecimal value use all 32 bits.
        if (value > 0xFFFFFFFFLL) return std::nullopt;
    }
    // "0xFFFFFFFF" gives 4294967295, minus 2^32 is -1; with a leading minus it then becomes 1.
    if (base == 16 && value > std::numeric_limits<int>::max()) value -= 0x100000000LL;
    if (negative) value = -value;
    // Decimal "3000000000" stays above the int range here and is refused, while "-2147483648"
    // passes.
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace

IniFile::IniFile(QString path, QString section) : path_(std::move(path)), section_(std::move(section)) {}

QString IniFile::ReadString(const QString& key, const QString& defaultValue) const {
    const std::optional<IniDocument> doc = Load(path_);
    if (!doc) return defaultValue;
    return doc->Value(section_, key).value_or(defaultValue);
}

int IniFile::ReadInteger(const QString& key, int defaultValue) const {
    // An absent key reads as empty text, which ParseInteger refuses, so defaultValue is returned;
    // an empty value gives it too.
    const QString text = ReadString(key, QString());
    return ParseInteger(text).value_or(defaultValue);
}

bool IniFile::ReadBool(const QString& key, bool defaultValue) const {
    // Any nonzero integer reads as true; a value that is no integer gives the default.
    return ReadInteger(key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::WriteString(const QString& key, const QString& value) {
    // A key holding '=' would be cut at that sign when read back, and an empty key could never be
    // found again.
    if (!IsSingleLine(key) || !IsSingleLine(value) || key.contains(u'=') || key.trimmed().isEmpty())
        return false;
    bool exists = false;
    std::optional<IniDocument> doc = Load(path_, &exists);
    if (!doc) {
        if (exists) return false;  // there but unreadable: never replace it
        doc = IniDocument::CreateNew();
        doc->SetValue(section_, key, value);
    } else if (!doc->SetValue(section_, key, value)) {
        // No write happens at all, so the file's bytes stay untouched.
        return true;  // already holds that value
    }
    return WriteFileAtomically(path_, doc->Serialize());
}

bool IniFile::WriteInteger(const QString& key, int value) {
    return WriteString(key, QString::number(value));
}

bool IniFile::WriteBool(const QString& key, bool value) {
    return WriteString(key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::DeleteKey(const QString& key) {
    bool exists = false;
    std::optional<IniDocument> doc = Load(path_, &exists);
    // A missing file holds no key, so the delete succeeds; an unreadable one fails.
    if (!doc) return !exists;
    if (!doc->RemoveKey(section_, key)) return true;
    return WriteFileAtomically(path_, doc->Serialize());
}

IniFile::Batch::Batch(const IniFile& file) : file_(file) {
    bool exists = false;
    doc_ = Load(file.path_, &exists);
    if (!doc_ && !exists) doc_ = IniDocument::CreateNew();
}

bool IniFile::Batch::WriteString(const QString& key, const QString& value) {
    if (!IsSingleLine(key) || !IsSingleLine(value) || key.contains(u'=') || key.trimmed().isEmpty())
        return false;
    if (!doc_) return false;
    if (doc_->SetValue(file_.section_, key, value)) changed_ = true;
    return true;
}

bool IniFile::Batch::DeleteKey(const QString& key) {
    if (!doc_) return false;
    if (doc_->RemoveKey(file_.section_, key)) changed_ = true;
    return true;
}

bool IniFile::Batch::Commit() {
    // A batch whose calls changed nothing writes nothing.
    if (!changed_) return true;
    if (!WriteFileAtomically(file_.path_, doc_->Serialize())) return false;
    // The document stays loaded, so later calls build on it and a second Commit writes only when
    // something changed again.
    changed_ = false;
    return true;
}

}  // namespace lirra
