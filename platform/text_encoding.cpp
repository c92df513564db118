#include "platform/text_encoding.h"

#include <QStringEncoder>

namespace lirra {

namespace text_encoding_detail {

// One encoder a thread, made once: making one costs a good part of encoding
// a short title. Stateless, so nothing carries over from one text to the next.
char* EncodeBeyondAscii(const char16_t* in, const char16_t* end, char* out) {
    thread_local QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    return encoder.appendToBuffer(out, QStringView(in, end));
}

}  // namespace text_encoding_detail

void AppendUtf8(QStringView text, QByteArray& bytes) {
    const qsizetype size = bytes.size();
    bytes.resize(size + MaxUtf8Bytes(text.size()));
    bytes.truncate(AppendUtf8(text, bytes.data() + size) - bytes.constData());
}

}  // namespace lirra
