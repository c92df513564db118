/*
 * Builds the title and body of the new-track notification from the track's tag strings.
 */
#include "desktop/notification_text.h"

namespace lirra {

TrackNotificationText TrackNotification(const QString& artist, const QString& title, const QString& album,
                                        const QString& year, const QString& track, const QString& genre) {
    TrackNotificationText text;
    // With artist "A", title "T", album "B", track "3" and the rest empty, the title is "A - T"
    // and the body "B 3".
    text.Title = !artist.isEmpty() && artist != u"_" ? artist + QStringLiteral(" - ") + title : title;
    // Without an album the year, track and genre are dropped as well.
    if (album.isEmpty()) return text;
    text.Body = album;
    if (!year.isEmpty()) text.Body += QStringLiteral(" (") + year + u')';
    if (!track.isEmpty()) text.Body += u' ' + track;
    if (!genre.isEmpty()) text.Body += u' ' + genre;
    return text;
}

}  // namespace lirra
