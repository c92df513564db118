// UTF-8 for texts that are mostly ASCII (paths, titles), written straight into
// a caller's buffer, and a read-ahead of texts about to be encoded. The writers
// of large text files (playlists) use both in their inner loop, once or twice
// a line, so the common part of each is inline: a call would cost as much as
// the work on a short ASCII text.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// SSE2 is part of every x86-64 processor; GCC and Clang say so with __SSE2__,
// MSVC with _M_X64 (or _M_IX86_FP for 32-bit builds that ask for it).
// Elsewhere, or with LIRRA_NARROW_PLAIN defined (as a test builds it), ASCII
// is narrowed a character at a time.
#if !defined(LIRRA_NARROW_PLAIN) && \
    (defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2))
#define LIRRA_NARROW_SSE2 1
#include <emmintrin.h>
#endif

namespace lirra {

// The most bytes AppendUtf8 writes for a text of `utf16Units` units.
constexpr qsizetype MaxUtf8Bytes(qsizetype utf16Units) {
    return utf16Units * 3;
}

// Writes the UTF-8 of `text` at `out`, which has room for
// MaxUtf8Bytes(text.size()) bytes, and returns the end of what it wrote.
// The bytes are those of QStringEncoder (UTF-8, stateless), which for
// well-formed text are those of QString::toUtf8(), NUL characters included;
// an unpaired surrogate becomes U+FFFD (EF BF BD), where toUtf8() writes "?".
// Thread-safe; nothing carries over from one call to the next.
inline char* AppendUtf8(QStringView text, char* out);

// Appends the UTF-8 of `text` (as above) to `bytes`, without a temporary.
void AppendUtf8(QStringView text, QByteArray& bytes);

// Starts bringing the first characters of `text` into the cache, so that a
// loop that encodes many texts scattered over the heap finds them there: call
// it a few texts ahead of their use. It only reads, and nothing it reads is
// used; the cost is a load or two that do not wait. It pays where each text
// gets enough other work (a playlist row: its duration, its kind, its line
// ends) that the processor would not reach the next texts' memory by itself;
// a bare loop over the texts gains nothing from it.
inline void ReadAhead(QStringView text);

// ---- inline parts ----

namespace text_encoding_detail {

// The UTF-8 of [in, end), which starts with a character beyond ASCII,
// through Qt's encoder.
char* EncodeBeyondAscii(const char16_t* in, const char16_t* end, char* out);

#ifdef LIRRA_NARROW_SSE2
// Sixteen UTF-16 units to sixteen bytes when all are ASCII; false, writing
// nothing, when one is not.
inline bool NarrowSixteen(const char16_t* in, char* out) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 8));
    const __m128i beyondAscii =
        _mm_and_si128(_mm_or_si128(low, high), _mm_set1_epi16(static_cast<short>(0xFF80)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(beyondAscii, _mm_setzero_si128())) != 0xFFFF)
        return false;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(low, high));
    return true;
}
#endif

}  // namespace text_encoding_detail

// ASCII (most of any path or title) is narrowed here, sixteen characters at a
// time where the processor allows; the encoder's call and state cost more
// than that for texts this short. From the first character beyond ASCII on,
// the encoder takes over, so a surrogate pair is never cut.
inline char* AppendUtf8(QStringView text, char* out) {
    const char16_t* in = text.utf16();
    const char16_t* const end = in + text.size();
#ifdef LIRRA_NARROW_SSE2
    if (end - in >= 16) {
        while (end - in >= 16 && text_encoding_detail::NarrowSixteen(in, out)) {
            in += 16;
            out += 16;
        }
        // The last sixteen again, overlapping the narrowed ones, rather than
        // a character at a time.
        if (in < end && end - in < 16 &&
            text_encoding_detail::NarrowSixteen(end - 16, out + (end - in) - 16))
            return out + (end - in);
    }
#endif
    while (in < end && *in < 0x80) *out++ = static_cast<char>(*in++);
    return in == end ? out : text_encoding_detail::EncodeBeyondAscii(in, end, out);
}

// The first cache line is read, not prefetched: the texts are spread over
// many pages, and a processor may drop a prefetch whose page it has yet to
// look up, where a read always goes through (a volatile read is never left
// out). The lines after it are prefetched, where the compiler offers a way.
inline void ReadAhead(QStringView text) {
    if (text.isEmpty()) return;  // a null text has no characters to point at
    const char* data = reinterpret_cast<const char*>(text.utf16());
    static_cast<void>(*reinterpret_cast<const volatile char*>(data));
#if defined(__GNUC__)
    if (text.size() > 24) __builtin_prefetch(data + 64);
    if (text.size() > 56) __builtin_prefetch(data + 128);
#endif
}

}  // namespace lirra
