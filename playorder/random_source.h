// The player's one pseudo-random generator, seeded once at start-up.
#pragma once

#include <cstdint>
#include <random>

namespace lirra {

class RandomSource {
public:
    void Seed(std::uint64_t seed) { engine_.seed(seed); }
    // A uniform integer in 0 .. n - 1; 0 when n < 1.
    int Below(int n) {
        if (n < 1) return 0;
        return std::uniform_int_distribution<int>(0, n - 1)(engine_);
    }

private:
    std::mt19937_64 engine_{0x6c697272u};
};

}  // namespace lirra
