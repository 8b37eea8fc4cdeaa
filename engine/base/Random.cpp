/*
 * Draws all numbers from one shared Mersenne twister, which seed() sets together with rand(). A
 * fixed seed only blocks seedFromEntropy(); a direct seed() call still takes effect.
 */
#include "engine/base/Random.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace engine {

namespace {
std::atomic<bool> s_seedFixed{false};
}  // namespace

void Random::seedFromEntropy() {
    if (s_seedFixed) return;
    unsigned int entropy = 0;
    try {
        std::random_device device;
        entropy = device();
    } catch (...) {
        // No entropy source: the clock alone.
    }
    // The clock too: two launches in one second still differ.
    const uint64_t nanos =
        static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    // Both halves of the clock value are folded in, so the seed varies even when the entropy
    // device threw and left zero.
    seed(entropy ^ static_cast<unsigned int>(nanos) ^ static_cast<unsigned int>(nanos >> 32));
}

void Random::fixSeed(unsigned int s) {
    seed(s);
    s_seedFixed = true;
}

void Random::releaseSeed() { s_seedFixed = false; }

bool Random::isSeedFixed() { return s_seedFixed; }

std::mt19937& Random::engine() {
    // Until something seeds it, the generator gives the same sequence on every run.
    static std::mt19937 gen(5489u);
    return gen;
}

void Random::seed(unsigned int s) {
    engine().seed(s);
    std::srand(s);
}

int Random::randomInt(int min, int max) {
    if (min > max) std::swap(min, max);
    std::uniform_int_distribution<int> d(min, max);
    return d(engine());
}

double Random::randomReal(double min, double max) {
    // Equal bounds return without drawing, so the generator does not move on; this matters when a
    // sequence must replay.
    if (min == max) return min;
    if (min > max) std::swap(min, max);
    std::uniform_real_distribution<double> d(min, max);
    double v = d(engine());
    return v < max ? v : min;
}

float Random::randomReal(float min, float max) {
    if (min == max) return min;
    if (min > max) std::swap(min, max);
    float v = static_cast<float>(randomReal(static_cast<double>(min), static_cast<double>(max)));
    // Narrowing can round up to the bound: 0.99999999 becomes 1.0f. Such a draw turns into min,
    // which keeps max excluded.
    return v < max ? v : min;
}

float Random::random0To1() { return randomReal(0.0f, 1.0f); }
float Random::randomMinus1To1() { return randomReal(-1.0f, 1.0f); }

}  // namespace engine
