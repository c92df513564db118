// The playing track's cover as the desktop shows it (notification picture,
// media controls' art), found whether or not the window shows it.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace lirra {

struct TrackCover {
    QByteArray Data;  // the picture embedded in the file's tags; empty for none
    QString File;     // else the picture file chosen in the track's folder; empty for none

    bool IsNull() const { return Data.isEmpty() && File.isEmpty(); }
    // The same picture: the same shared bytes or the same file.
    bool operator==(const TrackCover& other) const {
        return Data.constData() == other.Data.constData() && Data.size() == other.Data.size() &&
               File == other.File;
    }
};

// The embedded picture when there is one, else the picture file of the
// entry's folder that the window's cover choice would take for it.
TrackCover FindTrackCover(const QString& entry, const QByteArray& embedded, const QString& artist,
                          const QString& album);

// The cover decoded with neither side above `side` pixels; null when it has
// none or it does not decode.
QImage DecodeTrackCover(const TrackCover& cover, int side);

}  // namespace lirra
