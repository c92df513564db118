// The cover download: one pass over the cover sources for one artist and
// album, saving the picture in the track's folder as artist + " - " + album
// with the picture's own extension.
//
// Runs on a worker thread, like the lyrics download (download/lyrics_download.h).
#pragma once

#include "download/lyrics_download.h"

namespace lirra {

// The cover worker's body. `search` holds SearchArtist and SearchTitle
// normalised, SearchAlbum, SearchFolder and SearchFile (the picture's name
// without extension) as SearchCover set them. The second lyrics service
// first; when it saved nothing, MusicBrainz for the release and the Cover Art
// Archive for its front picture. A picture is written only whole (as many
// bytes as announced), as a known picture type, inside SearchFolder.
DownloadSource fSearch_(const DownloadServices& services, const DownloadSearch& search);

}  // namespace lirra
