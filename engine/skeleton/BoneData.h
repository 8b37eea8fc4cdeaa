#pragma once
#include <string>

namespace engine {
namespace skeleton {

// How much of its parent's world transform a bone takes on: all of it, the position only, or the
// parent's transform without its rotation (and reflection), or without its scale.
enum class TransformMode { Normal, OnlyTranslation, NoRotationOrReflection, NoScale, NoScaleOrReflection };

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
    // The older files' flags; the reader turns them into `transformMode`.
    bool inheritRotation = true;
    bool inheritScale = true;
    TransformMode transformMode = TransformMode::Normal;
};

}  // namespace skeleton
}  // namespace engine
