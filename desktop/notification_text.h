// The words of the notification that announces a new track.
#pragma once

#include <QString>

namespace lirra {

// Longest side of a notification's picture, in pixels.
inline constexpr int kNotificationPictureSize = 256;

struct TrackNotificationText {
    QString Title;
    QString Body;
};

// Title: "artist - title", or the title alone when the artist is empty or the
// placeholder "_". Body: empty without an album; else the album, then
// " (year)", " track" and " genre" for each of them that is known.
TrackNotificationText TrackNotification(const QString& artist, const QString& title, const QString& album,
                                        const QString& year, const QString& track, const QString& genre);

}  // namespace lirra
