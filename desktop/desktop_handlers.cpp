// The window's notification and its side of the desktop's media controls.
#include <algorithm>
#include <cmath>

#include "app/main_form.h"
#include "audio/audio_library.h"
#include "desktop/notification_text.h"
#include "platform/dispatcher.h"

namespace lirra {

namespace {

constexpr std::int64_t kUsPerTenth = 100000;

const QString& NotificationName() {
    static const QString name = QStringLiteral("Notif");
    return name;
}

// The media controls' view of the window. Reads answer at once; commands are
// queued to the user-interface thread as steps, like a worker's, so they run
// after the bus call that asked for them, and a view brings itself up to date
// after them as after any step.
class FormMediaHost final : public MediaPlayerHost {
public:
    explicit FormMediaHost(TForm1& form) : form_(form) {}

    MediaStatus Status() const override { return form_.MediaStatusNow(); }
    std::int64_t PositionUs() const override { return form_.MediaPositionUs(); }

    void Command(MediaCommand command) override {
        Later([command](TForm1& form) { form.RunMediaCommand(command); });
    }
    void SeekBy(std::int64_t offsetUs) override {
        Later([offsetUs](TForm1& form) { form.MediaSeekBy(offsetUs); });
    }
    void SeekTo(std::uint64_t trackSerial, std::int64_t positionUs) override {
        Later([trackSerial, positionUs](TForm1& form) { form.MediaSeekTo(trackSerial, positionUs); });
    }
    void SetLoop(MediaLoop loop) override {
        Later([loop](TForm1& form) { form.SetMediaLoop(loop); });
    }
    void SetShuffle(bool on) override {
        Later([on](TForm1& form) { form.SetOptionRow(RowRandom, on); });
    }

private:
    // A step left over when the window closes is dropped.
    void Later(std::function<void(TForm1&)> step) {
        form_.Ui.Queue([&form = form_, alive = std::weak_ptr<int>(alive_), step = std::move(step)] {
            if (alive.lock()) step(form);
        });
    }

    TForm1& form_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace

void TForm1::ShowTrackNotification() {
    if (!Desktop.Notifications || !Desktop.Notification) return;
    const TrackNotificationText text =
        TrackNotification(Playback.TrackArtist, Playback.TrackTitle, Playback.TrackAlbum, Playback.StreamInfo.Year,
                          Playback.StreamInfo.Track, Playback.StreamInfo.Genre);
    // The previous track's notification goes, if it still shows.
    Desktop.Notifications->CancelNotification(NotificationName());
    TNotification& notification = *Desktop.Notification;
    notification.Name = NotificationName();
    notification.Title = text.Title;
    notification.AlertBody = text.Body;
    notification.Picture = DecodeTrackCover(PlayingCover(), kNotificationPictureSize);
    Desktop.Notifications->PresentNotification(notification);
}

void TForm1::CreateNotification() {
    if (Services.MakeNotifier) Desktop.Notifications = Services.MakeNotifier();
    if (Desktop.Notifications) Desktop.Notification = Desktop.Notifications->CreateNotification();
}

void TForm1::WithdrawNotification() {
    if (Option(RowNotification) && Desktop.Notifications) Desktop.Notifications->CancelNotification(NotificationName());
}

void TForm1::StartMediaControls() {
    if (!Services.MakeMediaControls) return;
    Desktop.MediaHost = std::make_unique<FormMediaHost>(*this);
    Desktop.Media = Services.MakeMediaControls(*Desktop.MediaHost);
}

void TForm1::FreeDesktopServices() {
    Desktop.Media.reset();
    Desktop.MediaHost.reset();
    Desktop.Notification.reset();
    Desktop.Notifications.reset();
}

void TForm1::TrackStarted() {
    ++Desktop.TrackSerial;
    MediaStatusChanged();
}

void TForm1::MediaStatusChanged() {
    if (Desktop.Media) Desktop.Media->StatusChanged();
}

void TForm1::MediaSeeked() {
    if (Desktop.Media) Desktop.Media->Seeked(static_cast<std::int64_t>(TrackBar1.Value()) * kUsPerTenth);
}

const TrackCover& TForm1::PlayingCover() {
    if (Desktop.CoverSerial != Desktop.TrackSerial) {
        Desktop.CoverSerial = Desktop.TrackSerial;
        // The tags of the playing file were read when it started.
        const QByteArray embedded =
            Tags && Tags->Loaded() && Tags->PictureCount() > 0 ? Tags->FirstPicture() : QByteArray();
        Desktop.PlayingCover =
            FindTrackCover(Playback.NowPlaying.Detail, embedded, Playback.TrackArtist, Playback.TrackAlbum);
    }
    return Desktop.PlayingCover;
}

MediaStatus TForm1::MediaStatusNow() {
    MediaStatus status;
    const bool playing = Playback.Playing;
    status.Playback = !playing            ? MediaPlayback::Stopped
                      : btnPlay.Tag == 1 ? MediaPlayback::Paused
                                         : MediaPlayback::Playing;
    if (playing && Playback.TrackActive) {
        MediaTrack& track = status.Track;
        track.Serial = Desktop.TrackSerial;
        track.LengthUs = static_cast<std::int64_t>(Playback.SeekRange) * kUsPerTenth;
        track.Title = Playback.TrackTitle;
        if (Playback.TrackArtist != u"_") track.Artist = Playback.TrackArtist;
        track.Album = Playback.TrackAlbum;
        track.TrackNumber = TrackNumberOf(Playback.StreamInfo.Track);
        track.Cover = PlayingCover();
    }
    status.Loop = LoopOf(Option(RowSingleTrack), Option(RowRepeat));
    status.Shuffle = Option(RowRandom);
    // Before the first activation and with no tracks the buttons do nothing
    // (or, for play, open the folder browser).
    const bool tracks = App.Started && MList.Count() > 0;
    status.CanGoNext = tracks;
    status.CanGoPrevious = tracks;
    status.CanPlay = tracks && Order.SelectedEntry >= 0;
    status.CanPause = playing;
    status.CanSeek = playing && Playback.SeekRange > 0;
    return status;
}

std::int64_t TForm1::MediaPositionUs() const {
    if (!Playback.Playing) return 0;
    const std::uint32_t channel = Playback.Channel;
    const double seconds =
        Audio.BASS_ChannelBytes2Seconds(channel, Audio.BASS_ChannelGetPosition(channel, BASS_POS_BYTE));
    if (!(seconds > 0)) return 0;
    const std::int64_t us = std::llround(seconds * 1e6) - static_cast<std::int64_t>(Playback.StartOffset) * kUsPerTenth;
    return std::clamp<std::int64_t>(us, 0, static_cast<std::int64_t>(Playback.SeekRange) * kUsPerTenth);
}

void TForm1::RunMediaCommand(MediaCommand command) {
    switch (command) {
        case MediaCommand::Raise:
            if (Desktop.RaiseWindow) Desktop.RaiseWindow();
            return;
        case MediaCommand::Quit:
            // The close path saves the settings and the playlist.
            Close();
            return;
        default:
            break;
    }
    // Before the first activation the window's buttons do nothing either; with
    // no tracks, play would open the folder browser instead.
    if (!App.Started || MList.Count() == 0) return;
    const bool paused = btnPlay.Tag == 1;
    switch (command) {
        case MediaCommand::PlayPause:
            btnPlayClick();
            break;
        case MediaCommand::Play:
            if (!Playback.Playing || paused) btnPlayClick();
            break;
        case MediaCommand::Pause:
            if (Playback.Playing && !paused) btnPlayClick();
            break;
        case MediaCommand::Stop:
            StopCommand();
            break;
        case MediaCommand::Next:
            btnNextClick();
            break;
        case MediaCommand::Previous:
            btnPrevClick();
            break;
        default:
            break;
    }
}

namespace {

// Moves the seek bar to `tenths`, which runs its seek handler; a bar already
// there (it moves once a second) seeks all the same.
void SeekBarTo(TForm1& form, std::int64_t tenths) {
    const float value = static_cast<float>(tenths);
    if (form.TrackBar1.Value() == value) {
        form.TrackBar1Change();
    } else {
        form.TrackBar1.SetValue(value);
    }
}

}  // namespace

void TForm1::MediaSeekBy(std::int64_t offsetUs) {
    if (!App.Started || !Playback.Playing || Playback.SeekRange <= 0) return;
    const MediaSeekTarget target =
        SeekTarget(MediaPositionUs(), offsetUs, static_cast<std::int64_t>(Playback.SeekRange) * kUsPerTenth);
    if (target.NextTrack) {
        btnNextClick();
        return;
    }
    SeekBarTo(*this, target.PositionUs / kUsPerTenth);
}

void TForm1::MediaSeekTo(std::uint64_t trackSerial, std::int64_t positionUs) {
    if (!App.Started || !Playback.Playing || trackSerial != Desktop.TrackSerial) return;
    if (positionUs < 0 || positionUs > static_cast<std::int64_t>(Playback.SeekRange) * kUsPerTenth) return;
    SeekBarTo(*this, positionUs / kUsPerTenth);
}

void TForm1::SetMediaLoop(MediaLoop loop) {
    if (!App.Started) return;
    // The menu's couplings hold: with Auto switch playlist on, Repeat stays on.
    const LoopRows rows = RowsForLoop(loop);
    SetOptionRow(RowRepeat, rows.Repeat);
    SetOptionRow(RowSingleTrack, rows.SingleTrack);
}

void TForm1::SetOptionRow(int row, bool checked) {
    if (!App.Started || Option(row) == checked) return;
    // With the menu open its check handler acts on the mark; closed, it
    // leaves program marks alone, so the row's effects run here.
    const bool menuActs = ListBox1.Visible;
    ListBox1.SetRowChecked(row, checked);
    if (!menuActs) PlayOrderOptionChanged(row);
}

}  // namespace lirra
