#pragma once
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/PLoader.h"
#include "engine/2d/Node.h"
#include "engine/base/Clock.h"
#include "engine/platform/FileUtils.h"
#include "tests/framework/bridge/BridgeTestSupport.h"

namespace apptest {

// A test scene under `number` whatever the game itself registers there (the
// real scenes link into every test binary, in an order nobody chooses); the
// game's entry comes back when this goes. For file-scope objects of a test.
class TestSceneLoader {
public:
    TestSceneLoader(GameNumber number, PLoader::CreateSceneSelector create, PLoader::AsyncLoadSceneSelector preload)
        : _loader(number, create, preload) {
        std::map<int, PLoader*>& map = *PLoader::s_loaderMap;  // made by the constructor above
        auto found = map.find(number);
        _previous = found != map.end() && found->second != &_loader ? found->second : nullptr;
        map[number] = &_loader;
    }
    ~TestSceneLoader() {
        std::map<int, PLoader*>& map = *PLoader::s_loaderMap;
        if (_previous) map[_loader.getGameNumber()] = _previous;
        else map.erase(_loader.getGameNumber());
    }
    TestSceneLoader(const TestSceneLoader&) = delete;
    TestSceneLoader& operator=(const TestSceneLoader&) = delete;
    PLoader* loader() { return &_loader; }

private:
    PLoader _loader;
    PLoader* _previous = nullptr;
};

// A bridge test for the app shell: the writable folder comes first in the search
// paths (fixture files are written there), and each stepped frame moves the fixed
// wall clock on by 1/60 s, as the shell's timers read it.
class AppTest : public bridgetest::BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        _searchPaths = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->addSearchPath(writablePath(), true);
        _t0 = engine::Clock::nowMs();
        _frames = 0;
    }
    void TearDown() override {
        engine::FileUtils::getInstance()->setSearchPaths(_searchPaths);
        engine::FileUtils::getInstance()->purgeCachedEntries();
        BridgeTest::TearDown();
    }

    // A node's content rectangle through its transform, in world space.
    static engine::Rect worldBox(engine::Node* node) {
        const engine::Size size = node->getContentSize();
        return engine::RectApplyAffineTransform(engine::Rect(0, 0, size.width, size.height),
                                                node->getNodeToWorldAffineTransform());
    }
    // The area two boxes share (0 when they only touch).
    static float sharedArea(const engine::Rect& a, const engine::Rect& b) {
        const engine::Rect shared = a.intersection(b);
        return shared.size.width * shared.size.height;
    }

    void writeFile(const std::string& name, const std::string& text) {
        const std::string path = writablePath() + name;
        engine::FileUtils::getInstance()->createDirectory(path.substr(0, path.rfind('/')));
        ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile(text, path));
    }

    // One frame on the stepped clock: the wall clock moves on by the frame first.
    void frame() {
        ++_frames;
        engine::Clock::setFixed(_t0 + std::llround(_frames * 1000.0 / 60.0));
        stepFrames(1);
    }
    void stepFor(float seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds * 60.0f)); i < n; ++i) frame();
    }
    // Frames until `done` holds, at most `limit` seconds of them; false when it never did.
    bool stepUntil(const std::function<bool()>& done, float limit) {
        for (int i = 0, n = static_cast<int>(limit * 60.0f); i < n; ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    int64_t now() const { return engine::Clock::nowMs(); }

    int64_t _t0 = 0;
    int64_t _frames = 0;
    std::vector<std::string> _searchPaths;
};

}  // namespace apptest
