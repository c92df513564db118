// libFuzzer target (clang): any bytes read as a CUE sheet. The parser and the
// segment builder must neither crash nor read out of bounds, whatever the text.
#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QString>

#include "library/cue_sheet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    int ordinal = 1;
    for (const lirra::CueBlock& block : lirra::ParseCueSheet(text))
        lirra::BlockSegments(block, QStringLiteral("/music/a.flac"), 3000, 1, ordinal);
    lirra::CueIndexTenths(text);
    lirra::CueQuotedValue(text);
    return 0;
}
