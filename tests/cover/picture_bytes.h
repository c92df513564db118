// Pictures made by the tests, as the bytes of a file in a given format.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

namespace lirra::test {

// A picture of one colour, encoded as `format` ("PNG", "JPG", "BMP", "GIF").
inline QByteArray PictureBytes(QSize size, QColor colour, const char* format = "PNG") {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

}  // namespace lirra::test
