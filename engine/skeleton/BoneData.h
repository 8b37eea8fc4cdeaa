#pragma once
#include <string>

namespace engine {
namespace skeleton {

// Setup pose of one bone, as read from the skeleton file. Owned by the skeleton data.
// Lengths and positions are in skeleton units, angles in degrees counter-clockwise.
struct BoneData {
    BoneData(int index_, std::string name_, BoneData* parent_)
        : index(index_), name(std::move(name_)), parent(parent_) {}

    int index;
    std::string name;
    BoneData* parent;  // null for a root bone; always read before its children
    float length = 0;
    float x = 0, y = 0;
    float rotation = 0;
    float scaleX = 1, scaleY = 1;
    float shearX = 0, shearY = 0;
    bool inheritRotation = true;
    bool inheritScale = true;
};

}  // namespace skeleton
}  // namespace engine
