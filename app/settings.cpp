// The settings file: read once at start-up, written once at close.
#include <algorithm>

#include "app/main_form.h"
#include "app/settings_format.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"

namespace lirra {

namespace {

// Every key read and written in this file lives in this one section of lirra.ini.
const QString kSection = QStringLiteral("main");

void SetRow(TListBox& menu, int row, bool checked) { menu.SetRowChecked(row, checked); }

// Gathers the keys into one write of the file, so a close cut short leaves
// the old settings or the new ones, never a mix. After the first refused key
// nothing more is set: a file that refused one key refuses the rest, and the
// user is told once.
class SettingsWriter {
public:
    explicit SettingsWriter(const IniFile& ini) : batch_(ini) {}
    void Text(const char* key, const QString& value) {
        if (ok_) ok_ = batch_.WriteString(QLatin1String(key), value);
    }
    void Int(const char* key, int value) { Text(key, QString::number(value)); }
    // Booleans are stored as "1" and "0", and LoadSettings reads them back through ReadBool.
    void Bool(const char* key, bool value) { Text(key, value ? QStringLiteral("1") : QStringLiteral("0")); }
    void Delete(const char* key) {
        if (ok_) ok_ = batch_.DeleteKey(QLatin1String(key));
    }
    // Writes what was set; whether every key reached the file.
    bool Commit() { return batch_.Commit() && ok_; }

private:
    IniFile::Batch batch_;
    bool ok_ = true;
};

// The downloads' service addresses: read here, never written, so a user's
// own hosts stay in the file as they were typed.
void ReadServiceAddresses(const IniFile& ini, DownloadState& downloads) {
    ServiceAddresses& a = downloads.Addresses;
    // Each address falls back to the value already in downloads, so a missing key keeps the
    // current one. Surrounding spaces are trimmed.
    const auto read = [&ini](const char* key, const QString& fallback) {
        return ini.ReadString(QLatin1String(key), fallback).trimmed();
    };
    a.LyricsMirror1 = read(kLyricsMirror1Key, a.LyricsMirror1);
    a.LyricsMirror2 = read(kLyricsMirror2Key, a.LyricsMirror2);
    a.LyricsService2 = read(kLyricsService2Key, a.LyricsService2);
    a.Lrclib = read(kLrclibAddressKey, a.Lrclib);
    a.MusicBrainz = read(kMusicBrainzAddressKey, a.MusicBrainz);
    a.CoverArt = read(kCoverArtAddressKey, a.CoverArt);
    // The lyrics template comes from the first mirror, or from the second when the first is empty.
    // With both empty it is cleared.
    const QString& first = a.LyricsMirror1.isEmpty() ? a.LyricsMirror2 : a.LyricsMirror1;
    downloads.Search.LyricsDownloadUrl = first.isEmpty() ? QString() : FirstServiceDownloadTemplate(first);
}

}  // namespace

// SettingsDir is joined without a separator, so it must already end with one.
QString TForm1::SettingsPath() const { return App.SettingsDir + QStringLiteral("lirra.ini"); }

// Rows are read in a fixed order because later steps depend on earlier marks. RowRandom decides
// which queue keys apply, RowSavePosition gates play_position, and RowFullScreen and
// RowSurfaceMode gate the window state.
void TForm1::LoadSettings() {
    const QString path = SettingsPath();
    // With no file, only rows whose CheckedWithoutFile is set get a mark, and all other form state
    // keeps its start values.
    if (!FileExists(path)) {
        for (int row = 0; row < OptionRowCount; ++row) {
            if (OptionRows[static_cast<size_t>(row)].CheckedWithoutFile) SetRow(ListBox1, row, true);
        }
        return;
    }
    const IniFile ini(path, kSection);
    // A key absent from the file gives the row's DefaultWhenAbsent. In the table this equals
    // CheckedWithoutFile on every row.
    const auto readBool = [&ini](int row) {
        const OptionRowInfo& info = OptionRows[static_cast<size_t>(row)];
        return ini.ReadBool(QLatin1String(info.SettingsKey), info.DefaultWhenAbsent);
    };
    const auto readRow = [&](int row) { SetRow(ListBox1, row, readBool(row)); };

    const QString openDir = ini.ReadString(QStringLiteral("open_dir"), QString());
    // A remembered folder that no longer exists is ignored, and OpenDir stays as it was.
    if (!openDir.isEmpty() && DirectoryExists(openDir)) Scan.OpenDir = openDir;

    // The value has the form FormatLockDir writes, such as "1|3,5,8". The lock is on when it
    // begins with '1', and the rows follow the first '|'. An off value such as "0,3,5" has no bar,
    // so TagString is left unchanged.
    const QString lock = ini.ReadString(QStringLiteral("lock_dir"), QStringLiteral("0"));
    if (lock.startsWith(u'1')) cbLock.Tag = 1;
    if (const qsizetype bar = lock.indexOf(u'|'); bar >= 0) cbLock.TagString = lock.mid(bar + 1);

    const QString m3u = ini.ReadString(QStringLiteral("m3u"), QString());
    // Only a playlist found on disk replaces PlaylistFile. An empty result from PlaylistFileOnDisk
    // leaves it as it was.
    if (const QString file = PlaylistFileOnDisk(m3u); !file.isEmpty()) Lists.PlaylistFile = file;

    readRow(RowRandom);

    // Queue and last-song keys are only restored when a playlist was found.
    if (!Lists.PlaylistFile.isEmpty()) {
        const bool random = Option(RowRandom);
        if (random) Order.ListQueue = ParseIntList(ini.ReadString(QStringLiteral("list_queue"), QString()));
        const int last = ini.ReadInteger(QStringLiteral("last_song"), -1);
        // In random mode last_song is a position in play_queue. With "9,3,12" and last_song 1, the
        // entry is 3. With last_song 5, past the end, the entry is 12 and TrackQueuePos becomes
        // -1, so the queue is kept without a position.
        if (random && last >= 0) {
            Order.TrackQueuePos = last;
            Order.TrackQueue = ParseIntList(ini.ReadString(QStringLiteral("play_queue"), QString()));
            const auto n = static_cast<int>(Order.TrackQueue.size());
            int entry = 0;
            if (Order.TrackQueuePos < n) {
                entry = Order.TrackQueue[Order.TrackQueuePos];
            } else {
                if (n > 0) entry = Order.TrackQueue[n - 1];
                Order.TrackQueuePos = -1;
            }
            // A negative entry selects nothing and drops the queue position. Pieces that are not
            // integers were read as 0, not as negative.
            if (entry >= 0) {
                Order.SelectedEntry = entry;
            } else {
                Order.TrackQueuePos = -1;
            }
        } else if (!random && last >= 0) {
            Order.SelectedEntry = last;
        }
    }

    Scan.ExcludeDirs = ini.ReadString(QStringLiteral("exclude_dir"), QString());

    for (int row : {RowByDirectory, RowSort, RowSingleTrack, RowRepeat, RowSwitchPlaylist,
                    RowAutoPlay, RowSavePosition}) {
        readRow(row);
    }
    // A negative stored position keeps the current StartOffset.
    if (Option(RowSavePosition)) {
        const int position = ini.ReadInteger(QStringLiteral("play_position"), 0);
        if (position >= 0) Playback.StartOffset = position;
    }
    for (int row : {RowDownloadLrc, RowShowLrc, RowDownloadCover, RowShowCover}) readRow(row);
    ReadServiceAddresses(ini, Downloads);

    btnTime.ShowHint = ini.ReadBool(QStringLiteral("show_info"), false);

    for (int row : {RowPageLock, RowFullScreen, RowSurfaceMode, RowNotification}) readRow(row);

    // Only the slider's range can be chosen; a damaged value must not arm a
    // countdown of zero or of years.
    tbMinute.Tag = std::clamp(ini.ReadInteger(QStringLiteral("autostop_minutes"), 30),
                              static_cast<int>(tbMinute.Min), static_cast<int>(tbMinute.Max));

    // Page 0 shows the playlist list and 2 the lyrics page. 1 and any other value keep the start
    // layout. SaveSettings writes the same codes.
    switch (ini.ReadInteger(QStringLiteral("page"), 1)) {
    case 0:
        ListView1.Visible = true;
        MList.Visible = false;
        cbPhysDel.Enabled = false;
        break;
    case 2:
        lbTitle.Text.clear();
        lbLRC.Tag = 1;
        lbLRC.Visible = true;
        lvBackground.Visible = false;
        MList.Visible = false;
        break;
    default:
        break;
    }

    int w = ini.ReadInteger(QStringLiteral("pos_w"), 360);
    int h = ini.ReadInteger(QStringLiteral("pos_h"), 560);
    if (w <= 0) w = 360;  // a damaged file never gives an empty window
    if (h <= 0) h = 560;
    // Only a size other than 360 x 560 is applied, cut to the work area. Without a WorkArea
    // service the area equals the size, so nothing is cut.
    if (w != 360 || h != 560) {
        const QRect area = Services.WorkArea ? Services.WorkArea() : QRect(0, 0, w, h);
        SetClientSize(std::min(w, area.width()), std::min(h, area.height()));
    }

    // The fallback of minus the client size fails the test below, so a missing key leaves the
    // position and CenterWindow unchanged. An x of -400 with a 360-wide window is refused too.
    const int x = ini.ReadInteger(QStringLiteral("pos_x"), -Window.ClientWidth);
    const int y = ini.ReadInteger(QStringLiteral("pos_y"), -Window.ClientHeight);
    if (x > -Window.ClientWidth && y > -Window.ClientHeight) {
        Window.Left = x;
        Window.Top = y;
        App.CenterWindow = false;
    }
    // Recorded after both the size and position steps, as left, top, right, bottom.
    App.NormalBounds = {Window.Left, Window.Top, Window.Left + Window.ClientWidth,
                    Window.Top + Window.ClientHeight};

    const int state = ini.ReadInteger(QStringLiteral("window_state"), 1);
    // window_state is applied only when full screen and surface mode are both off. 1 is normal, 2
    // maximized, and any other value minimized.
    if (!Option(RowFullScreen) && !Option(RowSurfaceMode)) {
        Window.State = state == 1   ? TWindowState::Normal
                       : state == 2 ? TWindowState::Maximized
                                    : TWindowState::Minimized;
    }
}

// Mirrors LoadSettings key by key, but writes option rows as ranges of the OptionRow enum, so
// those rows must stay contiguous in it.
void TForm1::SaveSettings() {
    // The user's configuration folder may not exist yet; a failure shows as
    // the failed write below.
    CreateDirectories(App.SettingsDir);
    const IniFile ini(SettingsPath(), kSection);
    SettingsWriter write(ini);

    write.Text("open_dir", Scan.OpenDir);

    QList<int> lockedRows;
    // Row 0 of lvFolder is never stored, and FormatLockDir would drop it anyway.
    for (int row = 1; row < lvFolder.Count(); ++row) {
        if (lvFolder.Items()[row].Checked) lockedRows.append(row);
    }
    write.Text("lock_dir", FormatLockDir(cbLock.IsChecked(), lockedRows));

    // m3u is written only when playlists exist. It is the playing list's text plus ".m3u8", or the
    // file-name part of PlaylistFile when no playing list index is in range.
    if (ListView1.Count() > 0) {
        const int list = Playback.NowPlaying.ListIndex;
        if (list >= 0 && list < ListView1.Count()) {
            write.Text("m3u", ListView1.Items()[list].Text + QStringLiteral(".m3u8"));
        } else {
            write.Text("m3u", Lists.PlaylistFile.mid(LastPathDelimiter(Lists.PlaylistFile) + 1));
        }
    }
    if (MList.Count() > 0) {
        // The first non-negative of queue position, playing index and current entry wins, else the
        // selected entry. For example, -1, 7, 4 gives 7. LoadSettings reads it as a queue position
        // only in random mode.
        int last = Order.SelectedEntry;
        for (int candidate : {Order.TrackQueuePos, Playback.NowPlaying.Index, Order.CurrentEntry}) {
            if (candidate >= 0) {
                last = candidate;
                break;
            }
        }
        write.Int("last_song", last);
    }
    write.Text("exclude_dir", Scan.ExcludeDirs);

    const auto writeRow = [&](int row) {
        write.Bool(OptionRows[static_cast<size_t>(row)].SettingsKey, Option(row));
    };
    for (int row = RowByDirectory; row <= RowSavePosition; ++row) writeRow(row);
    if (Option(RowSavePosition)) write.Int("play_position", Playback.ShownPosition);
    for (int row = RowDownloadLrc; row <= RowShowCover; ++row) writeRow(row);
    write.Bool("show_info", btnTime.ShowHint);
    for (int row = RowPageLock; row <= RowNotification; ++row) writeRow(row);
    write.Int("autostop_minutes", tbMinute.Tag);
    write.Int("page", ListView1.Visible ? 0 : (lbLRC.Tag == 1 ? 2 : 1));

    // A queue is written only while its position is in use; otherwise its key is removed from the
    // file.
    if (Order.ListQueuePos >= 0) {
        write.Text("list_queue", JoinIntList(Order.ListQueue));
    } else {
        write.Delete("list_queue");
    }
    if (Order.TrackQueuePos >= 0) {
        write.Text("play_queue", JoinIntList(Order.TrackQueue));
    } else {
        write.Delete("play_queue");
    }

    // Minimized and any other state are written as 3, which LoadSettings reads back as minimized.
    write.Int("window_state", Window.State == TWindowState::Normal      ? 1
                              : Window.State == TWindowState::Maximized ? 2
                                                                        : 3);
    // Bounds are kept only for a normal windowed layout, so full-screen, surface or maximized
    // bounds never become the restored ones.
    if (!Window.FullScreen && !Option(RowSurfaceMode) && Window.State != TWindowState::Maximized) {
        write.Int("pos_x", Window.Left);
        write.Int("pos_y", Window.Top);
        write.Int("pos_w", Window.ClientWidth);
        write.Int("pos_h", Window.ClientHeight);
    }

    // One message covers the whole save and names the file.
    if (!write.Commit()) ShowMessage(QStringLiteral("Unable to write to ") + ini.path());
}

}  // namespace lirra
