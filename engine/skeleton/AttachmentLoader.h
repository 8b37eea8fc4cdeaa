#pragma once
#include <string>

#include "engine/base/Ref.h"

namespace engine {
namespace skeleton {

class Attachment;
class BoundingBoxAttachment;
class ClippingAttachment;
class MeshAttachment;
class PathAttachment;
class PointAttachment;
class RegionAttachment;
class Skin;

// Makes the attachments a skeleton reader asks for. Each `new...` returns an attachment with
// one reference, owned by the caller, or null with `getError()` telling why.
class AttachmentLoader : public Ref {
public:
    virtual RegionAttachment* newRegionAttachment(Skin* skin, const std::string& name, const std::string& path) = 0;
    virtual MeshAttachment* newMeshAttachment(Skin* skin, const std::string& name, const std::string& path) = 0;
    virtual BoundingBoxAttachment* newBoundingBoxAttachment(Skin* skin, const std::string& name) = 0;
    // Pictureless kinds: plain new attachments unless a loader wants otherwise.
    virtual PathAttachment* newPathAttachment(Skin* skin, const std::string& name);
    virtual PointAttachment* newPointAttachment(Skin* skin, const std::string& name);
    virtual ClippingAttachment* newClippingAttachment(Skin* skin, const std::string& name);
    // Called once an attachment's fields are all set: readies it for drawing.
    virtual void configureAttachment(Attachment* attachment);

    const std::string& getError() const { return _error; }
    ~AttachmentLoader() override = default;

protected:
    AttachmentLoader() = default;
    std::string _error;
};

}  // namespace skeleton
}  // namespace engine
