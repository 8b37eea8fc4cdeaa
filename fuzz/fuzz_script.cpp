// The script parser: any text parses or is refused with the line at fault; a script
// that parses holds only finite numbers within a screen's bounds and durations of at
// most an hour, so that playing it cannot make an infinite or endless touch.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "host/InputScript.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::initEngine(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<host::InputScript::Step> steps;
    std::string error;
    if (!host::InputScript::parse(text, "fuzz.txt", steps, error)) {
        if (error.compare(0, 9, "fuzz.txt:") != 0 || !steps.empty()) {
            std::fprintf(stderr, "a refused script must name its line and run nothing: %s\n", error.c_str());
            std::abort();
        }
        return 0;
    }
    for (const host::InputScript::Step& step : steps) {
        for (float v : step.numbers) {
            if (!std::isfinite(v) || std::fabs(v) > 100000.0f) {
                std::fprintf(stderr, "line %d holds the number %g\n", step.line, static_cast<double>(v));
                std::abort();
            }
        }
        if (host::InputScript::framesFor(step.numbers.empty() ? 0.0f : step.numbers.back()) < 0) std::abort();
    }
    fuzz::endParse();
    return 0;
}
