/*
 * Checks a character's idea bubble: how it is made, its timed cycle of pop, wish and pause, and
 * the breathing of child nodes. Each test takes a character from customer(), which has its own row
 * with the wish and pause times under test, then steps the clock and compares. The callback set
 * there counts the pops and puts one sprite into the bubble, so pops tells when a pop began and
 * spriteShown() whether the wish is open. The expected times rest on the animation lengths of the
 * fixture bubble.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "engine/2d/Node.h"
#include "engine/actions/Actions.h"
#include "engine/platform/FileUtils.h"
#include "toolkit/HuxActionHelper.h"

using engine::Node;
using engine::Vec2;

namespace {

// Fixture bubble: "aniStart" 0.5 s, "aniIdle" 0.8 s, "aniEnd" 0.4 s.
constexpr float kStart = 0.5f;

class ModelWishTest : public modeltest::ModelTest {
protected:
    // A customer whose row wishes for `wish` seconds and pauses `pause` seconds; the scene's
    // callback puts a wish sprite into the bubble at the first pop and counts the pops.
    Model* customer(float wish, float pause) {
        // The running number gives each customer its own key ("customer0", "customer1"), so a test
        // can make several without their rows colliding.
        ModelConfig row = rowLike("fox", "customer" + std::to_string(_rows++));
        row.BubbleShowTime = wish;
        row.BubbleInterval = pause;
        // The row has to be in the table before create() is given its key; TearDown removes it
        // again.
        addModelRow(row);
        Model* model = Model::create(nullptr, row.Key, false, false);
        // A null goes back to the caller to check, since the ASSERT macros work in functions
        // returning void.
        if (!model) return nullptr;
        model->setPosition(600, 100);
        scene()->addChild(model);
        model->ideaBubbleCallback = [this](Node* bubble) {
            // The count belongs to the fixture, so the pops of all customers of one test add up.
            ++pops;
            if (bubble->getChildrenCount() == 0) bubble->addChild(Node::create());
        };
        return model;
    }
    // Null while there is no bubble or the bubble is empty, so spriteShown() can be asked at any
    // time.
    static Node* sprite(Model* model) {
        return model->ideaBubble && model->ideaBubble->getChildrenCount() ? model->ideaBubble->getChildren().at(0)
                                                                          : nullptr;
    }
    static bool spriteShown(Model* model) { return sprite(model) && sprite(model)->isVisible(); }
    // The bubble must exist already: the pointer is used without a check.
    static std::string bubbleAnimation(Model* model) { return model->ideaBubble->getAnimationName(0); }

    int pops = 0;
    int _rows = 0;
};

// ---------------------------------------------------------------- the bubble

TEST_F(ModelWishTest, BubbleIsMadeOnceHiddenOnTheSkeletonFromTheRow) {
    Model* model = customer(101, 8);
    ASSERT_NE(model, nullptr);
    KivSkeletonAnimation* bubble = model->getIdealBubble();
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(model->ideaBubble, bubble);
    EXPECT_EQ(bubble->getParent(), model->skeleton);
    EXPECT_FALSE(bubble->isVisible());
    // Position and mirroring come from the fox row that customer() copies.
    EXPECT_EQ(bubble->getPosition(), Vec2(90, 350));
    EXPECT_FLOAT_EQ(bubble->getScaleX(), -1.0f);  // the row mirrors it
    EXPECT_FLOAT_EQ(bubble->getScaleY(), 1.0f);
    EXPECT_FLOAT_EQ(bubble->getSavedScale(), -1.0f);
    EXPECT_FALSE(model->isPopIdeaVisible());

    // The row is read the first time only.
    auto& rows = ConfigDataTemplate<ModelConfig>::mapdata;
    rows.find(model->modelKey)->second->BubblePos = "{1, 2}";
    EXPECT_EQ(model->getIdealBubble(), bubble);
    EXPECT_EQ(bubble->getPosition(), Vec2(90, 350));
}

TEST_F(ModelWishTest, WithoutItsSkeletonTheBubbleIsLoggedAndEveryCallIsANoOp) {
    // The file goes before the bubble is first asked for, and the remembered paths with it, or the
    // lookup could still answer for the removed file.
    engine::FileUtils::getInstance()->removeFile(writablePath() + Model::BUBBLE_SKELETON + ".json");
    engine::FileUtils::getInstance()->purgeCachedEntries();
    Model* model = customer(5, 8);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->getIdealBubble(), nullptr);
    EXPECT_TRUE(logged(Model::BUBBLE_SKELETON));
    model->startPopIdeaBubble(0, true);
    model->setIdeaBubbleSpriteIsVisible(true, false);
    model->endPopIdeaBubble();
    // Gives anything the calls might have scheduled the time to show up as a pop or a sound.
    stepFor(1.0f);
    EXPECT_FALSE(model->isPopIdeaVisible());
    EXPECT_EQ(pops, 0);
    EXPECT_FALSE(soundAsked("Common:010"));
}

TEST_F(ModelWishTest, BubbleWithoutItsPopAnimationOpensAtOnce) {
    modeltest::FixtureSkeleton bubble;
    bubble.base = Model::BUBBLE_SKELETON;
    bubble.withMouthBone = false;
    bubble.leftOut = {"aniStart"};
    // Replaces the bubble that SetUp wrote, before any character has loaded it.
    writeSkeleton(bubble);
    Model* model = customer(5, 8);
    ASSERT_NE(model, nullptr);
    model->startPopIdeaBubble(0, false);
    // With "aniStart" the sprite would appear at 0.5 s; without it, it must be there by 0.1 s.
    stepFor(0.1f);
    EXPECT_EQ(pops, 1);
    EXPECT_TRUE(spriteShown(model));
    EXPECT_EQ(bubbleAnimation(model), "aniIdle");
    // Now at 5.1 s, just past the wish time of 5 s.
    stepFor(5.0f);
    EXPECT_FALSE(spriteShown(model));
}

// ---------------------------------------------------------------- the pop cycle

TEST_F(ModelWishTest, WishShowsAfterThePopForTheWishTimeThenPausesAndPopsAgain) {
    Model* model = customer(5, 8);
    ASSERT_NE(model, nullptr);
    model->startPopIdeaBubble(0, true);
    EXPECT_TRUE(model->ideaBubble->isVisible());
    struct Sample {
        float at;  // seconds after the start
        bool shown;
        const char* animation;
        bool popVisible;
        int pops;
    };
    // With a wish of 5 s and a pause of 8 s: pop at 0, open at 0.5, closed at 5.5, next pop at
    // 13.5, open again at 14.0. The samples lie close to either side of these moments.
    const Sample samples[] = {
        {0.1f, false, "aniStart", true, 1},
        {kStart + 0.1f, true, "aniIdle", true, 1},
        {5.4f, true, "aniIdle", true, 1},
        {5.6f, false, "aniEnd", false, 1},
        {13.4f, false, "aniEnd", false, 1},
        {13.6f, false, "aniStart", true, 2},
        {14.2f, true, "aniIdle", true, 2},
    };
    float now = 0;
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.at);
        // stepFor() takes a span, so it gets the distance from the sample before.
        stepFor(s.at - now);
        now = s.at;
        EXPECT_EQ(spriteShown(model), s.shown);
        EXPECT_EQ(bubbleAnimation(model), s.animation);
        EXPECT_EQ(model->isPopIdeaVisible(), s.popVisible);
        EXPECT_EQ(pops, s.pops);
    }
}

TEST_F(ModelWishTest, WishTimeIsWholeSecondsAndAHundredOrMoreDoesNotEnd) {
    struct Case {
        float wish;
        float shownAt, hiddenAt;  // seconds after the start; 0: not checked
    };
    // The fraction is cut off: 99.9 counts as 99 and closes at 0.5 + 99 = 99.5 s, between the two
    // samples. A wish of 100 is still open at 200 s, and a negative one closes as soon as the pop
    // is over.
    const Case cases[] = {
        {99.9f, 99.4f, 99.6f},
        {100.0f, 200.0f, 0},
        {101.0f, 150.0f, 0},
        {-3.0f, 0, kStart + 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wish);
        Model* model = customer(c.wish, 8);
        ASSERT_NE(model, nullptr);
        model->startPopIdeaBubble(0, false);
        float now = 0;
        if (c.shownAt > 0) {
            stepFor(c.shownAt);
            now = c.shownAt;
            EXPECT_TRUE(spriteShown(model));
            EXPECT_TRUE(model->isPopIdeaVisible());
        }
        if (c.hiddenAt > 0) {
            stepFor(c.hiddenAt - now);
            EXPECT_FALSE(spriteShown(model));
            EXPECT_EQ(bubbleAnimation(model), "aniEnd");
        }
        // Takes the customer off the scene, so that each case runs with its own one alone.
        model->removeFromParent();
    }
}

TEST_F(ModelWishTest, StartingAgainStartsOverAfterItsOwnDelay) {
    Model* model = customer(101, 8);
    ASSERT_NE(model, nullptr);
    model->startPopIdeaBubble(0, false);
    stepFor(kStart + 0.2f);
    EXPECT_TRUE(spriteShown(model));
    // The restart hides the open sprite at once, then waits its 2 s: no pop after 1.9 s, the
    // second one by 2.1 s, the sprite open at about 2.5 s.
    model->startPopIdeaBubble(2, false);
    EXPECT_FALSE(spriteShown(model));
    stepFor(1.9f);
    EXPECT_EQ(pops, 1);
    EXPECT_FALSE(spriteShown(model));
    stepFor(0.2f);
    EXPECT_EQ(pops, 2);
    stepFor(kStart + 0.1f);
    EXPECT_TRUE(spriteShown(model));
}

TEST_F(ModelWishTest, EndingClosesAtOnceAndCancelsAPopStillWaiting) {
    Model* model = customer(101, 8);
    ASSERT_NE(model, nullptr);
    model->startPopIdeaBubble(1, true);
    stepFor(0.5f);
    model->endPopIdeaBubble();
    EXPECT_EQ(bubbleAnimation(model), "aniEnd");
    EXPECT_FALSE(model->isPopIdeaVisible());
    // The bubble node stays visible to play "aniEnd", while isPopIdeaVisible() already says no.
    EXPECT_TRUE(model->ideaBubble->isVisible());
    // Runs to 2.5 s, well past the moment at 1 s when the cancelled pop was due.
    stepFor(2.0f);
    EXPECT_EQ(pops, 0);
    EXPECT_FALSE(soundAsked("Common:010"));

    // Open, then ended: the sprite hides; the pop sound already on its way still comes.
    model->startPopIdeaBubble(0, true);
    stepFor(kStart + 0.1f);
    EXPECT_TRUE(spriteShown(model));
    model->endPopIdeaBubble();
    EXPECT_FALSE(spriteShown(model));
    EXPECT_FALSE(model->isPopIdeaVisible());

    // The start above has left a record of the pop sound, which would make the checks below answer
    // for the wrong pop.
    Common::sound.clearAllExcept(std::vector<std::string>{});
    model->startPopIdeaBubble(0, true);
    // Stops on the frame of the second pop, so that the end falls between the pop and its delayed
    // sound.
    ASSERT_TRUE(stepUntil([this] { return pops == 2; }, 0.1f));
    model->endPopIdeaBubble();
    EXPECT_FALSE(soundAsked("Common:010"));
    stepFor(0.3f);
    EXPECT_TRUE(soundAsked("Common:010"));
}

TEST_F(ModelWishTest, PopWithoutSoundOrCallbackOpensEmptyAndSilent) {
    Model* model = customer(101, 8);
    ASSERT_NE(model, nullptr);
    // Takes away the callback that customer() set; the bubble must open all the same.
    model->ideaBubbleCallback = nullptr;
    model->startPopIdeaBubble(0, false);
    stepFor(kStart + 0.3f);
    EXPECT_TRUE(model->isPopIdeaVisible());
    EXPECT_EQ(model->ideaBubble->getChildrenCount(), 0u);
    EXPECT_FALSE(soundAsked("Common:010"));
}

// ---------------------------------------------------------------- sprite and breathing

TEST_F(ModelWishTest, SpriteVisibilityNeedsABubbleWithAChild) {
    Model* model = customer(101, 8);
    ASSERT_NE(model, nullptr);
    model->setIdeaBubbleSpriteIsVisible(true, true);  // no bubble yet
    KivSkeletonAnimation* bubble = model->getIdealBubble();
    model->setIdeaBubbleSpriteIsVisible(true, true);  // no child yet
    Node* first = Node::create();
    Node* second = Node::create();
    bubble->addChild(first);
    bubble->addChild(second);
    // Only the first child is switched; the second keeps its own visibility.
    model->setIdeaBubbleSpriteIsVisible(false, true);
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    model->setIdeaBubbleSpriteIsVisible(true, false);
    EXPECT_TRUE(first->isVisible());
}

TEST_F(ModelWishTest, BreathingStartsOnlyOnChildrenThatDoNotBreatheYet) {
    Model* model = customer(101, 8);
    ASSERT_NE(model, nullptr);
    Node* holder = Node::create();
    scene()->addChild(holder);
    Node* calm = Node::create();
    Node* breathing = Node::create();
    holder->addChild(calm);
    holder->addChild(breathing);
    HuxActionHelper::playBreathAction(breathing, false, 0.9f);
    // The same pointer afterwards shows that the running action was left alone and not replaced by
    // a new one with the same tag.
    engine::Action* own = breathing->getActionByTag(Model::TAG_BREATH);
    ASSERT_NE(own, nullptr);
    model->breathNodeChildren(holder);
    EXPECT_EQ(breathing->getActionByTag(Model::TAG_BREATH), own);
    EXPECT_NE(calm->getActionByTag(Model::TAG_BREATH), nullptr);
    // A null holder must be accepted.
    model->breathNodeChildren(nullptr);
}

}  // namespace
