#pragma once
// Engine-wide random numbers. Seeded from --seed (or the clock) so headless runs repeat.
#include <cstdint>

namespace engine {

class Random {
public:
    static void InitState(uint32_t seed);
    static float value();                    // [0, 1]
    static float Range(float min, float max);  // [min, max]
    static int Range(int min, int max);      // [min, max) ; min when max <= min
    static uint32_t NextU32();
};

}  // namespace engine
