/*
 * Drives the RotateMenu carousel through creation, layout, opening spin, drags and picks, using
 * real sprites and characters from a generated asset pack in a headless GL context. The tests
 * share one coordinate picture: item i stands at i times the unit angle plus the menu's angle, and
 * a sum of 0 or a full round is the front place. A typical test creates the menu from a
 * placeholder, adds items, runs the spin so that touches are taken, resets the angle to 0 and then
 * sends touches and steps frames. Loading's flag, the sound list, the last voice and the stored
 * settings outlive a test, so the fixture or the test itself resets what it depends on.
 */
#include "widgets/RotateMenu.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "GLTest.h"
#include "app/Common.h"
#include "app/Loading.h"
#include "app/PLoader.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureCache.h"
#include "engine/skeleton/Animation.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/nodes/KivSprite.h"
#include "framework/nodes/KivTouchEvent.h"
#include "tests/app/AppTestSupport.h"
#include "tests/widgets/ItemBarTestSupport.h"
#include "toolkit/HuxUtils.h"
#include "widgets/Model.h"

namespace {

using engine::Node;
using engine::Vec2;

constexpr float kPi = 3.14159265358979f;


// The guest dress-up scene the pick opens.
Node* createPlainScene(void*) { return Node::create(); }
// A static object, built before the first test runs. The pick's hand-over then ends in a bare
// node, so no real dress-up scene has to be loaded.
apptest::TestSceneLoader s_guestDressUp(GAME_P002, &createPlainScene, nullptr);

// The guests in the order of the guest-selection scene: "ombri" is item 0.
const char* const kGuests[] = {"ombri", "torvi", "mguest_a", "fguest_b", "mguest_b", "fguest_a", "fguest_c"};

// Gives every test a layout with a placeholder on it, but no menu: a test creates its own, because
// creation is itself under test and consumes the placeholder.
class RotateMenuTest : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_NE(enginetest::headlessContext(1363, 768), nullptr) << "no headless GL context";
        _pack = generatedPack();
        ASSERT_FALSE(_pack.empty()) << "no asset pack";
        // File lookups remembered from before the pack was generated could still answer for its
        // files, so they are dropped before anything is loaded.
        engine::FileUtils::getInstance()->purgeCachedEntries();
        Common::sound.clearAllExcept(std::vector<std::string>{});
        HuxUtils::s_lastVoice.clear();
        // A flag left true would make a pick hand nothing over, so it has to be false before a
        // test begins.
        Loading::s_isLoading = false;

        layout = KivLayer::create();
        layout->setContentSize(engine::Size(1363, 768));
        scene()->addChild(layout);
        placeholder = Node::create();
        placeholder->setContentSize(engine::Size(W, H));
        placeholder->setIgnoreAnchorPointForPosition(false);
        placeholder->setAnchorPoint(Vec2(0.5f, 0.5f));
        // 681.5 is half of the 1363 wide layout, so with the centred anchor the carousel is in the
        // middle horizontally.
        placeholder->setPosition(Vec2(681.5f, 420));
        // The depth 4 matters: the menu is expected one above its placeholder, at 5.
        layout->addChild(placeholder, 4);
        // Comes last so that messages logged during the set-up do not count in tests that search
        // the captured log.
        engine::Log::clearCaptured();
    }
    void TearDown() override {
        // One test ends with this flag still true on purpose, and the sounds and the last voice
        // are static too; what follows must not inherit them.
        Loading::s_isLoading = false;
        Common::sound.clearAllExcept(std::vector<std::string>{});
        HuxUtils::s_lastVoice.clear();
        engine::TextureCache::getInstance()->removeAllTextures();
        if (engine::Renderer* renderer = engine::Director::getInstance()->getRenderer()) renderer->clean();
        AppTest::TearDown();
    }

    // Seven plain framework items of saved scale `scale`.
    std::vector<Node*> addSprites(RotateMenu* menu, int count = 7, float scale = 1.0f) {
        std::vector<Node*> items;
        for (int i = 0; i < count; ++i) {
            KivSprite* item = KivSprite::create("game/01_common/ui/skip.png", true);
            EXPECT_NE(item, nullptr);
            if (item == nullptr) return items;
            // The scale is set before the properties are saved, because the carousel multiplies
            // the saved scale by its own depth factor. With 0.8 saved, the front item ends at 1.15
            // * 0.8 = 0.92.
            item->setScale(scale);
            item->saveCurrentProperties();
            layout->addChild(item);
            menu->addMenuItem(item);
            items.push_back(item);
        }
        return items;
    }
    // The guests made on places of the layout and added in the scene's order.
    std::vector<Model*> addGuests(RotateMenu* menu, Node* parent = nullptr) {
        // With no parent given the places go on the fixture's layout. A test that has moved on to
        // another scene must pass a parent living in that scene.
        std::vector<Model*> guests;
        for (const char* key : kGuests) {
            Node* place = Node::create();
            place->setScale(0.5f);
            (parent != nullptr ? parent : layout)->addChild(place);
            Model* model = Model::create(place, key, true, true);
            EXPECT_NE(model, nullptr) << key;
            if (model == nullptr) return guests;
            model->saveCurrentProperties();
            menu->addMenuItem(model);
            guests.push_back(model);
        }
        return guests;
    }
    // Runs the opening spin to its end; the frames it took.
    int spin(RotateMenu* menu) {
        // The menu is disabled until the spin ends, so isEnabled() tells when it is over. A round
        // takes about 240 frames; the cap of 2000 turns a spin that never ends into a failed check
        // in the caller instead of a hang.
        menu->playRotateAction();
        int frames = 0;
        while (!menu->isEnabled() && frames < 2000) {
            frame();
            ++frames;
        }
        return frames;
    }
    // The position is in the parent's space, so it is the parent that converts it; converting with
    // the node itself would apply its own position twice.
    static Vec2 worldOf(Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }
    // A point on the character's body, a little above its feet.
    static Vec2 bodyOf(Model* model) {
        // The point is given in the model's own space, so its position and scale are already in
        // the result. Take it again after the model has moved.
        return model->convertToWorldSpace(Vec2(model->getContentSize().width / 2, model->getContentSize().height / 3));
    }

    // The expected numbers follow from this size: the front place is at x = 1000 / 2 = 500 and y =
    // -5 * 600 / 24 = -125, and a drag of 500 turns one item step.
    static constexpr float W = 1000;
    static constexpr float H = 600;
    std::string _pack;
    KivLayer* layout = nullptr;
    // Good for one menu: RotateMenu::create takes it out of its parent, and a node without a
    // parent makes no second carousel.
    Node* placeholder = nullptr;
};

// ---------------------------------------------------------------- creation and layout

TEST_F(RotateMenuTest, TakesThePlaceOfItsPlaceholder) {
    RotateMenu* menu = RotateMenu::create(placeholder);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(placeholder->getParent(), nullptr);
    EXPECT_EQ(menu->getParent(), layout);
    EXPECT_EQ(menu->getLocalZOrder(), 5);
    EXPECT_EQ(menu->getContentSize(), engine::Size(W, H));
    EXPECT_EQ(menu->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_FALSE(menu->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(menu->getPosition(), Vec2(681.5f, 420));
    EXPECT_FALSE(menu->isEnabled()) << "no touch before the opening spin";
}

TEST_F(RotateMenuTest, APlaceholderOutsideALayoutMakesNoCarousel) {
    EXPECT_EQ(RotateMenu::create(nullptr), nullptr);
    Node* loose = Node::create();
    // A node without a parent gives no layout to put the carousel on, so the result is null, as
    // for a null placeholder.
    EXPECT_EQ(RotateMenu::create(loose), nullptr);
}

TEST_F(RotateMenuTest, SevenItemsStandOnTheEllipseFrontLargestAndOnTop) {
    RotateMenu* menu = RotateMenu::create(placeholder);
    ASSERT_NE(menu, nullptr);
    const std::vector<Node*> items = addSprites(menu, 7, 0.8f);
    ASSERT_EQ(items.size(), 7u);
    EXPECT_FLOAT_EQ(menu->getAngle(), 0);
    // Seven items share the full round: 2 * pi / 7 is about 0.898 rad, or 51.4 degrees.
    EXPECT_NEAR(menu->getUnitAngle(), 2 * kPi / 7, 1e-6);
    EXPECT_NEAR(items[0]->getPositionX(), W / 2, 1e-3);
    EXPECT_NEAR(items[0]->getPositionY(), -5 * H / 24, 1e-3);
    EXPECT_NEAR(items[0]->getScale(), 1.15f * 0.8f, 1e-5);
    for (size_t i = 1; i < 7; ++i) EXPECT_GT(items[0]->getLocalZOrder(), items[i]->getLocalZOrder()) << i;
    EXPECT_EQ(menu->frontZOrder, static_cast<float>(items[0]->getLocalZOrder()));
    // At angle 0 items i and 7 - i mirror each other: 1 with 6, 2 with 5, 3 with 4. The two of a
    // pair have the same height and equal distances left and right of the middle.
    for (size_t i = 1; i <= 3; ++i) {
        Node* a = items[i];
        Node* b = items[7 - i];
        EXPECT_NEAR(a->getPositionY(), b->getPositionY(), 1e-3) << i;
        EXPECT_NEAR(a->getPositionX() - W / 2, W / 2 - b->getPositionX(), 1e-3) << i;
        // The depth is the negated height, cut to a whole number, so an item lower on the screen
        // is drawn in front of a higher one.
        EXPECT_EQ(a->getLocalZOrder(), -static_cast<int>(a->getPositionY()));
    }
    // A growing angle moves the front item to the right.
    menu->setAngle(0.3f);
    // setAngle alone stores the angle; the items stay where they are until their positions are
    // updated.
    menu->updatePosition();
    EXPECT_GT(items[0]->getPositionX(), W / 2);
    EXPECT_EQ(items[0]->getOpacity(), 255);
}

TEST_F(RotateMenuTest, AngleArithmetic) {
    RotateMenu* menu = RotateMenu::create(placeholder);
    ASSERT_NE(menu, nullptr);
    const std::vector<Node*> items = addSprites(menu);
    const float u = menu->getUnitAngle();
    EXPECT_NEAR(menu->disToAngle(W / 2), u, 1e-6) << "half the width turns one item";
    EXPECT_NEAR(menu->disToAngle(-W / 4), -u / 2, 1e-6);
    menu->setAngle(0);
    EXPECT_EQ(menu->getCurrentItem(), items[0]);
    // Growing angles bring items to the front from the end of the list. At one step item 6 is in
    // front, since 6 + 1 = 7 steps make a full round; at three steps it is item 4.
    menu->setAngle(u);
    EXPECT_EQ(menu->getCurrentItem(), items[6]);
    menu->setAngle(3 * u);
    EXPECT_EQ(menu->getCurrentItem(), items[4]);

    // Snapping: a third of a step onwards in the direction of the drag goes on.
    const struct {
        bool forward;
        float steps;     // the angle in item steps
        float snapped;   // the snapped angle in item steps
    } cases[] = {
        {true, 2.4f, 3}, {true, 2.3f, 2}, {false, 2.7f, 3}, {false, 2.6f, 2},
        {true, 0.0f, 0}, {false, 2.0f, 2}, {true, -0.6f, 7}, {false, 7.5f, 0},
    };
    for (const auto& c : cases) {
        menu->setAngle(c.steps * u);
        menu->rectify(c.forward);
        // The tolerance is wider than for the unit angle because wrapping and multiplying in float
        // lose a little precision.
        EXPECT_NEAR(menu->getAngle(), c.snapped * u, 1e-4) << c.forward << " " << c.steps;
    }
}

TEST_F(RotateMenuTest, TheReleaseAnimationMovesItemsInAThirdOfASecondWithTheirDepthsAtOnce) {
    RotateMenu* menu = RotateMenu::create(placeholder);
    ASSERT_NE(menu, nullptr);
    const std::vector<Node*> items = addSprites(menu);
    const Vec2 start = items[0]->getPosition();
    const int startZ = items[0]->getLocalZOrder();
    menu->setAngle(menu->getUnitAngle());
    int called = 0;
    // The callback is due after 2 * 0.3 = 0.6 s. The checks stand on both sides of that: nothing
    // called at 0.35 s, one call by 0.65 s.
    menu->updatePositionWithAnimation(0.3f, [&called] { ++called; });
    EXPECT_EQ(items[0]->getPosition(), start) << "the items move over time";
    EXPECT_NE(items[0]->getLocalZOrder(), startZ) << "their depths change at once";
    stepFor(0.35f);
    // At angle a item 0 stands at x = W / 2 + W / 2 * sin(a). For one step that is 500 + 500 *
    // 0.782, about 891.
    EXPECT_NEAR(items[0]->getPositionX(), W / 2 + W / 2 * std::sin(menu->getUnitAngle()), 0.5);
    EXPECT_EQ(called, 0);
    stepFor(0.3f);
    EXPECT_EQ(called, 1) << "once, after twice the duration";
}

// ---------------------------------------------------------------- the opening spin

TEST_F(RotateMenuTest, TheOpeningSpinTurnsAFullRoundEitherWayThenTakesTouches) {
    const float directions[] = {1.0f, -1.0f};
    for (float direction : directions) {
        SCOPED_TRACE(direction);
        Node* place = Node::create();
        place->setContentSize(engine::Size(W, H));
        layout->addChild(place);
        RotateMenu* menu = RotateMenu::create(place);
        ASSERT_NE(menu, nullptr);
        const std::vector<Node*> items = addSprites(menu);
        // The generator's next value picks the direction: 1 turns backwards.
        unsigned seed = 1;
        // Searches for a seed whose first value has the wanted parity: odd for the backward spin,
        // even for the forward one.
        for (;; ++seed) {
            std::srand(seed);
            if ((std::rand() % 2 == 1) == (direction < 0)) break;
        }
        // The search used up the first value, so the generator is seeded again. No other rand()
        // call may come between here and playRotateAction, or the direction would be left to
        // chance.
        std::srand(seed);
        menu->playRotateAction();
        frame();
        EXPECT_NEAR(menu->getAngle(), direction * RotateMenu::SPIN_STEP, 1e-6) << "1.5 degrees a frame";
        // Starts at 1 because one frame has already run for the check of the step.
        int frames = 1;
        for (; !menu->isEnabled() && frames < 1000; ++frames) {
            EXPECT_FALSE(dynamic_cast<KivBase*>(items[0])->isEnabled()) << "no touch during the spin";
            frame();
        }
        EXPECT_GE(frames, 60) << "at least a second";
        EXPECT_GE(frames, 230) << "item 0 comes back to the front after one round";
        // A full round is 360 / 1.5 = 240 frames. The spin may end a few frames early, once item 0
        // has reached the front depth again, hence the range instead of an exact count.
        EXPECT_LE(frames, 241);
        EXPECT_NEAR(std::fabs(menu->getAngle()), 2 * kPi, 0.1f);
        EXPECT_EQ(static_cast<float>(items[0]->getLocalZOrder()), menu->frontZOrder);
        EXPECT_TRUE(dynamic_cast<KivBase*>(items[0])->isEnabled());
        const float angle = menu->getAngle();
        stepFor(0.5f);
        EXPECT_EQ(menu->getAngle(), angle) << "the spin has stopped";
        // Takes this carousel away so that the one for the other direction runs alone on the
        // layout.
        menu->removeFromParent();
    }
}

TEST_F(RotateMenuTest, WithoutItemsTheCarouselTakesTouchesAtOnce) {
    RotateMenu* menu = RotateMenu::create(placeholder);
    ASSERT_NE(menu, nullptr);
    // With nothing to turn there is no spin to wait for, so the menu is enabled without a single
    // frame. The animated update has nothing to move either and never calls its callback.
    menu->playRotateAction();
    EXPECT_TRUE(menu->isEnabled());
    stepFor(0.1f);
    int called = 0;
    menu->updatePositionWithAnimation(0.1f, [&called] { ++called; });
    stepFor(0.5f);
    EXPECT_EQ(called, 0);
}

// ---------------------------------------------------------------- touches

TEST_F(RotateMenuTest, ADragTurnsTheCarouselAndTheReleaseSnaps) {
    RotateMenu* menu = RotateMenu::create(placeholder);
    ASSERT_NE(menu, nullptr);
    const std::vector<Node*> items = addSprites(menu);
    spin(menu);
    // The spin ends near plus or minus a full round, not exactly on it. Setting 0 makes the angles
    // below exact.
    menu->setAngle(0);
    menu->updatePosition();
    const Vec2 menuWorld = menu->getPositionWorld();
    const Vec2 from = worldOf(items[0]) + Vec2(-W / 4, 0);
    // Net W/2 to the right, passing 0.4 steps further out and back on the way.
    touchBegin(0, from);
    frame();
    touchMove(0, from + Vec2(W * 0.35f, 0));
    frame();
    touchMove(0, from + Vec2(W * 0.7f, 0));
    frame();
    // The finger is 700 to the right of its start, and 500 is one step, so the angle is 1.4 steps.
    EXPECT_NEAR(menu->getAngle(), 1.4f * menu->getUnitAngle(), 1e-3);
    EXPECT_EQ(menu->getPositionWorld(), menuWorld) << "the carousel itself never moves";
    touchMove(0, from + Vec2(W * 0.5f, 0));
    frame();
    touchEnd(0, from + Vec2(W * 0.5f, 0));
    // Back at 500 the angle is one step, which the snap keeps. Had the release used the furthest
    // point, 1.4 steps would have gone on to 2.
    EXPECT_NEAR(menu->getAngle(), menu->getUnitAngle(), 1e-4);
    stepFor(0.4f);
    EXPECT_NEAR(items[0]->getPositionX(), W / 2 + W / 2 * std::sin(menu->getUnitAngle()), 0.5);
    EXPECT_FALSE(Loading::s_isLoading);
}

TEST_F(RotateMenuTest, ATouchStopsTheItemsMovingAndOneOutsideThemIsRefused) {
    RotateMenu* menu = RotateMenu::create(placeholder);
    ASSERT_NE(menu, nullptr);
    const std::vector<Node*> items = addSprites(menu);
    spin(menu);
    menu->setAngle(menu->getUnitAngle());
    // Gives each item one running action lasting a second. No frame runs before the touches below,
    // so the counts of 1 and 0 show the effect of the touches and not of time.
    menu->updatePositionWithAnimation(1.0f, nullptr);
    const float angle = menu->getAngle();
    const engine::Rect box = menu->getContentRectInWorld();
    // Past the upper right corner of the carousel's world rectangle by 20 both ways. The move that
    // follows would turn the angle by 200 / 500 = 0.4 steps if the touch were taken.
    const Vec2 outside(box.getMaxX() + 20, box.getMaxY() + 20);
    touchBegin(0, outside);
    touchMove(0, outside + Vec2(200, 0));
    touchEnd(0, outside + Vec2(200, 0));
    EXPECT_EQ(menu->getAngle(), angle);
    EXPECT_EQ(items[0]->getNumberOfRunningActions(), 1u) << "a touch elsewhere leaves the carousel alone";

    const Vec2 on = worldOf(items[0]);
    touchBegin(0, on);
    for (Node* item : items) EXPECT_EQ(item->getNumberOfRunningActions(), 0u);
    touchEnd(0, on);
}

TEST_F(RotateMenuTest, DuringTheSpinAndAfterAPickTouchesAreRefused) {
    RotateMenu* menu = RotateMenu::create(placeholder);
    ASSERT_NE(menu, nullptr);
    const std::vector<Model*> guests = addGuests(menu);
    ASSERT_EQ(guests.size(), 7u);
    menu->playRotateAction();
    // Half a second is about 30 frames, or 45 of the 360 degrees, so the spin is still well under
    // way when the tap comes.
    stepFor(0.5f);
    tap(bodyOf(guests[0]));
    EXPECT_TRUE(menu->clickZOrders.empty()) << "no pick during the spin";
    spin(menu);
    tap(bodyOf(guests[0]));
    EXPECT_FALSE(menu->isEnabled());
    // Guest 3 was not the one tapped: a pick disables the other characters as well as the menu.
    EXPECT_FALSE(guests[3]->isEnabled()) << "the characters take no touch either";
}

TEST_F(RotateMenuTest, TheTopmostCharacterUnderATouchIsTheOneFound) {
    RotateMenu* menu = RotateMenu::create(placeholder);
    ASSERT_NE(menu, nullptr);
    const std::vector<Model*> guests = addGuests(menu);
    ASSERT_EQ(guests.size(), 7u);
    // Two characters on one spot, the others far away.
    for (Model* guest : guests) guest->setPosition(Vec2(-2000, 0));
    guests[2]->setPosition(Vec2(W / 2, 0));
    guests[5]->setPosition(Vec2(W / 2, 0));
    engine::Touch touch;
    // Taken after the guests have been placed, since the point depends on the model's position at
    // the time of the call.
    const Vec2 at = bodyOf(guests[2]);
    touch.setTouchInfo(0, at, at);
    KivTouchEvent event;
    event.touch = &touch;
    const struct {
        int z2, z5;
        // The higher depth wins whichever guest was added first. At equal depths, 7 and 7, the
        // guest added earlier, number 2, is found.
        int found;
    } cases[] = {{10, 5, 2}, {5, 10, 5}, {7, 7, 2}};
    for (const auto& c : cases) {
        guests[2]->setLocalZOrder(c.z2);
        guests[5]->setLocalZOrder(c.z5);
        EXPECT_EQ(menu->getCurrentModel(&event), guests[c.found]) << c.z2 << " " << c.z5;
    }
    guests[2]->setPosition(Vec2(-2000, 0));
    guests[5]->setPosition(Vec2(-2000, 0));
    EXPECT_EQ(menu->getCurrentModel(&event), nullptr);
}

// ---------------------------------------------------------------- the pick

TEST_F(RotateMenuTest, APickTurnsTheGuestToTheFrontAndOpensItsDressUp) {
    const struct {
        int index;         // item picked
        int steps;         // item steps turned
        // The turn takes the shorter way: guest 4 needs 7 - 4 = 3 steps and guest 5 needs 2.
        // Several guests share a voice, as 3 and 5 do here.
        const char* voice;
    } cases[] = {{0, 0, "P002:009"}, {3, 3, "P002:007"}, {4, 3, "P002:008"}, {1, 1, "P002:010"}, {5, 2, "P002:007"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(kGuests[c.index]);
        // The check further down expects exactly two sounds, so those of the case before must be
        // gone.
        Common::sound.clearAllExcept(std::vector<std::string>{});
        HuxUtils::s_lastVoice.clear();
        // Each pick changes the scene: the next one plays in the scene that came.
        KivLayer* root = KivLayer::create();
        engine::Director::getInstance()->getRunningScene()->addChild(root);
        Node* place = Node::create();
        place->setContentSize(engine::Size(W, H));
        place->setIgnoreAnchorPointForPosition(false);
        place->setAnchorPoint(Vec2(0.5f, 0.5f));
        place->setPosition(Vec2(681.5f, 420));
        root->addChild(place);
        RotateMenu* menu = RotateMenu::create(place);
        ASSERT_NE(menu, nullptr);
        // The guests go on this case's own root, because the fixture's layout belongs to the scene
        // that the first pick leaves.
        const std::vector<Model*> guests = addGuests(menu, root);
        ASSERT_EQ(guests.size(), 7u);
        const int spun = spin(menu);
        ASSERT_TRUE(menu->isEnabled()) << spun;
        menu->setAngle(0);
        menu->updatePosition();
        Model* picked = guests[c.index];
        tap(bodyOf(picked));
        ASSERT_FALSE(menu->isEnabled());
        ASSERT_FALSE(menu->clickZOrders.empty()) << "the pick has begun";
        // The turn: 2 rad a second, then the reaction at once.
        int frames = 0;
        // The start of the reaction animation marks the end of the turn. The cap of 600 frames is
        // ten seconds, far beyond the longest turn.
        while (std::string(picked->skeleton->getAnimationName(0)) != RotateMenu::PICK_ANIMATION && frames < 600) {
            frame();
            ++frames;
        }
        const float turn = c.steps * menu->getUnitAngle();
        // Three steps are 2.69 rad, which at 2 rad a second take 1.35 s, or about 81 frames. Three
        // frames of slack cover starting and ending on whole frames.
        EXPECT_NEAR(frames / 60.0f, turn / 2.0f, 3.0f / 60.0f);
        // A whole number of steps, with the picked guest at the front place.
        const float theta = std::remainder(c.index * menu->getUnitAngle() + menu->getAngle(), 2 * kPi);
        EXPECT_NEAR(theta, 0.0f, 1e-4);
        EXPECT_NEAR(picked->getPositionX(), W / 2, 1e-2) << "it stands at the front";
        for (Model* other : guests) {
            if (other == picked) continue;
            EXPECT_GT(picked->getLocalZOrder(), other->getLocalZOrder());
        }
        bool sparkles = false;
        for (Node* child : picked->getChildren())
            if (dynamic_cast<engine::ParticleSystem*>(child) != nullptr) sparkles = true;
        EXPECT_TRUE(sparkles);
        EXPECT_NE(Common::sound.findConParam(c.voice), nullptr);
        EXPECT_NE(Common::sound.findConParam(RotateMenu::PICK_SOUND), nullptr);
        EXPECT_EQ(Common::sound.getParams().size(), 2u);

        // The hand-over after the reaction, at least a second.
        const float wait = std::max(1.0f, picked->skeleton->getAnimation(RotateMenu::PICK_ANIMATION)->getDuration());
        // Stops 0.1 s before the hand-over and then goes 0.05 s past it, so one that comes too
        // early fails as well as one that comes too late.
        stepFor(wait - 0.1f);
        EXPECT_FALSE(Loading::s_isLoading);
        stepFor(0.15f);
        EXPECT_TRUE(Loading::s_isLoading) << "the guest dress-up scene is on its way";
        // Dropping the instance throws away the values held in memory, so the next read has to
        // come from what was really written.
        engine::UserDefault::destroyInstance();
        EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey(RotateMenu::SELECT_KEY), kGuests[c.index])
            << "stored and flushed";
        // The next case looks for the running scene and needs the flag to be false again, so the
        // change must be finished first.
        EXPECT_TRUE(stepUntil([] { return !Loading::s_isLoading; }, 5.0f));
        stepFor(1.0f);
    }
}

TEST_F(RotateMenuTest, APickWhileTheRoomIsLeftStoresNothingAndOpensNothing) {
    RotateMenu* menu = RotateMenu::create(placeholder);
    ASSERT_NE(menu, nullptr);
    const std::vector<Model*> guests = addGuests(menu);
    ASSERT_EQ(guests.size(), 7u);
    spin(menu);
    // A value other than the tapped guest's own key, \"ombri\", so that a store by mistake would
    // show.
    engine::UserDefault::getInstance()->setStringForKey(RotateMenu::SELECT_KEY, "torvi");
    tap(bodyOf(guests[0]));
    ASSERT_FALSE(menu->clickZOrders.empty()) << "the pick has begun";
    // The back key or the home button: the change to the map is under way when the pick would hand over.
    Loading::s_isLoading = true;
    stepFor(4.0f);
    // The message would mean that the pick had still asked for its scene and been turned down; it
    // must not ask at all.
    EXPECT_FALSE(engine::Log::capturedContains("a scene change is under way"));
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey(RotateMenu::SELECT_KEY), "torvi");
}

TEST_F(RotateMenuTest, ThePickSoundNeedsNoFreeVoice) {
    RotateMenu* menu = RotateMenu::create(placeholder);
    ASSERT_NE(menu, nullptr);
    const std::vector<Model*> guests = addGuests(menu);
    ASSERT_EQ(guests.size(), 7u);
    menu->onClickModelSound(guests[1]);
    // A voice still speaking: the next voice is skipped, the pick sound plays.
    Common::sound.clearAllExcept(std::vector<std::string>{"P002:010"});
    menu->onClickModelSound(guests[2]);
    EXPECT_EQ(Common::sound.findConParam("P002:008"), nullptr);
    EXPECT_NE(Common::sound.findConParam(RotateMenu::PICK_SOUND), nullptr);
}

}  // namespace
