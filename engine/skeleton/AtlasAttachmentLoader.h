#pragma once
#include "engine/skeleton/AttachmentLoader.h"

namespace engine {
namespace skeleton {

class Atlas;

// The attachment loader over a texture atlas: region and mesh attachments take their picture
// from the atlas region named by their path. Retains the atlas.
class AtlasAttachmentLoader : public AttachmentLoader {
public:
    // A new loader with one reference, owned by the caller.
    explicit AtlasAttachmentLoader(Atlas* atlas);
    ~AtlasAttachmentLoader() override;

    RegionAttachment* newRegionAttachment(Skin* skin, const std::string& name, const std::string& path) override;
    MeshAttachment* newMeshAttachment(Skin* skin, const std::string& name, const std::string& path) override;
    BoundingBoxAttachment* newBoundingBoxAttachment(Skin* skin, const std::string& name) override;
    // Region attachments get their corners computed; meshes their UVs.
    void configureAttachment(Attachment* attachment) override;

    Atlas* getAtlas() const { return _atlas; }

private:
    Atlas* _atlas;
};

}  // namespace skeleton
}  // namespace engine
