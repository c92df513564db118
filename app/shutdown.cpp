// The close path: stop the workers and playback, keep the settings, free the
// audio library.
#include <exception>

#include "app/main_form.h"
#include "audio/audio_library.h"

namespace lirra {

void TForm1::FormCloseQuery(bool& CanClose) {
    CanClose = true;
    AppRunning = false;
    StopScanning();  // hides the hint, which every running folder scan takes as its stop
    WaitForScans();
    AutoStopArmed = false;
    EndStopTimers();
    if (Playing) {
        Playing = false;
        StopPlayback();
    }
    EndPlaybackMonitors();
    // Without a started audio library no settings were read: writing would
    // replace the user's settings with start values.
    if (AudioReady) SaveSettings();
    if (PlaylistDirty) SavePlaylist();
    Started = false;
}

void TForm1::FormClose() {
    try {
        if (AudioReady) {
            // Notifications and cover: free them here once they exist.
            Tags.reset();
        }
    } catch (const std::exception&) {
        // Freeing never stops the close; the library is still unloaded.
    }
    try {
        Audio.FreeAudioLibrary(AudioReady);
    } catch (const std::exception&) {
    }
}

}  // namespace lirra
