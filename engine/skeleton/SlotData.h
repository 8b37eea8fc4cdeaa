#pragma once
#include <string>

#include "engine/math/Color.h"

namespace engine {
namespace skeleton {

struct BoneData;

// How a slot's picture is blended with what lies below it.
enum class BlendMode { Normal, Additive, Multiply, Screen };

// Setup pose of one slot. Owned by the skeleton data.
struct SlotData {
    SlotData(int index_, std::string name_, BoneData* bone_) : index(index_), name(std::move(name_)), boneData(bone_) {}

    int index;
    std::string name;
    BoneData* boneData;
    Color4F color = Color4F(1, 1, 1, 1);
    // Two-colour tint: the colour the picture's dark parts take (alpha unused).
    bool hasDarkColor = false;
    Color4F darkColor = Color4F(0, 0, 0, 1);
    std::string attachmentName;  // the setup attachment; "" for none
    BlendMode blendMode = BlendMode::Normal;
};

}  // namespace skeleton
}  // namespace engine
