// The close path: stop the workers and playback, keep the settings, free the
// audio library.
#include <exception>

#include "app/main_form.h"
#include "audio/audio_library.h"

namespace lirra {

void TForm1::FormCloseQuery(bool& CanClose) {
    CanClose = true;
    App.AppRunning = false;
    EndDownloads();  // a transfer in flight ends now, not at its time-out
    StopScanning();  // hides the hint, which every running folder scan takes as its stop
    WaitForScans();
    AutoStop.AutoStopArmed = false;
    EndStopTimers();
    if (Playback.Playing) {
        Playback.Playing = false;
        StopPlayback();
    }
    EndPlaybackMonitors();
    Gesture.Fades->EndAll();  // the hint is hidden already
    // Without a started audio library no settings were read: writing would
    // replace the user's settings with start values.
    if (App.AudioReady) SaveSettings();
    if (Lists.PlaylistDirty) SavePlaylist();
    App.Started = false;
}

void TForm1::FormClose() {
    try {
        if (App.AudioReady) {
            FreeDesktopServices();
            Tags.reset();
            Cover.CoverBitmap = QImage();
        }
    } catch (const std::exception&) {
        // Freeing never stops the close; the library is still unloaded.
    }
    try {
        Audio.FreeAudioLibrary(App.AudioReady);
    } catch (const std::exception&) {
    }
}

}  // namespace lirra
