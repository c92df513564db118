// The cover picture behind the lyrics page: the picture in use and what the
// choice of the next one remembers. User-interface thread only.
#pragma once

#include <QImage>
#include <QSet>
#include <QString>
#include <QStringList>

namespace lirra {

struct CoverState {
    // The background picture, already reduced to about the window's size in
    // device pixels when it was larger; null when there is none.
    QImage CoverBitmap;
    bool CoverPending = false;  // choose the cover again at the next ShowCover
    QStringList CoverFiles;     // full paths of the picture files found so far, in the order found
    QSet<QString> CoverDirs;    // the folders listed into CoverFiles, case-folded
    QString CoverKey;  // artist + " - " + album of the folder picture in use; empty otherwise
    // Device pixels per window pixel of the screen the window is on; the view
    // keeps it up to date so a cover is reduced to the screen's real pixels.
    qreal PixelRatio = 1.0;
};

}  // namespace lirra
