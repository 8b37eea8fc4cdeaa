#pragma once

namespace assetgen {

class Generator;
class RecipeObject;

// Physics-shape property lists ("metadata" with "format" and "ptm_ratio";
// "bodies" with "anchorpoint" and "fixtures" of "POLYGON" or "CIRCLE" type),
// polygons checked for 3 to 8 points and a real area.
class ShapeMaker {
public:
    static void build(const RecipeObject& entry, Generator& gen);
};

}  // namespace assetgen
