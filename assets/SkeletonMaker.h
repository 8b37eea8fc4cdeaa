#pragma once

namespace assetgen {

class Generator;
class RecipeObject;

// Skeletons for the skeletal-animation runtime: "<base>.json" (bones with a
// "root", slots, skins with the default skin, region and bounding-box
// attachments, events, animations), "<base>.atlas" and its page pictures
// ("<base>.png", then "<base>_2.png" ...), each region drawn as a shape with
// its name. Animations move one bone in a simple way ("sway", "bounce",
// "pulse", "shake", "spin", "still") over their length, with the events and
// attachment switches the recipe lists.
class SkeletonMaker {
public:
    static void build(const RecipeObject& entry, Generator& gen);
};

}  // namespace assetgen
