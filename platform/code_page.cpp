#include "platform/code_page.h"

#include <cerrno>
#include <iconv.h>

#include <QtGlobal>

namespace lirra {

namespace {

// Primary language identifiers (the low ten bits of a language identifier).
enum PrimaryLanguage : int {
    kArabic = 0x01, kBulgarian = 0x02, kChinese = 0x04, kCzech = 0x05, kGreek = 0x08,
    kHebrew = 0x0D, kHungarian = 0x0E, kJapanese = 0x11, kKorean = 0x12, kPolish = 0x15,
    kRomanian = 0x18, kRussian = 0x19, kSerboCroatian = 0x1A, kSlovak = 0x1B,
    kAlbanian = 0x1C, kThai = 0x1E, kTurkish = 0x1F, kUrdu = 0x20, kUkrainian = 0x22,
    kBelarusian = 0x23, kSlovenian = 0x24, kEstonian = 0x25, kLatvian = 0x26,
    kLithuanian = 0x27, kTajik = 0x28, kPersian = 0x29, kVietnamese = 0x2A,
    kAzerbaijani = 0x2C, kMacedonian = 0x2F, kKazakh = 0x3F, kKyrgyz = 0x40,
    kTurkmen = 0x42, kUzbek = 0x43, kTatar = 0x44, kMongolian = 0x50, kBashkir = 0x6D,
    kUyghur = 0x80, kYakut = 0x85, kDari = 0x8C,
};

// Serbian, Bosnian and Croatian share one primary language; the sub-language
// tells Cyrillic from Latin script.
bool IsCyrillicSerboCroatian(int languageId) {
    switch (languageId) {
        case 0x0C1A: case 0x1C1A: case 0x201A: case 0x281A: case 0x301A: return true;
        default: return false;
    }
}

// UTF-16 in host order is what QString holds.
constexpr const char* kUtf16 = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "UTF-16LE" : "UTF-16BE";

class IconvHandle {
public:
    IconvHandle(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~IconvHandle() {
        if (ok()) iconv_close(cd_);
    }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return cd_; }

private:
    iconv_t cd_;
};

}  // namespace

QByteArray AnsiCodePageName(int languageId) {
    const int primary = languageId & 0x3FF;
    switch (primary) {
        case kChinese:
            // Taiwan, Hong Kong and Macao use Traditional Chinese (Big5).
            if (languageId == 0x0404 || languageId == 0x0C04 || languageId == 0x1404)
                return "CP950";
            return "GB18030";
        case kJapanese: return "CP932";
        case kKorean: return "CP949";
        case kRussian: case kUkrainian: case kBelarusian: case kBulgarian: case kMacedonian:
        case kKazakh: case kKyrgyz: case kTatar: case kMongolian: case kBashkir:
        case kYakut: case kTajik:
            return "CP1251";
        case kSerboCroatian: return IsCyrillicSerboCroatian(languageId) ? "CP1251" : "CP1250";
        case kUzbek: case kAzerbaijani:
            return (languageId >> 10) == 2 ? "CP1251" : "CP1254";
        case kCzech: case kHungarian: case kPolish: case kRomanian: case kSlovak:
        case kAlbanian: case kSlovenian: case kTurkmen:
            return "CP1250";
        case kGreek: return "CP1253";
        case kTurkish: return "CP1254";
        case kHebrew: return "CP1255";
        case kArabic: case kPersian: case kUrdu: case kUyghur: case kDari: return "CP1256";
        case kEstonian: case kLatvian: case kLithuanian: return "CP1257";
        case kThai: return "CP874";
        case kVietnamese: return "CP1258";
        default: return "CP1252";
    }
}

QString DecodeCodePage(const QByteArray& bytes, const QByteArray& codePage) {
    IconvHandle cd(kUtf16, codePage.constData());
    if (!cd.ok()) return QString::fromLatin1(bytes);

    QString out;
    qsizetype used = 0;  // UTF-16 units written
    // Runs iconv until `source` is used up (null: emits what a stateful code
    // page still holds back); false on a byte sequence it cannot convert.
    const auto convert = [&](char** source, size_t* sourceLeft) {
        for (;;) {
            if (out.size() - used < 16) out.resize(out.size() * 2 + 64);
            char* const start = reinterpret_cast<char*>(out.data() + used);
            char* outPtr = start;
            size_t outLeft = static_cast<size_t>(out.size() - used) * 2;
            const size_t result = iconv(cd.get(), source, sourceLeft, &outPtr, &outLeft);
            used += (outPtr - start) / 2;
            if (result != static_cast<size_t>(-1)) return true;
            if (errno != E2BIG) return false;
        }
    };

    out.resize(bytes.size() + 16);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = static_cast<size_t>(bytes.size());
    while (inLeft > 0 && !convert(&in, &inLeft)) {
        // An undefined or truncated sequence: keep what came before it, mark
        // it, and resume at the next byte.
        convert(nullptr, nullptr);
        out[used++] = QChar(QChar::ReplacementCharacter);
        ++in;
        --inLeft;
    }
    convert(nullptr, nullptr);
    out.truncate(used);
    return out;
}

QByteArray EncodeCodePage(const QString& text, const QByteArray& codePage) {
    IconvHandle cd(codePage.constData(), kUtf16);
    if (!cd.ok()) return text.toLatin1();

    // GB18030 needs up to four bytes for one UTF-16 unit.
    QByteArray out(text.size() * 4 + 16, Qt::Uninitialized);
    const QChar* units = text.constData();
    char* in = reinterpret_cast<char*>(const_cast<QChar*>(units));
    size_t inLeft = static_cast<size_t>(text.size()) * 2;
    char* outPtr = out.data();
    size_t outLeft = static_cast<size_t>(out.size());
    while (inLeft >= 2) {
        if (iconv(cd.get(), &in, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1)) break;
        if (errno == E2BIG || outLeft < 1) break;  // cannot happen with the size above
        // A character the code page lacks: one "?" for it, pair or lone surrogate.
        const qsizetype at = (in - reinterpret_cast<char*>(const_cast<QChar*>(units))) / 2;
        const qsizetype skip =
            units[at].isHighSurrogate() && at + 1 < text.size() && units[at + 1].isLowSurrogate() ? 2 : 1;
        iconv(cd.get(), nullptr, nullptr, &outPtr, &outLeft);  // what came before it
        if (outLeft < 1) break;
        *outPtr++ = '?';
        --outLeft;
        in += skip * 2;
        inLeft -= static_cast<size_t>(skip) * 2;
    }
    iconv(cd.get(), nullptr, nullptr, &outPtr, &outLeft);  // the end of a stateful code page
    out.truncate(outPtr - out.data());
    return out;
}

}  // namespace lirra
