// The bracelet finishing: the handed beads on the stand, the band's folds and
// masks, the cut, the diamonds, the photo and the snapshot hooks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "P004TestSupport.h"
#include "engine/platform/FileUtils.h"
#include "host/JavaPart.h"
#include "engine/2d/RenderTexture.h"
#include "engine/base/Ref.h"
#include "engine/platform/Image.h"
#include "framework/nodes/KivTouchEvent.h"
#include "widgets/ScrollLayer.h"

using engine::Vec2;

namespace {

using p004test::P004Test;

// Most tests here enter the finishing scene through show<P004_003>() and call its methods
// directly, moving time on with stepFor(). The beads handed over by setBracelet() belong to the
// class, not to one scene, so they would reach the next test if the fixture did not empty them.
class P004FinishingTest : public P004Test {
protected:
    // Hands over an empty bead list before the base teardown. Some tests call TearDown() and
    // SetUp() by hand between cases, so the pair has to leave a state from which a new scene can
    // be shown.
    void TearDown() override {
        engine::Vector<KivSprite*> none;
        P004_003::setBracelet(1, none);
        P004Test::TearDown();
    }
    // Saves the properties after the scale is set, so the saved state holds the given scale and
    // not the default one.
    static KivSprite* bead(float scale, int n = 3) {
        char file[64];
        std::snprintf(file, sizeof file, P004_003::BEAD_PICTURE, n);
        KivSprite* b = KivSprite::create(file, true);
        b->setScale(scale);
        b->saveCurrentProperties();
        return b;
    }
    // A node's position is in its parent's space, so the parent does the conversion; the node must
    // have one.
    Vec2 worldOf(engine::Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }
    // Alpha of the band render at (x, y) of its pixels, rows from the top.
    static int alphaAt(engine::Image* image, int x, int y) {
        // Four bytes a pixel with alpha last: (20, 60) in a picture 900 wide is byte (60 * 900 +
        // 20) * 4 + 3 = 216083. There is no range check, so x and y must lie inside the image.
        return image->getData()[(static_cast<size_t>(y) * image->getWidth() + x) * 4 + 3];
    }
};

// The middle bead is half size, so an error in using scaled widths shows up in both the gaps and
// the centres.
TEST_F(P004FinishingTest, HandedBeadsLieSideBySideAndTheBraceletIs30WiderThanTheStand) {
    // The beads still sit on a line of the threading scene, movable.
    auto* line = KivLayer::create();
    engine::Director::getInstance()->getRunningScene()->addChild(line);
    engine::Vector<KivSprite*> beads;
    const float scales[] = {1.0f, 0.5f, 1.0f};
    for (float s : scales) {
        KivSprite* b = bead(s);
        b->setMoveAble(true);
        line->addChild(b);
        beads.pushBack(b);
    }
    P004_003::setBracelet(3, beads);
    // The hand-over itself turns moving off, before any finishing scene exists.
    for (KivSprite* b : beads) EXPECT_FALSE(b->isMoveAble());
    P004_003* scene = show<P004_003>();
    ASSERT_NE(scene->bracelet, nullptr);
    // The beads are moved, not copied: the line is left empty and the same sprites now hang under
    // the bracelet.
    EXPECT_EQ(line->getChildrenCount(), 0u);
    for (KivSprite* b : beads) EXPECT_EQ(b->getParent(), scene->bracelet);
    // Three scaled widths and the two gaps of 10 between them make 270, with no margin at the
    // ends.
    const float w = 100 + 50 + 100 + 2 * 10;
    EXPECT_FLOAT_EQ(scene->bracelet->getContentSize().width, w);
    // Positions are bead centres: 50, 135 and 220. The last one ends at 220 + 50 = 270, the full
    // width.
    EXPECT_FLOAT_EQ(beads.at(0)->getPositionX(), 50);
    EXPECT_FLOAT_EQ(beads.at(1)->getPositionX(), 100 + 10 + 25);
    EXPECT_FLOAT_EQ(beads.at(2)->getPositionX(), 100 + 10 + 50 + 10 + 50);
    EXPECT_FLOAT_EQ(scene->bracelet->getContentSize().width * scene->bracelet->getScale(),
                    scene->stick->getContentSize().width + 30);
    EXPECT_EQ(scene->bracelet->getLocalZOrder(), scene->stick->getLocalZOrder() - 1);
    // The test put this layer into the running scene, so the test takes it out again.
    line->removeFromParent();
}

// With the stand at its place (where the entry drops it), the bracelet lies on it: centred
// over it, its band resting on the stand's top edge, all of the band inside the window.
TEST_F(P004FinishingTest, TheBraceletLiesOnItsStandWithTheWholeBandOnScreen) {
    P004_003* scene = show<P004_003>();
    ASSERT_NE(scene->bracelet, nullptr);
    ASSERT_NE(scene->bandRender, nullptr);
    // Has to come before the boxes below, which are measured in world space from where the nodes
    // are now.
    scene->stick->setPosition(scene->stick->getSavedPosition());
    const engine::Rect stand = worldBox(scene->stick);
    const engine::Rect bracelet = worldBox(scene->bracelet);
    // The render draws its picture about its own position, at the render's world scale.
    const Vec2 bandCentre = worldOf(scene->bandRender);
    // The band picture is scaled by the bracelet and again by its own render, so both factors
    // count.
    const float bandScale = scene->bracelet->getScale() * scene->bandRender->getScale();
    const engine::Size bandSize = scene->bandRender->getSprite()->getContentSize() * bandScale;
    // A Rect starts at its lower left corner, hence half the size off the centre.
    const engine::Rect band(bandCentre.x - bandSize.width / 2, bandCentre.y - bandSize.height / 2, bandSize.width,
                            bandSize.height);
    EXPECT_NEAR(bracelet.getMidX(), stand.getMidX(), 1.0f);
    EXPECT_NEAR(band.getMidX(), stand.getMidX(), 1.0f);
    // With y upwards, these two checks let the band's lower edge lie anywhere from the stand's
    // bottom to 10 above its top.
    EXPECT_GE(band.getMinY(), stand.getMinY()) << "the band sinks below the stand";
    EXPECT_LE(band.getMinY(), stand.getMaxY() + 10) << "the band floats above the stand";
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    EXPECT_GE(band.getMinX(), 0.0f);
    EXPECT_LE(band.getMaxX(), win.width);
    EXPECT_LE(band.getMaxY(), win.height);
}

TEST_F(P004FinishingTest, ADirectEntryMakesSevenRandomBeads) {
    P004_003* scene = show<P004_003>();
    ASSERT_NE(scene->bracelet, nullptr);
    int beads = 0;
    for (engine::Node* child : scene->bracelet->getChildren())
        if (auto* sprite = dynamic_cast<KivSprite*>(child)) {
            ++beads;
            const std::string file = sprite->getSpriteFileName();
            // Comparing as text works because the names share one path and have three digits, so
            // their order is the order of their numbers.
            EXPECT_TRUE(file >= "game/03_minigame/p004/002.png" && file <= "game/03_minigame/p004/005.png") << file;
        }
    EXPECT_EQ(beads, 7);
    // Seven full-size beads and six gaps: 760.
    EXPECT_FLOAT_EQ(scene->bracelet->getContentSize().width, 7 * 100 + 6 * 10);
    EXPECT_EQ(scene->starProgressBar->getLitCount(), 1);
    EXPECT_TRUE(errorLines().empty());
}

// Mode 0 shows the whole band, 1 its left half, 2 its right half and 3 a strip about the middle.
TEST_F(P004FinishingTest, TheBandMasksKeepTheHalvesAndTheMiddleStrip) {
    P004_003* scene = show<P004_003>();
    ASSERT_NE(scene->bandRender, nullptr);
    // The strip is 10 narrower than the bracelet as shown. The mode 3 probes stand 20 pixels
    // outside its ends, well clear of the edge itself.
    const float strip = scene->bracelet->getScale() * scene->bracelet->getContentSize().width - 10;
    struct Case {
        int mode;
        float x;
        bool opaque;
    };
    // The band is 900 x 120.
    const Case cases[] = {{0, 20, true},  {0, 880, true},  {1, 200, true},   {1, 700, false},
                          {2, 200, false}, {2, 700, true}, {3, 450, true},   {3, 450 - strip / 2 - 20, false},
                          {3, 450 + strip / 2 + 20, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " at " << c.x);
        // Each call must draw from the full band again: mode 1 clears x = 700, and mode 2 expects
        // it back.
        scene->drawLine(c.mode);
        // newImage() gives the caller a counted reference, so the deleter releases it instead of
        // deleting it.
        std::unique_ptr<engine::Image, void (*)(engine::Image*)> image(scene->bandRender->newImage(),
                                                                      [](engine::Image* i) { i->release(); });
        ASSERT_NE(image, nullptr);
        // Row 60 is the middle of the 120 rows, and the 128 threshold leaves room for partly
        // transparent pixels.
        EXPECT_EQ(alphaAt(image.get(), static_cast<int>(c.x), 60) > 128, c.opaque);
    }
}

// The flip: the second picture turns away until edge on and hides, then the
// first shows edge on and turns in until face on, 0.35 s each.
TEST_F(P004FinishingTest, TheFlipTurnsTheSecondAwayEdgeOnThenTheFirstIn) {
    P004_003* scene = show<P004_003>();
    KivSprite* first = bead(1.0f, 2);
    KivSprite* second = bead(1.0f, 3);
    for (KivSprite* picture : {first, second}) {
        picture->setPosition(Vec2(400, 300));
        scene->addChild(picture, 50);
    }
    // The on-screen width of a picture, from its left to its right edge.
    auto width = [](KivSprite* picture) {
        // Measured between the middles of the two side edges in world space, so a turn shows as a
        // smaller width, down to zero edge on.
        const engine::Size size = picture->getContentSize();
        return picture->convertToWorldSpace(Vec2(size.width, size.height / 2)).x -
               picture->convertToWorldSpace(Vec2(0, size.height / 2)).x;
    };
    const float full = first->getContentSize().width;
    ASSERT_GT(full, 0);
    scene->open(first, second);
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    // Half of the first 0.35 s is 45 degrees of the 90, so the width should be about 0.71 of the
    // full one.
    stepFor(0.175f);
    EXPECT_NEAR(width(second), full * std::cos(0.7853982f), full * 0.05f) << "half way: 45 degrees";
    EXPECT_FALSE(first->isVisible());
    // Now at 0.375 s, just 0.025 s into the second turn: the first picture is about 6 degrees from
    // edge on, some 0.11 of its width.
    stepFor(0.2f);
    EXPECT_FALSE(second->isVisible());
    EXPECT_TRUE(first->isVisible());
    EXPECT_LT(width(first), full * 0.2f) << "the first comes in edge on";
    stepFor(0.4f);
    EXPECT_NEAR(width(first), full, 0.01f);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(first->getNumberOfRunningActions() + second->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(errorLines().empty());
    // A null picture is reported without a crash. The log was checked as empty just above, so the
    // new line can only come from this call.
    scene->open(nullptr, second);
    EXPECT_FALSE(errorLines().empty()) << "a missing picture is logged";
}

TEST_F(P004FinishingTest, SwipesOverTenFoldOneEndEachAndTheSecondBringsTheScissors) {
    struct Case {
        float dx;
        bool left;
        bool right;
    };
    // The threshold is strict: 10 folds nothing, 11 does. A positive dx folds the left end, a
    // negative one the right.
    const Case cases[] = {{10, false, false}, {-10, false, false}, {11, true, false}, {-11, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        TearDown();
        SetUp();
        P004_003* scene = show<P004_003>();
        scene->foldSwipe(c.dx);
        EXPECT_EQ(scene->isLeftFolded, c.left);
        EXPECT_EQ(scene->isRightFolded, c.right);
        EXPECT_EQ(scene->foldLeft->isVisible(), c.left);
        EXPECT_EQ(scene->foldRight->isVisible(), c.right);
    }
    P004_003* scene = show<P004_003>();
    const Vec2 parked = scene->scissor->getPosition();
    // Repeating the same direction does not stand in for the other end, so the scissors stay
    // parked.
    scene->foldSwipe(-30);
    scene->foldSwipe(-30);
    EXPECT_FALSE(scene->isLeftFolded);
    stepFor(2.0f);
    EXPECT_EQ(scene->scissor->getPosition(), parked);
    scene->foldSwipe(30);
    // The second end hides the fold area at once, while the scissors become usable only between
    // 1.4 and 1.6 s later.
    EXPECT_FALSE(scene->foldLayer->isVisible());
    stepFor(1.4f);
    EXPECT_FALSE(scene->scissor->isEnabled());
    stepFor(0.2f);
    EXPECT_TRUE(scene->scissor->isEnabled());
    EXPECT_NE(scene->getChildByName("finger_drag_tip"), nullptr);
    stepFor(1.0f);
    EXPECT_NEAR(scene->scissor->getPositionX(), scene->scissor->getSavedPosition().x, 1.0f);
}

TEST_F(P004FinishingTest, TheCutLightsStarTwoAfterTheBladesAndBringsTheDiamonds) {
    P004_003* scene = show<P004_003>();
    scene->foldSwipe(30);
    scene->foldSwipe(-30);
    // Long enough for the scissors to come in and be enabled after the second fold.
    stepFor(3.0f);
    // The cutting point over the cut point.
    const Vec2 cut = scene->cutPoint->convertToWorldSpace(Vec2(20, 20));
    const Vec2 tip = worldOf(scene->scissorCut);
    // Shifts the whole scissors by the world distance from their cutting point to the target, so
    // that the cutting point lands there.
    scene->scissor->setPosition(scene->scissor->getPosition() + (cut - tip));
    scene->cutTest(nullptr);
    EXPECT_TRUE(scene->isCut);
    EXPECT_FALSE(scene->scissor->isEnabled());
    // 0.2 + 2 x 0.8 s of blades, then 0.3 s.
    stepFor(2.0f);
    EXPECT_EQ(scene->starProgressBar->getLitCount(), 1);
    // The star is due at 0.2 + 1.6 + 0.3 = 2.1 s; the checks at 2.0 and 2.2 s sit on either side
    // of it.
    stepFor(0.2f);
    EXPECT_EQ(scene->starProgressBar->getLitCount(), 2);
    EXPECT_TRUE(played("P004:009"));
    stepFor(4.0f);
    EXPECT_TRUE(errorLines().empty());
}

TEST_F(P004FinishingTest, DiamondsCountOnceEachAndTheThirdDifferentLightsStarThree) {
    P004_003* scene = show<P004_003>();
    EXPECT_FALSE(scene->nextButton->isVisible());
    scene->setDiamond(2);
    ASSERT_NE(scene->diamondSprite, nullptr);
    EXPECT_TRUE(scene->nextButton->isVisible());
    EXPECT_EQ(static_cast<int>(scene->nextButton->getUserTag()), P004_003::TAG_SAVE);
    // Diamond 2 again adds nothing, so 2, 2, 5 counts as two different ones.
    scene->setDiamond(2);
    scene->setDiamond(5);
    EXPECT_EQ(scene->triedDiamondCount(), 2);
    EXPECT_LT(scene->starProgressBar->getLitCount(), 3);
    // Out of the list: nothing happens.
    scene->setDiamond(15);
    scene->setDiamond(-1);
    EXPECT_EQ(scene->triedDiamondCount(), 2);
    scene->setDiamond(7);
    // Nothing was cut in this test, so the third diamond takes the lit count straight to 3,
    // whatever it was before.
    EXPECT_EQ(scene->starProgressBar->getLitCount(), 3);
    int diamonds = 0;
    for (engine::Node* child : scene->bracelet->getChildren()) diamonds += child == scene->diamondSprite;
    EXPECT_EQ(diamonds, 1);
    EXPECT_EQ(scene->diamondSprite->getSpriteFileName(), "game/03_minigame/p004/diamond/007.png");
}

TEST_F(P004FinishingTest, ADiamondDroppedNearerThan100FromTheCentreBecomesTheDiamond) {
    struct Case {
        float distance;
        bool kept;
    };
    // The limit is strict: 99 is kept, 100 is not.
    const Case cases[] = {{99, true}, {100, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        TearDown();
        SetUp();
        P004_003* scene = show<P004_003>();
        KivSprite* icon = bead(1.0f);
        // The icon carries the diamond's index in its tag and the dragged picture in its user
        // data; diamondDragEnd() is given only the icon.
        icon->setUserTag(4);
        scene->addChild(icon);
        KivSprite* dragged = bead(1.0f);
        scene->addChild(dragged, 600);
        // The distance is set in world space, straight above the bracelet, then converted because
        // the dragged picture is a child of the scene.
        dragged->setPosition(scene->convertToNodeSpace(worldOf(scene->bracelet) + Vec2(0, c.distance)));
        icon->setUserData(dragged);
        // The drop may destroy the picture, and a weak pointer then reads null where a plain one
        // would dangle.
        engine::WeakPtr<KivSprite> node(dragged);
        scene->diamondDragEnd(icon, nullptr);
        stepFor(0.5f);
        EXPECT_EQ(scene->diamondSprite != nullptr, c.kept);
        EXPECT_EQ(scene->triedDiamonds[4], c.kept);
        // Fallen off the screen and gone.
        if (!c.kept) {
            EXPECT_TRUE(node.get() == nullptr || node.get()->getParent() == nullptr);
        }
    }
}

TEST_F(P004FinishingTest, APhotoCoversTheWindowWhateverItsShape) {
    const engine::Size window(1363, 768);
    struct Case {
        engine::Size photo;
        float scale;
    };
    const Case cases[] = {{{600, 1200}, 1363.0f / 600}, {{2000, 500}, 768.0f / 500}, {{1363, 768}, 1.0f}};
    // The larger of the two side ratios wins: a 600 x 1200 photo needs 1363 / 600 = 2.27 for the
    // width, though 0.64 would do for the height.
    for (const Case& c : cases) EXPECT_FLOAT_EQ(P004_003::coverScale(window, c.photo), c.scale);
}

TEST_F(P004FinishingTest, NoPhotoLeavesEverythingAndAPhotoBringsTheChest) {
    P004_003* scene = show<P004_003>();
    // Brings the next button up with TAG_SAVE, the state each failed photo below must leave alone.
    scene->setDiamond(1);
    const std::string missing = writablePath() + "no_photo.png";
    // The cast gives the list one element type; a bare nullptr beside the strings would not
    // compile.
    for (const char* path : {static_cast<const char*>(nullptr), "", missing.c_str()}) {
        scene->cameraPhoto(path);
        EXPECT_EQ(static_cast<int>(scene->nextButton->getUserTag()), P004_003::TAG_SAVE);
        EXPECT_TRUE(scene->bracelet->isVisible());
        EXPECT_EQ(scene->photoSprite, nullptr);
    }
    // A photo: the bracelet's own picture will do.
    const std::string photo = engine::FileUtils::getInstance()->fullPathForFilename("game/03_minigame/p004/bg.png");
    scene->cameraPhoto(photo.c_str());
    ASSERT_NE(scene->photoSprite, nullptr);
    EXPECT_FALSE(scene->bracelet->isVisible());
    EXPECT_FALSE(scene->sceneJson->getSubSprite("bg")->isVisible());
    EXPECT_EQ(static_cast<int>(scene->nextButton->getUserTag()), P004_003::TAG_FINISH);
    stepFor(2.0f);
    ASSERT_NE(scene->collectChest, nullptr);
    // The hooks work as a pair: the first hides the chest and the diamond strip, the second brings
    // both back.
    scene->onSnapshotBefore();
    EXPECT_FALSE(scene->collectChest->isVisible());
    EXPECT_FALSE(scene->diamondScroll->isVisible());
    scene->onSnapshotClosed();
    EXPECT_TRUE(scene->collectChest->isVisible());
    EXPECT_TRUE(scene->diamondScroll->isVisible());
}

TEST_F(P004FinishingTest, OnlyTheCameraAnswerOfThisRequestCounts) {
    P004_003* scene = show<P004_003>();
    scene->setDiamond(1);
    scene->nextButtonClicked(nullptr, nullptr);
    EXPECT_FALSE(scene->isEnabled());
    stepFor(1.1f);
    EXPECT_TRUE(scene->isEnabled());
    ASSERT_EQ(java.countOf(30), 1u);
    const std::string photo = engine::FileUtils::getInstance()->fullPathForFilename("game/03_minigame/p004/bg.png");
    // Same photo and same last argument, but another request number, so the scene must ignore it.
    // The steps after each post give the result time to arrive.
    host::JavaPart::postResult(7, photo, 30);
    stepFor(0.3f);
    EXPECT_EQ(scene->photoSprite, nullptr);
    host::JavaPart::postResult(P004_003::CAMERA_REQUEST, photo, 30);
    stepFor(0.3f);
    EXPECT_NE(scene->photoSprite, nullptr);
}

}  // namespace
