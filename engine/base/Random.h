#pragma once
#include <random>

namespace engine {

// The shared random generator (Mersenne twister) and the process rand() seed.
class Random {
public:
    // Seeds both the engine generator and the process rand().
    static void seed(unsigned int s);
    // Seeds from the system's entropy and the clock (every launch differs),
    // unless a fixed seed is in force.
    static void seedFromEntropy();
    // Seeds as seed() and keeps that seed through later seedFromEntropy() calls
    // (a host or test run that must replay); releaseSeed() ends it.
    static void fixSeed(unsigned int s);
    static void releaseSeed();
    static bool isSeedFixed();
    static std::mt19937& engine();

    // Uniform integer in the closed range [min, max] (arguments may come in either order).
    static int randomInt(int min, int max);
    // Uniform real in [min, max).
    static float randomReal(float min, float max);
    static double randomReal(double min, double max);
    // Uniform in [0, 1).
    static float random0To1();
    // Uniform in [-1, 1).
    static float randomMinus1To1();
};

}  // namespace engine
