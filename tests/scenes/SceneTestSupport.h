#pragma once
// The whole game for a room's playthrough: the generated pack, the game launched
// as on a device (splash, welcome scene, intro skipped, main map), rooms entered by
// their map node, the pre-game dialogue skipped, the star dialog waited for, and
// screenshots of the drawn frame. Header only: each scene test folder is a binary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ErrorLines.h"
#include "GLTest.h"
#include "Interference.h"
#include "SceneDriver.h"
#include "activities/CommonEat.h"
#include "app/Common.h"
#include "app/DataManager.h"
#include "app/GameApp.h"
#include "app/GameNumber.h"
#include "app/Loading.h"
#include "app/MainEvents.h"
#include "app/P014.h"
#include "app/PBase.h"
#include "config/ConfigLanguageSetting.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "engine/base/AsyncLockstep.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLContext.h"
#include "engine/platform/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureCache.h"
#include "framework/bridge/KivUtils.h"
#include "framework/nodes/KivButton.h"
#include "framework/bridge/TovModalDialog.h"
#include "framework/bridge/TovSnapshotLayer.h"
#include "framework/bridge/TovToolbar.h"
#include "framework/nodes/KivLayerJson.h"
#include "host/GameEntry.h"
#include "engine/core/Touch.h"
#include "host/NodeFinder.h"
#include "widgets/ScrollBaseLayer.h"
#include "widgets/VScrollLayer.h"
#include "tests/app/AppTestSupport.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/StarBar.h"
#include "widgets/Model.h"
#include "widgets/NpcTalking.h"

namespace scenetest {

// The seeds of the interference playthroughs: PEMBERLO_INTERFERENCE_SEEDS ("1-50",
// "3,7,9" or one number) when set, else three (one under the sanitizers, which are
// several times slower).
inline std::vector<unsigned> interferenceSeeds() {
    std::vector<unsigned> seeds;
    if (const char* text = std::getenv("PEMBERLO_INTERFERENCE_SEEDS")) {
        std::string list(text);
        size_t at = 0;
        while (at < list.size()) {
            size_t end = list.find(',', at);
            if (end == std::string::npos) end = list.size();
            const std::string item = list.substr(at, end - at);
            const size_t dash = item.find('-');
            const unsigned from = static_cast<unsigned>(std::strtoul(item.c_str(), nullptr, 10));
            const unsigned to =
                dash == std::string::npos ? from : static_cast<unsigned>(std::strtoul(item.c_str() + dash + 1, nullptr, 10));
            for (unsigned s = from; s <= to && s - from < 100000; ++s) seeds.push_back(s);
            at = end + 1;
        }
        if (!seeds.empty()) return seeds;
    }
#if defined(__SANITIZE_ADDRESS__)
    return {1};
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return {1};
#endif
#endif
    return {1, 2, 3};
}

// Test names of the seeds: "seed_7".
inline std::string seedName(const ::testing::TestParamInfo<unsigned>& info) {
    return "seed_" + std::to_string(info.param);
}

// One room's interference playthrough: the map room it starts from, the scenes of its
// run (a chain's steps and its meal), and its goal-directed step. `advance` is called
// while one of the run's scenes plays, with no pre-game dialogue or photo overlay over
// it; it looks at the room's state and does one thing that is still missing (an item
// already placed is not placed again), returning what it did ("" when it only
// waited). It must not fail the test itself: the driver is quiet meanwhile, and the
// run fails when the award is not stored within `limitSeconds` of game time.
struct RoomGoal {
    GameNumber room = GAME_NONE;
    // The award's game number (0: the room's own).
    int starGame = 0;
    // Names of the run's scenes as Common::getGameName gives them; empty: the room alone.
    std::vector<std::string> scenes;
    std::function<std::string()> advance;
    float limitSeconds = 900.0f;
    // Error lines of the log that the run may leave, by a part of their text.
    std::vector<std::string> allowedErrors;
};

class SceneTest : public apptest::AppTest {
protected:
    static constexpr int kStoreNameCode = 78;
    static constexpr int kAlbumFolderCode = 5;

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
        engine::Random::releaseSeed();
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
        // A device has a photo album: the photo overlay's album button saves into it.
        const std::string album = writablePath() + "album";
        engine::FileUtils::getInstance()->createDirectory(album);
        java.setAnswer(kAlbumFolderCode, album);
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

    // Error lines of the log (a missing node, picture, animation, sound or file is one);
    // lines containing any of `allowed` are left out.
    static bool isErrorLine(const std::string& line) { return enginetest::isErrorLine(line); }
    static std::vector<std::string> errorLines(const std::vector<std::string>& allowed = {}) {
        return enginetest::errorLines(allowed);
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

    // The room played from the main map to its star dialog under the seed's
    // interference; whenever it leaves the room (the back key, a home button) the
    // room is entered again from the map and finished. Then the award must be in the
    // store and on the map's counter. A locked run fails naming the seed, the
    // interference played and the step that could not proceed.
    void playWithInterference(const RoomGoal& goal, unsigned seed) {
        // The game's own random draws follow the seed too, so a seed replays alone as it ran in a range.
        engine::Random::fixSeed(seed);
        ASSERT_TRUE(reachMainMap()) << driver().lastError();
        const int starGame = goal.starGame != 0 ? goal.starGame : static_cast<int>(goal.room);
        std::vector<std::string> scenes = goal.scenes;
        if (scenes.empty()) scenes.push_back(Common::getGameName(goal.room));
        const auto inRun = [&scenes](const std::string& name) {
            return std::find(scenes.begin(), scenes.end(), name) != scenes.end();
        };

        enginetest::Interference::Options options;
        options.seed = seed;
        options.backKeys = 1 + static_cast<int>(seed % 2);
        options.leaves = [](engine::Node* node) {
            for (engine::Node* n = node ? node->getParent() : nullptr; n; n = n->getParent()) {
                if (auto* scene = dynamic_cast<PBase*>(n)) return node == scene->homeButton || node == scene->backButton;
            }
            return false;
        };
        enginetest::Interference interference(driver(), options);

        // The total before the award, sampled before every frame until the award shows.
        int award = 0;
        int totalBefore = DataManager::getTotalStars();
        int expectedTotal = -1;
        driver().setBeforeFrame([&] {
            // Only over the room itself: not on the loading screen or the map it may have led to.
            if (interference.active() && inRun(driver().sceneName())) interference.frame();
            if (award > 0) return;
            const EventAddStar event = MainEvents::getStarEvent();
            if (event.stars > 0 && event.game == starGame) {
                award = event.stars;
                expectedTotal = totalBefore + award;
                interference.setActive(false);
            } else {
                totalBefore = DataManager::getTotalStars();
            }
        });
        driver().setQuiet(true);

        std::deque<std::string> steps;
        std::string step = "the room's first step";
        int stepSince = driver().framesStepped();
        const int start = driver().framesStepped();
        const int limit = static_cast<int>(goal.limitSeconds * 60.0f);
        int entries = 0;
        std::string locked;
        while (award == 0) {
            if (driver().framesStepped() - start > limit) {
                locked = "no award after " + std::to_string(static_cast<int>(goal.limitSeconds)) + " s of play";
                break;
            }
            const std::string scene = driver().sceneName();
            if (scene == "loading" || scene.empty()) {
                interference.setActive(false);
                driver().stepFrames(5);
                continue;
            }
            if (scene == "P014") {
                interference.setActive(false);
                ++entries;
                if (!enterRoom(goal.room, 30.0f)) driver().stepFrames(30);
                continue;
            }
            if (scene == "P013Welcome") {
                interference.setActive(false);
                driver().step(3.5f);
                if (driver().tap("play")) driver().step(3.5f);
                if (driver().tap("skip")) driver().waitScene("P014", 10);
                driver().step(3.0f);
                continue;
            }
            if (!inRun(scene)) {
                // Some other scene took over: back to the map, and the room again from there.
                interference.setActive(false);
                driver().back();
                driver().step(1.0f);
                continue;
            }
            if (dialogue()) {
                interference.setActive(false);
                skipDialogue(15.0f);
                continue;
            }
            if (closeShellOverlays()) continue;

            interference.setActive(true);
            interference.between(step);
            if (award > 0) break;
            const std::string did = goal.advance ? goal.advance() : std::string();
            if (did.empty()) {
                driver().stepFrames(10);
                continue;
            }
            if (did != step) {
                step = did;
                stepSince = driver().framesStepped();
                steps.push_back(did + " (frame " + std::to_string(stepSince) + ")");
                if (steps.size() > 12) steps.pop_front();
            }
        }
        interference.setActive(false);

        if (!locked.empty()) {
            std::string trail;
            for (const std::string& s : steps) trail += "\n  " + s;
            driver().setBeforeFrame(nullptr);
            driver().setQuiet(false);
            FAIL() << "room " << static_cast<int>(goal.room) << " locked with seed " << seed << ": " << locked
                   << "; the step that could not proceed: '" << step << "' since frame " << stepSince << " (now "
                   << driver().framesStepped() << ", in '" << driver().sceneName() << "', " << entries
                   << " entries from the map); the last steps:" << trail << "\n" << interference.record();
        }

        // Sometimes the back key while the star dialog waits or plays: the award stays.
        std::mt19937 rng(seed * 2654435761u + 17u);
        if (std::uniform_int_distribution<int>(0, 2)(rng) == 0) {
            driver().stepFrames(std::uniform_int_distribution<int>(1, 180)(rng));
            // Only while the room is still there: a child's own back key may already have left it,
            // and a back key on the map goes on to the welcome scene.
            if (inRun(driver().sceneName())) driver().back();
        }
        driver().setBeforeFrame(nullptr);
        driver().setQuiet(false);
        const std::string record = interference.record();
        std::printf("interference: room %d, seed %u: %d events, %d entries from the map, award %d stars\n",
                    static_cast<int>(goal.room), seed, interference.eventsPlayed(), entries, award);
        if (std::getenv("PEMBERLO_INTERFERENCE_VERBOSE")) std::printf("%s\n", record.c_str());
        ASSERT_TRUE(driver().waitScene("P014", 40.0f)) << record;
        ASSERT_TRUE(driver().stepUntil(
            [this] {
                auto* map = running<P014>();
                return map && map->entryDone;
            },
            "the map's arrival to end", 20.0f))
            << record;
        driver().step(1.0f);
        EXPECT_EQ(DataManager::getTotalStars(), expectedTotal) << "the award of " << award << " stars\n" << record;
        EXPECT_EQ(starCounterText(), std::to_string(DataManager::getTotalStars())) << record;
        EXPECT_EQ(errorLines(goal.allowedErrors), std::vector<std::string>{}) << record;
    }

    // The meal scene's goal-directed step, for the chains that end in it: the heroine's
    // plate carried to her mouth, then the next button once it shows ("" while waiting).
    std::string advanceMeal() {
        CommonEat* meal = running<CommonEat>();
        if (!meal) return "";
        if (meal->nextButton && host::NodeFinder::stateOf(meal->nextButton).visible && meal->nextButton->isEnabled()) {
            driver().tapAt(host::NodeFinder::stateOf(meal->nextButton).centre);
            return "tap the meal's next button";
        }
        Model* heroine = meal->guestOn(CommonEat::HEROINE_SEAT);
        if (!heroine || meal->dishes.size() < static_cast<size_t>(CommonEat::HEROINE_SEAT)) return "";
        KivSprite* food = meal->dishes[CommonEat::HEROINE_SEAT - 1];
        if (!food || !host::NodeFinder::stateOf(food).visible) return "";
        // The finger rests until the plate has come to it, then carries it to the mouth.
        const engine::Vec2 start = food->getParent()->convertToWorldSpace(food->getPosition());
        const engine::Vec2 mouth = meal->mouthOf(heroine) + engine::Vec2(30.0f, -30.0f);
        touchBegin(0, start);
        driver().step(0.3f);
        for (int i = 1; i <= 12; ++i) {
            driver().stepFrames(1);
            touchMove(0, start.lerp(mouth, static_cast<float>(i) / 12.0f));
        }
        driver().stepFrames(1);
        touchEnd(0, mouth);
        driver().step(1.0f);
        return "feed the heroine";
    }

    // The text of the main map's star counter ("" without one).
    std::string starCounterText() {
        auto* map = running<P014>();
        if (!map || !map->starBar) return "";
        for (engine::Node* n : host::NodeFinder::findAll(map->starBar, StarBar::LABEL_NAME))
            if (auto* label = dynamic_cast<engine::Label*>(n)) return label->getString();
        return "";
    }

    // Whether `node` is the front-most node taking touches at `at` (a common button
    // may cover the end of a bar).
    static bool frontAt(engine::Node* node, const engine::Vec2& at) {
        engine::Node* front = nullptr;
        for (engine::Node* n : enginetest::Interference::touchableNodes())
            if (host::NodeFinder::stateOf(n).box.containsPoint(at)) front = n;
        return front == node;
    }
    // Whether a tap at `at` reaches a bar's items: inside the list's touch area, not
    // only inside its box.
    static bool inTouchArea(ScrollBaseLayer* bar, const engine::Vec2& at) {
        engine::Touch probe;
        probe.setTouchInfo(9, at, at);
        return bar->itemsView->containsTouchLocation(&probe);
    }

    // Closes what the scene base opens over a room when a stray tap asks for it: the
    // photo overlay and the star-price, contest, information and crowd dialogs, as a
    // child closes them. True when it closed or waited for one.
    bool closeShellOverlays() {
        PBase* scene = runningScene();
        if (!scene) return false;
        static const char* const shellLayouts[] = {PBase::NO_STAR_LAYOUT, PBase::USE_STAR_LAYOUT,
                                                   PBase::CONTEST_TIP_LAYOUT, PBase::INFO_DIALOG_LAYOUT,
                                                   PBase::CROWD_DIALOG_LAYOUT};
        engine::Node* root = engine::Director::getInstance()->getRunningScene();
        std::vector<TovModalDialog*> dialogs;
        findAllBelow<TovModalDialog>(root, dialogs);
        for (TovModalDialog* dialog : dialogs) {
            auto* layout = dynamic_cast<KivLayerJson*>(dialog->getContent());
            if (!layout || !dialog->isShowing()) continue;
            const std::string file = layout->getJsonFileName();
            bool shell = false;
            for (const char* f : shellLayouts) shell = shell || file.find(f) != std::string::npos;
            if (!shell) continue;
            if (dialog->isShown()) dialog->invokeOrClose();
            driver().stepFrames(10);
            return true;
        }
        // The overlay last: the contest tip opens from it and lies above it.
        if (TovSnapshotLayer* overlay = scene->snapshotLayer; overlay && overlay->isVisible()) {
            KivButton* close = overlay->getCloseButton();
            if (close && close->isVisible() && close->isEnabled() &&
                host::NodeFinder::stateOf(close).visible) {
                driver().tapAt(host::NodeFinder::stateOf(close).centre);
            } else {
                driver().stepFrames(10);
            }
            return true;
        }
        return false;
    }

    template <class T>
    static void findAllBelow(engine::Node* node, std::vector<T*>& out) {
        if (!node) return;
        for (engine::Node* child : node->getChildren()) {
            if (auto* t = dynamic_cast<T*>(child)) out.push_back(t);
            findAllBelow<T>(child, out);
        }
    }

    GameApp* _app = nullptr;

private:
    std::unique_ptr<enginetest::SceneDriver> _driver;
    std::string _lastShot;
};

}  // namespace scenetest
