/*
 * Supplies the defaults a concrete loader inherits: pictureless attachments made from the name
 * alone, with the skin ignored, and a configuring step that does nothing.
 */
#include "engine/skeleton/AttachmentLoader.h"

#include "engine/skeleton/ClippingAttachment.h"
#include "engine/skeleton/PathAttachment.h"
#include "engine/skeleton/PointAttachment.h"

namespace engine {
namespace skeleton {

// Empty rather than pure, so loaders with nothing to compute need not override it.
void AttachmentLoader::configureAttachment(Attachment*) {}

PathAttachment* AttachmentLoader::newPathAttachment(Skin*, const std::string& name) { return new PathAttachment(name); }

PointAttachment* AttachmentLoader::newPointAttachment(Skin*, const std::string& name) {
    return new PointAttachment(name);
}

ClippingAttachment* AttachmentLoader::newClippingAttachment(Skin*, const std::string& name) {
    return new ClippingAttachment(name);
}

}  // namespace skeleton
}  // namespace engine
