// The window's side of the lyrics: the lookup with the window's state, the
// candidate cycle of "Select lrc", the reload when the window comes back, and
// the lyrics page's draw data. User-interface thread.
#include "app/main_form.h"
#include "library/track_entry.h"
#include "lyrics/lyrics_files.h"
#include "lyrics/lyrics_paint.h"

namespace lirra {

namespace {

// The lookup over the window's state; `playing` is false while a playing
// track's lyrics are looked up again, which lets a missing file be downloaded.
void RunLookup(TForm1& form, bool reset, bool playing) {
    LyricsLookupInput in;
    in.FormActive = form.App.FormActive;
    in.ShowLrc = form.Option(RowShowLrc);
    in.DownloadLrc = form.Option(RowDownloadLrc);
    in.Playing = playing;
    in.Entry = form.Playback.NowPlaying.Detail;
    in.IsSegment = form.Playback.CurrentKind == kEntrySegment;
    in.TrackArtist = form.Playback.TrackArtist;
    in.TrackTitle = form.Playback.TrackTitle;
    in.ChineseUI = form.App.ChineseUI;
    const TagReader* tags = form.Tags.get();
    in.TagText = [tags](const QString& field) { return tags && tags->Loaded() ? tags->Tag(field) : QString(); };
    in.LanguageId = form.Services.LanguageId;

    const StartLyricsDownload searchLRC = [&form](const QString& artist, const QString& title,
                                                  const QString& folder, int index) {
        return form.SearchLRC(artist, title, folder, index);
    };

    const std::optional<QString> caption = LoadLyrics(form.Lyrics, in, reset, searchLRC);
    if (!caption) return;  // no lookup: window inactive or "Show lrc" off
    if (form.ListBox1.Count() > RowSelectLrc) form.ListBox1.SetRowText(RowSelectLrc, *caption);
    // The page shows the new table (or none) from its first line.
    if (form.lbLRC.Visible) form.lbLRC.Repaint();
}

}  // namespace

void TForm1::LoadLyrics(bool reset) { RunLookup(*this, reset, Playback.Playing); }

void TForm1::ReloadLyrics() {
    if (!Playback.Playing || Lyrics.LrcLoaded) return;
    // Looked up as for a stopped track, so a missing file may be downloaded;
    // the new monitor supersedes the running one and starts from line -1.
    RunLookup(*this, true, false);
    PlayTimer();
}

void TForm1::NextLyrics() {
    if (!Playback.TrackActive || Lyrics.LrcDownloading) return;
    if (Option(RowDownloadLrc) && Option(RowShowLrc)) {
        CloseMenu();
        if (RejectCurrentLyrics(Lyrics)) RestorePlayingRowText();
        LoadLyrics(true);
        return;
    }
    // Each mark runs the menu's check handler nested. Chosen by its check
    // box, the nested run still finds the "Select lrc" row changed and comes
    // back here; chosen by a tap, it finds the lyrics rows and runs their own
    // effects.
    if (!Option(RowDownloadLrc)) ListBox1.SetRowChecked(RowDownloadLrc, true);
    if (!Option(RowShowLrc)) ListBox1.SetRowChecked(RowShowLrc, true);
}

void TForm1::LyricsDownloadDone() {
    Lyrics.LrcDownloading = false;
    LoadLyrics(false);
    // A cover download that waited for this one starts now.
    if (Lyrics.CoverDownloading &&
        !SearchCover(Playback.TrackArtist, Playback.TrackTitle, Playback.TrackAlbum,
                     LyricsFilesOf(Playback.NowPlaying.Detail, {}, {}).Folder))
        Lyrics.CoverDownloading = false;
}

QList<TLyricsText> TForm1::lbLRCPaint(const TLyricsCanvas& Canvas) const {
    TLyricsPageInput in;
    in.Width = lbLRC.Bounds.Width;
    in.Height = lbLRC.Bounds.Height;
    in.TextHeight = Layout.TextHeight;
    in.LineHeight = Layout.LineHeight;
    in.LinePad = Layout.LinePad;
    in.FormActive = App.FormActive;
    in.Playing = Playback.Playing;
    in.ShowLrc = Option(RowShowLrc);
    in.ShowInfo = btnTime.ShowHint;
    in.HasCover = !Cover.CoverBitmap.isNull();

    in.LrcTexts = Lyrics.LrcTexts;
    in.LrcLine = Lyrics.LrcLine;
    in.LrcScroll = Lyrics.LrcScroll;

    if (Playback.NowPlaying.Item) in.PlayingRow = TLyricsPlayingRow{*Playback.NowPlaying.Item, Playback.NowPlaying.Detail};
    in.TrackArtist = Playback.TrackArtist;
    in.TrackTitle = Playback.TrackTitle;
    in.TrackAlbum = Playback.TrackAlbum;
    const TStreamInfo& info = Playback.StreamInfo;
    in.Year = info.Year;
    in.Track = info.Track;
    in.Genre = info.Genre;
    in.Freq = info.Freq;
    in.BitRate = info.BitRate;

    in.SeekMaximum = TrackBar1.Max > 0 ? PlayingLength() : TrackBar1.Max;
    // In the page's own coordinates.
    in.TimeButton = QRectF(btnTime.Bounds.X - lbLRC.Bounds.X, btnTime.Bounds.Y - lbLRC.Bounds.Y, btnTime.Bounds.Width,
                           btnTime.Bounds.Height);

    in.TextColor = Canvas.TextColor;
    in.OutlineColor = Canvas.FillColor;
    in.FontSize = Canvas.FontSize;
    return PaintLyricsPage(in);
}

}  // namespace lirra
