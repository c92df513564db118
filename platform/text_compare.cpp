#include "platform/text_compare.h"

#include <unicode/ucol.h>

namespace lirra {

namespace {

const UChar* Units(const QString& s) { return reinterpret_cast<const UChar*>(s.utf16()); }

int32_t Length(const QString& s) { return static_cast<int32_t>(s.size()); }

}  // namespace

QString FoldCase(const QString& s) { return s.toCaseFolded(); }

// Qt's case-insensitive comparison folds case one code point at a time, the
// same folding FoldCase applies.
bool SameText(const QString& a, const QString& b) {
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

bool ContainsText(const QString& haystack, const QString& needle) {
    return haystack.contains(needle, Qt::CaseInsensitive);
}

qsizetype IndexOfText(const QString& haystack, const QString& needle, qsizetype from) {
    return haystack.indexOf(needle, from, Qt::CaseInsensitive);
}

TextSorter::TextSorter() : TextSorter(QLocale::system()) {}

TextSorter::TextSorter(const QLocale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray name = locale.name().toLatin1();
    collator_ = ucol_open(name.constData(), &status);
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        collator_ = ucol_open("", &status);  // the root collation
        if (U_FAILURE(status)) collator_ = nullptr;
    }
    // Secondary strength: letters and accents count, case does not.
    if (collator_) ucol_setStrength(collator_, UCOL_SECONDARY);
}

TextSorter::~TextSorter() {
    if (collator_) ucol_close(collator_);
}

int TextSorter::Compare(const QString& a, const QString& b) const {
    if (!collator_) return FoldCase(a).compare(FoldCase(b));
    return static_cast<int>(ucol_strcoll(collator_, Units(a), Length(a), Units(b), Length(b)));
}

QByteArray TextSorter::SortKey(const QString& s) const {
    if (!collator_) {
        const QString folded = FoldCase(s);
        // Big-endian units keep the order of the folded texts.
        QByteArray key;
        key.reserve(folded.size() * 2);
        for (QChar c : folded) {
            key.append(static_cast<char>(c.unicode() >> 8));
            key.append(static_cast<char>(c.unicode() & 0xFF));
        }
        return key;
    }
    QByteArray key(Length(s) * 4 + 16, Qt::Uninitialized);
    int32_t needed = ucol_getSortKey(collator_, Units(s), Length(s),
                                     reinterpret_cast<uint8_t*>(key.data()),
                                     static_cast<int32_t>(key.size()));
    if (needed > key.size()) {
        key.resize(needed);
        needed = ucol_getSortKey(collator_, Units(s), Length(s),
                                 reinterpret_cast<uint8_t*>(key.data()), needed);
    }
    // The key ends with a zero byte, which adds nothing to the order.
    key.truncate(needed > 0 ? needed - 1 : 0);
    return key;
}

}  // namespace lirra
