// Connects the controls' events to the window's handlers. Each subsystem adds
// the lines for its own handlers to its section.
#include "app/main_form.h"

namespace lirra {

void TForm1::WireHandlers() {
    // Layout and pages
    btnMenu.OnClick = [this] { btnMenuClick(); };

    // Playback

    // Playlists and lists

    // Folder browser and scan

    // Options menu

    // Stop timer

    // Gestures, taps and keys

    // Edit mode
}

}  // namespace lirra
