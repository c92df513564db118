// Case-insensitive comparison: Unicode case folding for equality and
// substrings, QCollator sort keys for locale-aware order.
#pragma once

#include <memory>

#include <QByteArray>
#include <QString>

class QCollator;

namespace lirra {

// Case-folded copy; equal folded texts compare equal without regard to case.
QString FoldCase(const QString& s);
bool SameText(const QString& a, const QString& b);
bool ContainsText(const QString& haystack, const QString& needle);
qsizetype IndexOfText(const QString& haystack, const QString& needle, qsizetype from = 0);

// Locale-aware, case-insensitive order. Not thread-safe: one per thread.
class TextSorter {
public:
    TextSorter();  // the system locale
    ~TextSorter();
    TextSorter(const TextSorter&) = delete;
    TextSorter& operator=(const TextSorter&) = delete;

    int Compare(const QString& a, const QString& b) const;  // <0, 0, >0
    // Keys compare (as bytes, with operator<) in the order Compare gives.
    QByteArray SortKey(const QString& s) const;

private:
    std::unique_ptr<QCollator> collator_;
};

}  // namespace lirra
