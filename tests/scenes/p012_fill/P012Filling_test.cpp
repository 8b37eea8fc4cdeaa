// The filling step: the foods in any order, the machine opening once, the pour
// offsets, the foods refusing touches while one pours, the star and the stirring.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/nodes/KivBase.h"
#include "scenes/P012_002.h"
#include "tests/scenes/p012_fill/P012FillSupport.h"
#include "toolkit/StarProgressBar.h"

using engine::Node;
using engine::Vec2;

namespace {

// Calls the static rule directly, so no scene is entered. The row with tag 7 covers a tag that has
// no offset of its own: it must give zero, while the three food tags each give a different offset.
TEST(P012FillingRules, EachFoodPoursFromItsOwnOffsetAboveTheDropArea) {
    struct Case {
        int tag;
        Vec2 offset;
    };
    const std::vector<Case> cases{{P012_002::TAG_EGG, Vec2(0, 200)},
                                  {P012_002::TAG_MILK, Vec2(120, 120)},
                                  {P012_002::TAG_PUMPKIN, Vec2(0, 150)},
                                  {7, Vec2(0, 0)}};
    for (const Case& c : cases) EXPECT_EQ(P012_002::pourOffsetOf(c.tag), c.offset) << "tag " << c.tag;
}

// Each parameter is one order of the three layout names. A test sets scene from enterStep and must
// check it before using the helpers, because node, holds and pour follow the pointer as it is.
class P012Filling : public p012filltest::FillTest, public ::testing::WithParamInterface<std::vector<std::string>> {
protected:
    P012_002* scene = nullptr;

    // Looks the name up afresh on each call, so a null result also shows that the layout has
    // dropped a poured food.
    Node* node(const char* name) const { return scene->sceneJson ? scene->sceneJson->getSubNode(name) : nullptr; }
    // Compares addresses only and never follows food, so it can still be asked after the food has
    // left m_vecFoods.
    bool holds(Node* food) const {
        return std::find(scene->m_vecFoods.begin(), scene->m_vecFoods.end(), food) != scene->m_vecFoods.end();
    }
    // Carries a food over the drop area and waits until it is in.
    void pour(const std::string& name) {
        Node* food = node(name.c_str());
        ASSERT_NE(food, nullptr) << name;
        // The drag takes carry's default 1.5 seconds. The 8 second limit below starts after the
        // finger has lifted and covers the pour itself.
        carry(world(food), world(scene->m_pMixArea));
        ASSERT_TRUE(driver().stepUntil([&] { return !holds(food); }, name + " in the machine", 8.0f));
    }
};

TEST_P(P012Filling, TheFoodsGoInInAnyOrderTheMachineOpensOnceAndTheStarLightsAtTheThird) {
    scene = enterStep<P012_002>(GAME_P012_002, 3.5f);
    ASSERT_NE(scene, nullptr) << driver().lastError();
    ASSERT_EQ(scene->m_vecFoods.size(), 3u);
    EXPECT_FALSE(scene->m_bMixerOpen);
    // The same value lastPlay gives for a key that never played, so the check against -2 in the
    // loop fails if the opening sound was not heard.
    int opened = -2;
    size_t poured = 0;
    for (const std::string& name : GetParam()) {
        // Each play has a new audio id. Reading it before every food lets a repeat of the same
        // sound be told from the previous one.
        const int before = lastPlay("Common:057");
        pour(name);
        ++poured;
        EXPECT_TRUE(scene->m_bMixerOpen);
        // The id after the first food is the reference. In rounds two and three an unchanged id
        // proves that the opening sound did not play again.
        if (poured == 1) opened = lastPlay("P012:036");
        EXPECT_NE(opened, -2) << "the machine opens with the first food";
        EXPECT_EQ(lastPlay("P012:036"), opened) << "the machine opens only once";
        EXPECT_NE(lastPlay("Common:057"), before) << "\"Common:057\" after " << name;
        EXPECT_EQ(node(name.c_str()), nullptr) << "the layout no longer names " << name;
        // Gives 0, 0 and 1 over the three rounds, so a star that lights too early fails as well.
        EXPECT_EQ(scene->m_pStarProgress->getLitCount(), poured == 3 ? 1 : 0);
    }
    auto* off = dynamic_cast<KivBase*>(node("off"));
    ASSERT_NE(off, nullptr);
    EXPECT_TRUE(driver().stepUntil([&] { return off->isEnabled(); }, "the switch enabled", 3.0f));
    EXPECT_TRUE(missingLines().empty());
}

// The orders are rotations: each food is first once, second once and last once, so each of them
// gets to open the machine and to light the star.
INSTANTIATE_TEST_SUITE_P(Orders, P012Filling,
                         ::testing::Values(std::vector<std::string>{"egg", "milk", "pumpking"},
                                           std::vector<std::string>{"pumpking", "egg", "milk"},
                                           std::vector<std::string>{"milk", "pumpking", "egg"}));

// A suite of its own for TEST_F. It borrows the helpers of P012Filling but has no parameter, so
// GetParam must not be called in it.
class P012FillingPour : public P012Filling {};

TEST_F(P012FillingPour, WhileAFoodPoursTheOthersRefuseTouchesAndALetGoFoodFliesBack) {
    scene = enterStep<P012_002>(GAME_P012_002, 3.5f);
    ASSERT_NE(scene, nullptr) << driver().lastError();
    Node* milk = node("milk");
    Node* egg = node("egg");
    ASSERT_NE(milk, nullptr);
    ASSERT_NE(egg, nullptr);
    // Kept in the parent's coordinates, the same space as the getPosition it is compared with
    // after the flight back.
    const Vec2 home = milk->getPosition();

    // Let go away from the machine: back in place, still to pour.
    carry(world(milk), world(milk) + Vec2(-150, 150), 0.6f);
    driver().step(1.0f);
    EXPECT_TRUE(holds(milk));
    EXPECT_LT(milk->getPosition().distance(home), 2.0f);

    // Uses carry and not pour, because pour returns only when the egg is in and the moment under
    // test lies before that.
    carry(world(egg), world(scene->m_pMixArea));
    driver().step(0.1f);
    // Stops the test if the egg is already in, since the milk's refusal would then prove nothing.
    ASSERT_TRUE(holds(egg)) << "the egg pours until its dish has left";
    EXPECT_FALSE(dynamic_cast<KivBase*>(milk)->isEnabled());
    carry(world(milk), world(scene->m_pMixArea), 0.6f);
    driver().step(0.1f);
    EXPECT_TRUE(holds(milk)) << "the milk refused the touch while the egg poured";
    EXPECT_TRUE(driver().stepUntil([&] { return !holds(egg); }, "the egg in", 5.0f));
    EXPECT_TRUE(dynamic_cast<KivBase*>(milk)->isEnabled());
}

class P012FillingMachine : public P012Filling {};

// The machine's shadow goes with it: under the machine where it comes in and under it
// again once the machine has moved to the centre.
TEST_F(P012FillingMachine, TheMachineTakesItsShadowToTheCentre) {
    scene = enterStep<P012_002>(GAME_P012_002, 3.5f);
    ASSERT_NE(scene, nullptr) << driver().lastError();
    Node* mix = node("mix");
    Node* shadow = node("mix_shadow");
    ASSERT_NE(mix, nullptr);
    ASSERT_NE(shadow, nullptr);
    // Turns the machine's content rectangle into a world box, so its scale and its parents count.
    // The shadow must be centred within 1 px and lie within 40 px of the box's lower edge.
    const auto under = [&] {
        const engine::Size size = mix->getContentSize();
        const engine::Rect box = engine::RectApplyAffineTransform(engine::Rect(0, 0, size.width, size.height),
                                                                  mix->getNodeToWorldAffineTransform());
        const Vec2 at = world(shadow);
        EXPECT_TRUE(shadow->isVisible());
        EXPECT_NEAR(at.x, box.getMidX(), 1.0f) << "the shadow is not under the machine";
        EXPECT_NEAR(at.y, box.getMinY(), 40.0f) << "the shadow is not at the machine's foot";
    };
    under();
    const Vec2 start = world(shadow);
    for (const char* food : {"egg", "milk", "pumpking"}) pour(food);
    auto* off = dynamic_cast<KivBase*>(node("off"));
    ASSERT_NE(off, nullptr);
    // The switch being enabled serves as the sign that the machine has arrived, so the second
    // position check must wait for it.
    ASSERT_TRUE(driver().stepUntil([&] { return off->isEnabled(); }, "the machine at the centre", 3.0f));
    under();
    // Both calls of under would also pass if neither node had moved. This distance shows that the
    // pair really travelled.
    EXPECT_GT(world(shadow).distance(start), 100.0f) << "the shadow stayed where the machine came in";
}

}  // namespace
