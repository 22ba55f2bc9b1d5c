#pragma once
// The game's seeded random numbers; the same seed gives the same numbers on every machine.
#include <cstdint>
#include <random>

namespace ts {

class Random {
public:
    explicit Random(std::uint64_t seed = 0) : engine_(seed) {}
    void seed(std::uint64_t s) { engine_.seed(s); }
    // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
        // Multiply-shift maps the 64-bit draw onto the span without the bias of a modulo.
        __extension__ typedef unsigned __int128 Wide;
        const Wide product = static_cast<Wide>(engine_()) * span;
        return static_cast<int>(minInclusive + static_cast<std::int64_t>(product >> 64));
    }
    // A float in [minInclusive, maxInclusive].
    float range(float minInclusive, float maxInclusive) {
        return minInclusive + (maxInclusive - minInclusive) * value();
    }
    // A float in [0, 1].
    float value() { return static_cast<float>(static_cast<double>(engine_() >> 11) / 9007199254740991.0); }

private:
    std::mt19937_64 engine_;
};

}  // namespace ts
