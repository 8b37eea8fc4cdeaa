/*
 * Turns a map description into a node tree. The create functions allocate a map, an init function
 * resets and fills _info from a file or XML text, and buildLayers then makes one child per layer
 * from it. The getters read _info or search those children.
 */
#include "engine/2d/TMXTiledMap.h"

#include "engine/2d/TMXLayer.h"

namespace engine {

TMXTiledMap* TMXTiledMap::create(const std::string& tmxFile) {
    auto* m = new TMXTiledMap();
    if (m->initWithTMXFile(tmxFile)) {
        m->autorelease();
        return m;
    }
    m->release();
    return nullptr;
}

TMXTiledMap* TMXTiledMap::createWithXML(const std::string& xml, const std::string& resourcePath) {
    auto* m = new TMXTiledMap();
    if (m->initWithXML(xml, resourcePath)) {
        m->autorelease();
        return m;
    }
    m->release();
    return nullptr;
}

bool TMXTiledMap::initWithTMXFile(const std::string& tmxFile) {
    if (!Node::init()) return false;
    _info = TMXMapInfo();
    return _info.initWithTMXFile(tmxFile) && buildLayers();
}

bool TMXTiledMap::initWithXML(const std::string& xml, const std::string& resourcePath) {
    if (!Node::init()) return false;
    _info = TMXMapInfo();
    return _info.initWithXML(xml, resourcePath) && buildLayers();
}

// If one layer cannot be made the build stops with false, and the layers added before it stay
// attached.
bool TMXTiledMap::buildLayers() {
    removeAllChildrenWithCleanup(true);
    setAnchorPoint(Vec2::ZERO);
    // A map of 10 x 8 tiles of 32 x 32 pixels measures 320 x 256.
    setContentSize(Size(_info.mapSize.width * _info.tileSize.width, _info.mapSize.height * _info.tileSize.height));
    int z = 0;
    for (const TMXLayerInfo& layerInfo : _info.layers) {
        TMXLayer* layer = TMXLayer::create(_info, layerInfo);
        if (!layer) return false;
        addChild(layer, z++, layerInfo.name);
    }
    return true;
}

TMXLayer* TMXTiledMap::getLayer(const std::string& layerName) const {
    for (Node* child : getChildren()) {
        // Children that are not layers are passed over; of layers sharing a name, the first in
        // child order is returned.
        auto* layer = dynamic_cast<TMXLayer*>(child);
        if (layer && layer->getLayerName() == layerName) return layer;
    }
    return nullptr;
}

Value TMXTiledMap::getProperty(const std::string& name) const {
    auto it = _info.properties.find(name);
    return it == _info.properties.end() ? Value() : it->second;
}

}  // namespace engine
