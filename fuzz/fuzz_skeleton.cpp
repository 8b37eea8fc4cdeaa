// Skeleton JSON: any document reads or fails without fault; data that reads
// builds a skeleton that is posed by each of its animations for a few steps.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/math/Rect.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/AnimationStateData.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/AtlasAttachmentLoader.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonBounds.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonJson.h"

using namespace engine::skeleton;

namespace {

// Two regions on a 64 x 64 page cover the special cases: "any" is a 16 x 16 piece trimmed from 20
// x 20 with an offset of 2, 2, and "hand" is stored rotated.
const char* const kAtlas =
    "\npage.png\nsize: 64,64\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
    "any\n  rotate: false\n  xy: 0, 0\n  size: 16, 16\n  orig: 20, 20\n  offset: 2, 2\n  index: -1\n"
    "hand\n  rotate: true\n  xy: 16, 16\n  size: 16, 8\n  orig: 16, 8\n  offset: 0, 0\n  index: -1\n";

// Every attachment path finds a region: unknown ones take "any".
class AnyRegionLoader : public AtlasAttachmentLoader {
public:
    explicit AnyRegionLoader(Atlas* atlas) : AtlasAttachmentLoader(atlas) {}
    RegionAttachment* newRegionAttachment(Skin* skin, const std::string& name, const std::string& path) override {
        return AtlasAttachmentLoader::newRegionAttachment(skin, name, known(path));
    }
    MeshAttachment* newMeshAttachment(Skin* skin, const std::string& name, const std::string& path) override {
        return AtlasAttachmentLoader::newMeshAttachment(skin, name, known(path));
    }

private:
    // "hand" stays "hand", while a path such as "head" becomes "any". Only the path is replaced;
    // the attachment keeps its name.
    std::string known(const std::string& path) const { return getAtlas()->findRegion(path) ? path : "any"; }
};

AnyRegionLoader* loader() {
    // Built on the first call and shared by all later inputs, so the atlas text is parsed once per
    // process.
    static AnyRegionLoader* l = [] {
        Atlas* atlas = Atlas::createFromText(kAtlas, "");
        if (!atlas) __builtin_trap();
        auto* made = new AnyRegionLoader(atlas);
        // Gives up the creator's reference. The loader has to hold its own, since known() asks it
        // for the atlas at each lookup.
        atlas->release();
        return made;
    }();
    return l;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::initEngine(false);
    return 0;
}

namespace {

void fuzzOne(const uint8_t* data, size_t size) {
    const std::string json(reinterpret_cast<const char*>(data), size);
    SkeletonJson reader(loader());
    // An odd input length reads at full scale and an even one at half, so both are tried and the
    // same input repeats the same way.
    reader.setScale(size % 2 ? 1.0f : 0.5f);
    SkeletonData* skeletonData = reader.readSkeletonData(json);
    if (!skeletonData) return;
    {
        // The inner block ends before skeletonData is released, so the skeleton is destroyed while
        // its data is still referenced here.
        Skeleton skeleton(skeletonData);
        SkeletonBounds bounds;
        std::vector<SlotTriangles> triangles;
        engine::Rect box;
        auto* stateData = new AnimationStateData(skeletonData);
        stateData->setDefaultMix(0.1f);
        {
            // Scoped in the same way: the state goes before stateData is released.
            AnimationState state(stateData);
            int track = 0;
            for (const auto& animation : skeletonData->getAnimations()) {
                // At most four animations play, on tracks 0 to 3. Tracks 0 and 2 loop, 1 and 3 do
                // not, and each has the same animation queued behind it.
                if (track >= 4) break;
                state.setAnimation(track, animation->getName(), track % 2 == 0);
                state.addAnimation(track, animation->getName(), false, 0.0f);
                ++track;
            }
            // Six steps of 0.25 make 1.5 seconds. The order matters: apply() poses the bones, and
            // the world transforms must be brought up to date before triangles and bounds are
            // collected from them.
            for (int i = 0; i < 6; ++i) {
                state.update(0.25f);
                state.apply(skeleton);
                skeleton.updateWorldTransform();
                skeleton.collectTriangles(triangles);
                skeleton.getBounds(box, true);
                bounds.update(skeleton);
            }
            skeleton.setToSetupPose();
            skeleton.updateWorldTransform();
        }
        stateData->release();
    }
    skeletonData->release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzOne(data, size);
    fuzz::endParse();
    return 0;
}
