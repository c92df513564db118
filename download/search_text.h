// Text functions of the lyrics and cover searches: the name clean-up applied
// to artist and title, the first lyrics service's search key, hex encoding and
// its verification code. Pure functions, safe on any thread.
#pragma once

#include <QString>
#include <QtGlobal>

namespace lirra {

// Clean-up of an artist or title before a search: removes each of the
// characters "`~@#$%^()-=+;[{]}€" (ignoring case), then each of the 133
// two-character punctuation and symbol pairs of the name table (only the pair
// as a whole; a lone half stays), then every "'".
QString NormalizeName(const QString& name);

// The first lyrics service's search form: removes " ,.!&" and "'", and lowers
// A-Z (other characters unchanged). "AC/DC & Friends" gives "ac/dcfriends".
QString SearchKey(const QString& text);

enum class TextBytes { Utf16LE, Utf8 };

// The text's bytes in the given encoding, each as two upper-case hex digits,
// without separators.
QString HexBytes(const QString& text, TextBytes encoding);

// The first lyrics service's verification code for a candidate: a signed
// 32-bit decimal computed from the UTF-8 bytes of artist + title and the
// candidate's identifier.
QString LyricsCode(const QString& artist, const QString& title, quint32 id);

}  // namespace lirra
