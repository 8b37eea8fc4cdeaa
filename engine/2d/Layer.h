#pragma once
#include "engine/2d/Node.h"

namespace engine {

// A full-screen container node: anchor (0.5, 0.5) ignored for positioning,
// content size the visible size.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

protected:
    Layer();
};

}  // namespace engine
