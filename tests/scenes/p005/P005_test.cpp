// The photo room's rules: the scene text, furnishing and its stars, characters'
// places and bounds, frames and stickers with their stars, the photo file, and
// the background photo, on the generated asset pack.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/Common.h"
#include "app/DataManager.h"
#include "app/Loading.h"
#include "app/MainEvents.h"
#include "engine/2d/Node.h"
#include "engine/2d/RenderTexture.h"
#include "engine/2d/Scene.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/platform/UserDefault.h"
#include "engine/renderer/Texture2D.h"
#include "framework/bridge/KivUtils.h"
#include "framework/bridge/TovModalDialog.h"
#include "framework/graphics/KivPictureCache.h"
#include "framework/nodes/KivButton.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivScrollItem.h"
#include "framework/nodes/KivSprite.h"
#include "GLTest.h"
#include "scenes/P005.h"
#include "scenes/YorTipHelper.h"
#include "tests/app/AppTestSupport.h"
#include "toolkit/DecorationLayer.h"
#include "toolkit/HuxTipHelper.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/StarBar.h"
#include "toolkit/StarProgressBar.h"
#include "widgets/Model.h"
#include "widgets/NpcTalking.h"
#include "widgets/ScrollDoubleLayer.h"

using engine::Director;
using engine::Node;
using engine::Rect;
using engine::Vec2;

namespace {

// Stickers without a star price.
const int kFreeStickers[] = {1, 2, 4, 5, 7, 8, 9, 11, 12, 14, 15, 16, 18, 19, 21, 22};

// Test fixture that holds one photo room at a time. A test calls enter() to stop at the dialogue
// or place() to go past it, then works the room through click() and takePhoto(), which call the
// scene's own handlers without touch events. State is then read straight from the scene's fields,
// so renaming such a field breaks these tests at compile time.
class P005Test : public apptest::AppTest {
protected:
    // A failed ASSERT here makes GoogleTest skip the test body but still run TearDown, which copes
    // because _scene is null until enter() has run.
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_NE(enginetest::headlessContext(1363, 768), nullptr) << "no headless GL context";
        ASSERT_FALSE(generatedPack("assets/recipes", false).empty()) << "no asset pack";
        MainEvents::setStarEvent(EventAddStar{});
        Loading::s_isLoading = false;
        // The map is static and outlives a test, so a click remembered from the previous test
        // could make the first click of this one count as a repeat.
        HuxUtils::s_canClickTimeMap.clear();
        _temp = writablePath() + "tmp/";
        engine::FileUtils::getInstance()->createDirectory(_temp);
        // The answer to request 40 is the folder the photo file goes into. The tests join it
        // directly with "temp_photo.png", so it must end in a slash.
        java.setAnswer(40, _temp);
        engine::Log::clearCaptured();
    }
    void TearDown() override {
        // Null when the test made no room or has already dropped its own, as the table tests do
        // after each case. The reference taken in enter() keeps the object alive through
        // removeFromParent(), so release() has to come second.
        if (_scene) {
            _scene->removeFromParent();
            _scene->release();
            _scene = nullptr;
        }
        stepFor(0.2f);
        Loading::s_isLoading = false;
        Common::sound.clearAllExcept(std::vector<std::string>{});
        AppTest::TearDown();
    }

    // The scene in the running scene, its dialogue skipped and the start step run.
    P005* place() {
        // enter() gives null when the dialogue did not show in time. The failure is already
        // recorded by then, and the wait below still runs.
        NpcTalking* talk = enter();
        if (talk) talk->skipTalking(nullptr, nullptr);
        // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
        // Callers therefore get the scene back even when the heroine never came.
        EXPECT_TRUE(stepUntil([this] { return _scene->_heroine != nullptr; }, 5.0f));
        // The heroine appears before the start step has run its course, so these seconds let the
        // room come to rest before a test touches it.
        stepFor(2.5f);
        return _scene;
    }
    // The scene in the running scene until its dialogue shows; the dialogue.
    NpcTalking* enter() {
        _scene = static_cast<P005*>(P005::createSceneNode(nullptr));
        // This reference belongs to the fixture and is paid back by one release(), in TearDown or
        // at the end of a table case. Without it the pointer would dangle as soon as the scene
        // left its parent.
        _scene->retain();
        Director::getInstance()->getRunningScene()->addChild(_scene);
        frame();
        NpcTalking* talk = nullptr;
        // The lambda assigns talk and tests it in one go, so the last search result is what gets
        // returned: the dialogue, or null after 3 s without one.
        EXPECT_TRUE(stepUntil([&] { return (talk = findTalk(_scene)) != nullptr; }, 3.0f));
        return talk;
    }
    // Depth-first search that tests a child before its descendants and returns the first match.
    // The node passed in is not tested itself.
    static NpcTalking* findTalk(Node* node) {
        for (Node* child : node->getChildren()) {
            if (auto* talk = dynamic_cast<NpcTalking*>(child)) return talk;
            if (NpcTalking* talk = findTalk(child)) return talk;
        }
        return nullptr;
    }

    // Looks the item up by the user tag of its frame node but returns the icon inside that frame,
    // which is what the bar's click handler takes. It may switch the bar to another category as a
    // side effect, and gives null when no frame carries the index.
    KivSprite* icon(ScrollDoubleLayer* bar, const std::string& category, int index) {
        // Loading is skipped when the category is already open, so a change to what the player
        // owns does not show here until the test reloads the category itself.
        if (bar->currentCategory != category) bar->loadItemsWithCategory(category);
        for (KivScrollItem* item : bar->items) {
            Node* frameNode = item->getContentNode();
            if (frameNode && static_cast<int>(KivBase::convertToKivBase(frameNode)->getUserTag()) == index)
                return dynamic_cast<KivSprite*>(frameNode->getChildByName(ScrollBaseLayer::ICON_NAME));
        }
        return nullptr;
    }
    // The bar's own click on an item: selection toggled, then the scene's callback.
    void click(ScrollDoubleLayer* bar, const std::string& category, int index) {
        KivSprite* sprite = icon(bar, category, index);
        // A fatal failure leaves only this helper; the calling test carries on with its next
        // statement.
        ASSERT_NE(sprite, nullptr) << category << " " << index;
        // The bar would have set this flag before reporting a click. As clickedItem() is called
        // directly, the helper has to do it.
        sprite->setIsClick(true);
        // Tests click far faster than a player could. Forgetting the earlier click times lets a
        // run such as 81 stickers through without waiting between them.
        HuxUtils::s_canClickTimeMap.clear();
        bar->clickedItem(sprite, nullptr);
        frame();
    }
    void clickRoom(const std::string& category, int index) { click(_scene->_roomBar, category, index); }
    void clickPhoto(const std::string& category, int index) { click(_scene->_photoBar, category, index); }
    std::string picture(const char* name) { return _scene->sceneJson->getSubSprite(name)->getSpriteFileName(); }
    int lit() { return _scene->_progressBar->getLitCount(); }
    void takePhoto() {
        // Enters the photo view as if the snapshot had just finished, without pressing the camera
        // button. The second that follows lets the view grow to full scale.
        _scene->snapshotDone(nullptr, nullptr);
        stepFor(1.0f);
    }
    void writePicture(const std::string& path, int w, int h) {
        engine::Image image;
        // As in click(), a failure here ends the helper and not the test, so a later check may
        // fail for want of the file.
        ASSERT_TRUE(image.initWithColor(w, h, 30, 160, 90, 255));
        ASSERT_TRUE(image.saveToFile(path, false));
    }

    // Non-null means the fixture owes a release(). A test that drops the room itself must set this
    // back to null, or TearDown would release it a second time.
    P005* _scene = nullptr;
    std::string _temp;
};

// ---------------------------------------------------------------- the scene text

// The heroine is made when the dialogue ends, in the middle of play: her outfit's pictures
// are decoded in the background while the dialogue shows, and she takes them from there.
TEST_F(P005Test, WhatTheDialoguesEndBringsInIsReadyWhileTheDialogueShows) {
    KivPictureCache* cache = KivPictureCache::getInstance();
    NpcTalking* talk = enter();
    ASSERT_NE(talk, nullptr);
    // Twice the delay leaves a margin, so the preload has surely been started before the test
    // waits for the workers to finish it.
    stepFor(2 * P005::OUTFIT_PRELOAD_DELAY);
    ASSERT_TRUE(waitForWorkers());
    frame();
    // The heroine's outfit pictures, the camera button's picture, the star counter above the screen.
    const size_t held = cache->getHeldCount();
    EXPECT_GT(held, 0u);
    // The outfit list is an upper limit and not an exact count, so the test holds as long as
    // something was preloaded and nothing beyond that list is held.
    EXPECT_LE(held, Model::outfitPictures(P005::HEROINE_KEY, true).size());
    EXPECT_EQ(_scene->_heroine, nullptr) << "not before the dialogue ends";
    EXPECT_EQ(_scene->_cameraButton, nullptr);
    ASSERT_NE(_scene->_cameraPicture, nullptr);
    // A weak pointer does not keep the texture alive, so it turns null once the last owner lets
    // go. That makes it a probe for the purge below and for the later handover to the button.
    engine::WeakPtr<engine::Texture2D> picture(_scene->_cameraPicture);
    ASSERT_NE(_scene->_starBar, nullptr);
    const float top = Director::getInstance()->getVisibleOrigin().y + Director::getInstance()->getVisibleSize().height;
    // World height of the node's lower edge. When that is at or above the top of the visible area,
    // the whole counter is out of view.
    const auto bottomOf = [](Node* node) { return node->convertToWorldSpace(engine::Vec2::ZERO).y; };
    EXPECT_GE(bottomOf(_scene->_starBar), top) << "above the screen";
    // A purge while the dialogue shows keeps the picture.
    Director::getInstance()->purgeCachedData();
    EXPECT_NE(picture.get(), nullptr);

    talk->skipTalking(nullptr, nullptr);
    ASSERT_TRUE(stepUntil([this] { return _scene->_heroine != nullptr; }, 5.0f));
    ASSERT_NE(_scene->_cameraButton, nullptr);
    EXPECT_EQ(_scene->_cameraPicture, nullptr) << "the button holds it now";
    EXPECT_NE(picture.get(), nullptr);
    stepFor(1.5f);
    EXPECT_LT(bottomOf(_scene->_starBar), top) << "the counter came down";
}

TEST_F(P005Test, TheBuiltInSceneTextFurnishesTheFreshRoom) {
    P005* scene = place();
    EXPECT_EQ(picture("bg"), "game/03_minigame/p005/bg/000.jpg");
    EXPECT_EQ(picture("floor"), "game/03_minigame/p005/floor/001.png");
    EXPECT_EQ(picture("sofa"), "game/03_minigame/p005/sofa/001.png");
    EXPECT_EQ(picture("toys"), "game/03_minigame/p005/toys/001.png");
    // Compared as a whole map, so an extra key fails as well as a missing one. The background is
    // recorded as 1 although picture 000 is shown, because its file number is one below its value.
    const std::map<std::string, int> expected{{"p005_bg", 1}, {"p005_floor", 1}, {"p005_sofa", 1}, {"p005_toys", 1}};
    EXPECT_EQ(scene->_sceneData, expected);
    for (int n = 1; n <= 4; ++n) {
        KivLayer* layer = scene->_particleLayout->getSubLayer(("particle_layer_" + std::to_string(n)).c_str());
        ASSERT_NE(layer, nullptr);
        // The user tag is the on/off state of an effect: 0 is off, and a click on the item turns
        // it to 1.
        EXPECT_FLOAT_EQ(layer->getUserTag(), 0.0f) << n;
    }
    EXPECT_EQ(scene->_models.size(), 1u) << "the heroine only";
}

TEST_F(P005Test, ASceneTextIsAppliedInKeyOrderFirstValueKept) {
    P005* scene = place();
    const struct {
        const char* name;
        const char* text;
        const char* sprite;
        const char* shows;
        const char* key;
        int recorded;
    } cases[] = {
        {"a later duplicate is ignored", "p005_sofa:2#p005_sofa:3#", "sofa", "game/03_minigame/p005/sofa/002.png",
         "p005_sofa", 2},
        {"-1 removes the piece", "p005_toys:-1#", "toys", "base/none.png", "p005_toys", -1},
        {"a background value shows value - 1 as .jpg", "p005_bg:3#", "bg", "game/03_minigame/p005/bg/002.jpg",
         "p005_bg", 3},
        {"entries without a colon are skipped", "p005_floor#p005_floor:4#", "floor",
         "game/03_minigame/p005/floor/004.png", "p005_floor", 4},
    };
    // The cases run one after another in the same room, but each looks at a different piece, so
    // none depends on the one before. In the last text the first "p005_floor" has no colon and
    // does not count as the first value, which leaves 4 to be applied.
    for (const auto& c : cases) {
        scene->resaveSceneData(c.text);
        EXPECT_EQ(picture(c.sprite), c.shows) << c.name;
        // The index operator inserts 0 for a missing key. No case expects 0, so a key that was
        // never recorded still fails.
        EXPECT_EQ(scene->_sceneData[c.key], c.recorded) << c.name;
    }
}

TEST_F(P005Test, ItemNumbersOfSceneTextKeysAreTheWholeNumberAfterTheLastUnderscore) {
    const struct {
        const char* key;
        int number;
    } cases[] = {{"p005_npc_21", 21}, {"p005_npc_1", 1}, {"p005_particle", -1}, {"p005_npc_", -1}, {"p005_x_2a", -1}};
    // -1 means that the key names no item. "p005_npc_" has nothing after its last underscore, and
    // "p005_x_2a" is refused whole, not read as 2.
    for (const auto& c : cases) EXPECT_EQ(P005::itemNumberOfKey(c.key), c.number) << c.key;
}

TEST_F(P005Test, ACharacterEntryOfTheSceneTextAddsAHiddenCharacterAtItsPlace) {
    P005* scene = place();
    // For a character the item number sits in the key and the value is its position, x before y.
    // The second entry has no number in its key and is there to show that it marks nothing.
    scene->resaveSceneData("p005_npc_21:300,200#p005_particle:1#");
    ASSERT_EQ(scene->_models.size(), 2u);
    // New characters go to the end of the list, behind the heroine, so the last one is the one
    // just added.
    Model* added = scene->_models.back();
    EXPECT_FALSE(added->isVisible());
    EXPECT_FLOAT_EQ(added->getPositionX(), 300.0f);
    EXPECT_FLOAT_EQ(added->getPositionY(), 200.0f);
    EXPECT_EQ(added->modelKey, scene->_roomBar->getItemConfig(icon(scene->_roomBar, "p005_npc", 21)).modelKey);
    // Item 21 is marked, not item 1 by the key's last digit.
    EXPECT_TRUE(icon(scene->_roomBar, "p005_npc", 21)->isSelected());
    // "p005_particle" names no item: nothing is marked and no effect starts.
    for (int n = 1; n <= 4; ++n) EXPECT_FALSE(icon(scene->_roomBar, "p005_particle", n)->isSelected()) << n;
}

TEST_F(P005Test, TheSavedSceneTextHoldsTheFiveKeys) {
    P005* scene = place();
    scene->saveSceneData();
    // The bed and the window are written although the fresh room has no record of them, while the
    // floor and the sofa are recorded but left out of the saved text.
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("p005_data"),
              "p005_bed:1#p005_bg:1#p005_window:1#p005_toys:1#p005_particle:1#");
    clickRoom("p005_toys", 0);  // removed
    clickRoom("p005_bg", 3);    // a background change is not recorded
    // Only the toys entry differs from the first save: it goes from 1 to -1, the mark of a removed
    // piece. The background stays at 1 in spite of the click on item 3.
    scene->saveSceneData();
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("p005_data"),
              "p005_bed:1#p005_bg:1#p005_window:1#p005_toys:-1#p005_particle:1#");
}

// ---------------------------------------------------------------- furnishing

TEST_F(P005Test, FurnishingItemsChangeTheRoomAndTheFirstLightsStarOne) {
    // Item 0 is the cancel item of a category. Whether it lights the star depends on the category:
    // it does for the sofa and the carpet but not for the toys or the light. A clicked background
    // shows its number minus one as .png, whereas the same value in a scene text shows a .jpg.
    const struct {
        const char* name;
        const char* category;
        int item;
        const char* sprite;
        const char* shows;
        int stars;
    } cases[] = {
        {"sofa cancel removes the sofa and lights", "p005_sofa", 0, "sofa", "base/none.png", 1},
        {"carpet cancel lights too", "p005_carpet", 0, "carpet", "base/none.png", 1},
        {"toys cancel lights nothing", "p005_toys", 0, "toys", "base/none.png", 0},
        {"light cancel lights nothing", "p005_light", 0, "light", "base/none.png", 0},
        {"a new toy lights", "p005_toys", 2, "toys", "game/03_minigame/p005/toys/002.png", 1},
        {"a new floor lights", "p005_floor", 2, "floor", "game/03_minigame/p005/floor/002.png", 1},
        {"a new background lights nothing", "p005_bg", 3, "bg", "game/03_minigame/p005/bg/002.png", 0},
    };
    for (const auto& c : cases) {
        // The first star can be lit once per room, so a case needs a fresh room to show its own
        // effect.
        P005* scene = place();
        clickRoom(c.category, c.item);
        EXPECT_EQ(picture(c.sprite), c.shows) << c.name;
        EXPECT_EQ(lit(), c.stars) << c.name;
        // Taking a piece away is recorded as -1 and not as 0 or a missing key, which lets the
        // saved text tell a removed piece from the furnishing of a fresh room.
        if (c.item == 0) {
            EXPECT_EQ(scene->_sceneData[c.category], -1) << c.name;
        }
        // Does what TearDown would do, as the next case overwrites _scene. Without the release the
        // old room would leak, and two rooms would stand in the running scene.
        _scene->removeFromParent();
        _scene->release();
        _scene = nullptr;
        stepFor(0.2f);
    }
}

TEST_F(P005Test, ClickingTheItemShownPlaysItsParticleAgainWithoutChangingIt) {
    P005* scene = place();
    KivSprite* floorItem = icon(scene->_roomBar, "p005_floor", 1);
    ASSERT_TRUE(KivBase::convertToKivBase(floorItem->getParent())->isSelected());
    // Calls the handler directly, because click() would go through the bar first, which toggles
    // the selection. The return value must be true although the floor stays as it is.
    EXPECT_TRUE(scene->changeToys(floorItem, "p005_floor"));
    EXPECT_EQ(picture("floor"), "game/03_minigame/p005/floor/001.png");
}

TEST_F(P005Test, FurnishingParticlesTakeTurns) {
    P005* scene = place();
    // The items alternate 2, 4, 2, 4, 2 and the room starts with toy 1, so each click is a real
    // change and moves the turn on. Clicking the toy already shown would test another path.
    for (int i = 0; i < 5; ++i) clickRoom("p005_toys", i % 2 ? 4 : 2);
    EXPECT_EQ(scene->_decoIndex, 0) << "five toys bring the turn back to deco001";
    clickRoom("p005_sofa", 2);
    // The sofa and the carpet share one counter, separate from that of the toys. It goes from 0 to
    // 1 with the sofa and back to 0 with the carpet, so the two share two effects in turn.
    EXPECT_EQ(scene->_magicIndex, 1);
    clickRoom("p005_carpet", 2);
    EXPECT_EQ(scene->_magicIndex, 0);
}

TEST_F(P005Test, ParticleItemsToggleTheirEffect) {
    P005* scene = place();
    KivLayer* layer = scene->_particleLayout->getSubLayer("particle_layer_2");
    clickRoom("p005_particle", 2);
    EXPECT_FLOAT_EQ(layer->getUserTag(), 1.0f);
    EXPECT_TRUE(layer->isVisible());
    clickRoom("p005_particle", 2);
    EXPECT_FLOAT_EQ(layer->getUserTag(), 0.0f);
    // Switching off changes the tag but must not hide the layer, or particles still in flight
    // would vanish at once.
    EXPECT_TRUE(layer->isVisible()) << "its particles die out in view";
    EXPECT_EQ(lit(), 0);
}

TEST_F(P005Test, BackgroundItemOneOpensTheTakeOrLoadDialog) {
    P005* scene = place();
    const std::string before = picture("bg");
    clickRoom("p005_bg", 1);
    // The dialog gets time to open. The unchanged background shows that item 1 does not act as a
    // picture of its own.
    stepFor(0.6f);
    EXPECT_EQ(picture("bg"), before);
    EXPECT_TRUE(scene->_photoSelectDialog->isVisible());
}

// Drives the star rule alone, without clicks, so the outcome depends on the flag set here and on
// the order of the categories.
TEST_F(P005Test, TheCategoryRecordLightsByItsRules) {
    const struct {
        const char* name;
        bool roomLit;
        std::vector<const char*> categories;
        int stars;
    } cases[] = {
        {"a background lights nothing", false, {"p005_bg", "p005_bg"}, 0},
        {"a frame before furnishing lights one", false, {"p005_frame", "p005_frame"}, 1},
        {"a sticker lights one", true, {"p005_paster"}, 1},
        {"furniture only marks the room", false, {"p005_toys", "p005_npc"}, 0},
    };
    for (const auto& c : cases) {
        P005* scene = place();
        // Only the flag is set and the progress bar stays at zero. A sticker in a room marked as
        // lit therefore brings the count to 1, not 2.
        scene->_roomStarLit = c.roomLit;
        // The doubled categories show that a repeat adds nothing: two frames in a row still light
        // one star.
        for (const char* category : c.categories) scene->changeProgressBar(category);
        EXPECT_EQ(lit(), c.stars) << c.name;
        _scene->removeFromParent();
        _scene->release();
        _scene = nullptr;
        stepFor(0.2f);
    }
}

// ---------------------------------------------------------------- characters

TEST_F(P005Test, ClickedCharactersTakeTheFirstSlotFarEnoughFromAll) {
    P005* scene = place();
    // Nineteen slots share the window's width less 200, and at() gives the centre of a slot. With
    // a width of 1363, s is about 61.2 and slot 5 is centred at 4.5 * 61.2, about 275.5.
    const float s = (scene->winSize.width - 200.0f) / 19.0f;
    auto at = [s](int slot) { return (slot - 0.5f) * s; };
    // A character beside each of the slots 1 to 15, the one of slot 12 farther off.
    auto shifted = [&at](float by, float byTwelve) {
        std::vector<float> centres;
        for (int slot = 1; slot <= 15; ++slot) centres.push_back(at(slot) + (slot == 12 ? byTwelve : by));
        return centres;
    };
    const struct {
        const char* name;
        std::vector<float> centres;
        int slot;
    } cases[] = {
        {"an empty room", {}, 5},
        {"slot 5 taken", {at(5)}, 4},
        {"slots 5, 4 and 6 taken", {at(5), at(4), at(6)}, 3},
        {"ties keep the earliest", shifted(30, 30), 5},
        {"nothing far enough: the farthest", shifted(30, 50), 12},
        {"every slot taken exactly: the middle", shifted(0, 0), 0},
    };
    // With slots 5, 4 and 6 taken the answer is 3, so the search works outwards from slot 5. For
    // shifted(30, 50) at s = 61.2, a slot's own character is 30 away, but slot 12 has its own at
    // 50 and that of slot 11 at 31.2. Its nearest neighbour is thus 31.2 away, more than at the
    // other slots. When all distances are zero the result is 0, which is not a slot number but
    // stands for the middle.
    for (const auto& c : cases) EXPECT_EQ(scene->pickModelSlot(c.centres), c.slot) << c.name;
}

TEST_F(P005Test, CharactersStayInsideTheirBounds) {
    P005* scene = place();
    Model* person = scene->_heroine;
    // The limits scale with the character's height on screen. For h = 400 a person may sink 60
    // below the banner line, rise 100 past the top and go 320 past the left edge. They are worked
    // out in screen coordinates and then converted to the layout's, in which characters are
    // placed.
    const float h = person->getBoundingBox().size.height;
    const float banner = Common::getAdsSize().height;
    KivLayerJson* layout = scene->sceneJson;
    const float bottom = layout->convertToNodeSpace(Vec2(0, banner - 0.15f * h)).y;
    const float top = scene->winSize.height + layout->convertToNodeSpace(Vec2(0, 0.25f * h)).y;
    // The right limit is this value plus the window's width, so the range is as wide as the window
    // but shifted left. A person can leave further on the left than on the right.
    const float left = layout->convertToNodeSpace(Vec2(0, -0.8f * h)).x;
    const struct {
        const char* name;
        Vec2 proposed;
        Vec2 expected;
    } cases[] = {
        {"inside", Vec2(600, 300), Vec2(600, 300)},
        {"below the banner line", Vec2(600, -500), Vec2(600, bottom)},
        {"above the top", Vec2(600, 5000), Vec2(600, top)},
        {"left of the screen", Vec2(-5000, 300), Vec2(left, 300)},
        {"right of the screen", Vec2(5000, 300), Vec2(left + scene->winSize.width, 300)},
    };
    for (const auto& c : cases) {
        const Vec2 got = scene->moveTouchArea(c.proposed, person);
        EXPECT_NEAR(got.x, c.expected.x, 0.01f) << c.name;
        EXPECT_NEAR(got.y, c.expected.y, 0.01f) << c.name;
    }
    // An animal keeps 0.1 h clear of the banner line and of the top.
    ASSERT_FALSE(scene->isModelInScene(icon(scene->_roomBar, "p005_npc", 9)));
    clickRoom("p005_npc", 9);
    Model* animal = scene->_models.back();
    ASSERT_TRUE(animal->isAnimal());
    const float ha = animal->getBoundingBox().size.height;
    // For an animal both margins point inwards: with a height of 200 it stays 20 above the banner
    // line and 20 below the top, where a person may overlap both.
    EXPECT_NEAR(scene->moveTouchArea(Vec2(600, -500), animal).y,
                layout->convertToNodeSpace(Vec2(0, banner + 0.1f * ha)).y, 0.01f);
    EXPECT_NEAR(scene->moveTouchArea(Vec2(600, 5000), animal).y,
                scene->winSize.height + layout->convertToNodeSpace(Vec2(0, -0.1f * ha)).y, 0.01f);
}

TEST_F(P005Test, TheRoomHoldsNineteenCharactersAndItemOneTakesTheHeroineOut) {
    P005* scene = place();
    // The characters won in the mini-games are the player's.
    for (int n = 1; n <= 30; ++n)
        DataManager::setItemGetted(scene->_roomBar->getItemConfig(icon(scene->_roomBar, "p005_npc", n)).wonKey());
    // The lookups above have already opened this category, so icon() would not load it again. The
    // explicit reload rebuilds the items now that the characters are owned.
    scene->_roomBar->loadItemsWithCategory("p005_npc");
    // Items 2 to 19 are eighteen characters, and with the heroine they fill the room to its limit
    // of nineteen.
    for (int n = 2; n <= 19; ++n) clickRoom("p005_npc", n);
    EXPECT_EQ(scene->_models.size(), 19u);
    clickRoom("p005_npc", 20);
    EXPECT_EQ(scene->_models.size(), 19u);
    // The bar selects an item as part of the click, so a refused character has to be unselected
    // again, or the bar would show someone who is not in the room.
    EXPECT_FALSE(icon(scene->_roomBar, "p005_npc", 20)->isSelected());
    stepFor(0.6f);
    EXPECT_TRUE(scene->_crowdDialog->isVisible());
    scene->_crowdDialog->close(-1);
    // The warning dialog needs time to go away before the next click.
    stepFor(0.8f);
    // Item 1 is the heroine: a click takes her out, and then there is room again.
    clickRoom("p005_npc", 1);
    EXPECT_EQ(scene->_models.size(), 18u);
    // The pointer must be cleared together with the list entry, since other code uses a null
    // _heroine to mean that she is not there.
    EXPECT_EQ(scene->_heroine, nullptr);
    clickRoom("p005_npc", 20);
    EXPECT_EQ(scene->_models.size(), 19u);
    // getNpcSize() leaves animals out, so it can be smaller than the list that the limit of
    // nineteen applies to.
    EXPECT_EQ(scene->getNpcSize() + 0, static_cast<int>(std::count_if(scene->_models.begin(), scene->_models.end(),
                                                                       [](Model* m) { return !m->isAnimal(); })));
}

TEST_F(P005Test, TouchVoicesOfCharactersByKey) {
    const struct {
        const char* key;
        bool animal;
        const char* voice;
    } cases[] = {{"quenna", false, "Common:035"}, {"fguest_a", false, ""},   {"ombri", false, "Common:037"},
                 {"mguest_b", false, "Common:038"}, {"fox", true, "Common:065"}, {"torvi", false, ""}};
    // A static function of the key and the animal flag, so no room has to be placed.
    for (const auto& c : cases) EXPECT_EQ(P005::touchVoiceOf(c.key, c.animal), c.voice) << c.key;
}

// ---------------------------------------------------------------- the photo view

TEST_F(P005Test, TheFirstPhotoLightsAStarOnlyWithoutFurnishing) {
    const struct {
        const char* name;
        bool furnishFirst;
        int stars;
    } cases[] = {{"photo first", false, 1}, {"furnished first", true, 1}};
    for (const auto& c : cases) {
        P005* scene = place();
        if (c.furnishFirst) clickRoom("p005_sofa", 2);
        // Both orders end at one star. Without furnishing the photo lights it; after the sofa has
        // lit it, the photo adds nothing.
        takePhoto();
        EXPECT_EQ(lit(), c.stars) << c.name;
        // The photo layer is opened and closed by its scale, 1 for open and 0 for closed, so its
        // visible flag says nothing about the view.
        EXPECT_FLOAT_EQ(scene->_photoLayer->getScale(), 1.0f) << c.name;
        EXPECT_TRUE(scene->_frameSprite->isVisible()) << c.name;
        EXPECT_FALSE(scene->_cameraButton->isVisible()) << c.name;
        EXPECT_FALSE(scene->_heroine->isVisible()) << c.name;
        EXPECT_TRUE(scene->nextButton->isVisible()) << c.name;
        _scene->removeFromParent();
        _scene->release();
        _scene = nullptr;
        stepFor(0.2f);
    }
}

TEST_F(P005Test, TheBackButtonReturnsToTheRoomWithTheNextButtonHidden) {
    P005* scene = place();
    takePhoto();
    // Everything that taking the photo hid has to come back: the camera button, the heroine and
    // the furniture. The sticker count restarts at zero as well.
    scene->backButtonClicked(nullptr, nullptr);
    stepFor(1.0f);
    EXPECT_FLOAT_EQ(scene->_photoLayer->getScale(), 0.0f);
    EXPECT_FALSE(scene->nextButton->isVisible());
    EXPECT_TRUE(scene->_cameraButton->isVisible());
    EXPECT_TRUE(scene->_heroine->isVisible());
    EXPECT_TRUE(scene->sceneJson->getSubSprite("toys")->isVisible());
    EXPECT_EQ(scene->_stickersOnPhoto, 0);
}

TEST_F(P005Test, WithoutACapturedPhotoTheRoomViewComesBackWhole) {
    P005* scene = place();
    // A photographed area of no height gives no picture.
    scene->sceneJson->getSubLayer("snapshot_layer")->setContentSize(engine::Size(900, 0));
    engine::Log::clearCaptured();
    takePhoto();
    // takePhoto() has already waited a second. The extra one covers the way back to the room after
    // the failed capture.
    stepFor(1.0f);
    EXPECT_TRUE(scene->_cameraButton->isVisible());
    EXPECT_TRUE(scene->_roomBar->isVisible());
    // The button's state is read from the mark in its user string, which changes as soon as the
    // button is told to show or hide and does not wait for an animation.
    EXPECT_NE(scene->backButton->getUserString(), PBase::MARK_VISIBLE);
    EXPECT_TRUE(scene->sceneJson->getSubSprite("toys")->isVisible());
    EXPECT_TRUE(scene->_heroine->isVisible());
    EXPECT_FLOAT_EQ(scene->_photoLayer->getScale(), 0.0f);
}

TEST_F(P005Test, StickerAreaAndPhotoCropDependOnTheFrame) {
    const Rect photo(0, 0, 900, 520);
    // Rect takes x, y, width and height. Under frame 8 the area runs from -100 to 660 across and
    // from -50 to 580 up, so it reaches past the 900 by 520 photo on the left, below and above,
    // yet stops 240 short of its right edge.
    EXPECT_TRUE(P005::stickerAreaOf("game/03_minigame/p005/frame/008.png", photo).equals(Rect(-100, -50, 760, 630)));
    EXPECT_TRUE(P005::stickerAreaOf("game/03_minigame/p005/frame/003.png", photo).equals(Rect(-40, -30, 635, 580)));
    EXPECT_TRUE(P005::stickerAreaOf("game/03_minigame/p005/frame/001.png", photo).equals(photo));
    EXPECT_TRUE(P005::stickerAreaOf("", photo).equals(photo));
    const struct {
        int frame;
        float factor;
        float offset;
    } crops[] = {{3, 1.7f, 50}, {8, 1.7f, 50}, {1, 1.3f, 120}, {-1, 1.3f, 120}};
    for (const auto& c : crops) {
        // Both are output references. Setting them to zero in each round keeps a value from the
        // previous case from passing as this one's.
        float k = 0, offset = 0;
        P005::photoCropOf(c.frame, k, offset);
        EXPECT_FLOAT_EQ(k, c.factor) << c.frame;
        EXPECT_FLOAT_EQ(offset, c.offset) << c.frame;
    }
}

TEST_F(P005Test, AStickerLetGoLeftOfThePhotoSticksOnlyUnderTheWideFrame) {
    P005* scene = place();
    takePhoto();
    KivSprite* content = scene->_photoContent;
    // The point lies 80 left of the photo's edge. Frame 8 accepts stickers from -100 on and so
    // takes it, while frame 1 uses the photo's own area, which starts at 0. It is kept in world
    // coordinates, the form isInStickerArea() is given.
    const Vec2 point = content->convertToWorldSpace(Vec2(-80, 100));
    clickPhoto("p005_frame", 8);
    EXPECT_TRUE(scene->isInStickerArea(point));
    clickPhoto("p005_frame", 1);
    EXPECT_FALSE(scene->isInStickerArea(point));
}

TEST_F(P005Test, FramesAndStickersLightTheSecondAndThirdStars) {
    P005* scene = place();
    takePhoto();
    // The photo itself has lit the first star, so what follows starts from one.
    ASSERT_EQ(lit(), 1);
    clickPhoto("p005_frame", 2);
    EXPECT_EQ(lit(), 2) << "the first frame";
    clickPhoto("p005_frame", 2);
    // Zero also shows that the first frame did not count: it lit the second star instead.
    EXPECT_EQ(scene->_stickerCount, 0) << "the same frame again does not count";
    // Seven stickers are one short of the third star. The count that matters is _stickerCount,
    // which happens to equal the number on the photo here.
    for (int i = 0; i < 7; ++i) clickPhoto("p005_paster", kFreeStickers[i]);
    EXPECT_EQ(lit(), 2);
    EXPECT_EQ(scene->_stickersOnPhoto, 7);
    clickPhoto("p005_paster", kFreeStickers[7]);
    EXPECT_EQ(lit(), 3) << "the eighth sticker";
    EXPECT_TRUE(scene->_stickersEnough);
    EXPECT_EQ(scene->_stickerCount, 8);
    clickPhoto("p005_frame", 4);
    // _stickerCount is not the number of stickers on the photo, since changing the frame adds to
    // it too, even after the third star is lit.
    EXPECT_EQ(scene->_stickerCount, 9) << "frame changes count on";
}

TEST_F(P005Test, EightyOneStickersAreAcceptedAndTheCancelItemMakesRoom) {
    P005* scene = place();
    takePhoto();
    // The sixteen free stickers go round five times, and a first one again makes 81. Priced
    // stickers are avoided because a click on them need not place anything.
    for (int i = 0; i < 81; ++i) clickPhoto("p005_paster", kFreeStickers[i % 16]);
    EXPECT_EQ(scene->_stickersOnPhoto, 81);
    const int before = scene->_decoLayer->getDecorationsCount(nullptr);
    clickPhoto("p005_paster", 5);
    EXPECT_EQ(scene->_stickersOnPhoto, 81);
    // Checked in the layer as well as in the scene's count, so a sticker that was placed but not
    // counted would be noticed.
    EXPECT_EQ(scene->_decoLayer->getDecorationsCount(nullptr), before) << "the 82nd is refused";
    clickPhoto("p005_paster", 0);
    // The cancel item takes off one sticker, not all of them, so exactly one more fits afterwards.
    EXPECT_EQ(scene->_stickersOnPhoto, 80);
    clickPhoto("p005_paster", 5);
    EXPECT_EQ(scene->_stickersOnPhoto, 81);
    // Placing stickers stops adding to the star count once the third star is reached, although 81
    // of them lie on the photo.
    EXPECT_LE(scene->_stickerCount, 8);
}

TEST_F(P005Test, TheCancelItemOnAnEmptyPhotoKeepsTheCountAtZero) {
    P005* scene = place();
    takePhoto();
    clickPhoto("p005_paster", 0);
    // With nothing to take off the count must not drop to -1, or the limit would let one sticker
    // too many through.
    EXPECT_EQ(scene->_stickersOnPhoto, 0);
}

TEST_F(P005Test, AStickerTheLayerRefusesIsNeitherCountedNorMoved) {
    P005* scene = place();
    takePhoto();
    // The back button resets the photo's count while old stickers stay: the layer fills up.
    scene->_decoLayer->setMaxDecorations(2, nullptr);
    clickPhoto("p005_paster", 1);
    clickPhoto("p005_paster", 2);
    ASSERT_EQ(scene->_stickersOnPhoto, 2);
    // Two stickers are far below the scene's own limit, so this refusal comes from the layer. The
    // scene has to ask whether the sticker was accepted before it changes any of its three counts.
    clickPhoto("p005_paster", 4);
    EXPECT_EQ(scene->_stickersOnPhoto, 2);
    EXPECT_EQ(scene->_stickerCount, 2);
    EXPECT_EQ(scene->_stickerNodeCount, 2);
}

TEST_F(P005Test, ThePhotoFileIsTheFramedCropAndSharingSendsIt) {
    P005* scene = place();
    takePhoto();
    // One frame for each of the two crop factors, so both branches of photoCropOf() end up in a
    // file.
    const struct {
        int frame;
        float factor;
    } cases[] = {{8, 1.7f}, {2, 1.3f}};
    for (const auto& c : cases) {
        clickPhoto("p005_frame", c.frame);
        const std::string path = scene->cacheSnaphotPhoto();
        ASSERT_EQ(path, _temp + "temp_photo.png");
        engine::Image image;
        ASSERT_TRUE(image.initWithImageFile(path));
        const engine::Size frameSize = scene->_frameSprite->getContentSize();
        // The size is cut down to whole pixels, not rounded: a frame 501 wide at factor 1.3 gives
        // 651.3 and thus a picture 651 wide.
        EXPECT_EQ(image.getWidth(), static_cast<int>(c.factor * frameSize.width)) << c.frame;
        EXPECT_EQ(image.getHeight(), static_cast<int>(c.factor * frameSize.height)) << c.frame;
    }
    java.clearCalls();
    scene->savePhotoToAlbum(nullptr, nullptr);
    scene->savePhotoToAlbum(nullptr, nullptr);  // within 1 s: nothing
    stepFor(0.5f);
    // The request to the platform is delayed. After half a second there is none, and after a full
    // second there is exactly one, which also proves that the second press was ignored.
    EXPECT_EQ(java.countOf(8), 0u);
    stepFor(0.5f);
    ASSERT_EQ(java.countOf(8), 1u);
    EXPECT_NE(java.callsWithCode(8).front().text.find(_temp + "temp_photo.png"), std::string::npos);

    scene->showContest005(nullptr, nullptr);
    // Unlike sharing, the mail request goes out at once, so no time is stepped here.
    ASSERT_EQ(java.countOf(2), 1u);
    const std::string mail = java.callsWithCode(2).front().text;
    // Compares the tail of the text, because the attachment's path is the last field.
    EXPECT_EQ(mail.substr(mail.size() - (_temp + "temp_photo.png").size()), _temp + "temp_photo.png");
}

TEST_F(P005Test, TheContestMailKeepsItsFourFieldsWhateverThePath) {
    P005* scene = place();
    takePhoto();
    // The platform's temporary folder carries the request's own separator.
    const std::string folder = writablePath() + "tmp|a|b/";
    engine::FileUtils::getInstance()->createDirectory(folder);
    java.setAnswer(40, folder);
    java.clearCalls();
    scene->showContest005(nullptr, nullptr);
    ASSERT_EQ(java.countOf(2), 1u);
    const std::string mail = java.callsWithCode(2).front().text;
    // Three separators make four fields. The two bars in the folder's name would raise this to
    // five and shift the fields, so they are taken out of the path.
    EXPECT_EQ(std::count(mail.begin(), mail.end(), '|'), 3) << mail;
    // The attachment is whatever follows the last bar, which holds because no bar is left inside
    // the path.
    const std::string attachment = mail.substr(mail.rfind('|') + 1);
    EXPECT_EQ(attachment, writablePath() + "tmpab/temp_photo.png");
}

TEST_F(P005Test, APhotoThatCannotBeWrittenIsNeitherSharedNorMailed) {
    P005* scene = place();
    takePhoto();
    // An older photo lies in a folder the platform no longer offers.
    writePicture(_temp + "temp_photo.png", 10, 10);
    java.setAnswer(40, writablePath() + "missing/folder/");
    java.clearCalls();
    // An empty path is how a failed write is reported. The older file in the other folder must not
    // be handed out in its place.
    EXPECT_EQ(scene->cacheSnaphotPhoto(), "");
    scene->savePhotoToAlbum(nullptr, nullptr);
    scene->showContest005(nullptr, nullptr);
    // Long enough for the delayed share request to have gone out, so a count of zero is not just a
    // matter of looking too early.
    stepFor(1.0f);
    EXPECT_EQ(java.countOf(8), 0u);
    EXPECT_EQ(java.countOf(2), 0u);
}

// ---------------------------------------------------------------- the background photo

TEST_F(P005Test, APickedPhotoBecomesTheBackgroundAndIsSaved) {
    P005* scene = place();
    const std::string path = writablePath() + "picked.png";
    writePicture(path, 300, 600);  // portrait
    scene->selectBgFromCamera_2(P005::PICKER_TAG, path.c_str());
    ASSERT_NE(scene->_photoBg, nullptr);
    EXPECT_FALSE(scene->_photoBg->isVisible()) << "the spinning copy comes first";
    // The larger ratio makes the photo cover the window: 1363 / 300 is about 4.54 and 768 / 600 is
    // 1.28. The smaller one would leave the sides of a portrait photo empty.
    EXPECT_FLOAT_EQ(scene->_photoBg->getScale(), std::max(1363.0f / 300.0f, 768.0f / 600.0f));
    EXPECT_FALSE(scene->_bgSprite->isVisible());
    EXPECT_TRUE(scene->_photoIsBg);
    EXPECT_EQ(scene->_bgSprite->getTag(), 1);
    EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(writablePath() + "p005_bg.png"));
    // The real background stays hidden while a copy spins in, and by now that has ended.
    stepFor(0.7f);
    EXPECT_TRUE(scene->_photoBg->isVisible());
    // A picked photo counts as a use of the background category, just like a click in the bar.
    EXPECT_EQ(scene->_usedCategories.back(), "p005_bg");

    // A second photo under the same path shows the new picture, with the same render.
    writePicture(path, 800, 400);
    scene->selectBgFromCamera_2(P005::PICKER_TAG, path.c_str());
    // The first picture was 300 wide. Had the texture been looked up again by its path, the old
    // size would still be here.
    EXPECT_FLOAT_EQ(scene->_photoBg->getContentSize().width, 800.0f);
    int renders = 0;
    for (Node* child : scene->_photoBg->getParent()->getChildren())
        renders += dynamic_cast<engine::RenderTexture*>(child) != nullptr;
    // A second photo must replace or reuse the first one's render; otherwise each pick would leave
    // another full picture behind in the scene.
    EXPECT_EQ(renders, 1);

    // A regular background takes over again.
    clickRoom("p005_bg", 3);
    EXPECT_TRUE(scene->_bgSprite->isVisible());
    EXPECT_FALSE(scene->_photoBg->isVisible());
    EXPECT_FALSE(scene->_photoIsBg);
}

TEST_F(P005Test, PickerAnswersWithoutAPathOrForAnotherRequestChangeNothing) {
    P005* scene = place();
    const std::string path = writablePath() + "picked.png";
    writePicture(path, 300, 300);
    scene->selectBgFromCamera_2(P005::PICKER_TAG, nullptr);
    scene->selectBgFromCamera_2(P005::PICKER_TAG, "");
    // The path is valid here, so the wrong tag alone has to stop it.
    scene->selectBgFromCamera_2(7, path.c_str());
    EXPECT_EQ(scene->_photoBg, nullptr);
    EXPECT_FALSE(scene->_photoIsBg);
    EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(writablePath() + "p005_bg.png"));
}

TEST_F(P005Test, RestoringWithTagZeroShowsThePhotoAtOnceAboveTheBackground) {
    P005* scene = place();
    const std::string path = writablePath() + "picked.png";
    writePicture(path, 400, 400);
    // Restoring goes through the other function and does less: no spinning copy, the regular
    // background stays visible underneath, and no category is recorded, so it cannot count towards
    // a star.
    scene->selectBgFromCamera(0, path.c_str());
    ASSERT_NE(scene->_photoBg, nullptr);
    EXPECT_TRUE(scene->_photoBg->isVisible());
    EXPECT_TRUE(scene->_bgSprite->isVisible());
    EXPECT_FALSE(scene->_photoIsBg);
    EXPECT_TRUE(scene->_usedCategories.empty());
}

// ---------------------------------------------------------------- the touch hint

TEST_F(P005Test, TheTouchHintBlinksOneFingerAtThePointThenRestsForItsPause) {
    Node* node = Node::create();
    Director::getInstance()->getRunningScene()->addChild(node);
    KivSprite* finger = YorTipHelper::playFingerTouchTip(node, Vec2(200, 150), 1.0f);
    ASSERT_NE(finger, nullptr);
    EXPECT_EQ(finger->getParent(), node);
    EXPECT_EQ(finger->getName(), "finger_touch_tip");
    EXPECT_EQ(finger->getSpriteFileName(), "game/01_common/ui/finger_001.png");
    EXPECT_EQ(finger->getLocalZOrder(), 10000);
    EXPECT_TRUE(finger->getAnchorPoint().equals(Vec2(0.3f, 1.0f)));
    EXPECT_TRUE(finger->getPosition().equals(Vec2(200, 150)));
    EXPECT_EQ(finger->getOpacity(), 255);

    // Blinks for 2 s, then hidden through the pause, then blinking again.
    int shown = 0;
    // Counts the frames in which the finger shows. More than 20 rules out a finger that stays
    // hidden, and fewer than 100 of 110 rules out one that never goes off.
    for (int i = 0; i < 110; ++i) {
        frame();
        shown += finger->isVisible();
    }
    EXPECT_GT(shown, 20) << "it blinks";
    EXPECT_LT(shown, 100) << "it blinks";
    stepFor(0.3f);
    // The finger has to be hidden at this moment, after its 2 s of blinking and within the 1 s
    // pause given above.
    EXPECT_FALSE(finger->isVisible()) << "the pause";
    shown = 0;
    // Runs past the end of the pause, so any visible frame belongs to a new round and the hint
    // does repeat.
    for (int i = 0; i < 120; ++i) {
        frame();
        shown += finger->isVisible();
    }
    EXPECT_GT(shown, 0) << "the next round";

    // A faded-out finger is the one a new hint reuses, opaque, at the new point, blinking once over.
    HuxTipHelper::stopFingerTouchTip(node);
    // Gives the fade-out time to finish, as the reuse below concerns a finger that has faded.
    stepFor(0.3f);
    EXPECT_EQ(YorTipHelper::playFingerTouchTip(node, Vec2(40, 60), 0.5f), finger);
    EXPECT_EQ(finger->getOpacity(), 255);
    EXPECT_TRUE(finger->getPosition().equals(Vec2(40, 60)));
    // One action means that the earlier blinking was stopped first. Two running together would
    // disturb each other's timing.
    EXPECT_EQ(finger->getNumberOfRunningActions(), 1u);
    int fingers = 0;
    for (Node* child : node->getChildren()) fingers += child->getName() == "finger_touch_tip";
    EXPECT_EQ(fingers, 1);
    node->removeFromParent();

    engine::Log::clearCaptured();
    // Without a node there is nowhere to put the finger. The call has to return null and name
    // itself in the log.
    EXPECT_EQ(YorTipHelper::playFingerTouchTip(nullptr, Vec2(0, 0), 1.0f), nullptr);
    bool logged = false;
    for (const std::string& line : engine::Log::captured())
        logged = logged || line.find("YorTipHelper::playFingerTouchTip") != std::string::npos;
    EXPECT_TRUE(logged);
}

}  // namespace

// The saved photo is what the child composed: the frame and every sticker are in it, and the
// room's photo fills it to its edges, whichever crop the frame asks for.
TEST_F(P005Test, TheSavedPhotoShowsTheFrameAndStickersAndIsFilled) {
    P005* scene = place();
    takePhoto();
    // Each call renders and writes the photo afresh to the same path, so what is hidden on the
    // scene between two calls is missing from the second picture.
    const auto saved = [scene](engine::Image& image) {
        const std::string path = scene->cacheSnaphotPhoto();
        return !path.empty() && image.initWithImageFile(path);
    };
    const auto differ = [](engine::Image& a, engine::Image& b) {
        // The lengths are compared first, so memcmp never reads past the end of the shorter
        // picture.
        return a.getDataLen() != b.getDataLen() || std::memcmp(a.getData(), b.getData(), a.getDataLen()) != 0;
    };
    // Frame 2 uses the crop factor 1.3 and frame 8 uses 1.7. Both run in one room, so the second
    // round starts with the first round's stickers still on the photo.
    for (int frameIndex : {2, 8}) {
        SCOPED_TRACE(frameIndex);
        clickPhoto("p005_frame", frameIndex);
        for (int sticker : {1, 2}) clickPhoto("p005_paster", sticker);
        stepFor(1.0f);
        engine::Image whole;
        ASSERT_TRUE(saved(whole));
        // Counts pixels that are not fully opaque. A single one means that the crop reached beyond
        // the room's photo.
        int clear = 0;
        for (int y = 0; y < whole.getHeight(); ++y)
            for (int x = 0; x < whole.getWidth(); ++x) clear += enginetest::imagePixel(&whole, x, y).a < 255;
        EXPECT_EQ(clear, 0) << "pixels the photo leaves empty";

        // The entries may have lost their node, hence the null check before hiding one.
        for (int i = 0; i < scene->_stickerNodeCount; ++i)
            if (Node* sticker = scene->_stickerNodes[i].get()) sticker->setVisible(false);
        engine::Image noStickers;
        ASSERT_TRUE(saved(noStickers));
        EXPECT_TRUE(differ(whole, noStickers)) << "the stickers are not in the photo";
        scene->_frameSprite->setVisible(false);
        engine::Image bare;
        ASSERT_TRUE(saved(bare));
        // Compared with the picture without stickers, not with the whole one, so the frame is the
        // one thing that differs.
        EXPECT_TRUE(differ(noStickers, bare)) << "the frame is not in the photo";
        // The frame and the stickers are shown again, or the next round would save a photo without
        // them and its comparisons would find no difference.
        scene->_frameSprite->setVisible(true);
        for (int i = 0; i < scene->_stickerNodeCount; ++i)
            if (Node* sticker = scene->_stickerNodes[i].get()) sticker->setVisible(true);
    }
}
