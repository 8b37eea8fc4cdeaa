#pragma once

namespace assetgen {

class Generator;
class RecipeObject;

// Layouts of both editor generations from one node tree: the newer
// generation (root "Content"/"Content" with "ObjectData", "Animation" and
// "AnimationList") or the older one (root "widgetTree" with "options" and
// "children", "animation"/"actionlist", optional sprite sheets). Positions in
// the recipe are in the parent's space (origin bottom-left); the older
// generation's anchor-relative positions are worked out from the parents'
// sizes. Animations are key frames at 60 frames a second, cut into named
// sections (newer) or named action lists (older).
class LayoutMaker {
public:
    static void build(const RecipeObject& entry, Generator& gen);
};

}  // namespace assetgen
