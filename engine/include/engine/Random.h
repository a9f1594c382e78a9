#pragma once

#include <cstdint>

namespace eng {

// The game's one random generator. Its sequence depends only on the seed, the same on every platform
// and standard library (no std distributions).
class Random {
public:
    void seed(std::uint64_t seed);
    std::uint64_t seedUsed() const { return seed_; }
    // A whole number from a to b, both included (a <= b).
    int range(int a, int b);
    // A real number in [0, 1).
    double unit();

private:
    std::uint64_t next();
    std::uint64_t seed_ = 0;
    std::uint64_t state_ = 0x853c49e6748fea9bULL;
};

}  // namespace eng
