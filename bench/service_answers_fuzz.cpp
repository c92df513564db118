// libFuzzer target (clang): any bytes read as an answer of either historic
// lyrics service, and the names taken from it run through the search text
// functions. Nothing may crash or read out of bounds, a chosen candidate
// always has an index inside the list, and an album identifier adds nothing
// to the path of the address it goes into.
#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "download/search_text.h"
#include "download/service_answers.h"

namespace {

void FirstService(const QString& text, int index) {
    const QStringList candidates = lirra::FirstServiceCandidates(text);
    const auto chosen = lirra::ChooseFirstServiceCandidate(candidates, index);
    if (!chosen)
        return;
    if (chosen->Index < 0 || chosen->Index >= candidates.size())
        __builtin_trap();
    const QString artist = lirra::SearchKey(lirra::NormalizeName(chosen->Artist));
    lirra::HexBytes(artist, lirra::TextBytes::Utf16LE);
    lirra::LyricsCode(chosen->Artist, chosen->Title, lirra::LyricsIdNumber(chosen->Id));
    lirra::FirstServiceDownloadUrl(QStringLiteral("127.0.0.1:1"), chosen->Id, QStringLiteral("0"));
    lirra::WithCandidateHeader(candidates, chosen->Index);
}

void SecondService(const QString& text, int index) {
    const QString spaceless = QString(text).remove(u' ');
    const QStringList records = lirra::SecondServiceRecords(spaceless);
    if (!records.isEmpty()) {
        const int at = lirra::WrapCandidateIndex(index, static_cast<int>(records.size()));
        if (at < 0 || at >= records.size())
            __builtin_trap();
        lirra::SecondServiceLyricsAddress(records[at]);
        const QString albumId = lirra::SecondServiceAlbumId(records.first());
        // "http://127.0.0.1:1/api/cover/" ends at index 28.
        const QString query = lirra::SecondServiceCoverQueryUrl(QStringLiteral("http://127.0.0.1:1"), albumId);
        if (query.indexOf(u'/', 29) >= 0 || query.contains(u'?') || query.contains(u'#'))
            __builtin_trap();
    }
    lirra::AlbumCoverAddress(lirra::SecondServiceCoverAddress(spaceless));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    // The first byte picks the service (its low bit) and the candidate index
    // (the rest), as the candidate number of a lyric file's header does.
    const int index = data[0] >> 1;
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    if ((data[0] & 1) != 0)
        FirstService(text, index);
    else
        SecondService(text, index);
    return 0;
}
