// Case-insensitive comparison: Unicode case folding for equality and
// substrings, collation sort keys for locale-aware order.
#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>

struct UCollator;

namespace lirra {

// Case-folded copy; equal folded texts compare equal without regard to case.
QString FoldCase(const QString& s);
bool SameText(const QString& a, const QString& b);
bool ContainsText(const QString& haystack, const QString& needle);
qsizetype IndexOfText(const QString& haystack, const QString& needle, qsizetype from = 0);

// Locale-aware, case-insensitive order (the collation QCollator uses, through
// ICU directly, because sort keys are needed as bytes). Not thread-safe: one
// per thread.
class TextSorter {
public:
    TextSorter();  // the system locale
    explicit TextSorter(const QLocale& locale);
    ~TextSorter();
    TextSorter(const TextSorter&) = delete;
    TextSorter& operator=(const TextSorter&) = delete;

    int Compare(const QString& a, const QString& b) const;  // <0, 0, >0
    // Keys compare (as bytes, with operator<) in the order Compare gives;
    // texts that differ only in case have equal keys.
    QByteArray SortKey(const QString& s) const;

private:
    UCollator* collator_ = nullptr;  // owned; null when ICU has no collator
};

}  // namespace lirra
