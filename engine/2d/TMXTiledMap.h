#pragma once
#include <string>

#include "engine/2d/Node.h"
#include "engine/2d/TMXMapInfo.h"

namespace engine {

class TMXLayer;

// A tile map from a TMX file (orthogonal): one TMXLayer child per tile layer,
// in the file's order (z 0, 1, ...), named after the layer. Its origin is the
// map's bottom-left corner; its content size is mapSize x tileSize.
class TMXTiledMap : public Node {
public:
    // Null (with a log line) when the file is missing, damaged or not supported.
    static TMXTiledMap* create(const std::string& tmxFile);
    // From the XML text; relative files are looked up in `resourcePath`.
    static TMXTiledMap* createWithXML(const std::string& xml, const std::string& resourcePath);
    bool initWithTMXFile(const std::string& tmxFile);
    bool initWithXML(const std::string& xml, const std::string& resourcePath);

    // Null when there is no layer of that name.
    TMXLayer* getLayer(const std::string& layerName) const;
    const Size& getMapSize() const { return _info.mapSize; }
    const Size& getTileSize() const { return _info.tileSize; }
    TMXMapInfo::Orientation getMapOrientation() const { return _info.orientation; }
    const ValueMap& getProperties() const { return _info.properties; }
    Value getProperty(const std::string& name) const;
    const TMXMapInfo& getMapInfo() const { return _info; }
    const std::string& getTMXFile() const { return _info.tmxFile; }

protected:
    TMXTiledMap() = default;
    bool buildLayers();

    TMXMapInfo _info;
};

}  // namespace engine
