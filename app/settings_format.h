// The text formats of settings values: integer lists and the folder lock.
// Pure functions; the settings file itself is read and written in settings.cpp.
#pragma once

#include <QList>
#include <QString>

namespace lirra {

// Decimal, or hexadecimal with a "0x" or "$" prefix, with an optional sign;
// anything else gives `fallback`.
int ParseIntOr(const QString& text, int fallback);

// "9,3,12" -> {9, 3, 12}; a piece that is no integer reads as 0; "" -> {}.
QList<qint32> ParseIntList(const QString& text);
// {9, 3, 12} -> "9,3,12".
QString JoinIntList(const QList<qint32>& values);

// The lock_dir value: "1" or "0", then each checked row n > 0 in ascending
// order, as "|" + n right after a bare "1", otherwise as "," + n.
// On with rows 3, 5, 8: "1|3,5,8"; off with the same rows: "0,3,5,8".
QString FormatLockDir(bool locked, const QList<int>& checkedRows);

// Row numbers of a restored folder lock ("2,7"): pieces that are no integer
// count as -1 and, like other negative pieces, are left out.
QList<int> ParseLockRows(const QString& text);

}  // namespace lirra
