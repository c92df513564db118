/*
 * Converts settings values between text and numbers: single integers with optional sign and hex
 * prefix, comma-separated integer lists, and the folder-lock string. A bad piece never fails a
 * whole list; ParseIntOr turns it into the caller's fallback.
 */
#include "app/settings_format.h"

#include <QStringList>

namespace lirra {

int ParseIntOr(const QString& text, int fallback) {
    QStringView t(text);
    bool negative = false;
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        negative = t.front() == u'-';
        t = t.mid(1);
    }
    int base = 10;
    if (t.startsWith(u"0x", Qt::CaseInsensitive)) {
        base = 16;
        t = t.mid(2);
    } else if (t.startsWith(u'$')) {
        base = 16;
        t = t.mid(1);
    }
    // A second sign or a bare prefix is refused, so "--5" and "0x" give the fallback.
    if (t.isEmpty() || t.front() == u'-' || t.front() == u'+') return fallback;
    bool ok = false;
    const qlonglong value = t.toLongLong(&ok, base);
    if (!ok) return fallback;
    // The range check is on the signed value, so "-0x80000000" gives INT32_MIN while "0x80000000"
    // gives the fallback.
    const qlonglong signedValue = negative ? -value : value;
    if (signedValue < INT32_MIN || signedValue > INT32_MAX) return fallback;
    return static_cast<int>(signedValue);
}

QList<qint32> ParseIntList(const QString& text) {
    QList<qint32> values;
    if (text.isEmpty()) return values;
    const QStringList pieces = text.split(u',');
    values.reserve(pieces.size());
    for (const QString& piece : pieces) values.append(ParseIntOr(piece, 0));
    return values;
}

QString JoinIntList(const QList<qint32>& values) {
    QString text;
    text.reserve(values.size() * 4);
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0) text += u',';
        text += QString::number(values[i]);
    }
    return text;
}

QString FormatLockDir(bool locked, const QList<int>& checkedRows) {
    QString text = locked ? QStringLiteral("1") : QStringLiteral("0");
    for (int row : checkedRows) {
        if (row <= 0) continue;
        // Only the first row follows a bare "1". After it the text is no longer "1", so later rows
        // take commas, as every row does after "0".
        text += (text == u"1") ? u'|' : u',';
        text += QString::number(row);
    }
    return text;
}

QList<int> ParseLockRows(const QString& text) {
    QList<int> rows;
    if (text.isEmpty()) return rows;
    for (const QString& piece : text.split(u',')) {
        const int row = ParseIntOr(piece, -1);
        if (row >= 0) rows.append(row);
    }
    return rows;
}

}  // namespace lirra
