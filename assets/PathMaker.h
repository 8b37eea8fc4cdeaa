#pragma once

namespace assetgen {

class Generator;
class RecipeObject;

// Path property lists: "points" of "{x,y}|{x,y}|{x,y}" (anchor, incoming and
// outgoing handle) and "curves" of comma-separated point indices. Handles are
// given or made smooth (a sixth of the neighbours' distance along their line).
class PathMaker {
public:
    static void build(const RecipeObject& entry, Generator& gen);
};

}  // namespace assetgen
