#pragma once
#include "engine/base/Value.h"
#include "framework/nodes/KivScrollItem.h"

// A scroll item that carries a value map beside its content: the bead strip
// puts one per drawn bead ("diy_shape" int, "diy_file" string relative to the
// writable folder) and reads it back when the bead is dragged out.
class DiyItem : public KivScrollItem {
public:
    // Autoreleased; keeps its own copy of `data`.
    static DiyItem* create(KivBase* content, float width, float height, engine::ValueMap data);
    DiyItem(KivBase* content, float width, float height, engine::ValueMap data);
    ~DiyItem() override;

    // Read directly by the scenes.
    engine::ValueMap itemData;
};
