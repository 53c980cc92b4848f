// Random states for property tests, from a seed that a failure prints and
// QUORVEL_DECODE_SEED replays.
#pragma once

#include <cstdlib>
#include <random>

namespace quorvel::test {

// The seed of the first round: QUORVEL_DECODE_SEED, or `fallback`.
inline unsigned BaseSeed(unsigned fallback)
{
    const char* text = std::getenv("QUORVEL_DECODE_SEED");
    return text ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : fallback;
}

class Random {
public:
    explicit Random(unsigned seed) : engine_(seed) {}
    int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }
    bool Flip() { return Int(0, 1) == 1; }
    std::mt19937& Engine() { return engine_; }

private:
    std::mt19937 engine_;
};

}  // namespace quorvel::test
