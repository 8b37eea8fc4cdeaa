#pragma once
#include "engine/base/Ref.h"

namespace engine {
namespace skeleton {
class Atlas;
class AtlasAttachmentLoader;
class SkeletonData;
}  // namespace skeleton
}  // namespace engine

// One parsed skeleton file together with its atlas, shared by every skeleton node of that
// file. Starts with one reference (the cache's); nodes built over it retain it.
class KivSkeletonData : public engine::Ref {
public:
    // Takes over one reference of each of the three (they are released together).
    KivSkeletonData(engine::skeleton::SkeletonData* skeletonData, engine::skeleton::Atlas* atlas,
                    engine::skeleton::AtlasAttachmentLoader* attachmentLoader);
    // Releases the skeleton data, then the atlas, then the attachment loader.
    ~KivSkeletonData() override;

    engine::skeleton::SkeletonData* getSkeletonData() const { return _skeletonData; }
    engine::skeleton::Atlas* getAtlas() const { return _atlas; }
    engine::skeleton::AtlasAttachmentLoader* getAttachmentLoader() const { return _attachmentLoader; }

private:
    engine::skeleton::SkeletonData* _skeletonData;
    engine::skeleton::Atlas* _atlas;
    engine::skeleton::AtlasAttachmentLoader* _attachmentLoader;
};
