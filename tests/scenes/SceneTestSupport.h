#pragma once
// The whole game for a room's playthrough: the generated pack, the game launched
// as on a device (splash, welcome scene, intro skipped, main map), rooms entered by
// their map node, the pre-game dialogue skipped, the star dialog waited for, and
// screenshots of the drawn frame. Header only: each scene test folder is a binary.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "GLTest.h"
#include "SceneDriver.h"
#include "app/Common.h"
#include "app/DataManager.h"
#include "app/GameApp.h"
#include "app/GameNumber.h"
#include "app/Loading.h"
#include "app/MainEvents.h"
#include "app/P014.h"
#include "app/PBase.h"
#include "config/ConfigLanguageSetting.h"
#include "engine/2d/Scene.h"
#include "engine/base/AsyncLockstep.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLContext.h"
#include "engine/platform/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureCache.h"
#include "framework/bridge/KivUtils.h"
#include "framework/nodes/KivButton.h"
#include "framework/bridge/TovToolbar.h"
#include "host/GameEntry.h"
#include "tests/app/AppTestSupport.h"
#include "toolkit/HuxUtils.h"
#include "widgets/NpcTalking.h"

namespace scenetest {

class SceneTest : public apptest::AppTest {
protected:
    static constexpr int kStoreNameCode = 78;

    void SetUp() override {
        AppTest::SetUp();
        ASSERT_NE(enginetest::headlessContext(1363, 768), nullptr);
        ASSERT_FALSE(generatedPack("assets/recipes", false).empty());
        resetGlobals();
        engine::Log::clearCaptured();
        host::setSceneNameProvider(host::gameSceneName);
        // Background loads finish on a fixed frame, as in the headless host: the loading screen's watchdog
        // never fires on a slow (sanitizer) build.
        engine::AsyncLockstep::setEnabled(true);
        _driver = std::make_unique<enginetest::SceneDriver>(&java);
        // Every sixth frame is drawn (the software rasteriser is the slow part); screenshots draw theirs.
        _driver->setDrawInterval(6);
    }

    void TearDown() override {
        _driver.reset();
        delete _app;
        _app = nullptr;
        Common::sound.clearAllExcept(std::vector<std::string>{});
        host::setSceneNameProvider(nullptr);
        engine::AsyncLockstep::setEnabled(false);
        resetGlobals();
        if (engine::Renderer* r = engine::Director::getInstance()->getRenderer()) r->clean();
        AppTest::TearDown();
        engine::TextureCache::destroyInstance();
        engine::AutoreleasePool::getInstance()->clear();
    }

    static void resetGlobals() {
        KivUtils::s_platformStoreName.clear();
        KivUtils::s_adsDisabled = false;
        KivUtils::s_deviceType.clear();
        TO_SCALE_WIDTH = 1.0f;
        TO_SCALE_HEIGHT = 1.0f;
        g_isGameInBackGround = false;
        g_is5StarsRate = false;
        g_isHomepageToMain = false;
        Loading::s_isLoading = false;
        TovToolbar::setBackKeyEnabled(true);
        TovToolbar::s_keyBackClickedTime = 0;
        HuxUtils::s_canClickTimeMap.clear();
        MainEvents::clear();
        ConfigLanguageSetting::release();
    }

    enginetest::SceneDriver& driver() { return *_driver; }

    // Launches the game; with `giftGiven` the daily gift counts as taken today,
    // so the wheel does not cover the map.
    void launch(bool giftGiven = true) {
        if (giftGiven) DataManager::setCurrentGiftDate();
        java.setAnswer(kStoreNameCode, "GOOGLE_PLAY");
        _app = new GameApp();
        ASSERT_TRUE(_app->applicationDidFinishLaunching());
    }

    // Launch, splash, welcome scene, play, intro skipped, main map with its arrival over.
    bool reachMainMap(bool giftGiven = true) {
        launch(giftGiven);
        if (!driver().waitScene("P013Welcome", 8)) return false;
        driver().step(3.5f);
        if (!driver().tap("play")) return false;
        driver().step(3.5f);
        if (!driver().tap("skip")) return false;
        if (!driver().waitScene("P014", 10)) return false;
        driver().step(3.0f);
        return true;
    }

    // From the main map, once its arrival sequence is over: taps the room's node ("p%03d")
    // near its lower right corner (the top row lies under the map's buttons, the characters
    // stand in the middle) and waits until the room runs.
    bool enterRoom(GameNumber room, float limitSeconds = 20.0f) {
        if (!driver().stepUntil(
                [this] {
                    auto* map = running<P014>();
                    return map && map->entryDone;
                },
                "the main map to take taps", 15.0f))
            return false;
        char name[16];
        std::snprintf(name, sizeof name, "p%03d", static_cast<int>(room));
        engine::Node* node = driver().find(name);
        if (!node) return false;
        const engine::Size size = node->getContentSize();
        driver().tapAt(node->convertToWorldSpace(engine::Vec2(size.width * 0.92f, size.height * 0.1f)));
        return driver().waitScene(Common::getGameName(room), limitSeconds);
    }

    // The scene base running now (the welcome scene's embedded main map once it shows), or null.
    PBase* runningScene() const {
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        if (!running) return nullptr;
        for (engine::Node* child : running->getChildren()) {
            if (auto* scene = dynamic_cast<PBase*>(child)) {
                for (engine::Node* inner : scene->getChildren()) {
                    auto* embedded = dynamic_cast<PBase*>(inner);
                    if (embedded && embedded->isVisible() && embedded->getGameNumber() == GAME_P014) return embedded;
                }
                return scene;
            }
        }
        return nullptr;
    }
    template <class T>
    T* running() const {
        return dynamic_cast<T*>(runningScene());
    }

    // The pre-game dialogue in the running scene, or null.
    NpcTalking* dialogue() const {
        PBase* scene = runningScene();
        return scene ? findBelow<NpcTalking>(scene, 3) : nullptr;
    }

    // Waits for the pre-game dialogue and taps its skip button once it takes touches;
    // then waits until the dialogue is gone.
    bool skipDialogue(float limitSeconds = 10.0f) {
        if (!driver().stepUntil(
                [this] {
                    NpcTalking* talk = dialogue();
                    return talk && talk->skipButton && talk->skipButton->isEnabled() &&
                           talk->skipButton->getOpacity() >= 250;
                },
                "the pre-game dialogue's skip button", limitSeconds))
            return false;
        NpcTalking* talk = dialogue();
        const engine::Vec2 centre = talk->skipButton->convertToWorldSpace(
            engine::Vec2(talk->skipButton->getContentSize().width / 2, talk->skipButton->getContentSize().height / 2));
        driver().tapAt(centre);
        return driver().stepUntil([this] { return dialogue() == nullptr; }, "the pre-game dialogue to end",
                                  limitSeconds);
    }

    // Waits until the star dialog has recorded the finish (the award for the main map).
    bool waitStarDialog(float limitSeconds = 15.0f) {
        return driver().stepUntil([] { return MainEvents::getStarEvent().stars > 0; }, "the star dialog",
                                  limitSeconds);
    }

    // After the star dialog: back on the main map, its arrival sequence over.
    bool backOnMap(float limitSeconds = 25.0f) {
        if (!driver().waitScene("P014", limitSeconds)) return false;
        driver().step(4.0f);
        return true;
    }

    // Draws the next frame into BUILD's writable folder "shots/NAME.png" and checks
    // that it is not one flat colour and differs from the previous screenshot.
    void screenshot(const std::string& name) {
        engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
        ASSERT_NE(renderer, nullptr);
        std::string digest;
        std::set<uint32_t> colours;
        bool captured = false;
        renderer->requestFrameCapture([&](engine::Image* image) {
            if (!image) return;
            captured = true;
            const unsigned char* p = image->getData();
            const size_t n = static_cast<size_t>(image->getWidth()) * image->getHeight();
            uint64_t hash = 1469598103934665603ULL;
            for (size_t i = 0; i < n; ++i) {
                uint32_t c;
                std::memcpy(&c, p + i * 4, 4);
                if (colours.size() < 8) colours.insert(c);
                hash = (hash ^ c) * 1099511628211ULL;
            }
            digest = std::to_string(hash);
            engine::FileUtils::getInstance()->createDirectory(writablePath() + "shots");
            image->saveToFile(writablePath() + "shots/" + name + ".png", true);
        });
        driver().stepFrames(1);
        ASSERT_TRUE(captured) << "no frame was drawn for " << name;
        EXPECT_GT(colours.size(), 1u) << name << " is one flat colour";
        EXPECT_NE(digest, _lastShot) << name << " shows the same frame as the screenshot before";
        _lastShot = digest;
    }

    // Error lines of the log (a missing node, picture, animation or file is one);
    // lines containing any of `allowed` are left out.
    static std::vector<std::string> errorLines(const std::vector<std::string>& allowed = {}) {
        std::vector<std::string> lines;
        for (const std::string& line : engine::Log::captured()) {
            if (line.compare(0, 2, "E/") != 0 && line.compare(0, 2, "F/") != 0) continue;
            bool skip = false;
            for (const std::string& a : allowed) skip = skip || line.find(a) != std::string::npos;
            if (!skip) lines.push_back(line);
        }
        return lines;
    }

    template <class T>
    static T* findBelow(engine::Node* node, int depth) {
        if (!node || depth < 0) return nullptr;
        for (engine::Node* child : node->getChildren()) {
            if (auto* t = dynamic_cast<T*>(child)) return t;
            if (T* t = findBelow<T>(child, depth - 1)) return t;
        }
        return nullptr;
    }

    GameApp* _app = nullptr;

private:
    std::unique_ptr<enginetest::SceneDriver> _driver;
    std::string _lastShot;
};

}  // namespace scenetest
