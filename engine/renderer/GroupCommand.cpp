/*
 * Stores the sort key and takes a queue id, or -1, which Renderer::addCommand refuses, when there
 * is no renderer.
 */
#include "engine/renderer/GroupCommand.h"

#include "engine/core/Director.h"
#include "engine/renderer/Renderer.h"

namespace engine {

void GroupCommand::init(float globalZOrder, Renderer* renderer) {
    _globalOrder = globalZOrder;
    if (!renderer) renderer = Director::getInstance()->getRenderer();
    _queueID = renderer ? renderer->createRenderQueue() : -1;
}

}  // namespace engine
