// The extension of a downloaded cover picture, and the last check of where it
// is written. Pure functions, safe on any thread.
#pragma once

#include <QByteArray>
#include <QString>

namespace lirra {

// The address's extension: the text from its last "." when no "\", ":" or
// "/" follows, accepted only when it is ".bmp", ".jpg", ".jpeg", ".png",
// ".gif" or ".webp" (ignoring case; returned as the address spells it).
// Empty otherwise: "http://h/x.jpg/../../etc/y" has none.
QString PictureExtensionFromAddress(const QString& address);

// The extension the picture's first bytes announce: JPEG, PNG, GIF, BMP or
// WebP give ".jpg", ".png", ".gif", ".bmp", ".webp"; anything else "".
QString PictureExtensionFromBytes(const QByteArray& head);

// The address's extension, else the bytes'; empty means the picture is not
// written.
QString CoverFileExtension(const QString& address, const QByteArray& bytes);

// True when `path`, with "." and ".." resolved, lies inside `folder` (not the
// folder itself). For the last check before a downloaded file is written.
bool IsInsideFolder(const QString& folder, const QString& path);

}  // namespace lirra
