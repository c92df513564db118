// libFuzzer target (clang): any bytes split into a cover address and the
// picture's first bytes. The extension chosen is always one of the picture
// extensions or nothing, and the file named with it stays in the folder.
#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QString>

#include "download/cover_file_name.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // Up to the first NUL is the address, the rest the picture.
    const qsizetype cut = input.indexOf('\0');
    const QString address = QString::fromUtf8(cut < 0 ? input : input.left(cut));
    const QByteArray picture = cut < 0 ? QByteArray() : input.mid(cut + 1);

    const QString extension = lirra::CoverFileExtension(address, picture);
    if (!extension.isEmpty()) {
        static const QString kKnown = QStringLiteral(".bmp;.jpg;.jpeg;.png;.gif;.webp;");
        if (extension.contains(u';') || !kKnown.contains(extension + u';', Qt::CaseInsensitive))
            __builtin_trap();
        const QString folder = QStringLiteral("/music/Foo/");
        if (!lirra::IsInsideFolder(folder, folder + QStringLiteral("Foo - Bar") + extension))
            __builtin_trap();
    }
    lirra::IsInsideFolder(QStringLiteral("/music/Foo/"), address);
    return 0;
}
