/*
 * Exercises KivSprite and KivSpriteImageView through the size, name, look and reference count they
 * report after loads, state changes and cloning. The fixture writes pictures of distinct sizes, so
 * a content size of 2 x 2 means the placeholder and 10 x 10 means btn.png or frameA. Synchronous
 * loads are checked straight after the call, whereas background loads need waitForTextureLoads()
 * before the picture can be expected. The image view differs in that it draws through an inner
 * Scale9Sprite held in its protected node, so its tests compare the view's size with the inner
 * sprite's size and scale.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "NodesTestSupport.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/platform/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "framework/nodes/KivSprite.h"
#include "framework/nodes/KivSpriteImageView.h"

using namespace engine;
using namespace nodestest;

namespace {

// Every picture has its own size, so a sprite's content size tells which one it shows.
class KivSpriteTest : public NodesTest {
protected:
    void SetUp() override {
        NodesTest::SetUp();
        writePng(KivSprite::PLACEHOLDER_FILE, 2, 2, Color4B(128, 128, 128, 255));
        writePng("btn.png", 10, 10, Color4B::RED);
        writePng("btn_opened.png", 12, 12, Color4B::GREEN);
        writePng("other.png", 14, 14, Color4B::BLUE);
        writePng("pic50.png", 50, 50, Color4B::WHITE);
        writePng("sheet.png", 20, 10, Color4B::YELLOW);
        // The right half of the 20 x 10 sheet. Its offset of 10 lets a test tell the frame from
        // the whole texture.
        SpriteFrame* frame = SpriteFrame::create("sheet.png", Rect(10, 0, 10, 10));
        SpriteFrameCache::getInstance()->addSpriteFrame(frame, "frameA");
    }
    void TearDown() override {
        // The frame cache is a singleton, so frameA would otherwise stay registered for the tests
        // that follow.
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        NodesTest::TearDown();
    }
    static Size sizeOf(Node* n) { return n->getContentSize(); }
};

// ---------------------------------------------------------------- lazy and background loads

TEST_F(KivSpriteTest, LazySpriteShowsThePlaceholderThenItsPictureWithItsLook) {
    KivSprite* s = KivSprite::spriteWithoutLoad("btn.png");
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->isSpriteLoaded());
    EXPECT_EQ(s->getSpriteFileName(), "btn.png");
    EXPECT_EQ(sizeOf(s), Size(2, 2));
    s->setAnchorPoint(Vec2(0, 1));
    s->setColor(Color3B::RED);
    s->setOpacity(100);
    s->setFlippedX(true);
    s->setFlippedY(true);
    // With false the load is synchronous: the picture has replaced the placeholder by the time the
    // call returns. Swapping the texture must not reset the look set above.
    s->loadSpriteTexture(false);
    EXPECT_TRUE(s->isSpriteLoaded());
    EXPECT_EQ(sizeOf(s), Size(10, 10));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0, 1));
    EXPECT_EQ(s->getColor(), Color3B::RED);
    EXPECT_EQ(s->getOpacity(), 100);
    EXPECT_TRUE(s->isFlippedX());
    EXPECT_TRUE(s->isFlippedY());

    s->unloadSpriteTexture();
    EXPECT_FALSE(s->isSpriteLoaded());
    EXPECT_EQ(sizeOf(s), Size(2, 2));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0, 1));

    // A null name is stored as an empty string, and a sprite is still returned.
    EXPECT_EQ(KivSprite::spriteWithoutLoad(nullptr)->getSpriteFileName(), "");
}

TEST_F(KivSpriteTest, BackgroundLoadIsLoadedAtOnceAndHoldsTheSprite) {
    KivSprite* s = KivSprite::spriteWithoutLoad("btn.png");
    s->retain();
    stepFrames(1);
    // The baseline is read after the retain and a frame step, so that an autorelease left over
    // from creation does not disturb the later comparisons.
    unsigned int refs = s->getReferenceCount();
    s->loadSpriteTexture(true);
    // The flag means that a load was requested, not that the picture has arrived: the size below
    // is still the placeholder's until the wait is over.
    EXPECT_TRUE(s->isSpriteLoaded());
    // The pending load holds one reference, so the sprite cannot be destroyed before the result is
    // delivered. It is given back when the load finishes.
    EXPECT_EQ(s->getReferenceCount(), refs + 1);
    EXPECT_EQ(TextureCache::getInstance()->getPendingAsyncCount(), 1u);
    s->loadSpriteTexture(true);  // starts nothing
    EXPECT_EQ(TextureCache::getInstance()->getPendingAsyncCount(), 1u);
    EXPECT_EQ(sizeOf(s), Size(2, 2));
    ASSERT_TRUE(waitForTextureLoads());
    EXPECT_EQ(sizeOf(s), Size(10, 10));
    EXPECT_EQ(s->getReferenceCount(), refs);
    s->release();
}

TEST_F(KivSpriteTest, FailedBackgroundLoadKeepsThePlaceholder) {
    KivSprite* s = KivSprite::spriteWithoutLoad("missing.png");
    s->retain();
    stepFrames(1);
    unsigned int refs = s->getReferenceCount();
    s->loadSpriteTexture(true);
    ASSERT_TRUE(waitForTextureLoads());
    EXPECT_EQ(sizeOf(s), Size(2, 2));
    // Failure has to give the load's reference back just as success does, or the sprite would
    // leak.
    EXPECT_EQ(s->getReferenceCount(), refs);
    s->release();
}

TEST_F(KivSpriteTest, ALaterChangeWinsOverAnOlderBackgroundLoad) {
    struct Case {
        const char* name;
        std::function<void(KivSprite*)> change;
        Size shown;
        bool loaded;
    };
    // Each change is made while btn.png is still loading. A final size of 10 x 10 would mean that
    // the stale result was applied, except in the last row, which changes nothing and serves as
    // the control.
    const std::vector<Case> cases = {
        {"unloaded meanwhile", [](KivSprite* s) { s->unloadSpriteTexture(); }, Size(2, 2), false},
        {"swapped synchronously", [](KivSprite* s) { s->loadSpriteTexture("other.png", false, true); }, Size(14, 14),
         true},
        {"disabled with a disabled variant",
         [](KivSprite* s) {
             // The variant's name is built by putting both parts before the extension: btn.png
             // with "_" and "opened" becomes btn_opened.png, 12 x 12.
             s->setDisabledSpriteSuffix("_", "opened");
             s->setEnabled(false, false);
         },
         Size(12, 12), true},
        {"another background load", [](KivSprite* s) { s->loadSpriteTexture("other.png", true, true); },
         Size(14, 14), true},
        {"nothing", [](KivSprite*) {}, Size(10, 10), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KivSprite* s = KivSprite::spriteWithoutLoad("btn.png");
        s->retain();
        stepFrames(1);
        unsigned int refs = s->getReferenceCount();
        s->loadSpriteTexture(true);
        c.change(s);
        ASSERT_TRUE(waitForTextureLoads());
        EXPECT_EQ(sizeOf(s), c.shown);
        EXPECT_EQ(s->isSpriteLoaded(), c.loaded);
        // A load whose result is discarded must still drop its reference. With two background
        // loads under way, both have to be settled.
        EXPECT_EQ(s->getReferenceCount(), refs);
        s->release();
    }
}

TEST_F(KivSpriteTest, LoadWithoutPremultiplying) {
    // Half transparent, because premultiplying changes nothing in a fully opaque picture.
    writePng("half.png", 4, 4, Color4B(200, 100, 50, 128));
    KivSprite* s = KivSprite::create("half.png", false);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->getTexture()->hasPremultipliedAlpha());
    // This switch is shared by all image loading, so it must be on again after a load that asked
    // for plain alpha; otherwise later pictures would blend wrongly.
    EXPECT_TRUE(Image::isPNGPremultipliedAlphaEnabled());
    EXPECT_EQ(KivSprite::create("missing.png", true), nullptr);
    EXPECT_NE(KivSprite::spriteWithFile("btn.png"), nullptr);
}

// ---------------------------------------------------------------- picture variants

TEST_F(KivSpriteTest, PressShowsTheSelectedVariant) {
    KivSprite* s = KivSprite::create("btn.png", true);
    s->setPosition(300, 300);
    scene()->addChild(s);
    s->setOnClick([](Node*, KivTouchEvent*) {});
    s->setSelectedSpriteSuffix("_", "opened", false);
    touchBegin(0, Vec2(300, 300));
    EXPECT_EQ(s->getSpriteFileName(), "btn_opened.png");
    EXPECT_EQ(sizeOf(s), Size(12, 12));
    // Pressing tints the sprite as well as swapping its picture. The two effect switches further
    // down turn off the colour and opacity part only.
    EXPECT_EQ(s->getColor(), Color3B::GRAY);
    touchEnd(0, Vec2(300, 300));
    EXPECT_EQ(s->getSpriteFileName(), "btn.png");
    EXPECT_EQ(sizeOf(s), Size(10, 10));

    // A whole other file, and the normal file name on release.
    s->setSelectedFileName("other.png");
    s->setNormalFileName("btn.png");
    touchBegin(0, Vec2(300, 300));
    EXPECT_EQ(s->getSpriteFileName(), "other.png");
    touchEnd(0, Vec2(300, 300));
    EXPECT_EQ(s->getSpriteFileName(), "btn.png");

    // With both effect switches off only the picture changes.
    s->setSelectedSpriteSuffix("_", "opened", false);
    s->setEffectColorEnabled(false);
    s->setEffectOpacityEnabled(false);
    touchBegin(0, Vec2(300, 300));
    EXPECT_EQ(sizeOf(s), Size(12, 12));
    EXPECT_EQ(s->getColor(), Color3B::WHITE);
    EXPECT_EQ(s->getOpacity(), 255);
    touchEnd(0, Vec2(300, 300));

    // Clearing the suffix keeps the extra text for later.
    s->setSelectedSpriteSuffix(nullptr, nullptr, false);
    EXPECT_EQ(s->getSelectedSpriteSuffix(), nullptr);
    EXPECT_EQ(s->getSelectedSpriteExtra(), "opened");
}

TEST_F(KivSpriteTest, DisabledVariantSwapsSynchronously) {
    KivSprite* s = KivSprite::create("btn.png", true);
    s->setDisabledSpriteSuffix("_", "opened");
    s->setEnabled(false, true);
    EXPECT_EQ(s->getSpriteFileName(), "btn_opened.png");
    // Checked with no wait in between, which is what proves that the swap is synchronous.
    EXPECT_EQ(sizeOf(s), Size(12, 12));
    s->setEnabled(true, true);
    EXPECT_EQ(s->getSpriteFileName(), "btn.png");
    EXPECT_EQ(sizeOf(s), Size(10, 10));

    s->setDisabledFileName("other.png");
    s->setNormalFileName("btn.png");
    s->setEnabled(false, false);
    EXPECT_EQ(sizeOf(s), Size(14, 14));
    s->setEnabled(true, false);
    EXPECT_EQ(sizeOf(s), Size(10, 10));

    // A sprite without a file name has no variant to show.
    KivSprite* empty = KivSprite::create();
    // There is no name to put the suffix into, so the call must leave the name empty rather than
    // produce "_opened".
    empty->loadSpriteTextureAddSuffix("_", "opened", false);
    EXPECT_EQ(empty->getSpriteFileName(), "");
}

// ---------------------------------------------------------------- frames, textures, clones

TEST_F(KivSpriteTest, SpriteFrames) {
    KivSprite* s = KivSprite::createWithSpriteFrameName("frameA");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getSpriteFileName(), "frameA");
    EXPECT_TRUE(s->isSpriteFrameName());
    EXPECT_EQ(s->getTextureRect(), Rect(10, 0, 10, 10));
    EXPECT_EQ(KivSprite::createWithSpriteFrameName("nope"), nullptr);
    EXPECT_EQ(KivSprite::createWithSpriteFrame(nullptr), nullptr);
    // A failed init on a live sprite must not overwrite the name it already has.
    EXPECT_FALSE(s->initWithSpriteFrameName("nope"));
    EXPECT_EQ(s->getSpriteFileName(), "frameA");

    // A frame named later, loaded lazily, keeps its look.
    KivSprite* later = KivSprite::createWithSpriteFrame();
    later->setSpriteFileName("frameA");
    later->unloadSpriteTexture();
    later->setAnchorPoint(Vec2(1, 0));
    later->setOpacity(50);
    // Asks for a background load, yet the frame's rectangle is checked at once without waiting: a
    // frame that is already cached is applied directly.
    later->loadSpriteTexture(true);
    EXPECT_TRUE(later->isSpriteLoaded());
    EXPECT_EQ(later->getTextureRect(), Rect(10, 0, 10, 10));
    EXPECT_EQ(later->getAnchorPoint(), Vec2(1, 0));
    EXPECT_EQ(later->getOpacity(), 50);

    Texture2D* tex = TextureCache::getInstance()->addImage("other.png");
    // The second argument is only a label here; the picture comes from the texture, 14 x 14, and
    // no file called "named" exists.
    KivSprite* t = KivSprite::createWithTexture(tex, "named");
    EXPECT_EQ(t->getSpriteFileName(), "named");
    EXPECT_EQ(sizeOf(t), Size(14, 14));
}

TEST_F(KivSpriteTest, CloneKeepsFrameFileLookAndChildren) {
    KivSprite* s = KivSprite::createWithSpriteFrameName("frameA");
    s->setOpacity(90);
    s->setColor(Color3B::BLUE);
    s->setFlippedX(true);
    s->setBlendFunc(BlendFunc::ADDITIVE);
    // Tags 5 and 6 mark one child in the protected node and one ordinary child, so the clone can
    // be checked for both kinds.
    s->getProtectedNode()->addChild(KivSprite::create("btn.png", true), 0, 5);
    s->addChild(KivSprite::create("other.png", true), 1, 6);

    auto* c = static_cast<KivSprite*>(s->clone(false, false));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getTextureRect(), Rect(10, 0, 10, 10));  // one frame, not the whole sheet
    EXPECT_EQ(c->getTexture(), s->getTexture());
    EXPECT_EQ(c->getSpriteFileName(), "frameA");
    EXPECT_TRUE(c->isSpriteFrameName());
    EXPECT_TRUE(c->isSpriteLoaded());
    EXPECT_EQ(c->getOpacity(), 90);
    EXPECT_EQ(c->getColor(), Color3B::BLUE);
    EXPECT_TRUE(c->isFlippedX());
    EXPECT_EQ(c->getBlendFunc(), BlendFunc::ADDITIVE);
    ASSERT_TRUE(c->hasProtectedNode());
    EXPECT_NE(c->getProtectedNode()->getChildByTag(5), nullptr);
    EXPECT_NE(c->getChildByTag(6), nullptr);

    // Cloning an unloaded sprite must not trigger the load, but the file name has to come along so
    // that the clone can load by itself later.
    KivSprite* lazy = KivSprite::spriteWithoutLoad("btn.png");
    auto* lc = static_cast<KivSprite*>(lazy->clone(false, false));
    EXPECT_FALSE(lc->isSpriteLoaded());
    lc->loadSpriteTexture(false);
    EXPECT_EQ(sizeOf(lc), Size(10, 10));
}

TEST_F(KivSpriteTest, CloneOfAWholeFileVariantKeepsItsPicture) {
    // The normal file name is not copied; the clone must not lose its picture for it.
    KivSprite* s = KivSprite::create("btn.png", true);
    s->setSelectedFileName("other.png");
    auto* c = static_cast<KivSprite*>(s->clone(true, false));
    EXPECT_EQ(c->getSpriteFileName(), "btn.png");
    EXPECT_EQ(sizeOf(c), Size(10, 10));

    KivSpriteImageView* v = KivSpriteImageView::create("pic50.png", true);
    v->setSelectedFileName("other.png");
    auto* vc = static_cast<KivSpriteImageView*>(v->clone(true, false));
    EXPECT_EQ(vc->getSpriteFileName(), "pic50.png");
    EXPECT_EQ(sizeOf(vc), Size(50, 50));
    // The view's own size could be right while the inner sprite had lost its picture, so the inner
    // one is checked too.
    EXPECT_EQ(vc->getInnerSprite()->getOriginalSize(), Size(50, 50));
}

TEST_F(KivSpriteTest, Rectangles) {
    KivSprite* s = KivSprite::create("btn.png", true);
    s->setPosition(100, 100);
    s->setScale(2);
    scene()->addChild(s);
    EXPECT_EQ(s->getContentRectInNode(), Rect(0, 0, 10, 10));
    // The 10 x 10 sprite is doubled to 20 x 20 around its centre at (100, 100), which puts the
    // corner at 100 - 10 = 90.
    EXPECT_EQ(s->getContentRectInWorld(), Rect(90, 90, 20, 20));
    EXPECT_EQ(s->getContentScaleSize(), Size(20, 20));
}

TEST_F(KivSpriteTest, ProtectedNodeFollowsTheSprite) {
    KivSprite* s = KivSprite::create("btn.png", true);
    // This node has no parent, so nothing reaches it through the normal tree. The sprite itself
    // has to pass on opacity, colour and the entering and leaving of the scene.
    Node* p = s->getProtectedNode();
    EXPECT_TRUE(p->isCascadeOpacityEnabled());
    EXPECT_EQ(p->getParent(), nullptr);
    s->setOpacity(100);
    EXPECT_EQ(p->getDisplayedOpacity(), 100);
    s->setColor(Color3B::RED);
    EXPECT_EQ(p->getDisplayedColor(), Color3B::RED);
    s->setCascadeOpacityEnabled(false);
    // Switching the cascade off must undo what was already passed down: the value goes from 100
    // back to 255, not merely stop following.
    EXPECT_EQ(p->getDisplayedOpacity(), 255);
    s->setCascadeColorEnabled(false);
    EXPECT_EQ(p->getDisplayedColor(), Color3B::WHITE);
    EXPECT_FALSE(p->isRunning());
    scene()->addChild(s);
    EXPECT_TRUE(p->isRunning());
    s->removeFromParent();
    EXPECT_FALSE(p->isRunning());
}

// ---------------------------------------------------------------- image view

TEST_F(KivSpriteTest, ImageViewKeepsItsContentSize) {
    KivSpriteImageView* v = KivSpriteImageView::create();
    // Keeping is switched on before the first size is set; that first size is accepted and later
    // ones are ignored.
    v->keepContentSize(true);
    v->setContentSize(Size(200, 80));
    v->loadSpriteTexture("pic50.png", false, true);
    EXPECT_TRUE(v->isSpriteLoaded());
    EXPECT_EQ(v->getSpriteFileName(), "pic50.png");
    EXPECT_EQ(sizeOf(v), Size(200, 80));
    Scale9Sprite* inner = v->getInnerSprite();
    EXPECT_EQ(inner->getParent(), v->getProtectedNode());
    EXPECT_EQ(inner->getAnchorPoint(), Vec2::ZERO);
    // The inner sprite stays 50 x 50 and is stretched to the view: 200 / 50 = 4 and 80 / 50 = 1.6.
    EXPECT_FLOAT_EQ(inner->getScaleX(), 4.0f);
    EXPECT_FLOAT_EQ(inner->getScaleY(), 1.6f);
    EXPECT_EQ(inner->getContentSize(), Size(50, 50));

    v->setContentSize(Size(10, 10));  // kept: ignored
    EXPECT_EQ(sizeOf(v), Size(200, 80));

    // In this mode the inner sprite is resized to 200 x 80 instead of scaled, so its scale has to
    // return to 1 or the stretch would be applied twice.
    v->setScale9Enabled(true);
    EXPECT_EQ(inner->getScaleX(), 1.0f);
    EXPECT_EQ(inner->getContentSize(), Size(200, 80));
}

TEST_F(KivSpriteTest, ImageViewWithoutKeepTakesThePictureSize) {
    KivSpriteImageView* v = KivSpriteImageView::create("pic50.png", true);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(sizeOf(v), Size(50, 50));
    // Without keeping, a new size is accepted after the load and the inner scale follows: 100 / 50
    // = 2 and 25 / 50 = 0.5.
    v->setContentSize(Size(100, 25));
    EXPECT_EQ(v->getInnerSprite()->getScaleX(), 2.0f);
    EXPECT_EQ(v->getInnerSprite()->getScaleY(), 0.5f);

    // Unlike KivSprite::create, which gives null for a missing file, the view is returned with
    // size zero and counts as loaded, so callers cannot detect the failure by either sign.
    KivSpriteImageView* missing = KivSpriteImageView::create("missing.png", true);
    ASSERT_NE(missing, nullptr);  // still made
    EXPECT_EQ(sizeOf(missing), Size(0, 0));
    EXPECT_TRUE(missing->isSpriteLoaded());
}

TEST_F(KivSpriteTest, ImageViewLoadsLazilyAndAlwaysSynchronously) {
    KivSpriteImageView* v = KivSpriteImageView::create();
    v->setSpriteFileName("pic50.png");
    v->loadLazySpriteTexture();
    EXPECT_FALSE(v->isSpriteLoaded());
    EXPECT_EQ(sizeOf(v), Size(2, 2));
    // Asks for a background load, but the view loads before returning: the size is right without a
    // wait and no request is pending.
    v->loadSpriteTexture(true);
    EXPECT_TRUE(v->isSpriteLoaded());
    EXPECT_EQ(sizeOf(v), Size(50, 50));
    EXPECT_EQ(TextureCache::getInstance()->getPendingAsyncCount(), 0u);
}

TEST_F(KivSpriteTest, ImageViewBlendGreyAndInsets) {
    KivSpriteImageView* v = KivSpriteImageView::create("pic50.png", true);
    v->setBlendFunc(BlendFunc::ADDITIVE);
    EXPECT_EQ(v->getInnerSprite()->getBlendFunc(), BlendFunc::ADDITIVE);
    v->setCapInsets(Rect(5, 5, 40, 40));
    EXPECT_EQ(v->getInnerSprite()->getCapInsets(), Rect(5, 5, 40, 40));
    v->setGrayEnabled(true, false);
    // The grey look is carried by the inner sprite's state, so switching it off has to restore
    // NORMAL there.
    EXPECT_EQ(v->getInnerSprite()->getState(), Scale9Sprite::State::GRAY);
    EXPECT_TRUE(v->isGrayEnabled());
    v->setGrayEnabled(false, false);
    EXPECT_EQ(v->getInnerSprite()->getState(), Scale9Sprite::State::NORMAL);
}

TEST_F(KivSpriteTest, ImageViewClone) {
    KivSpriteImageView* v = KivSpriteImageView::create();
    v->keepContentSize(true);
    v->setContentSize(Size(200, 80));
    v->setCapInsets(Rect(5, 5, 40, 40));
    v->setScale9Enabled(true);
    v->loadSpriteTexture("pic50.png", false, true);
    v->setOpacity(70);
    v->addChild(KivSprite::create("btn.png", true), 0, 9);

    auto* c = static_cast<KivSpriteImageView*>(v->clone(false, false));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getSpriteFileName(), "pic50.png");
    EXPECT_EQ(sizeOf(c), Size(200, 80));
    EXPECT_TRUE(c->isKeepContentSize());
    EXPECT_TRUE(c->isScale9Enabled());
    EXPECT_EQ(c->getCapInsets(), Rect(5, 5, 40, 40));
    EXPECT_EQ(c->getInnerSprite()->getContentSize(), Size(200, 80));
    EXPECT_EQ(c->getOpacity(), 70);
    EXPECT_NE(c->getChildByTag(9), nullptr);
    // The clone builds an inner sprite of its own. Copying the source's protected children on top
    // of that would give 2 here and draw the picture twice.
    EXPECT_EQ(c->getProtectedNode()->getChildrenCount(), 1u);  // its own inner sprite only

    // A view whose size was never set clones at its picture's size.
    KivSpriteImageView* plain = KivSpriteImageView::create("pic50.png", true);
    auto* pc = static_cast<KivSpriteImageView*>(plain->clone(false, false));
    EXPECT_EQ(sizeOf(pc), Size(50, 50));

    // Not loaded: the name and kept size come over without loading.
    KivSpriteImageView* lazy = KivSpriteImageView::create();
    lazy->setContentSize(Size(30, 30));
    lazy->setSpriteFileName("pic50.png");
    lazy->loadLazySpriteTexture();
    auto* lc = static_cast<KivSpriteImageView*>(lazy->clone(false, false));
    EXPECT_EQ(lc->getSpriteFileName(), "pic50.png");
    // The size set before loading survives as the kept size, even though keepContentSize was not
    // called and the placeholder is what the source shows.
    EXPECT_EQ(lc->getKeptContentSize(), Size(30, 30));
}

}  // namespace
