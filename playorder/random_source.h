// Draws from the player's one pseudo-random generator (TForm1::Rng).
#pragma once

#include <random>

namespace lirra {

// A uniform integer in 0 .. n - 1; 0 when n < 1.
inline int RandomBelow(std::mt19937& rng, int n) {
    if (n < 1) return 0;
    return std::uniform_int_distribution<int>(0, n - 1)(rng);
}

}  // namespace lirra
