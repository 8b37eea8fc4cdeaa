#include "engine/base/Random.h"

#include <cstdlib>
#include <utility>

namespace engine {

std::mt19937& Random::engine() {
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
    return v < max ? v : min;
}

float Random::random0To1() { return randomReal(0.0f, 1.0f); }
float Random::randomMinus1To1() { return randomReal(-1.0f, 1.0f); }

}  // namespace engine
