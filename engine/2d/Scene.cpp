/*
 * Creates autoreleased scenes; init() copies the director's window size once, so a later size
 * change does not reach an existing scene by itself.
 */
#include "engine/2d/Scene.h"

#include "engine/core/Director.h"

namespace engine {

Scene* Scene::create() {
    Scene* s = new Scene();
    if (s->init()) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

Scene::Scene() {
    _ignoreAnchorPointForPosition = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

bool Scene::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace engine
