// Atlas text: any text parses or fails without fault; the regions found stay
// inside what was read.
#include <string>

#include "FuzzSupport.h"
#include "engine/skeleton/Atlas.h"

using engine::skeleton::Atlas;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::initEngine(false);
    return 0;
}

namespace {

void fuzzOne(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    Atlas* atlas = Atlas::createFromText(text, "pages/", &error);
    if (!atlas) return;
    for (const auto& region : atlas->getRegions()) {
        if (!region->page) __builtin_trap();
        atlas->findRegion(region->name);
    }
    atlas->release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzOne(data, size);
    fuzz::endParse();
    return 0;
}
