/*
 * Reads the text answers of the two historic lyrics services by searching for fixed markers, and
 * builds the addresses sent to them. For the first service, FirstServiceCandidates splits a search
 * answer into lines and ChooseFirstServiceCandidate picks one by a wrapped index over the sorted
 * identifiers. LyricsIdNumber then turns that identifier into the number LyricsCode needs before
 * FirstServiceDownloadUrl is built. For the second service, the answer with spaces removed is cut
 * into records, each giving a lyrics address and an album id that leads to the cover query. The
 * only state is a collator kept per thread.
 */
#include "download/service_answers.h"

#include <algorithm>
#include <climits>

#include "download/search_text.h"
#include "platform/http_client.h"
#include "platform/text_compare.h"

namespace lirra {

namespace {

const QString kArtistMark = QStringLiteral("\" artist=\"");
const QString kTitleMark = QStringLiteral("\" title=\"");
const QString kLineEndMark = QStringLiteral("\"></lrc>");

// The identifier sits between `<lrc id="` (9 characters) and `" artist="`.
constexpr qsizetype kIdStart = 9;

// Trims what the service's own trim removes: spaces and control characters.
QString TrimControls(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Every code unit up to U+0020 counts, which covers space, tab, CR and LF, so "\t<lrc ...>\n"
    // loses both ends.
    while (begin < end && text[begin].unicode() <= u' ')
        ++begin;
    while (end > begin && text[end - 1].unicode() <= u' ')
        --end;
    return text.mid(begin, end - begin).toString();
}

// The text after the first `open` up to the next `close`; when `close` does
// not follow, the rest of the text if `toEnd`, else nothing. Empty when `open`
// is absent.
QString Between(const QString& text, const QString& open, const QString& close, bool toEnd) {
    const qsizetype start = text.indexOf(open);
    if (start < 0)
        return QString();
    const qsizetype from = start + open.size();
    // The search for close starts after open, so when both marks are the same text, such as a
    // double quote, the opening mark is not taken as the close.
    const qsizetype stop = text.indexOf(close, from);
    if (stop < 0)
        return toEnd ? text.mid(from) : QString();
    return text.mid(from, stop - from);
}

QString CandidateId(const QString& line) {
    const qsizetype stop = line.indexOf(kArtistMark);
    // The identifier needs at least one character: the artist mark must sit past offset 9, so a
    // line where it is missing or sits earlier gives an empty id.
    return stop > kIdStart ? line.mid(kIdStart, stop - kIdStart) : QString();
}

QString WithoutEscapedAmpersands(QString text) {
    return text.replace(QStringLiteral("&amp;"), QStringLiteral("&"), Qt::CaseInsensitive);
}

}  // namespace

QStringList FirstServiceCandidates(const QString& response) {
    qsizetype start = 0;
    // Each pass moves past one CR; an answer with fewer than two CRs has no candidate lines.
    for (int dropped = 0; dropped < 2; ++dropped) {
        const qsizetype cr = response.indexOf(u'\r', start);
        if (cr < 0)
            return {};
        start = cr + 1;
    }
    const QStringView rest = QStringView(response).mid(start);
    // Splitting only up to the last CR keeps the text after it out of the lines. For
    // "h\rh\rA\rB\r</r>\r", the rest is "A\rB\r</r>\r" and the split gives A, B and </r>. Nothing
    // but blank follows the last CR, so </r> goes too, leaving A and B.
    const qsizetype lastCr = rest.lastIndexOf(u'\r');
    if (lastCr < 0)
        return {};
    QStringList lines;
    for (const QStringView piece : rest.left(lastCr).split(u'\r'))
        lines.append(TrimControls(piece));
    if (TrimControls(rest.mid(lastCr + 1)).isEmpty())
        lines.removeLast();
    return lines;
}

std::optional<LyricsCandidate> ChooseFirstServiceCandidate(const QStringList& candidates, int index) {
    if (candidates.isEmpty())
        return std::nullopt;
    // The count is clamped to int for WrapCandidateIndex; index 5 over 3 candidates picks sorted
    // position 2.
    const int wrapped = WrapCandidateIndex(index, static_cast<int>(std::min<qsizetype>(candidates.size(), INT_MAX)));

    QStringList ids;
    ids.reserve(candidates.size());
    for (const QString& line : candidates)
        ids.append(CandidateId(line));
    // Only the one at the wrapped index is needed, so a partial sort will do.
    // Opening a collator costs more than the sort; one per thread is kept.
    thread_local const TextSorter sorter;
    // Only the copied ids are reordered, so candidates keep the answer's order for the search
    // below.
    std::nth_element(ids.begin(), ids.begin() + wrapped, ids.end(),
                     [&](const QString& a, const QString& b) { return sorter.Compare(a, b) < 0; });
    const QString& chosenId = ids[wrapped];

    // The line that carries this identifier; matching the text anywhere in a
    // line would take "30" (or a title with a 3 in it) for "3" and leave the
    // candidate of "3" out of reach.
    const auto line = std::find_if(candidates.begin(), candidates.end(),
                                   [&](const QString& l) { return CandidateId(l) == chosenId; });
    LyricsCandidate result;
    // The search always succeeds, since chosenId was taken from one of these lines. When two lines
    // share an id, the first line's artist and title are used.
    result.Id = CandidateId(*line);
    // The artist runs up to the title mark and the title up to the line end mark. With toEnd
    // false, a missing end mark gives an empty field rather than the rest of the line.
    result.Artist = WithoutEscapedAmpersands(Between(*line, kArtistMark, kTitleMark, false));
    result.Title = WithoutEscapedAmpersands(Between(*line, kTitleMark, kLineEndMark, false));
    result.Index = wrapped;
    return result;
}

quint32 LyricsIdNumber(const QString& id) {
    bool ok = false;
    // toInt reads a signed decimal, so "-1" becomes 0xFFFFFFFF; text that is not a number, or is
    // out of int range, gives 0.
    const int value = id.toInt(&ok);
    return ok ? static_cast<quint32>(value) : 0U;
}

QString FirstServiceSearchUrl(const QString& host, const QString& artistKey, const QString& titleKey) {
    return QStringLiteral("http://%1/dll/lyricsvr.dll?sh?Artist=%2&Title=%3&Flags=0")
        .arg(host, HexBytes(artistKey, TextBytes::Utf16LE), HexBytes(titleKey, TextBytes::Utf16LE));
}

QString FirstServiceDownloadUrl(const QString& host, const QString& id, const QString& code) {
    return QStringLiteral("http://%1/dll/lyricsvr.dll?dl?Id=%2&Code=%3")
        .arg(host, QString::fromLatin1(PercentEncode(id)), code);
}

QStringList SecondServiceRecords(const QString& spacelessResponse) {
    const qsizetype open = spacelessResponse.indexOf(QStringLiteral("[{"));
    if (open < 0)
        return {};
    // With toEnd true, an answer without "}]" still yields everything after "[{". Splitting at
    // "},{" drops the braces between records, so "[{a},{b}]" gives "a" and "b".
    const QString inner = Between(spacelessResponse.mid(open), QStringLiteral("[{"), QStringLiteral("}]"), true);
    return inner.split(QStringLiteral("},{"));
}

QString SecondServiceLyricsAddress(const QString& record) {
    return Between(record, QStringLiteral("\"lrc\":\""), QStringLiteral("\""), false);
}

QString SecondServiceAlbumId(const QString& record) {
    // The value runs to the next comma or, for a last field, to the record's end, so "\"aid\":42"
    // gives "42" and a quoted value keeps its quotes.
    return Between(record, QStringLiteral("\"aid\":"), QStringLiteral(","), true);
}

QString SecondServiceCoverAddress(const QString& spacelessResponse) {
    return Between(spacelessResponse, QStringLiteral("\"cover\":\""), QStringLiteral("\""), false);
}

QString AlbumCoverAddress(const QString& address) {
    return QString(address).replace(QStringLiteral("/cover/"), QStringLiteral("/album-cover/"));
}

QString SecondServiceSongUrl(const QString& address, const QString& title, const QString& artist) {
    QString whole = address + QStringLiteral("/api/lyric/") + title;
    // isNull decides rather than isEmpty, so an empty but non-null artist still adds a trailing
    // "/".
    if (!artist.isNull())
        whole += u'/' + artist;
    return QString::fromLatin1(EncodeUrl(whole));
}

QString SecondServiceCoverQueryUrl(const QString& address, const QString& albumId) {
    return address + QStringLiteral("/api/cover/") + QString::fromLatin1(PercentEncode(albumId));
}

int WrapCandidateIndex(int index, int count) {
    if (count <= 0 || index < 0)
        return 0;
    // Index 7 over 3 gives 1; index 2 over 3 stays 2.
    return index >= count ? index % count : index;
}

QStringList WithCandidateHeader(const QStringList& lines, int wrappedIndex) {
    if (lines.isEmpty())
        return lines;
    QStringList result;
    result.reserve(lines.size() + 1);
    // Widened to 64 bits so that adding 1 to INT_MAX cannot overflow.
    result.append(QStringLiteral("[no:%1]").arg(static_cast<qint64>(wrappedIndex) + 1));
    result.append(lines);
    return result;
}

}  // namespace lirra
