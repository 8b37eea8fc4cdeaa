#pragma once
#include <string>

#include "engine/base/Ref.h"

namespace engine {
namespace skeleton {

enum class AttachmentType { Region, BoundingBox, Mesh, LinkedMesh, WeightedMesh, WeightedLinkedMesh, Path, Point, Clipping };

// Something a slot shows or holds. Skins retain their attachments; slots point at them.
class Attachment : public Ref {
public:
    const std::string& getName() const { return _name; }
    AttachmentType getType() const { return _type; }
    ~Attachment() override = default;

protected:
    Attachment(std::string name, AttachmentType type) : _name(std::move(name)), _type(type) {}
    void setType(AttachmentType type) { _type = type; }

private:
    std::string _name;
    AttachmentType _type;
};

}  // namespace skeleton
}  // namespace engine
