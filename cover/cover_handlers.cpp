// The window's side of the cover: which folder to list, the choice with the
// window's state, and the background paint. User-interface thread.
#include <cmath>

#include "app/main_form.h"
#include "cover/cover_art.h"

namespace lirra {

void TForm1::ListCoverFiles(bool reset) {
    if (MList.Count() == 0 || !Option(RowShowCover)) return;
    QString folder = CoverFolderOf(Playback.NowPlaying.Detail);
    if (Playback.NowPlaying.Detail.isEmpty()) {
        // Nothing started yet: the folder the playlist was made from.
        const int row = Playback.NowPlaying.ListIndex != -1 ? Playback.NowPlaying.ListIndex
                                                            : Lists.SelectedPlaylist;
        if (row >= 0 && row < ListView1.Count()) folder = ListView1.Items().at(row).Detail;
    }
    ::lirra::ListCoverFiles(Cover, folder, reset);
}

QSize TForm1::CoverWindowPixels() const {
    const qreal ratio = Cover.PixelRatio > 0 ? Cover.PixelRatio : 1.0;
    return QSize(static_cast<int>(std::lround(Window.ClientWidth * ratio)),
                 static_cast<int>(std::lround(Window.ClientHeight * ratio)));
}

void TForm1::ShowCover() {
    ShowCoverInput in;
    in.Playing = Playback.Playing;
    in.ShowCover = Option(RowShowCover);
    in.DownloadCover = Option(RowDownloadCover);
    in.HasTracks = MList.Count() > 0;
    if (Tags && Tags->Loaded() && Tags->PictureCount() > 0) {
        in.HasEmbeddedPicture = true;
        in.EmbeddedPicture = Tags->FirstPicture();
    }
    in.Entry = Playback.NowPlaying.Detail;
    in.TrackArtist = Playback.TrackArtist;
    in.TrackTitle = Playback.TrackTitle;
    in.TrackAlbum = Playback.TrackAlbum;
    in.WindowPixels = CoverWindowPixels();
    in.LrcDownloading = Lyrics.LrcDownloading;

    const StartCoverDownload searchCover = [this](const QString& artist, const QString& title,
                                                  const QString& album, const QString& folder) {
        return SearchCover(artist, title, album, folder);
    };

    const bool hadPicture = !Cover.CoverBitmap.isNull();
    const CoverOutcome outcome =
        ::lirra::ShowCover(Cover, Lyrics.CoverDownloading, in, searchCover);
    // A picture that goes away must not stay on the screen either.
    if (outcome == CoverOutcome::Replaced || (outcome == CoverOutcome::Removed && hadPicture))
        RepaintCover();
}

void TForm1::FreeCover() {
    if (Cover.CoverBitmap.isNull()) return;
    Cover.CoverBitmap = QImage();
    RepaintCover();
}

void TForm1::RepaintCover() {
    if (!lbLRC.Visible) return;
    InvalidateWindow();
    // The page's texts get or lose their outline with the picture.
    lbLRC.Repaint();
}

TCoverPaint TForm1::FormPaint(QRgb FillColor, const QRectF& ARect) const {
    TCoverPaintInput in;
    in.Rect = ARect;
    in.FillColor = FillColor;
    in.FormActive = App.FormActive;
    in.LyricsVisible = lbLRC.Visible;
    in.Picture = Cover.CoverBitmap;
    return PaintBackground(in);
}

}  // namespace lirra
