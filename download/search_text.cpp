/*
 * Text clean-up and encoding for the lyrics searches. NormalizeName strips single characters and
 * then two-character pairs from a name, and SearchKey removes a few separators and lowers ASCII
 * letters. HexBytes spells a string's bytes in hex, and LyricsCode folds the UTF-8 bytes of artist
 * and title together with an identifier into a signed decimal. The functions share no state and
 * may be called in any order; the UTF-16LE form of HexBytes builds the first service's search
 * address.
 */
#include "download/search_text.h"

#include <iterator>

#include <QByteArray>
#include <QStringView>

namespace lirra {

namespace {

// Single characters removed from a name.
constexpr char16_t kNameCharacters[] = u"`~@#$%^()-=+;[{]}\u20AC";

// Punctuation and symbols removed from a name two code units at a time: the
// table is read in consecutive pairs across the joins of its lines, so
// "\u300A\u300B" is a pair but "\uFF08\uFF09" is not (the pairs there are
// "\u3011\uFF08" and "\uFF09\uFF3B").
constexpr char16_t kNamePairs[] =
    u"\u3000\u3002\uFF0C\u3001\uFF1B\uFF1A\uFF1F\uFF01\u2026\u2014\u00B7\u02C9\u00A8\u2018\u2019\u201C\u201D\u3005\uFF5E\u2016\u2236\uFF02\uFF07\uFF40\uFF5C\u3003\u3014\u3015\u3008\u3009\u300A\u300B\u300C\u300D\u300E\u300F\uFF0E\u3016\u3017\u3010\u3011\uFF08\uFF09\uFF3B\uFF3D\uFF5B\uFF5D"
    u"\u2248\u2261\u2260\uFF1D\u2264\u2265\uFF1C\uFF1E\u226E\u226F\u2237\u00B1\uFF0B\uFF0D\u00D7\u00F7\uFF0F\u222B\u222E\u221D\u221E\u2227\u2228\u2211\u220F\u222A\u2229\u2208\u2235\u2234\u22A5\u2225\u2220\u2312\u2299\u224C\u223D\u221A"
    u"\u00A7\u2116\u2606\u2605\u25CB\u25CF\u25CE\u25C7\u25C6\u25A1\u2103\u2030\u25A0\u25B3\u25B2\u203B\u2192\u2190\u2191\u2193\u3013\u00A4\u00B0\uFF03\uFF06\uFF20\uFF3C\uFE3F\uFF3F\uFFE3\u2015\u2642\u2640"
    u"\u2160\u2161\u2162\u2163\u2164\u2165\u2166\u2167\u2168\u2169\u216A\u216B\u2488\u2489\u248A\u248B\u248C\u248D\u248E\u248F\u2490\u2491\u2492\u2493\u2494\u2495\u2496\u2497\u2498\u2499\u249A\u249B\u3220\u3221\u3222\u3223\u3224\u3225\u3226\u3227\u3228\u3229"
    u"\u2460\u2461\u2462\u2463\u2464\u2465\u2466\u2467\u2468\u2469\u2474\u2475\u2476\u2477\u2478\u2479\u247A\u247B\u247C\u247D\u247E\u247F\u2480\u2481\u2482\u2483\u2484\u2485\u2486\u2487"
    u"\u250C\u250D\u250E\u250F\u2510\u2511\u2512\u2513\u2500\u2504\u2508\u2514\u2515\u2516\u2517\u2518\u2519\u251A\u251B\u2501\u2505\u2509\u251C\u251D\u251E\u251F\u2520\u2521\u2522\u2523\u2502\u2506\u250A\u2524\u2525\u2526\u2527\u2528\u2529\u252A\u252B\u2503\u2507\u250B"
    u"\u252C\u252D\u252E\u252F\u2530\u2531\u2532\u2533\u2534\u2535\u2536\u2537\u2538\u2539\u253A\u253B\u253C\u253D\u253E\u253F\u2540\u2541\u2542\u2543\u2544\u2545\u2546\u2547\u2548\u2549\u254A\u254B";

// The count leaves out the terminating null that std::size includes; an odd length would leave a
// last code unit that NormalizeName's pair loop never reads.
static_assert(std::size(kNamePairs) - 1 == 266, "the pair table has 133 pairs");

}  // namespace

QString NormalizeName(const QString& name) {
    QString result = name;
    // Single characters go before the pairs, so two halves of a pair that are split only by, say,
    // a '-' meet once the '-' is gone, and then go as a pair.
    for (const QChar c : QStringView(kNameCharacters))
        result.remove(c, Qt::CaseInsensitive);
    const QStringView pairs(kNamePairs);
    // The step of two starts each pair at an even offset, and i + 1 < size stops before any lone
    // last unit. Each pair is removed as a whole string wherever it occurs, so a lone half is left
    // in place.
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
        result.remove(pairs.mid(i, 2).toString(), Qt::CaseInsensitive);
    // The plain apostrophe is in neither table, so it gets its own exact-match pass.
    result.remove(u'\'');
    return result;
}

QString SearchKey(const QString& text) {
    QString result = text;
    for (const QChar c : QStringView(u" ,.!&"))
        result.remove(c);
    result.remove(u'\'');
    // Only ASCII A-Z are lowered, by adding the fixed distance between the two ASCII ranges. Other
    // letters, accented ones included, stay as they are, so unlike toLower the key does not depend
    // on the locale.
    for (QChar& c : result) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return result;
}

QString HexBytes(const QString& text, TextBytes encoding) {
    QByteArray bytes;
    if (encoding == TextBytes::Utf8) {
        bytes = text.toUtf8();
    } else {
        // Each UTF-16 code unit gives its low byte, then its high byte, so 'A' (0x0041) becomes 41
        // 00 and reads "4100". A surrogate pair comes out as its two units.
        bytes.reserve(text.size() * 2);
        for (const QChar c : text) {
            bytes.append(static_cast<char>(c.unicode() & 0xFF));
            bytes.append(static_cast<char>(c.unicode() >> 8));
        }
    }
    // toHex writes lower-case digits; upper-casing makes 'é' in UTF-8 read "C3A9" rather than
    // "c3a9".
    return QString::fromLatin1(bytes.toHex().toUpper());
}

QString LyricsCode(const QString& artist, const QString& title, quint32 id) {
    const QByteArray bytes = (artist + title).toUtf8();
    const qsizetype n = bytes.size();
    // Each byte counts as a signed value; adding it to an unsigned word wraps
    // exactly as the service's own arithmetic does.
    auto signedByte = [&](qsizetype j) { return static_cast<quint32>(static_cast<qint32>(static_cast<qint8>(bytes[j]))); };

    // The identifier's bytes are rearranged into t3: the low byte moves to the top, bytes 1 and 2
    // keep their places, and byte 3 moves to the bottom. A zero byte 2 becomes the complement of
    // byte 1, and a zero byte 3 becomes the complement of the low byte. For example, id 0x00000105
    // gives q = 0x01, p = 0xFE, r = 0xFA and t3 = 0x05FE01FA.
    const quint32 q = (id >> 8) & 0xFF;
    quint32 p = (id >> 16) & 0xFF;
    if (p == 0)
        p = ~q & 0xFF;
    quint32 r = (id >> 24) & 0xFF;
    if (r == 0)
        r = ~id & 0xFF;
    const quint32 t3 = ((id & 0xFF) << 24) | (p << 16) | (q << 8) | r;

    // t2 walks the bytes from last to first and t1 from first to last. At each byte the running
    // sum is multiplied (t2 by 17 or 33, t1 by 9 or 17, chosen by the parity of the byte's
    // position) and the signed byte is added, all modulo 2^32. A single byte 'a' (97) gives t2 =
    // t1 = 97.
    quint32 t2 = 0;
    for (qsizetype j = n - 1; j >= 0; --j)
        t2 = (t2 << (4 + (j % 2))) + t2 + signedByte(j);
    quint32 t1 = 0;
    for (qsizetype j = 0; j < n; ++j)
        t1 = (t1 << (3 + (j % 2))) + t1 + signedByte(j);

    // Every step wraps modulo 2^32, and the final cast reads the word as signed, so the code can
    // be negative; for example, 0xFFFFFFFF gives "-1".
    quint32 v = (t2 ^ t3) + (t1 | id);
    v *= (t1 | t3);
    v *= (t2 ^ id);
    return QString::number(static_cast<qint32>(v));
}

}  // namespace lirra
