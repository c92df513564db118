// Whole-file text reading with encoding detection, and crash-safe writing.
#pragma once

#include <functional>
#include <optional>

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

namespace lirra {

// Decodes raw file bytes: a byte-order mark selects UTF-8, UTF-16LE or UTF-16BE
// (the mark is not part of the result); without one, valid UTF-8 is UTF-8 and
// anything else is decoded in the ANSI code page of `languageId` (see
// AnsiCodePageFor). A negative languageId means the system language.
QString DecodeText(const QByteArray& bytes, int languageId = -1);

// The iconv name of the ANSI code page Windows uses for a language identifier:
// "GB18030" for Chinese, "CP932" for Japanese, "CP1251" for Cyrillic languages,
// ..., "CP1252" otherwise.
QByteArray AnsiCodePageFor(int languageId);

// Reads a file whole and decodes it; a missing or unreadable file reads as "".
QString ReadTextFile(const QString& path, int languageId = -1);

// Splits at CR LF, LF or CR. A final line ending does not add an empty line.
QStringList SplitLines(const QString& text);

// ReadTextFile + SplitLines.
QStringList ReadTextLines(const QString& path, int languageId = -1);

// ReadTextLines for a file whose content must not be mistaken for nothing: an
// open or read failure (a folder, no permission, an I/O error) gives nullopt
// rather than no lines.
std::optional<QStringList> TryReadTextLines(const QString& path, int languageId = -1);

// Writes `bytes` to a temporary file in the same folder and renames it over
// `path`, so the target holds either its old or its new content. On failure the
// old file is untouched, `error` (when given) says why, and false is returned.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// The same for content made while it is written: `fill` writes it to the
// temporary file and returns false when it could not, which leaves the old file
// as it was. Spares holding a large file whole in memory.
bool WriteFileAtomically(const QString& path, const std::function<bool(QIODevice& file)>& fill,
                         QString* error = nullptr);

// For many small files written in one go (a scan's playlists): the same
// temporary file renamed over `path`, through `temporary` (a path in the same
// folder, which may be reused from one call to the next), but without flushing
// each file to disk first, which would cost more than the writing itself. The
// rename still keeps the target whole when the process dies or the disk fills.
bool WriteFileAtomicallyUnflushed(const QString& path, const QByteArray& bytes,
                                  const QString& temporary);

// Whether `fileName` is the temporary file an atomic write (WriteFileAtomically,
// WriteFileAtomicallyPipelined) leaves behind when the process dies between
// making it and renaming it over its target: the target's name, "." and six
// letters or digits. `targets` are the targets' names or "*" patterns
// ("lirra.ini", "*.m3u8"), matched without regard to case.
bool IsLeftoverTemporary(const QString& fileName, const QStringList& targets);

// Removes from `folder` every leftover temporary of `targets` and the files
// named in `fixedNames` (temporaries of a fixed name); the number removed.
int RemoveLeftoverTemporaries(const QString& folder, const QStringList& targets,
                              const QStringList& fixedNames = {});

// UTF-8 with byte-order mark and CR LF after every line.
QByteArray EncodeTextLines(const QStringList& lines);

// Writes EncodeTextLines(lines), atomically.
bool WriteTextLines(const QString& path, const QStringList& lines, QString* error = nullptr);

}  // namespace lirra
