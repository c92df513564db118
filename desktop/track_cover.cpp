/*
 * Finds the playing track's cover, preferring embedded bytes and otherwise choosing a picture file
 * from the entry's folder. It then decodes either kind into an image that fits a square box.
 */
#include "desktop/track_cover.h"

#include "cover/cover_art.h"
#include "cover/cover_state.h"
#include "library/track_entry.h"

namespace lirra {

TrackCover FindTrackCover(const QString& entry, const QByteArray& embedded, const QString& artist,
                          const QString& album) {
    // Embedded bytes win, and the file part is left empty.
    if (!embedded.isEmpty()) return {embedded, {}};
    const QString folder = CoverFolderOf(entry);
    CoverState listing;
    ListCoverFiles(listing, folder, true);
    // A segment entry is matched by the title of its split path rather than by the entry string
    // itself.
    const QString audio = EntryKindOf(entry) == kEntrySegment ? SplitSegment(entry).Path : entry;
    return {{}, ChooseCoverFile(listing.CoverFiles, folder, TitleFromPath(audio), artist, album)};
}

QImage DecodeTrackCover(const TrackCover& cover, int side) {
    const QSize box(side, side);
    // With neither bytes nor a file the image is null, and its zero size skips the scaling. A
    // larger image is shrunk to fit the box, keeping its shape.
    QImage picture = !cover.Data.isEmpty() ? DecodeCoverData(cover.Data, box)
                     : !cover.File.isEmpty() ? DecodeCoverFile(cover.File, box)
                                             : QImage();
    // The decoder stops reducing once one side meets the box.
    if (picture.width() > side || picture.height() > side)
        picture = picture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return picture;
}

}  // namespace lirra
