/*
 * Chooses the extension under which a downloaded cover is saved, and checks that the path it is
 * saved to stays inside the track's folder. The extension comes from the address when it names a
 * known picture type, else from the picture's leading bytes; an empty result means nothing is
 * written.
 */
#include "download/cover_file_name.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace lirra {

namespace {

// The picture files the cover choice looks for, and WebP, which the open
// cover archive serves.
bool IsPictureExtension(const QString& extension) {
    static const QStringList known = {QStringLiteral(".bmp"), QStringLiteral(".jpg"), QStringLiteral(".jpeg"),
                                      QStringLiteral(".png"), QStringLiteral(".gif"), QStringLiteral(".webp")};
    return known.contains(extension, Qt::CaseInsensitive);
}

bool StartsWith(const QByteArray& bytes, qsizetype at, const char* magic, qsizetype length) {
    // The size test comes first because sliced needs the whole range to lie inside the bytes; a
    // short head simply fails to match.
    return bytes.size() >= at + length && QByteArrayView(bytes).sliced(at, length) == QByteArrayView(magic, length);
}

QString Cleaned(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

}  // namespace

QString PictureExtensionFromAddress(const QString& address) {
    const qsizetype dot = address.lastIndexOf(u'.');
    if (dot < 0)
        return QString();
    const QString extension = address.mid(dot);
    if (extension.contains(u'\\') || extension.contains(u':') || extension.contains(u'/'))
        return QString();
    return IsPictureExtension(extension) ? extension : QString();
}

QString PictureExtensionFromBytes(const QByteArray& head) {
    if (StartsWith(head, 0, "\xFF\xD8\xFF", 3))
        return QStringLiteral(".jpg");
    if (StartsWith(head, 0, "\x89PNG\r\n\x1A\n", 8))
        return QStringLiteral(".png");
    if (StartsWith(head, 0, "GIF87a", 6) || StartsWith(head, 0, "GIF89a", 6))
        return QStringLiteral(".gif");
    // "BM" alone is too weak a mark; a bitmap has at least its 14-byte file
    // header and the size of its information header behind it.
    if (StartsWith(head, 0, "BM", 2) && head.size() >= 18)
        return QStringLiteral(".bmp");
    // The four bytes between the two marks are not compared.
    if (StartsWith(head, 0, "RIFF", 4) && StartsWith(head, 8, "WEBP", 4))
        return QStringLiteral(".webp");
    return QString();
}

QString CoverFileExtension(const QString& address, const QByteArray& bytes) {
    const QString fromAddress = PictureExtensionFromAddress(address);
    // When both the address and the bytes name a type, the address wins.
    return fromAddress.isEmpty() ? PictureExtensionFromBytes(bytes) : fromAddress;
}

bool IsInsideFolder(const QString& folder, const QString& path) {
    if (folder.isEmpty() || path.isEmpty())
        return false;
    QString root = Cleaned(folder);
    // The trailing separator keeps a sibling path such as "/m/ab/x" from matching the folder
    // "/m/a".
    if (!root.endsWith(u'/'))
        root += u'/';
    const QString target = Cleaned(path);
#ifdef Q_OS_WIN
    const Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    // The target must be strictly longer, so the folder itself ("/m/a/" against "/m/a/") is
    // refused.
    return target.size() > root.size() && target.startsWith(root, cs);
}

}  // namespace lirra
