// Every room and chain step of the scene registry entered from the main map with its
// own layout damaged: the loading screen takes the player back to the map, the log
// says which file, and the map goes on working.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/PLoader.h"
#include "tests/scenes/SceneTestSupport.h"

namespace {

struct Damage {
    const char* what;
    // The damaged content made from the file's own.
    std::string (*made)(const std::string& whole);
};

const Damage kDamages[] = {
    {"cut short", [](const std::string& whole) { return whole.substr(0, whole.size() / 2); }},
    {"zero bytes", [](const std::string&) { return std::string(); }},
    {"not JSON", [](const std::string&) { return std::string("\x89PNG\r\n\x1a\n not a layout"); }},
};

// A registered room or step and the layout its play is built from.
struct Target {
    GameNumber number;
    std::string layout;
};

class DamagedLayoutTest : public scenetest::SceneTest {
protected:
    // Every registered scene but the welcome scene and the map, with the layout file its
    // scene base reads (made once through the registry, as the loading screen makes it).
    static std::vector<Target> targets() {
        std::vector<Target> found;
        for (const auto& entry : *PLoader::s_loaderMap) {
            const auto number = static_cast<GameNumber>(entry.first);
            if (number == GAME_P013 || number == GAME_P014) continue;
            engine::Node* node = entry.second->getCreateSceneSelector()(nullptr);
            auto* scene = dynamic_cast<PBase*>(node);
            EXPECT_TRUE(scene && scene->sceneJson) << "game " << entry.first << " made no scene with a layout";
            if (scene && scene->sceneJson) found.push_back({number, scene->sceneJson->getJsonFileName()});
            engine::AutoreleasePool::getInstance()->clear();
        }
        return found;
    }

    void overlay(const std::string& file, const std::string& content) {
        writeFile(file, content);
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }
    void restore(const std::string& file) {
        engine::FileUtils::getInstance()->removeFile(writablePath() + file);
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }

    bool mapTakesTaps() {
        return driver().stepUntil(
            [this] {
                auto* map = running<P014>();
                return map && map->entryDone && !Loading::s_isLoading;
            },
            "the main map to take taps", 20.0f);
    }
};

TEST_F(DamagedLayoutTest, ARoomOrStepWhoseLayoutCannotBeReadGoesBackToTheMap) {
    const std::vector<Target> rows = targets();
    ASSERT_GE(rows.size(), 24u) << "rooms 1 to 12 and the chain steps 15 to 26";
    ASSERT_TRUE(reachMainMap()) << driver().lastError();

    for (size_t i = 0; i < rows.size(); ++i) {
        const Target& row = rows[i];
        const Damage& damage = kDamages[i % (sizeof kDamages / sizeof kDamages[0])];
        SCOPED_TRACE("game " + std::to_string(static_cast<int>(row.number)) + ", " + row.layout + " " + damage.what);
        ASSERT_TRUE(mapTakesTaps()) << driver().lastError();

        const std::string whole = engine::FileUtils::getInstance()->getStringFromFile(row.layout);
        ASSERT_FALSE(whole.empty());
        overlay(row.layout, damage.made(whole));
        engine::Log::clearCaptured();
        ASSERT_NE(Loading::gotoScene(row.number, nullptr), nullptr);
        const bool back = mapTakesTaps();
        EXPECT_TRUE(back) << "not back on the map: in " << driver().sceneName();
        EXPECT_FALSE(engine::Director::getInstance()->hasEnded());

        // Every error line is about the unread layout: the file itself, or a refusal of the scene (its own
        // creation's, the loading screen's naming the game); none from a scene set up without it.
        const std::string refused =
            "no scene made for game " + std::to_string(static_cast<int>(row.number)) + ", back to the main map";
        bool named = false;
        for (const std::string& line : errorLines({refused, "::createSceneNode: scene set-up"})) {
            const bool names = line.find(row.layout) != std::string::npos;
            named = named || names;
            EXPECT_TRUE(names) << line;
        }
        EXPECT_TRUE(named) << "no error line names " << row.layout;
        EXPECT_TRUE(engine::Log::capturedContains(refused));
        restore(row.layout);
        if (!back) {
            // The rows after it start from the map all the same.
            ASSERT_NE(Loading::gotoScene(GAME_P014, nullptr), nullptr);
            continue;
        }

        // The next room tapped opens.
        const auto next = static_cast<GameNumber>(GAME_P001 + static_cast<int>(i % 12));
        ASSERT_TRUE(enterRoom(next)) << driver().lastError();
        ASSERT_NE(Loading::gotoScene(GAME_P014, nullptr), nullptr);
        ASSERT_TRUE(driver().waitScene("P014", 10.0f)) << driver().lastError();
    }
}

}  // namespace
