// The preloader's scan: any layout file of either generation (and the same
// bytes read as an atlas) is scanned without fault, and a layout never lists
// itself among the nested layouts to preload.
#include <string>

#include "FuzzSupport.h"
#include "LayoutSupport.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivLayerJsonPreload.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::initEngine(false);
    fuzz::prepareLayoutFiles();
    return 0;
}

namespace {

void fuzzOne(const uint8_t* data, size_t size) {
    fuzz::writeScratch("layout.json", data, size);
    {
        PreloadInfo request;
        request.fileName = "layout.json";
        PreloadJsonResourceInfo info;
        info.preloadInfo = &request;
        KivLayerJsonPreload::parseJson(&info);
        const std::string self = KivLayerJson::readChainKey("layout.json");
        for (const std::string& nested : info.layoutFiles)
            if (KivLayerJson::readChainKey(nested.c_str()) == self) __builtin_trap();
    }
    {
        const std::string atlas = fuzz::writeScratch("pages.atlas", data, size);
        PreloadJsonResourceInfo info;
        KivLayerJsonPreload::parseAtlasFile(atlas, &info);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzOne(data, size);
    fuzz::endParse();
    return 0;
}
