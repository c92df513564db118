// libFuzzer target (clang): any bytes read as an answer of either historic
// lyrics service, and the names taken from it run through the search text
// functions. Nothing may crash or read out of bounds, and a chosen candidate
// always has an index inside the list.
#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "download/search_text.h"
#include "download/service_answers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte picks the candidate index, as the candidate number of a
    // lyric file's header does.
    const int index = size > 0 ? data[0] : 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    const QStringList candidates = lirra::FirstServiceCandidates(text);
    if (const auto chosen = lirra::ChooseFirstServiceCandidate(candidates, index)) {
        if (chosen->Index < 0 || chosen->Index >= candidates.size())
            __builtin_trap();
        const QString artist = lirra::SearchKey(lirra::NormalizeName(chosen->Artist));
        lirra::HexBytes(artist, lirra::TextBytes::Utf16LE);
        lirra::LyricsCode(chosen->Artist, chosen->Title, lirra::LyricsIdNumber(chosen->Id));
        lirra::FirstServiceDownloadUrl(QStringLiteral("127.0.0.1:1"), chosen->Id, QStringLiteral("0"));
        lirra::WithCandidateHeader(candidates, chosen->Index);
    }

    const QString spaceless = QString(text).remove(u' ');
    const QStringList records = lirra::SecondServiceRecords(spaceless);
    if (!records.isEmpty()) {
        const int at = lirra::WrapCandidateIndex(index, static_cast<int>(records.size()));
        if (at < 0 || at >= records.size())
            __builtin_trap();
        lirra::SecondServiceLyricsAddress(records[at]);
        const QString albumId = lirra::SecondServiceAlbumId(records.first());
        const QString query = lirra::SecondServiceCoverQueryUrl(QStringLiteral("http://127.0.0.1:1"), albumId);
        // The identifier is the answer's text: it may add nothing to the path.
        if (query.indexOf(u'/', 29) >= 0 || query.contains(u'?') || query.contains(u'#'))
            __builtin_trap();
    }
    lirra::AlbumCoverAddress(lirra::SecondServiceCoverAddress(spaceless));
    return 0;
}
