#pragma once
#include "engine/renderer/RenderCommand.h"

namespace engine {

class Renderer;

// Stands for a queue of its own (a render target's drawing): executed, sorted
// by its own global z, where the group sits in its parent queue.
//   group.init(z); renderer->addCommand(&group); renderer->pushGroup(group.getRenderQueueID());
//   ... commands of the group ...; renderer->popGroup();
class GroupCommand : public RenderCommand {
public:
    GroupCommand() : RenderCommand(Type::GROUP) {}

    // Takes a fresh queue of `renderer` (the director's when null).
    void init(float globalZOrder, Renderer* renderer = nullptr);
    int getRenderQueueID() const { return _queueID; }

private:
    int _queueID = -1;
};

}  // namespace engine
