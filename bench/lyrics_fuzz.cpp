// libFuzzer target (clang): any bytes read as a lyric file, decoded as the
// player decodes files and parsed into the lyric table. The table must hold
// what it promises: as many texts as times, times ascending and not negative.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QString>

#include "lyrics/lrc_parser.h"
#include "lyrics/lyrics_state.h"
#include "platform/text_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = lirra::DecodeText(bytes, 1033);
    lirra::LyricsState state;
    const bool candidate = lirra::ParseLyrics(text, state);
    if (state.LrcTimes.size() != state.LrcTexts.size()) std::abort();
    for (qsizetype i = 0; i < state.LrcTimes.size(); ++i) {
        if (state.LrcTimes[i] < 0 || (i > 0 && state.LrcTimes[i] < state.LrcTimes[i - 1])) std::abort();
    }
    if (candidate != lirra::CandidateHeader(text).has_value()) std::abort();
    lirra::StripWordTimes(text);
    lirra::HeaderNumber(text);
    return 0;
}
