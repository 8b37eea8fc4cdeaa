#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "app/Common.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/renderer/TextureCache.h"

namespace toolkittest {

// An engine test with the writable folder first in the search paths, so that
// a test's own small pictures and skeletons stand in for the pack's.
class ToolkitTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        _searchPaths = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->addSearchPath(writablePath(), true);
        forgetSounds();
    }
    void TearDown() override {
        forgetSounds();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::FileUtils::getInstance()->setSearchPaths(_searchPaths);
        engine::FileUtils::getInstance()->purgeCachedEntries();
        EngineTest::TearDown();
    }

    // `text` as the file `name` under the writable folder.
    std::string writeFile(const std::string& name, const std::string& text) {
        const std::string path = makeFolderFor(name);
        EXPECT_TRUE(engine::FileUtils::getInstance()->writeStringToFile(text, path)) << path;
        return name;
    }
    // A white w x h PNG at `name` under the writable folder.
    std::string writePng(const std::string& name, int w, int h) {
        const std::string path = makeFolderFor(name);
        engine::Image image;
        image.initWithColor(w, h, 255, 255, 255, 255);
        EXPECT_TRUE(image.saveToFile(path, false)) << path;
        return name;
    }

    // Steps whole frames until `seconds` have passed since the last mark()
    // (an action run right before mark() is then `seconds` into its own time:
    // the frame it starts on counts no time).
    void mark() { _framesSinceMark = 0; }
    void stepTo(float seconds) {
        const int target = 1 + static_cast<int>(seconds * 60.0f + 0.5f);
        if (target > _framesSinceMark) stepFrames(target - _framesSinceMark);
        _framesSinceMark = std::max(_framesSinceMark, target);
    }

    // Forgets the game sound controller's records: played() then lists the
    // keys asked for from here on, each once however often it played.
    static void forgetSounds() { Common::sound.clearAllExcept(std::vector<std::string>{}); }
    static std::vector<std::string> played() {
        std::vector<std::string> keys;
        for (const auto& entry : Common::sound.getParams()) keys.push_back(entry.first);
        return keys;
    }
    using Keys = std::vector<std::string>;

private:
    std::string makeFolderFor(const std::string& name) {
        const std::string path = writablePath() + name;
        engine::FileUtils::getInstance()->createDirectory(path.substr(0, path.rfind('/')));
        return path;
    }

    std::vector<std::string> _searchPaths;
    int _framesSinceMark = 0;
};

}  // namespace toolkittest
