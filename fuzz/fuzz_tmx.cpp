// TMX tile maps: any document makes a map or fails without fault; a map made
// is drawn once and its layers and tiles are read.
#include <string>

#include "FuzzSupport.h"
#include "engine/2d/Scene.h"
#include "engine/2d/TMXLayer.h"
#include "engine/2d/TMXTiledMap.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::initEngine(true);
    // Written once at startup, so an input can refer to these files by name. The 32 x 32 picture
    // holds four tiles of 16 x 16.
    fuzz::writePicture("tiles.png", 32, 32);
    fuzz::writeScratch("sheet.tsx",
                       "<?xml version=\"1.0\"?><tileset name=\"s\" tilewidth=\"16\" tileheight=\"16\">"
                       "<image source=\"tiles.png\" width=\"32\" height=\"32\"/></tileset>");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string xml(reinterpret_cast<const char*>(data), size);
    if (engine::TMXTiledMap* map = engine::TMXTiledMap::createWithXML(xml, fuzz::scratch())) {
        fuzz::scene()->addChild(map);
        for (const auto& info : map->getMapInfo().layers) {
            engine::TMXLayer* layer = map->getLayer(info.name);
            // The parsed map info can list a layer for which getLayer() finds nothing.
            if (!layer) continue;
            const engine::Size s = layer->getLayerSize();
            uint32_t flags = 0;
            // The first and last tile, then two places just outside. For a layer of 10 x 8 these
            // are (0, 0), (9, 7), (-1, 8) and (10, 0).
            const engine::Vec2 corners[] = {engine::Vec2(0, 0), engine::Vec2(s.width - 1, s.height - 1),
                                            engine::Vec2(-1, s.height), engine::Vec2(s.width, 0)};
            for (const engine::Vec2& c : corners) {
                layer->getTileGIDAt(c, &flags);
                layer->getPositionAt(c);
            }
            layer->getTileCount();
        }
        map->getProperty("name");
        // The map is a child of the scene by now, so this frame includes it.
        fuzz::stepFrames(1);
    }
    fuzz::endInput();
    return 0;
}
