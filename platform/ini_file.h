// Key-by-key INI file access with the semantics of the Windows private-profile
// functions, on every platform.
#pragma once

#include <optional>

#include <QString>

#include "platform/ini_document.h"

namespace lirra {

// One file, accessed one key at a time; nothing is cached between calls, so
// every write updates the file in place and keeps every other line as it was.
//
// Reading: the first section named `section` (case-insensitive) is searched for
// the key (case-insensitive, spaces around it ignored); the value has its
// surrounding spaces removed and one pair of matching surrounding quotes
// ('...' or "...") stripped, and is cut at 32767 characters.
// Writing: a missing file is created holding one empty line as UTF-16LE with
// BOM, then the key is added. An existing file keeps its encoding (UTF-16LE
// with BOM, UTF-8 with or without BOM, or ANSI) and its line ends.
class IniFile {
public:
    IniFile(QString path, QString section);

    const QString& path() const { return path_; }

    QString ReadString(const QString& key, const QString& defaultValue) const;
    // Decimal, or hexadecimal with a "0x" or "$" prefix, with an optional sign;
    // anything else (or an absent key) gives defaultValue.
    int ReadInteger(const QString& key, int defaultValue) const;
    bool ReadBool(const QString& key, bool defaultValue) const;

    // Each returns false when the file could not be written; the file is then
    // left as it was.
    bool WriteString(const QString& key, const QString& value);
    bool WriteInteger(const QString& key, int value);
    bool WriteBool(const QString& key, bool value);
    bool DeleteKey(const QString& key);

    // Several changes that reach the file in one write: it then holds either
    // its old content or every change, never a part of them, however the
    // process ends meanwhile. Each call changes the key as the single-key
    // call of the same name would; nothing reaches the file before Commit.
    class Batch {
    public:
        explicit Batch(const IniFile& file);
        // False when the key or value is refused, or the file is there but
        // unreadable (it is then never replaced).
        bool WriteString(const QString& key, const QString& value);
        bool DeleteKey(const QString& key);
        // Writes the changes, if any; false when the file could not be written.
        bool Commit();

    private:
        const IniFile& file_;
        std::optional<IniDocument> doc_;  // nullopt: there but unreadable
        bool changed_ = false;
    };

private:
    QString path_;
    QString section_;
};

}  // namespace lirra
