#pragma once
#include "engine/2d/Node.h"

namespace engine {

// The root of a node tree shown by the director; its size is the visible size.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

protected:
    Scene();
};

}  // namespace engine
