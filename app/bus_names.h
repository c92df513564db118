// The player's names on the session bus.
#pragma once

#include <QLatin1StringView>

#include "desktop/bus_name.h"

namespace lirra {

// The object that takes names handed over by a second start.
inline constexpr QLatin1StringView kInstanceObjectPath{"/org/lirra/Instance"};
inline constexpr QLatin1StringView kInstanceInterface{"org.lirra.Instance"};

}  // namespace lirra
