// Playing one entry of the track list: opening and positioning its stream,
// its tags and title, pause, resume, seek and stop. User-interface thread.
#include <cmath>

#include "app/main_form.h"
#include "audio/audio_library.h"
#include "library/track_entry.h"
#include "lyrics/lyrics_files.h"
#include "platform/file_system.h"

namespace lirra {

// Tag 1 means paused, with the button offering PLAY. The flag is copied to the shared
// PlaybackPaused, so a paused monitor only counts ticks and reads no position.
void TForm1::SetPlayButton(int tag, const QString& text) {
    btnPlay.Tag = tag;
    btnPlay.Text = text;
    Playback.PlaybackPaused = tag == 1;
    MediaStatusChanged();
}

int TForm1::PlayingLength() const {
    // A segment's seek bar starts a tenth after its start; its length is
    // still end - start.
    if (Playback.CurrentKind == kEntrySegment) return SegmentLength(SplitSegment(Playback.NowPlaying.Detail));
    // Other entries use the seek bar's maximum, which OpenStream set to the whole stream's length
    // in tenths.
    return static_cast<int>(TrackBar1.Max);
}

// The seek bar and the monitor's SeekRange are kept equal. The monitor treats a position past
// SeekRange as the end of the entry.
void TForm1::SetSeekRange(int tenths) {
    TrackBar1.Max = static_cast<float>(tenths);
    Playback.SeekRange = tenths;
}

// Plays the selected row: it opens the stream, takes artist, title and album from tags with the
// row's name as fallback, builds the title, then marks the track playing and starts a monitor. A
// stream failure returns before Playing, TrackActive or CurrentEntry change.
void TForm1::PlayEntry() {
    if (!App.AppRunning) return;
    if (Order.SelectedEntry < 0 || Order.SelectedEntry >= MList.Count()) return;
    MList.SetItemIndex(Order.SelectedEntry);
    const TListItem& row = MList.Items().at(Order.SelectedEntry);
    Playback.NowPlaying = {row.Text, row.Detail, Order.SelectedEntry, Order.SelectedEntry, Lists.SelectedPlaylist};
    Playback.CurrentKind = EntryKindOf(Playback.NowPlaying.Detail);

    OpenStream();
    if (Playback.StreamError > 0) {
        StreamFailed();
        return;
    }

    // This must follow OpenStream, because the sample rate and bit rate are read from
    // Playback.Channel.
    ReadTrackInfo(Playback.NowPlaying.Detail, Playback.StreamInfo);
    Playback.TrackAlbum = Playback.StreamInfo.Album;
    const QString name = TitleFromPath(Playback.NowPlaying.Text);
    Playback.TrackArtist = Playback.StreamInfo.Artist;
    Playback.TrackTitle = Playback.StreamInfo.Title;
    const TDisplayTitle fallback = SplitDisplayTitle(name, Playback.CurrentKind);
    // Segment entries get no artist or title from ReadTrackInfo, so they always take them from the
    // row's name.
    if (Playback.TrackArtist.isEmpty()) Playback.TrackArtist = fallback.Artist;
    if (Playback.TrackTitle.isEmpty()) Playback.TrackTitle = fallback.Title;
    if (!Lyrics.LrcLoaded) LoadLyrics(true);

    Order.CurrentEntry = Playback.NowPlaying.Index;
    Playback.TrackActive = true;

    // An artist of "_" counts as none. Otherwise the title is "Artist - Title", and " - Album" is
    // appended when the album is known.
    QString title = !Playback.TrackArtist.isEmpty() && Playback.TrackArtist != u"_"
                        ? Playback.TrackArtist + QStringLiteral(" - ") + Playback.TrackTitle
                        : Playback.TrackTitle;
    if (!Playback.TrackAlbum.isEmpty()) title += QStringLiteral(" - ") + Playback.TrackAlbum;
    lbTitle.TagString = title;
    // lbLRC.Tag 1 brings back the lyrics view that ResetTitle hid. The title label is then left
    // blank, and the full title stays in TagString.
    if (!lbLRC.Visible && lbLRC.Tag == 1) {
        lbLRC.Visible = true;
        lvBackground.Visible = false;
    }
    lbTitle.Text = lbLRC.Visible ? QString() : title;

    lbAutoStop.Enabled = true;
    // The tick counter restarts and the paused flag clears before PlayTimer. Playing is set before
    // it too, since the new worker loops only while Playing is true.
    Playback.MonitorTick = 0;
    SetPlayButton(0, QStringLiteral("PAUS"));
    Playback.Playing = true;
    PlayTimer();
    TrackStarted();
    if (!App.FormActive && Option(RowNotification)) ShowTrackNotification();

    // Fills an empty duration column once, from PlayingLength, and marks the playlist for saving.
    if (TrackBar1.Max > 0 && MList.Items().at(Order.CurrentEntry).ButtonText.isEmpty()) {
        MList.EditItems()[Order.CurrentEntry].ButtonText = TenthsToText(PlayingLength());
        Lists.PlaylistDirty = true;
    }
    if (lbLRC.Visible) lbLRC.Repaint();
    if (Option(RowShowCover)) {
        Cover.CoverPending = true;
        // CoverPending is set even when the window is inactive and no cover is shown now.
        if (App.FormActive) {
            // "By directory" lists the playlist's folder when the playlist changes.
            if (!Option(RowByDirectory)) ListCoverFiles(false);
            ShowCover();
        }
    }
}

// Opens, starts and positions the stream of NowPlaying. StartOffset carries in an extra position
// in tenths that is used once: it is zeroed here and added to a segment's start.
void TForm1::OpenStream() {
    const int saved = Playback.StartOffset;
    Playback.StartOffset = 0;
    QString path = Playback.NowPlaying.Detail;
    if (Playback.CurrentKind == kEntrySegment) {
        const TSegment segment = SplitSegment(path);
        path = segment.Path;
        // A segment entry that does not split is played as a plain file.
        if (!segment.Ok) {
            Playback.CurrentKind = kEntryFile;
        } else {
            // For example, Start 1200 and End 1800 give StartOffset 1201 and a seek range of 599.
            // Start 0 keeps the offset at 0 and the range at End.
            Playback.StartOffset = segment.Start == 0 ? 0 : segment.Start + 1;
            SetSeekRange(segment.End - Playback.StartOffset);
        }
    }
    if (FileExists(path))
        Playback.Channel = Audio.StreamCreateFile(path, BASS_UNICODE | BASS_STREAM_PRESCAN);
    // StreamError 1 (no stream) and 2 (play refused) choose the message that StreamFailed shows.
    if (Playback.Channel == 0) {
        Playback.StreamError = 1;
        return;
    }
    if (!Audio.BASS_ChannelPlay(Playback.Channel, 1)) {
        Playback.StreamError = 2;
        return;
    }
    const BASS_QWORD length = Audio.BASS_ChannelGetLength(Playback.Channel, BASS_POS_BYTE);
    const float seconds =
        length == BASS_QWORD_ERROR ? 0.0f
                                   : static_cast<float>(Audio.BASS_ChannelBytes2Seconds(Playback.Channel, length));
    int tenths = static_cast<int>(seconds * 10);
    // Lengths are truncated to tenths, so 245.37 s gives 2453. A positive length under a tenth
    // still gives 1, and an unknown length gives 0.
    if (tenths < 1) tenths = seconds > 0 ? 1 : 0;
    if (Playback.CurrentKind != kEntrySegment) SetSeekRange(tenths);
    // For example, a segment offset of 1201 plus a carried 50 seeks to 125.1 s.
    const int offset = Playback.StartOffset + saved;
    if (offset > 0) {
        Audio.BASS_ChannelSetPosition(
            Playback.Channel, Audio.BASS_ChannelSeconds2Bytes(Playback.Channel, offset / 10.0), BASS_POS_BYTE);
    }
}

// Frees a stream that was created, resets the title of an active track and reports the error.
// StreamError returns to 0 because PlayEntry checks it after each OpenStream.
void TForm1::StreamFailed() {
    if (Playback.Channel != 0) Audio.BASS_StreamFree(Playback.Channel);
    Playback.Channel = 0;
    if (Playback.TrackActive) ResetTitle();
    ShowMessage(Playback.StreamError == 1 ? QStringLiteral("Invalid or unsupported stream file.")
                                 : QStringLiteral("Error playing stream!"));
    Playback.StreamError = 0;
}

void TForm1::StopPlayback() {
    // The channel is read once because it is shared with the monitor. It is zeroed after the free,
    // so a late TrackEnded for this stream no longer matches.
    const std::uint32_t channel = Playback.Channel;
    Audio.BASS_ChannelStop(channel);
    Audio.BASS_StreamFree(channel);
    Playback.Channel = 0;
    // Puts back the row's own text, which the lyrics step may have replaced with a lyric line.
    if (Playback.NowPlaying.Item && Order.CurrentEntry >= 0 && Order.CurrentEntry < MList.Count())
        MList.EditItems()[Order.CurrentEntry].Text = Playback.NowPlaying.Text;
    Playback.TrackArtist.clear();
    Playback.TrackTitle.clear();
    Playback.TrackAlbum.clear();
    ForgetLyrics(Lyrics);
    if (ListBox1.Count() > RowSelectLrc) ListBox1.SetRowText(RowSelectLrc, OptionRowText(RowSelectLrc, App.ChineseUI));
    SetSeekRange(0);
    TrackBar1.SetValue(0);
    Playback.StartOffset = 0;
    MediaStatusChanged();
}

// Returns the window to its idle state: default title, no playing entry, an unpaused PLAY button,
// the background shown and the lyrics view hidden.
void TForm1::ResetTitle() {
    lbTitle.TagString = QStringLiteral("lirra");
    lbTitle.Text = lbTitle.TagString;
    Playback.NowPlaying = TMyListItem{};
    SetPlayButton(0, QStringLiteral("PLAY"));
    Playback.TrackActive = false;
    Playback.ShownPosition = 0;
    lbAutoStop.Enabled = false;
    lvBackground.Visible = true;
    lbLRC.Visible = false;
}

// Fills `info` afresh from the file's tags and the current channel. Segment entries take only
// genre and year from the tags, plus the album SplitSegment found when the entry holds '*'.
void TForm1::ReadTrackInfo(const QString& entry, TStreamInfo& info) {
    info = TStreamInfo{};
    const bool segment = EntryKindOf(entry) == kEntrySegment;
    const TSegment parts = segment ? SplitSegment(entry) : TSegment{};
    if (segment && entry.contains(u'*')) info.Album = parts.Album;

    if (Tags && Tags->Load(segment ? parts.Path : entry)) {
        if (!segment) {
            info.Artist = Tags->Tag(QStringLiteral("ARTIST"));
            info.Title = Tags->Tag(QStringLiteral("TITLE"));
            info.Album = Tags->Tag(QStringLiteral("ALBUM"));
            info.Track = Tags->Tag(QStringLiteral("TRACK"));
            if (info.Track.isEmpty()) info.Track = Tags->Tag(QStringLiteral("TRACKNUMBER"));
        }
        info.Genre = Tags->Tag(QStringLiteral("GENRE"));
        info.Year = Tags->Tag(QStringLiteral("YEAR"));
    }

    BASS_CHANNELINFO channelInfo{};
    if (Audio.BASS_ChannelGetInfo(Playback.Channel, &channelInfo)) info.Freq = QString::number(channelInfo.freq);

    // A stream without length has no bit rate.
    const BASS_QWORD length = Audio.BASS_ChannelGetLength(Playback.Channel, BASS_POS_BYTE);
    const BASS_QWORD size = Audio.BASS_StreamGetFilePosition(Playback.Channel, BASS_FILEPOS_END);
    if (length != BASS_QWORD_ERROR && size != BASS_QWORD_ERROR) {
        const double seconds = Audio.BASS_ChannelBytes2Seconds(Playback.Channel, length);
        if (seconds > 0) {
            // Bytes over seconds times 125 gives kilobits per second, rounded half up. For
            // example, 7,200,000 bytes over 240 s gives 240K.
            const double kbps = std::trunc(static_cast<double>(size) / (seconds * 125) + 0.5);
            if (kbps > 0) info.BitRate = QString::number(static_cast<qint64>(kbps)) + u'K';
        }
    }

    // Artist, title and album leave here lowercased and without path characters.
    info.Artist = SafeFileName(info.Artist);
    info.Title = SafeFileName(info.Title);
    info.Album = SafeFileName(info.Album);
}

// Drops backslash, slash, | ? * < > : and the double quote, and lowercases only A to Z. For
// example, "AC/DC: Live" becomes "acdc live".
QString TForm1::SafeFileName(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
            case u'\\': case u'/': case u'|': case u'?': case u'*':
            case u'<': case u'>': case u':': case u'"':
                continue;
            default:
                break;
        }
        out.append(c >= u'A' && c <= u'Z' ? QChar(c.unicode() + (u'a' - u'A')) : c);
    }
    return out;
}

// With an empty list this sends the user to the scan row, and with no selection it does nothing.
// When stopped it plays the selection; otherwise it toggles pause on the same channel.
void TForm1::btnPlayClick() {
    if (MList.Count() == 0) {
        Gesture.UserPick = true;
        ListBox1.SelectByUser(RowScan);
        return;
    }
    if (Order.SelectedEntry == -1) return;
    if (!Playback.Playing) {
        PlaySelected();
        return;
    }
    if (btnPlay.Tag == 1) {
        // Restart 0 resumes where the pause left off.
        Audio.BASS_ChannelPlay(Playback.Channel, 0);
        SetPlayButton(0, QStringLiteral("PAUS"));
    } else {
        Audio.BASS_ChannelPause(Playback.Channel);
        SetPlayButton(1, QStringLiteral("PLAY"));
    }
}

// Seeks to the bar's value within the entry with the segment offset added, so 300 with offset 1201
// plays from 150.1 s. Seeking a paused track resumes it.
void TForm1::TrackBar1Change() {
    if (!Playback.Playing || Audio.BASS_ChannelIsActive(Playback.Channel) == BASS_ACTIVE_STOPPED) return;
    const float value = TrackBar1.Value();
    Playback.ShownPosition = static_cast<int>(value);
    Audio.BASS_ChannelSetPosition(
        Playback.Channel, Audio.BASS_ChannelSeconds2Bytes(Playback.Channel, (value + Playback.StartOffset) / 10.0), BASS_POS_BYTE);
    if (btnPlay.Tag == 1) btnPlayClick();
    if (lbLRC.Visible && !btnTime.ShowHint) lbLRC.Repaint();
    MediaSeeked();
}

}  // namespace lirra
