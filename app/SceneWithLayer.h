// A scene holding one new layer of type T (none when its init fails).
#pragma once

#include "engine/2d/Scene.h"

template <class T>
engine::Scene* sceneWithLayer() {
    engine::Scene* scene = engine::Scene::create();
    auto* layer = new T();
    if (layer->init()) {
        layer->autorelease();
        scene->addChild(layer);
    } else {
        delete layer;
    }
    return scene;
}
