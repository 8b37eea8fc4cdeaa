/*
 * Checks the action that plays an animation on a sprite: which frame shows at which time, over
 * several loops, in reverse and after the end, and what happens with a missing or empty animation
 * or a target that is not a sprite. The fixture cuts three frames from one small texture and shows
 * the first on a sprite; the tests then step frames and ask which of the three is displayed.
 */
#include <gtest/gtest.h>

#include "GLTest.h"
#include "engine/2d/Animation.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/platform/Image.h"
#include "engine/renderer/TextureCache.h"

using namespace engine;

namespace {

class AnimateTest : public enginetest::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        Image* image = Image::create();
        // Three white pixels in a row, one for each frame. The frames look alike and differ in
        // their rectangle, so they are told apart by isFrameDisplayed and not by colour.
        ASSERT_TRUE(image->initWithColor(3, 1, 255, 255, 255, 255));
        Texture2D* texture = TextureCache::getInstance()->addImage(image, "animate-strip");
        for (int i = 0; i < 3; ++i) frames.pushBack(SpriteFrame::createWithTexture(texture, Rect(i, 0, 1, 1)));
        sprite = Sprite::createWithSpriteFrame(frames.at(0));
        scene()->addChild(sprite);
    }
    // Gives the index in frames, or -1 when the sprite shows none of them.
    int shownFrame() const {
        for (size_t i = 0; i < frames.size(); ++i)
            if (sprite->isFrameDisplayed(frames.at(i))) return static_cast<int>(i);
        return -1;
    }
    Vector<SpriteFrame*> frames;
    Sprite* sprite = nullptr;
};

}  // namespace

TEST_F(AnimateTest, FramesFollowTheDelayAcrossLoops) {
    Animation* animation = Animation::createWithSpriteFrames(frames, 0.1f, 2);
    Animate* animate = Animate::create(animation);
    ASSERT_NE(animate, nullptr);
    // Three frames of 0.1 s, played twice.
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.6f);
    sprite->runAction(animate);
    // The first step counts no time: frame N of a frame-count shows after N frames of 1/60 s.
    const struct { int frames; int shown; } rows[] = {{1, 0}, {6, 0}, {7, 1}, {13, 2}, {19, 0}, {25, 1}, {37, 2}};
    int stepped = 0;
    for (const auto& r : rows) {
        // The counts in the rows are totals, so only the difference is stepped. After 19 frames 18
        // have counted, which is 0.3 s: the second loop begins with frame 0. After 37 the 0.6 s
        // are over and the last frame stays.
        stepFrames(r.frames - stepped);
        stepped = r.frames;
        EXPECT_EQ(shownFrame(), r.shown) << "after " << r.frames << " frames";
    }
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, RestoresTheOriginalFrameWhenAsked) {
    // Leaves out frame 0, which the sprite shows at the start, so that going back to it can be
    // told from the animation's own frames.
    Vector<SpriteFrame*> lastTwo;
    lastTwo.pushBack(frames.at(1));
    lastTwo.pushBack(frames.at(2));
    Animation* animation = Animation::createWithSpriteFrames(lastTwo, 0.1f);
    animation->setRestoreOriginalFrame(true);
    sprite->runAction(Animate::create(animation));
    stepFrames(2);
    EXPECT_EQ(shownFrame(), 1);
    // Well past the 0.2 s that two frames last.
    step(0.5f);
    EXPECT_EQ(shownFrame(), 0);
}

TEST_F(AnimateTest, ReverseAndCloneAndBadInput) {
    Animate* animate = Animate::create(Animation::createWithSpriteFrames(frames, 0.1f));
    ASSERT_NE(animate->clone(), nullptr);
    Animate* back = animate->reverse();  // both autoreleased: used within this frame
    ASSERT_NE(back, nullptr);
    sprite->runAction(back);
    stepFrames(1);
    // The reverse begins with the last frame, already on its first step.
    EXPECT_EQ(shownFrame(), 2);
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    EXPECT_EQ(Animate::create(Animation::create()), nullptr);
    Log::clearCaptured();
    Node* plain = Node::create();
    scene()->addChild(plain);
    // Creating the action works without a sprite; the message is expected once it runs on the
    // plain node.
    plain->runAction(Animate::create(Animation::createWithSpriteFrames(frames, 0.1f)));
    stepFrames(2);
    EXPECT_TRUE(Log::capturedContains("not a sprite"));
}
