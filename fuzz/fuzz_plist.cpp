// Property lists: any document reads without fault, and what is written from
// what was read reads back the same (write(read(write(read(x)))) == write(read(x))).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "engine/platform/PropertyList.h"

using engine::PropertyList;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::initEngine(false);
    return 0;
}

namespace {

void fuzzOne(const uint8_t* data, size_t size) {
    // The size-taking constructor keeps zero bytes inside the input, so the readers get all of it.
    const std::string xml(reinterpret_cast<const char*>(data), size);
    PropertyList::readMap(xml, "fuzz");
    PropertyList::readVector(xml, "fuzz");
    engine::Value root = PropertyList::read(xml, "fuzz");
    if (!root.isNull()) {
        // The input is not compared, since its layout need not match the writer's. The first
        // written text is the baseline, and one more read and write must give exactly the same
        // text.
        const std::string once = PropertyList::write(root);
        const std::string twice = PropertyList::write(PropertyList::read(once, "fuzz-again"));
        if (once != twice) {
            std::fprintf(stderr, "property list changed on a second round:\n--- first\n%s\n--- second\n%s\n",
                         once.c_str(), twice.c_str());
            // Aborting makes the fuzzer record the input as a crash.
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzOne(data, size);
    fuzz::endParse();
    return 0;
}
