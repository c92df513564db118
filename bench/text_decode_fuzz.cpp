// libFuzzer target (clang): any bytes decoded as the player decodes text
// files (byte-order marks, UTF-8, the ANSI code pages), split into lines, and
// the lines written as the player writes text files. Well-formed lines must
// come back from the written bytes unchanged, and the fast UTF-8 writer must
// agree with Qt's encoder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <QStringList>

#include "platform/text_encoding.h"
#include "platform/text_file.h"

namespace {

// Western, Chinese (simplified), Japanese, Russian: single- and multi-byte
// code pages.
const int kLanguages[] = {1033, 2052, 1041, 1049};

bool WellFormed(const QString& text) {
    QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder.encode(text);
    return !encoder.hasError();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int language = kLanguages[data[0] % 4];
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    const QString text = lirra::DecodeText(bytes, language);
    const QStringList lines = lirra::SplitLines(text);

    QByteArray fast;
    lirra::AppendUtf8(text, fast);
    QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    if (fast != QByteArray(encoder.encode(text))) std::abort();

    // Marks at the start of a text are all dropped on reading (an editor
    // that saved a file twice may leave two): the first line is compared
    // without them.
    const auto withoutMarks = [](QStringList l) {
        if (!l.isEmpty())
            while (l.first().startsWith(QChar(0xFEFF))) l.first().remove(0, 1);
        return l;
    };
    const QByteArray written = lirra::EncodeTextLines(lines);
    if (WellFormed(text) &&
        withoutMarks(lirra::SplitLines(lirra::DecodeText(written, language))) != withoutMarks(lines))
        std::abort();
    return 0;
}
