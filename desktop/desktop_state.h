// The window's ties to the desktop: its notification and its media controls.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "desktop/media_status.h"
#include "desktop/track_cover.h"
#include "platform/notifier.h"

namespace lirra {

struct DesktopState {
    // The notification service and the one notification object, made at the
    // first activation and freed at close; absent without a service.
    std::unique_ptr<Notifier> Notifications;
    std::unique_ptr<TNotification> Notification;
    // The media controls over the window's side of them, made at start-up
    // and freed at close. The host is declared first: it outlives the controls.
    std::unique_ptr<MediaPlayerHost> MediaHost;
    std::unique_ptr<MediaControls> Media;
    // Brings the real window to the front; set by the program.
    std::function<void()> RaiseWindow;

    std::uint64_t TrackSerial = 0;  // raised by every track start
    std::uint64_t CoverSerial = 0;  // the track whose cover PlayingCover holds
    TrackCover PlayingCover;
};

}  // namespace lirra
