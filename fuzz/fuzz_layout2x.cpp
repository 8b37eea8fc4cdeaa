// Layouts of the newer editor generation ("Content"): any file builds a
// layout or fails without fault; a layout built plays its animations for a
// few drawn frames.
#include "FuzzSupport.h"
#include "LayoutSupport.h"
#include "engine/2d/Scene.h"
#include "framework/graphics/KivSkeletonDataCache.h"
#include "framework/nodes/KivActionTimeline.h"
#include "framework/nodes/KivLayerJson2x.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::initEngine(true);
    fuzz::prepareLayoutFiles();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeScratch("layout.json", data, size);
    if (KivLayerJson2x* layout = KivLayerJson2x::create("layout.json")) {
        fuzz::scene()->addChild(layout);
        layout->playAllAnimation(true, size % 2 == 1, nullptr, nullptr);
        fuzz::stepFrames(3);
        for (int i = 0; i < layout->getSubNodeCount() && i < 8; ++i) {
            const char* key = layout->getSubKeyByIndex(i);
            layout->playAnimation(key, false, false, nullptr, nullptr);
            layout->getAnimationDuration(key);
        }
        fuzz::stepFrames(2);
        layout->stopAllAnimation();
    }
    fuzz::endInput();
    KivSkeletonDataCache::getInstance()->removeAllSkeletonData();
    return 0;
}
