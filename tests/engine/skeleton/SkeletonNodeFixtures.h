#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "GLTest.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/math/Color.h"
#include "engine/platform/Image.h"
#include "engine/skeleton/AtlasTextureLoader.h"

namespace skelnodetest {

// The puppet: bone "root" and its child "arm" 100 units to the right. Slot "body" (on root)
// shows a 40 x 40 green square centred on the root; slot "hand" (on arm) a 20 x 20 blue square
// centred on the arm. Other attachments: body "plain" (white, 40 x 40), hand "fist" (white,
// 20 x 20). Skin "red" shows a red body. Animation "raise" turns the root from 0 to 90 degrees
// over one second and keys event "lift" at 0.5 s; "idle" lasts 0.5 s and moves nothing.
inline std::string puppetJson(const std::string& bodyBlend = "normal", const std::string& bodyColor = "ffffffff") {
    return R"({
  "skeleton": { "width": 130, "height": 40 },
  "bones": [ { "name": "root" }, { "name": "arm", "parent": "root", "x": 100 } ],
  "slots": [
    { "name": "body", "bone": "root", "attachment": "body", "blend": ")" + bodyBlend + R"(", "color": ")" + bodyColor + R"(" },
    { "name": "hand", "bone": "arm", "attachment": "hand" }
  ],
  "skins": {
    "default": {
      "body": { "body": { "path": "green", "width": 40, "height": 40 },
                "plain": { "path": "white", "width": 40, "height": 40 } },
      "hand": { "hand": { "path": "blue", "width": 20, "height": 20 },
                "fist": { "path": "white", "width": 20, "height": 20 } }
    },
    "red": { "body": { "body": { "path": "red", "width": 40, "height": 40 } } }
  },
  "events": { "lift": { "int": 3 } },
  "animations": {
    "raise": {
      "bones": { "root": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": 90 } ] } },
      "events": [ { "time": 0.5, "name": "lift" } ]
    },
    "idle": {
      "bones": { "arm": { "translate": [ { "time": 0, "x": 0, "y": 0 }, { "time": 0.5, "x": 0, "y": 0 } ] } }
    }
  }
})";
}

// One 128 x 16 page: four 32-pixel cells of solid green, blue, red and white; each region is
// the left 16 x 16 of its cell, so filtering at region edges samples the same colour.
inline std::string puppetAtlas(const std::string& pageName = "puppet.png") {
    std::string text = "\n" + pageName + "\nsize: 128, 16\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    const char* names[] = {"green", "blue", "red", "white"};
    for (int i = 0; i < 4; ++i) {
        char region[200];
        std::snprintf(region, sizeof region,
                      "%s\n  rotate: false\n  xy: %d, 0\n  size: 16, 16\n  orig: 16, 16\n  offset: 0, 0\n  index: -1\n",
                      names[i], i * 32);
        text += region;
    }
    return text;
}

inline const engine::Color4B kCellColors[4] = {
    engine::Color4B(0, 255, 0, 255), engine::Color4B(0, 0, 255, 255), engine::Color4B(255, 0, 0, 255),
    engine::Color4B(255, 255, 255, 255)};

inline bool writeText(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

inline bool writePuppetPage(const std::string& path) {
    std::vector<unsigned char> px;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 128; ++x) {
            const engine::Color4B& c = kCellColors[x / 32];
            px.insert(px.end(), {c.r, c.g, c.b, c.a});
        }
    engine::Image image;
    return image.initWithRawData(px.data(), px.size(), 128, 16) && image.saveToFile(path, false);
}

// Each test gets the puppet's files in its writable folder and the texture cache as the page
// loader; the loader is removed again afterwards.
class SkeletonNodeTest : public enginetest::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        engine::skeleton::AtlasTextureLoader::install();
        jsonPath = writablePath() + "puppet.json";
        atlasPath = writablePath() + "puppet.atlas";
        ASSERT_TRUE(writePuppetPage(writablePath() + "puppet.png"));
        ASSERT_TRUE(writeText(atlasPath, puppetAtlas()));
        ASSERT_TRUE(writeText(jsonPath, puppetJson()));
    }
    void TearDown() override {
        engine::AutoreleasePool::getInstance()->clear();
        engine::skeleton::AtlasTextureLoader::uninstall();
        GLTest::TearDown();
    }

    // Writes a variant of the skeleton file and returns its path.
    std::string writeJson(const std::string& name, const std::string& text) {
        std::string path = writablePath() + name;
        EXPECT_TRUE(writeText(path, text));
        return path;
    }

    std::string jsonPath, atlasPath;
};

}  // namespace skelnodetest
