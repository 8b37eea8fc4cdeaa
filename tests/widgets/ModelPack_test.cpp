/*
 * Loads the characters of the generated asset pack and checks that the config tables and the
 * skeleton data agree: animations, touch box, bubble, dress slots and atlas pages. SetUp narrows
 * the file search to the pack and then empties the captured log, so that what complaints() returns
 * at the end of a test comes from that test's own characters. The first two tests walk the config
 * tables, so a new row is checked without a new line here, apart from the fixed character count
 * and the list of dress groups.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "config/AnimeTemplate.h"
#include "config/DressConfig.h"
#include "config/ScrollCategoryConfig.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"
#include "framework/bridge/KivUtils.h"

namespace {

// The characters' part of the generated pack, searched alone.
class ModelPackTest : public modeltest::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        _pack = generatedPack();
        ASSERT_FALSE(_pack.empty()) << "no asset pack";
        // The pack only: the fixture skeletons of the writable folder stay out of the way.
        engine::FileUtils::getInstance()->setSearchPaths({_pack});
        // Paths found under the old search paths may still be remembered, so they are dropped
        // after the change.
        engine::FileUtils::getInstance()->purgeCachedEntries();
        // Comes last, so that lines logged while setting up do not count as complaints.
        engine::Log::clearCaptured();
    }

    // Captured lines of the character's own warnings and errors.
    static std::vector<std::string> complaints() {
        std::vector<std::string> lines;
        // rfind with position 0 can match at the start of the line alone, so this is a "starts
        // with" test; a longer tag such as "W/ModelX" passes too.
        for (const std::string& line : engine::Log::captured())
            if (line.rfind("W/Model", 0) == 0 || line.rfind("E/Model", 0) == 0) lines.push_back(line);
        return lines;
    }
    static std::vector<std::string> split(const std::string& text) { return HuxUtils::split(text, "#"); }

    std::string _pack;
};

TEST_F(ModelPackTest, EveryCharacterOfTheTableLoadsWithItsAnimationsAndTouchBox) {
    ModelConfig::InitData();
    AnimeTemplate::InitData();
    // The animations the dialogues play on each speaker.
    std::map<std::string, std::set<std::string>> spoken;
    // The sets merge repeats: an animation that a speaker plays in several dialogues is checked
    // once.
    for (const auto& [key, row] : ConfigDataTemplate<AnimeTemplate>::mapdata) {
        spoken[row->Model1].insert(row->Anime1);
        spoken[row->Model2].insert(row->Anime2);
    }
    int characters = 0;
    for (const auto& [key, row] : ConfigDataTemplate<ModelConfig>::mapdata) {
        SCOPED_TRACE(key);
        ++characters;
        Model* model = Model::create(nullptr, key, false, false);
        ASSERT_NE(model, nullptr);
        scene()->addChild(model);
        std::vector<std::string> names = split(row->AutoAnimes);
        for (const std::string& n : split(row->ClickAnimes)) names.push_back(n);
        // A character without a dialogue gets an empty set here and adds no names.
        for (const std::string& n : spoken[key]) names.push_back(n);
        names.push_back(row->IdleAnime);
        names.push_back(row->DefaultAnime);
        if (!row->IsAnimal) {
            names.push_back("aniTalk");
            // Gives "aniFunnyface001" to "aniFunnyface005".
            for (int i = 1; i <= 5; ++i) names.push_back("aniFunnyface00" + std::to_string(i));
            EXPECT_NE(model->skeleton->findBone("zui"), nullptr);
        } else {
            for (const char* n : {"aniClick", "aniHappy", "aniHungry", "aniWalk"}) names.push_back(n);
        }
        for (const std::string& n : names) EXPECT_NE(model->skeleton->getAnimation(n.c_str()), nullptr) << n;
        if (key == "pig") {
            EXPECT_NE(model->skeleton->getAnimation("aniPopidle"), nullptr);
        }

        // The touch box covers what the skeleton draws at rest, give or take a little.
        const engine::Rect drawn = model->skeleton->getSpContentRectInNode();
        const engine::Size box = model->getContentSize();
        // For a box of 200 x 700 the drawn width must be at least 100 and the drawn height between
        // 490 and 770; the width has no upper limit.
        EXPECT_GE(drawn.size.width, 0.5f * box.width);
        EXPECT_LE(drawn.size.height, 1.1f * box.height);
        EXPECT_GE(drawn.size.height, 0.7f * box.height);

        KivSkeletonAnimation* bubble = model->getIdealBubble();
        ASSERT_NE(bubble, nullptr);
        for (const char* n : {"aniStart", "aniIdle", "aniEnd"}) EXPECT_NE(bubble->getAnimation(n), nullptr) << n;
        model->removeFromParent();
    }
    // Guards the loop itself: with an empty table it would check nothing and still pass.
    EXPECT_EQ(characters, 32);
    EXPECT_EQ(complaints(), std::vector<std::string>{});
}

TEST_F(ModelPackTest, EveryItemOfEveryDressCategoryReachesTheSkeleton) {
    struct Group {
        const char* model;
        const char* prefix;
        int highestDefault;  // the default outfits go beyond the bars' items
    };
    // Three of the models share the prefix "fguest_", so the same categories are tried on three
    // skeletons, each with its own highest default.
    const Group groups[] = {{"quenna", "quenna_", 1}, {"torvi", "fguest_", 20}, {"fguest_c", "fguest_", 9},
                            {"ombri", "fguest_", 8}, {"mguest_b", "mguest_", 2}};
    DressConfig::InitData();
    for (const Group& g : groups) {
        SCOPED_TRACE(g.model);
        Model* model = Model::create(nullptr, g.model, false, false);
        ASSERT_NE(model, nullptr);
        for (const auto& [category, row] : ConfigDataTemplate<DressConfig>::mapdata) {
            if (!KivUtils::startWith(category, g.prefix)) continue;
            SCOPED_TRACE(category);
            const std::vector<std::string> slots = HuxUtils::split(row->Slots, "#");
            for (const std::string& slot : slots) {
                const std::string attachment = model->getSlotAttchmentName(category, slot, slots.size() > 1);
                EXPECT_NE(model->skeleton->getSkeleton()->getAttachment(slot, attachment), nullptr) << slot;
            }
            // The larger number wins: a highest default of 20 and a Count of "12" try the items up
            // to 20. A Count that is not a number reads as 0 and leaves the highest default.
            const int items = std::max(g.highestDefault, std::atoi(ConfigDataTemplate<ScrollCategoryConfig>::copyOf(category).Count.c_str()));
            // Index 0 clears a category; a dress and a skin have none.
            const bool clears = !KivUtils::endWith(category, "dress") && row->SkinPrefix.size() <= 2;
            for (int index = clears ? 0 : 1; index <= items; ++index) {
                model->changeDressUp(category, index, false);
                for (const std::string& slot : slots) {
                    // Holds for index 0 as well: clearing a category must not leave the slot on
                    // NONE_PICTURE.
                    EXPECT_NE(model->slotFiles[slot], Model::NONE_PICTURE) << slot << " " << index;
                }
            }
            // A category with a longer skin prefix works through skins, so after its items a skin
            // must be set on the skeleton.
            if (row->SkinPrefix.size() > 2) {
                EXPECT_NE(model->skeleton->getSkeleton()->getSkin(), nullptr);
            }
        }
    }
    EXPECT_EQ(complaints(), std::vector<std::string>{});
}

TEST_F(ModelPackTest, GuestsKeepOneAtlasPageSoThatAFreshGuestGetsItsOwn) {
    // Creation drops these pages from the texture cache; a page of another name would stay shared.
    for (const char* page : {"game/skeleton/p002/fguest/fguest_2.png", "game/skeleton/p002/mguest/mguest_2.png"}) {
        // The names are joined without a separator, so _pack has to end in a slash.
        EXPECT_FALSE(std::filesystem::exists(_pack + page)) << page;
    }
    EXPECT_TRUE(std::filesystem::exists(_pack + "game/skeleton/p002/fguest/fguest.png"));
    EXPECT_TRUE(std::filesystem::exists(_pack + "game/skeleton/p002/mguest/mguest.png"));
}

}  // namespace
