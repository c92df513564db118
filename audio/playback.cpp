// Playing one entry of the track list: opening and positioning its stream,
// its tags and title, pause, resume, seek and stop. User-interface thread.
#include <cmath>

#include "app/main_form.h"
#include "audio/audio_library.h"
#include "library/track_entry.h"
#include "platform/file_system.h"

namespace lirra {

void TForm1::SetPlayButton(int tag, const QString& text) {
    btnPlay.Tag = tag;
    btnPlay.Text = text;
    PlaybackPaused = tag == 1;
}

void TForm1::SetSeekRange(int tenths) {
    TrackBar1.Max = static_cast<float>(tenths);
    SeekRange = tenths;
}

void TForm1::PlayEntry() {
    if (!AppRunning) return;
    if (SelectedEntry < 0 || SelectedEntry >= MList.Count()) return;
    MList.SetItemIndex(SelectedEntry);
    const TListItem& row = MList.Items().at(SelectedEntry);
    NowPlaying = {row.Text, row.Detail, SelectedEntry, SelectedEntry, SelectedPlaylist};
    CurrentKind = EntryKindOf(NowPlaying.Detail);

    OpenStream();
    if (StreamError > 0) {
        StreamFailed();
        return;
    }

    ReadTrackInfo(NowPlaying.Detail, StreamInfo);
    TrackAlbum = StreamInfo.Album;
    const QString name = TitleFromPath(NowPlaying.Text);
    TrackArtist = StreamInfo.Artist;
    TrackTitle = StreamInfo.Title;
    const TDisplayTitle fallback = SplitDisplayTitle(name, CurrentKind);
    if (TrackArtist.isEmpty()) TrackArtist = fallback.Artist;
    if (TrackTitle.isEmpty()) TrackTitle = fallback.Title;
    // Lyrics: LoadLyrics(true) when none are loaded, once lyrics exist.

    CurrentEntry = NowPlaying.Index;
    TrackActive = true;

    QString title = !TrackArtist.isEmpty() && TrackArtist != u"_"
                        ? TrackArtist + QStringLiteral(" - ") + TrackTitle
                        : TrackTitle;
    if (!TrackAlbum.isEmpty()) title += QStringLiteral(" - ") + TrackAlbum;
    lbTitle.TagString = title;
    if (!lbLRC.Visible && lbLRC.Tag == 1) {
        lbLRC.Visible = true;
        lvBackground.Visible = false;
    }
    lbTitle.Text = lbLRC.Visible ? QString() : title;

    lbAutoStop.Enabled = true;
    MonitorTick = 0;
    SetPlayButton(0, QStringLiteral("PAUS"));
    Playing = true;
    PlayTimer();
    // Notifications: ShowTrackNotification when inactive, once they exist.

    if (TrackBar1.Max > 0 && MList.Items().at(CurrentEntry).ButtonText.isEmpty()) {
        MList.EditItems()[CurrentEntry].ButtonText = TenthsToText(static_cast<int>(TrackBar1.Max));
        PlaylistDirty = true;
    }
    if (lbLRC.Visible) lbLRC.Repaint();
    // Cover: CoverPending and ShowCover, once covers exist.
}

void TForm1::OpenStream() {
    const int saved = StartOffset;
    StartOffset = 0;
    QString path = NowPlaying.Detail;
    if (CurrentKind == kEntrySegment) {
        const TSegment segment = SplitSegment(path);
        path = segment.Path;
        if (!segment.Ok) {
            CurrentKind = kEntryFile;
        } else {
            StartOffset = segment.Start == 0 ? 0 : segment.Start + 1;
            SetSeekRange(segment.End - StartOffset);
        }
    }
    if (FileExists(path))
        Channel = Audio.StreamCreateFile(path, BASS_UNICODE | BASS_STREAM_PRESCAN);
    if (Channel == 0) {
        StreamError = 1;
        return;
    }
    if (!Audio.BASS_ChannelPlay(Channel, 1)) {
        StreamError = 2;
        return;
    }
    const BASS_QWORD length = Audio.BASS_ChannelGetLength(Channel, BASS_POS_BYTE);
    const float seconds =
        length == BASS_QWORD_ERROR ? 0.0f
                                   : static_cast<float>(Audio.BASS_ChannelBytes2Seconds(Channel, length));
    int tenths = static_cast<int>(seconds * 10);
    if (tenths < 1) tenths = seconds > 0 ? 1 : 0;
    if (CurrentKind != kEntrySegment) SetSeekRange(tenths);
    const int offset = StartOffset + saved;
    if (offset > 0) {
        Audio.BASS_ChannelSetPosition(
            Channel, Audio.BASS_ChannelSeconds2Bytes(Channel, offset / 10.0), BASS_POS_BYTE);
    }
}

void TForm1::StreamFailed() {
    if (Channel != 0) Audio.BASS_StreamFree(Channel);
    Channel = 0;
    if (TrackActive) ResetTitle();
    ShowMessage(StreamError == 1 ? QStringLiteral("Invalid or unsupported stream file.")
                                 : QStringLiteral("Error playing stream!"));
    StreamError = 0;
}

void TForm1::StopPlayback() {
    const std::uint32_t channel = Channel;
    Audio.BASS_ChannelStop(channel);
    Audio.BASS_StreamFree(channel);
    Channel = 0;
    if (NowPlaying.Item && CurrentEntry >= 0 && CurrentEntry < MList.Count())
        MList.EditItems()[CurrentEntry].Text = NowPlaying.Text;
    TrackArtist.clear();
    TrackTitle.clear();
    TrackAlbum.clear();
    LrcNo = 0;
    LrcTimes.clear();
    LrcTexts.clear();
    LrcLoaded = false;
    if (ListBox1.Count() > RowSelectLrc) ListBox1.SetRowText(RowSelectLrc, OptionRowText(RowSelectLrc, ChineseUI));
    SetSeekRange(0);
    TrackBar1.SetValue(0);
    StartOffset = 0;
}

void TForm1::ResetTitle() {
    lbTitle.TagString = QStringLiteral("lirra");
    lbTitle.Text = lbTitle.TagString;
    NowPlaying = TMyListItem{};
    SetPlayButton(0, QStringLiteral("PLAY"));
    TrackActive = false;
    ShownPosition = 0;
    lbAutoStop.Enabled = false;
    lvBackground.Visible = true;
    lbLRC.Visible = false;
}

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
    if (Audio.BASS_ChannelGetInfo(Channel, &channelInfo)) info.Freq = QString::number(channelInfo.freq);

    // A stream without length has no bit rate.
    const BASS_QWORD length = Audio.BASS_ChannelGetLength(Channel, BASS_POS_BYTE);
    const BASS_QWORD size = Audio.BASS_StreamGetFilePosition(Channel, BASS_FILEPOS_END);
    if (length != BASS_QWORD_ERROR && size != BASS_QWORD_ERROR) {
        const double seconds = Audio.BASS_ChannelBytes2Seconds(Channel, length);
        if (seconds > 0) {
            const double kbps = std::trunc(static_cast<double>(size) / (seconds * 125) + 0.5);
            if (kbps > 0) info.BitRate = QString::number(static_cast<qint64>(kbps)) + u'K';
        }
    }

    info.Artist = SafeFileName(info.Artist);
    info.Title = SafeFileName(info.Title);
    info.Album = SafeFileName(info.Album);
}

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

void TForm1::btnPlayClick() {
    if (MList.Count() == 0) {
        UserPick = true;
        ListBox1.SelectByUser(RowScan);
        return;
    }
    if (SelectedEntry == -1) return;
    if (!Playing) {
        PlaySelected();
        return;
    }
    if (btnPlay.Tag == 1) {
        Audio.BASS_ChannelPlay(Channel, 0);
        SetPlayButton(0, QStringLiteral("PAUS"));
    } else {
        Audio.BASS_ChannelPause(Channel);
        SetPlayButton(1, QStringLiteral("PLAY"));
    }
}

void TForm1::TrackBar1Change() {
    if (!Playing || Audio.BASS_ChannelIsActive(Channel) == BASS_ACTIVE_STOPPED) return;
    const float value = TrackBar1.Value();
    ShownPosition = static_cast<int>(value);
    Audio.BASS_ChannelSetPosition(
        Channel, Audio.BASS_ChannelSeconds2Bytes(Channel, (value + StartOffset) / 10.0), BASS_POS_BYTE);
    if (btnPlay.Tag == 1) btnPlayClick();
    if (lbLRC.Visible && !btnTime.ShowHint) lbLRC.Repaint();
}

}  // namespace lirra
