#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "NodesTestSupport.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/platform/FileUtils.h"
#include "engine/skeleton/Json.h"
#include "framework/graphics/KivSkeletonDataCache.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivLayerJson2x.h"

namespace layouttest {

inline std::string fixturesDir() { return std::string(PEMBERLO_SOURCE_DIR) + "/tests/framework/nodes/fixtures/"; }

// A layout file of the newer generation: `children` is the text of the root's
// "Children" array items, `animation` the text of the content's "Animation"
// and "AnimationList" members (or empty).
inline std::string newerLayout(const std::string& children, const std::string& animation = "") {
    return std::string(R"({"Content": {"Content": {)") + (animation.empty() ? "" : animation + ",") +
           R"("ObjectData": {"Name": "root", "ctype": "GameLayerObjectData", "Children": [)" + children + "]}}}}";
}

// A newer layout whose root holds `levels` layers, each inside the one before, around the
// item `innermost` (the text of one node object).
inline std::string nestedNewerLayout(int levels, const std::string& innermost) {
    std::string children;
    for (int i = 0; i < levels; ++i)
        children += R"({"ctype": "SingleNodeObjectData", "Name": "n)" + std::to_string(i) + R"(", "Children": [)";
    children += innermost;
    for (int i = 0; i < levels; ++i) children += "]}";
    return newerLayout(children);
}

// A newer sprite item named "pic" showing `picture`.
inline std::string newerPicture(const std::string& picture) {
    return R"({"ctype": "SpriteObjectData", "Name": "pic", "FileData": {"Path": ")" + picture + R"("}})";
}

// An older layout likewise: `levels` panels in one another around a picture item named "pic".
inline std::string nestedOlderLayout(int levels, const std::string& picture) {
    std::string text = R"({"widgetTree": {"classname": "Panel", "options": {"name": "root"}, "children": [)";
    for (int i = 0; i < levels; ++i) {
        text += R"({"classname": "Panel", "options": {"name": "n)" + std::to_string(i) + R"("}, "children": [)";
    }
    text += R"({"classname": "ImageView", "options": {"name": "pic", "fileNameData": {"path": ")" + picture +
            R"("}}})";
    for (int i = 0; i < levels; ++i) text += "]}";
    return text + "]}}";
}

// The most levels of `layout(levels)` whose tree stays within the readers' nesting limit.
inline int deepestAccepted(const std::function<std::string(int)>& layout) {
    auto depth = [&layout](int levels) {
        engine::skeleton::JsonPtr json(engine::skeleton::Json::parse(layout(levels)));
        return KivLayerJson::getJsonDepth(json.get(), 1 << 20);
    };
    int levels = 0;
    while (depth(levels + 1) <= KivLayerJson::MAX_JSON_DEPTH) ++levels;
    return levels;
}

// Captured log lines holding `text`.
inline std::vector<std::string> loggedLines(const std::string& text) {
    std::vector<std::string> lines;
    for (const std::string& line : engine::Log::captured()) {
        if (line.find(text) != std::string::npos) lines.push_back(line);
    }
    return lines;
}

// Layout tests: the fixtures folder is on the search path after the writable
// folder, which holds the pictures, particle file, tile map and bitmap font
// the fixtures name.
class LayoutTest : public nodestest::NodesTest {
protected:
    void SetUp() override {
        nodestest::NodesTest::SetUp();
        engine::FileUtils::getInstance()->addSearchPath(fixturesDir(), false);
        writePng("pics/red.png", 50, 40, engine::Color4B(255, 0, 0, 255));
        writePng("pics/blue.png", 30, 30, engine::Color4B(0, 0, 255, 255));
        writeParticle("fx/spark.plist");
        writePng("maps/tiles.png", 32, 32, engine::Color4B(0, 255, 0, 255));
        writeText("maps/tiny.tmx",
                  R"(<?xml version="1.0"?><map version="1.0" orientation="orthogonal" width="2" height="1" )"
                  R"(tilewidth="16" tileheight="16"><tileset firstgid="1" name="t" tilewidth="16" tileheight="16">)"
                  R"(<image source="tiles.png" width="32" height="32"/></tileset>)"
                  R"(<layer name="ground" width="2" height="1"><data encoding="csv">1,2</data></layer></map>)");
        writePng("fonts/digits.png", 32, 16, engine::Color4B(255, 255, 255, 255));
        writeText("fonts/digits.fnt",
                  "info face=\"Test\" size=16 bold=0\n"
                  "common lineHeight=16 base=12 scaleW=32 scaleH=16 pages=1\n"
                  "page id=0 file=\"digits.png\"\n"
                  "chars count=2\n"
                  "char id=49 x=0 y=0 width=8 height=10 xoffset=0 yoffset=0 xadvance=10 page=0 chnl=15\n"
                  "char id=50 x=8 y=0 width=8 height=10 xoffset=0 yoffset=0 xadvance=10 page=0 chnl=15\n");
    }
    void TearDown() override {
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        KivSkeletonDataCache::getInstance()->removeAllSkeletonData();
        nodestest::NodesTest::TearDown();
    }

    void writeText(const std::string& name, const std::string& text) {
        const std::string path = writablePath() + name;
        engine::FileUtils::getInstance()->createDirectory(path.substr(0, path.rfind('/')));
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }

    void writeParticle(const std::string& name) {
        engine::ValueMap d;
        d["maxParticles"] = engine::Value(10);
        d["duration"] = engine::Value(-1.0f);
        d["particleLifespan"] = engine::Value(1.0f);
        d["emissionRate"] = engine::Value(5.0f);
        d["startParticleSize"] = engine::Value(8.0f);
        const std::string path = writablePath() + name;
        engine::FileUtils::getInstance()->createDirectory(path.substr(0, path.rfind('/')));
        EXPECT_TRUE(engine::FileUtils::getInstance()->writeValueMapToFile(d, path));
    }

    // Builds a layout from a file and adds it to the running scene.
    KivLayerJson* load(const std::string& file) {
        KivLayerJson* layout = KivLayerJson::create(file);
        if (layout) scene()->addChild(layout);
        return layout;
    }
    // Writes a newer layout into the writable folder and loads it.
    KivLayerJson* loadText(const std::string& name, const std::string& text) {
        writeText(name, text);
        return load(name);
    }
};

}  // namespace layouttest
