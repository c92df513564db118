// The player's names on the session bus.
#pragma once

#include <QLatin1StringView>

namespace lirra {

// The one well-known name of a running player: the media controls are served
// under it, and a second start finds the first through it.
inline constexpr QLatin1StringView kPlayerBusName{"org.mpris.MediaPlayer2.lirra"};

// The object that takes names handed over by a second start.
inline constexpr QLatin1StringView kInstanceObjectPath{"/org/lirra/Instance"};
inline constexpr QLatin1StringView kInstanceInterface{"org.lirra.Instance"};

}  // namespace lirra
