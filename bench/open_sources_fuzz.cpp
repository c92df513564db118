// libFuzzer target (clang): any bytes read as an answer of the open lyrics
// and release sources. Nothing may crash, and a release identifier, which
// goes into an address, is always 36 characters of hex digits and hyphens.
// The first byte picks the reader, so each run parses its input once.
#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QString>

#include "download/open_sources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const QByteArray answer =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));

    switch (data[0] % 3) {
    case 0:
        if (const auto lyrics = lirra::LrclibSyncedLyrics(answer); lyrics && lyrics->isEmpty())
            __builtin_trap();
        break;
    case 1:
        for (const QString& lyrics : lirra::LrclibSearchSyncedLyrics(answer)) {
            if (lyrics.isEmpty())
                __builtin_trap();
        }
        break;
    default:
        if (const auto id = lirra::MusicBrainzReleaseId(answer)) {
            if (id->size() != 36)
                __builtin_trap();
            for (const QChar c : *id) {
                if (!(c == u'-' || (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
                    __builtin_trap();
            }
            lirra::CoverArtFrontUrl(QStringLiteral("http://127.0.0.1:1"), *id);
        }
        break;
    }
    return 0;
}
