/*
 * Builds an autoreleased node as large as the director's window, with a centred anchor that
 * positioning ignores; a failed init deletes it.
 */
#include "engine/2d/Layer.h"

#include "engine/core/Director.h"

namespace engine {

Layer* Layer::create() {
    Layer* l = new Layer();
    if (l->init()) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

Layer::Layer() {
    _ignoreAnchorPointForPosition = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

bool Layer::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace engine
