// The player's well-known name on the session bus. The media controls live
// under it at /org/mpris/MediaPlayer2, and a second start finds the first
// through it.
#pragma once

#include <QDBusConnection>
#include <QString>

namespace lirra {

inline QString PlayerBusName() { return QStringLiteral("org.mpris.MediaPlayer2.lirra"); }

// Claims PlayerBusName on `bus`, once its objects are registered (a desktop
// looks for them as soon as the name appears). Claiming it again on the same
// connection is harmless. False without a bus or when another process owns it.
inline bool ClaimPlayerBusName(QDBusConnection bus) {
    return bus.isConnected() && bus.registerService(PlayerBusName());
}

}  // namespace lirra
