// The cover of the playing track: which picture it is (one embedded in the
// file's tags first, then a picture file in the track's folder chosen by its
// name), the picture decoded at about the window's size, and the window's
// background as plain drawing data. User-interface thread.
#pragma once

#include <functional>

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QRgb>
#include <QSize>
#include <QString>
#include <QStringList>

#include "cover/cover_state.h"

namespace lirra {

// A name whose extension is one of .bmp .jpg .jpeg .png .gif, in any case.
bool IsPictureFile(const QString& name);

// The folder of the audio file an entry names (a CUE segment's file for a
// segment), with its trailing delimiter; empty for an entry without folder.
QString CoverFolderOf(const QString& entry);

// Adds the picture files of `folder` to `CoverFiles`, in the file system's
// order, unless the folder was listed before; `reset` forgets the folders and
// files listed so far first. A new listing forgets the folder picture in use,
// so the next choice decodes again.
void ListCoverFiles(CoverState& cover, const QString& folder, bool reset);

// The slot, 1 to 9, a picture file's name (with extension) takes for a track
// whose audio file is titled `trackTitle`; 0 for none. Lower slots win:
// 1 the track's own name, 2 artist and album with "front" or "cover",
// 3 artist and album, 4 album with "front" or "cover", 5 album, 6 "cover" or
// "front", 7 "folder", 8 "albumart" and "large", 9 "albumart". Names with "-"
// only take slots 1 to 5; an empty artist or album matches nothing.
int CoverSlot(const QString& name, const QString& trackTitle, const QString& artist,
              const QString& album);

// The full path of the best picture among the `files` that lie directly in
// `folder`, by slot and then by order; empty when none takes a slot.
QString ChooseCoverFile(const QStringList& files, const QString& folder, const QString& trackTitle,
                        const QString& artist, const QString& album);

// The size a picture of `picture` pixels is kept at for a window of `window`
// device pixels: reduced, proportions kept, until one side meets the window's
// when it is larger in both directions; its own size otherwise.
QSize ReducedCoverSize(QSize picture, QSize window);

// Decodes a picture at its reduced size for `window` (the decoder scales while
// it reads, so a large picture is never held whole). A null image when the
// data is no picture Qt can read.
QImage DecodeCoverFile(const QString& path, QSize window);
QImage DecodeCoverData(const QByteArray& data, QSize window);

// What the cover choice reads of the window.
struct ShowCoverInput {
    bool Playing = false;
    bool ShowCover = false;           // "Show cover"
    bool DownloadCover = false;       // "Download cover"
    bool HasTracks = false;           // the track list has rows
    bool HasEmbeddedPicture = false;  // the tags of the playing file hold a picture
    QByteArray EmbeddedPicture;       // its bytes (front cover preferred)
    QString Entry;                    // the playing entry string
    QString TrackArtist;
    QString TrackTitle;
    QString TrackAlbum;
    QSize WindowPixels;  // the client area in device pixels
    bool LrcDownloading = false;
};

// Starts the download of a missing cover into `folder`; false when it could
// not be started.
using StartCoverDownload = std::function<bool(const QString& artist, const QString& title,
                                              const QString& album, const QString& folder)>;

enum class CoverOutcome {
    Unchanged,  // nothing pending, or the album's picture stays in place
    Replaced,   // CoverBitmap holds a new picture
    Removed,    // no picture was found: CoverBitmap is null
};

// Chooses the cover when one is pending: the embedded picture, else the best
// picture file of the track's folder. Without either it may start a download
// (marked in `coverDownloading`); a download asked for while the lyrics
// download runs waits for that one to end.
CoverOutcome ShowCover(CoverState& cover, bool& coverDownloading, const ShowCoverInput& in,
                       const StartCoverDownload& startDownload);

// The window's background as drawing data: the rectangle filled with the
// window's colour, then the picture's centred band of the target's
// proportions scaled smoothly into the target (the rectangle grown by one
// pixel right and down, so no seam shows). Only while the window is active
// and the lyrics page shows; otherwise nothing.
struct TCoverPaintInput {
    QRectF Rect;  // the paint rectangle, window coordinates
    QRgb FillColor = 0xFF000000;
    bool FormActive = false;
    bool LyricsVisible = false;
    QImage Picture;  // CoverBitmap
};

struct TCoverPaint {
    bool Fill = false;
    QRectF FillRect;
    QRgb FillColor = 0;
    QImage Picture;  // null: no picture to draw
    QRectF Source;   // in the picture's pixels
    QRectF Target;   // in window coordinates
    double Opacity = 1.0;
    bool Smooth = true;  // smooth (not fast) scaling
};

TCoverPaint PaintBackground(const TCoverPaintInput& in);

}  // namespace lirra
