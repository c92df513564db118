// Legacy (ANSI) code pages: which one a language uses, and conversion through
// iconv.
#pragma once

#include <QByteArray>
#include <QString>

namespace lirra {

// The iconv name of the ANSI code page Windows uses for a language identifier.
QByteArray AnsiCodePageName(int languageId);

// Bytes in `codePage` to text; a byte sequence the code page does not define
// becomes U+FFFD and decoding goes on with the next byte. An unknown code page
// decodes as Latin-1, so no byte is ever lost.
QString DecodeCodePage(const QByteArray& bytes, const QByteArray& codePage);

// Text to bytes in `codePage`; characters it cannot hold become "?".
QByteArray EncodeCodePage(const QString& text, const QByteArray& codePage);

}  // namespace lirra
