/*
 * Produces pseudo-random numbers from a two-word state kept per runtime. SplitMix expands a seed
 * into that state, NextU32 advances it, and value and Range scale its output. The same seed and
 * order of calls give the same results.
 */
#include "engine/core/Random.h"

#include <chrono>

#include "engine/core/Runtime.h"

namespace engine {

namespace {
// xorshift128+: small, fast and the same on every platform. One generator per runtime.
uint64_t SplitMix(uint64_t& x);
// Seeded from the runtime's --seed, or from the clock when none was given.
struct RandomState {
    uint64_t s[2];
    RandomState() {
        const RuntimeOptions& o = Runtime::Get().options();
        using namespace std::chrono;
        uint64_t x = o.seedGiven ? o.seed
                                 : static_cast<uint32_t>(duration<double>(steady_clock::now().time_since_epoch()).count() * 1000.0);
        // SplitMix advances x, so the two words differ and cannot both be zero, a state the
        // generator would never leave.
        s[0] = SplitMix(x);
        s[1] = SplitMix(x);
    }
};
uint64_t* S() { return Runtime::Get().Service<RandomState>().s; }
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

void Random::InitState(uint32_t seed) {
    uint64_t x = seed;
    uint64_t* st = S();
    st[0] = SplitMix(x);
    st[1] = SplitMix(x);
}

uint32_t Random::NextU32() {
    uint64_t* st = S();
    uint64_t s1 = st[0];
    const uint64_t s0 = st[1];
    st[0] = s0;
    s1 ^= s1 << 23;
    st[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
    return static_cast<uint32_t>((st[1] + s0) >> 32);
}

// Both ends can occur: as floats, 4294967295 and the divisor both round to 4294967296, which gives
// 1.
float Random::value() { return static_cast<float>(NextU32()) / 4294967295.0f; }

float Random::Range(float min, float max) { return min + (max - min) * value(); }

int Random::Range(int min, int max) {
    // max is excluded: (2, 5) gives 2, 3 or 4.
    if (max <= min) return min;
    uint32_t span = static_cast<uint32_t>(max - min);
    return min + static_cast<int>(NextU32() % span);
}

}  // namespace engine
