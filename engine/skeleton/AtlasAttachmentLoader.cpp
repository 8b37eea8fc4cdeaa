/*
 * Builds attachments bound to atlas regions that are looked up by path. The caller gets an
 * attachment from one of the new... methods, fills in its fields, then passes it to
 * configureAttachment for the values computed from them. A failed lookup returns null and leaves
 * the reason in _error, which a later success does not clear, so callers should test the pointer
 * rather than the text.
 */
#include "engine/skeleton/AtlasAttachmentLoader.h"

#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/BoundingBoxAttachment.h"
#include "engine/skeleton/MeshAttachment.h"
#include "engine/skeleton/RegionAttachment.h"

namespace engine {
namespace skeleton {

AtlasAttachmentLoader::AtlasAttachmentLoader(Atlas* atlas) : _atlas(atlas) { safeRetain(_atlas); }

AtlasAttachmentLoader::~AtlasAttachmentLoader() { safeRelease(_atlas); }

RegionAttachment* AtlasAttachmentLoader::newRegionAttachment(Skin*, const std::string& name, const std::string& path) {
    // The lookup goes by path; name only labels the attachment and the error text. A null atlas
    // ends in the same error as an unknown region.
    const AtlasRegion* region = _atlas ? _atlas->findRegion(path) : nullptr;
    if (!region) {
        _error = "region not found in the atlas: " + path + " (region attachment " + name + ")";
        return nullptr;
    }
    auto* attachment = new RegionAttachment(name, path);
    attachment->setRegion(region);
    return attachment;
}

MeshAttachment* AtlasAttachmentLoader::newMeshAttachment(Skin*, const std::string& name, const std::string& path) {
    const AtlasRegion* region = _atlas ? _atlas->findRegion(path) : nullptr;
    if (!region) {
        _error = "region not found in the atlas: " + path + " (mesh attachment " + name + ")";
        return nullptr;
    }
    auto* attachment = new MeshAttachment(name, path);
    attachment->setRegion(region);
    return attachment;
}

BoundingBoxAttachment* AtlasAttachmentLoader::newBoundingBoxAttachment(Skin*, const std::string& name) {
    return new BoundingBoxAttachment(name);
}

void AtlasAttachmentLoader::configureAttachment(Attachment* attachment) {
    if (!attachment) return;
    // The casts rely on the type tag matching the real class, so all four mesh tags must belong to
    // MeshAttachment objects. The last four kinds take no picture from the atlas and need nothing
    // computed here.
    switch (attachment->getType()) {
        case AttachmentType::Region:
            static_cast<RegionAttachment*>(attachment)->updateOffset();
            break;
        case AttachmentType::Mesh:
        case AttachmentType::LinkedMesh:
        case AttachmentType::WeightedMesh:
        case AttachmentType::WeightedLinkedMesh:
            static_cast<MeshAttachment*>(attachment)->updateUVs();
            break;
        case AttachmentType::BoundingBox:
        case AttachmentType::Path:
        case AttachmentType::Point:
        case AttachmentType::Clipping:
            break;
    }
}

}  // namespace skeleton
}  // namespace engine
