// The text of an INI file as the Windows private-profile functions see it:
// sections of key=value lines, changed one key at a time, every other byte of
// the file kept as it was.
#pragma once

#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>

namespace lirra {

class IniDocument {
public:
    enum class Encoding { Utf16Le, Utf16Be, Utf8WithBom, Utf8, Ansi };

    // A new file: one empty line, UTF-16LE with byte-order mark, CR LF.
    static IniDocument CreateNew();
    // An existing file's bytes; without a byte-order mark, text that is not
    // valid UTF-8 is taken as `ansiCodePage` (an iconv name).
    static IniDocument Parse(const QByteArray& bytes, const QByteArray& ansiCodePage);

    QByteArray Serialize() const;
    Encoding encoding() const { return encoding_; }

    // The value of `key` in the first section named `section` (both compared
    // without regard to case), trimmed and with one pair of surrounding
    // quotes removed; nullopt when absent.
    std::optional<QString> Value(const QString& section, const QString& key) const;
    // Sets `key` to `value`: its line is rewritten in place, or a new line
    // goes after the section's last line (and a missing section at the end).
    // Returns whether anything changed.
    bool SetValue(const QString& section, const QString& key, const QString& value);
    // Removes the key's line; returns whether there was one.
    bool RemoveKey(const QString& section, const QString& key);

private:
    struct Line {
        QString text;       // decoded, without the line end
        QByteArray raw;     // the file's bytes of `text`; empty once `edited`
        QByteArray ending;  // the file's bytes of the line end; empty for a last line without one
        bool edited = false;
    };
    struct SectionRange {
        qsizetype header = -1;  // index of the "[name]" line, -1 when absent
        qsizetype end = 0;      // index after its last line
    };

    SectionRange FindSection(const QString& section) const;
    qsizetype FindKey(const SectionRange& range, const QString& key) const;
    QString Decode(const QByteArray& raw) const;
    QByteArray Encode(const QString& text) const;
    void InsertLine(qsizetype at, const QString& text);

    Encoding encoding_ = Encoding::Utf16Le;
    QByteArray ansiCodePage_;
    QByteArray newline_;  // encoded line end for new lines: the file's first one
    QList<Line> lines_;
    // A UTF-16 file cut inside a character: its last byte, kept while the file
    // is unchanged and dropped once a line is written, as it can be no text.
    QByteArray danglingByte_;
    bool changed_ = false;
};

}  // namespace lirra
