#include "engine/Random.h"

#include <utility>

namespace eng {

void Random::seed(std::uint64_t seed) {
    seed_ = seed;
    state_ = seed;
}

// SplitMix64: tiny, fast, and its output depends on nothing but the state.
std::uint64_t Random::next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

int Random::range(int a, int b) {
    if (b < a) std::swap(a, b);
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a) + 1;
    // Rejection sampling: drawing below 2^64 mod span would favour the low results.
    const std::uint64_t threshold = (0 - span) % span;
    std::uint64_t r = next();
    while (r < threshold) r = next();
    return static_cast<int>(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(r % span));
}

double Random::unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

}  // namespace eng
