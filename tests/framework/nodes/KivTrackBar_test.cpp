/*
 * Checks a page-indicator row and a set of framework actions on live nodes, stepping frames by
 * hand instead of waiting in real time. The bar tests build a row of small pictures, then read
 * back its children: hiding the selected page's picture and laying a separate marker over it is
 * how a selection shows. The action tests reuse that fixture for its pictures and also clear the
 * shared effect lists around each test. The random waits are checked by seeding the generator,
 * drawing the expected numbers, then seeding it again so that the action draws the same ones.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Mp3Fixture.h"
#include "NodesTestSupport.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "framework/bridge/KivUtils.h"
#include "framework/nodes/KivActionDelayTimeRandom.h"
#include "framework/nodes/KivActionHide.h"
#include "framework/nodes/KivActionSetUserTag.h"
#include "framework/nodes/KivActionSetZOrder.h"
#include "framework/nodes/KivActionShow.h"
#include "framework/nodes/KivActionStopEffect.h"
#include "framework/nodes/KivSprite.h"
#include "framework/nodes/KivTrackBar.h"

using namespace engine;
using namespace nodestest;

namespace {

// 20 x 20 page pictures; bars are made as the scroll list's callers make them.
class KivTrackBarTest : public NodesTest {
protected:
    // The base SetUp goes first because it puts the writable folder at the front of the search
    // paths; that is how the bars later find these files by bare name.
    void SetUp() override {
        NodesTest::SetUp();
        writePng("dot.png", 20, 20, Color4B::GRAY);
        writePng("dot_sel.png", 20, 20, Color4B::WHITE);
    }
    // Autorelease gives up the reference that new created, so a test may use the bar without
    // releasing it. The files are set while the bar has no pages yet; the pictures appear when a
    // test calls setCount.
    KivTrackBar* makeBar(float scale = 1.0f, float spacing = 10.0f) {
        auto* bar = new KivTrackBar();
        EXPECT_TRUE(bar->init());
        bar->autorelease();
        bar->setSpriteFile("dot.png", "dot_sel.png", scale, spacing);
        return bar;
    }
    // Page pictures are tagged with their index, while the marker has tag -1, so a lookup from 0
    // upwards never returns the marker.
    static Node* page(KivTrackBar* bar, int i) { return bar->getChildByTag(i); }
    // Which page pictures show, as "1.0.1" (1 shown, 0 hidden).
    static std::string shown(KivTrackBar* bar) {
        std::string out;
        for (int i = 0; i < bar->getCount(); ++i) {
            Node* p = page(bar, i);
            // A missing picture also reads as "0", so tests where that matters check the child for
            // null as well.
            out += (i ? "." : "") + std::string(p && p->isVisible() ? "1" : "0");
        }
        return out;
    }
};

TEST_F(KivTrackBarTest, RowGeometryAndCentreAnchor) {
    // Pictures lie scale * 20 + spacing apart, and the width has no spacing after the last one.
    // Four at scale 1 and spacing 10 step by 30 and end at 90 + 20 = 110; three at scale 0.5 and
    // spacing 4 step by 14 and end at 28 + 10 = 38.
    struct Row {
        float scale, spacing;
        int count;
        float width;
        std::vector<float> xs;
    } rows[] = {
        {1.0f, 10.0f, 4, 110.0f, {0, 30, 60, 90}},
        {0.5f, 4.0f, 3, 38.0f, {0, 14, 28}},
        {1.0f, 0.0f, 1, 20.0f, {0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.count);
        KivTrackBar* bar = makeBar(row.scale, row.spacing);
        bar->setCount(row.count);
        EXPECT_FLOAT_EQ(bar->getContentSize().width, row.width);
        EXPECT_FLOAT_EQ(bar->getContentSize().height, 20.0f * row.scale);
        for (int i = 0; i < row.count; ++i) {
            ASSERT_NE(page(bar, i), nullptr);
            EXPECT_FLOAT_EQ(page(bar, i)->getPositionX(), row.xs[static_cast<size_t>(i)]);
            EXPECT_EQ(page(bar, i)->getLocalZOrder(), 0);
        }
        bar->setPosition(500, 400);
        // With the anchor in the centre, the 110 wide row placed at x = 500 covers 445 to 555.
        EXPECT_FLOAT_EQ(bar->getBoundingBox().getMidX(), 500.0f) << "the position is the middle of the row";
    }
}

TEST_F(KivTrackBarTest, CountSelectsTheSecondPicture) {
    KivTrackBar* bar = makeBar();
    bar->setCount(3);
    EXPECT_EQ(bar->getSelectedIndex(), 1);
    EXPECT_EQ(shown(bar), "1.0.1");
    // The marker is a child of its own at z order 1, above the pages at 0, and sits exactly where
    // the hidden page picture is.
    KivSprite* marker = bar->getSelectedSprite();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->getTag(), -1);
    EXPECT_EQ(marker->getLocalZOrder(), 1);
    EXPECT_TRUE(marker->isVisible());
    EXPECT_EQ(marker->getPosition(), page(bar, 1)->getPosition());

    KivTrackBar* single = makeBar();
    single->setCount(1);
    EXPECT_EQ(shown(single), "1");
    EXPECT_EQ(single->getSelectedIndex(), -1);
    EXPECT_FALSE(single->getSelectedSprite()->isVisible()) << "index 1 is out of range for one page";
}

TEST_F(KivTrackBarTest, SelectionMovesTheMarkerAndIgnoresBadInput) {
    KivTrackBar* bar = makeBar();
    bar->setCount(4);
    bar->setSelectIndex(0);
    // Selecting 0 first proves that leaving a page shows its picture again: afterwards just page 2
    // is hidden, with the marker at 2 * 30 = 60.
    bar->setSelectIndex(2);
    EXPECT_EQ(shown(bar), "1.1.0.1");
    EXPECT_EQ(bar->getSelectedSprite()->getPosition(), Vec2(60, 0));
    // Four pages allow indices 0 to 3, so 4 is the first value past the end. A refused index keeps
    // the old selection.
    for (int bad : {-1, 4, 10}) {
        bar->setSelectIndex(bad);
        EXPECT_EQ(bar->getSelectedIndex(), 2);
    }
    // A count of zero or less is refused as a whole: it neither empties the row nor moves the
    // selection.
    for (int bad : {0, -3}) {
        bar->setCount(bad);
        EXPECT_EQ(bar->getCount(), 4);
        EXPECT_EQ(shown(bar), "1.1.0.1");
    }
}

TEST_F(KivTrackBarTest, NoPicturesWithoutTheNormalFile) {
    auto* bar = new KivTrackBar();
    ASSERT_TRUE(bar->init());
    bar->autorelease();
    // The bar remembers the count even though it can't make pictures yet, which is why
    // setSpriteFile alone yields three of them below.
    bar->setCount(3);
    EXPECT_EQ(bar->getChildrenCount(), 0u);
    bar->setSelectIndex(2);
    EXPECT_EQ(bar->getSelectedIndex(), -1);
    // The pictures come once the files are known; the selection made by setCount stays -1.
    bar->setSpriteFile("dot.png", "dot_sel.png", 1.0f, 10.0f);
    EXPECT_EQ(shown(bar), "1.1.1");
    EXPECT_FALSE(bar->getSelectedSprite()->isVisible());
}

TEST_F(KivTrackBarTest, PictureNamesAreCopies) {
    std::string normal = "dot.png";
    std::string selected = "dot_sel.png";
    KivTrackBar* bar = new KivTrackBar();
    ASSERT_TRUE(bar->init());
    bar->autorelease();
    bar->setSpriteFile(normal.c_str(), selected.c_str(), 1.0f, 10.0f);
    // The strings change between setSpriteFile and setCount. A bar that had kept the character
    // pointers would look for the wrong file, or read freed memory, when it builds its pictures.
    normal = "elsewhere/none.png";
    selected = "elsewhere/none.png";
    bar->setCount(2);
    auto* picture = dynamic_cast<KivSprite*>(page(bar, 0));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getSpriteFileName(), "dot.png");
    EXPECT_EQ(bar->getSelectedSprite()->getSpriteFileName(), "dot_sel.png");
}

TEST_F(KivTrackBarTest, CloneRebuildsPicturesAndSelection) {
    KivTrackBar* bar = makeBar(0.5f, 4.0f);
    bar->setCount(3);
    // Index 2 differs from the 1 that setCount picks by itself, so the copy can match only if the
    // selection is carried over too.
    bar->setSelectIndex(2);
    bar->setPosition(200, 100);
    auto* copy = dynamic_cast<KivTrackBar*>(bar->clone(false, false));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getCount(), 3);
    EXPECT_EQ(copy->getSelectedIndex(), 2);
    EXPECT_EQ(shown(copy), "1.1.0");
    EXPECT_FLOAT_EQ(copy->getContentSize().width, 38.0f);
    EXPECT_EQ(copy->getPosition(), Vec2(200, 100));
    EXPECT_EQ(copy->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_FALSE(copy->isIgnoreAnchorPointForPosition());
}

// ---------------------------------------------------------------- the framework actions

class KivActionsTest : public KivTrackBarTest {
protected:
    void SetUp() override {
        KivTrackBarTest::SetUp();
        // These lists are static and outlive a test, so they are emptied on both sides to keep one
        // test's effects out of the next.
        KivUtils::s_effectKeyVector.clear();
        KivUtils::s_effectVector.clear();
    }
    void TearDown() override {
        KivUtils::s_effectKeyVector.clear();
        KivUtils::s_effectVector.clear();
        KivTrackBarTest::TearDown();
    }
};

TEST_F(KivActionsTest, ShowAndHideActOnTheirOwnNodeOnly) {
    Node* a = Node::create();
    Node* b = Node::create();
    scene()->addChild(a);
    scene()->addChild(b);
    a->setVisible(false);
    // The action works on the node given to create, not on the one that runs it: b merely drives
    // the action while a changes.
    b->runAction(KivActionShow::create(a));
    stepFrames(1);
    EXPECT_TRUE(a->isVisible());
    EXPECT_TRUE(b->isVisible());

    b->setVisible(false);
    b->runAction(KivActionHide::create(a));
    stepFrames(1);
    EXPECT_FALSE(a->isVisible());
    EXPECT_FALSE(b->isVisible()) << "b stays as it was";

    // The node is held weakly: once it is gone the action does nothing.
    Node* gone = Node::create();
    gone->retain();
    KivActionShow* late = KivActionShow::create(gone);
    // The guard keeps the action alive after its sequence has finished, so that getNode can still
    // be asked at the end.
    RefGuard keepLate(late);
    // This undoes the retain above and leaves the node with just the reference create gave it. The
    // delay in the sequence puts both actions after the node's death.
    gone->release();
    b->runAction(Sequence::create(DelayTime::create(0.05f), late, KivActionHide::create(gone)));
    step(0.2f);
    EXPECT_EQ(late->getNode(), nullptr);
}

TEST_F(KivActionsTest, ZOrderUserTagAndStopEffectInASequence) {
    testsupport::ToneSpec tone;
    tone.seconds = 2.0;
    ASSERT_TRUE(testsupport::writeSineMp3(writablePath() + "hum.mp3", tone));
    // The effect is registered by its full path but played as "hum", the file name without folder
    // and extension.
    KivUtils::addEffect((writablePath() + "hum.mp3").c_str());
    int id = KivUtils::playEffect("hum", true, 1.0f);
    // A negative id has to stop the test here, since the cast to unsigned below would turn it into
    // a huge number.
    ASSERT_GE(id, 0);

    KivSprite* sprite = KivSprite::create("dot.png", true);
    Node* plain = Node::create();
    scene()->addChild(sprite);
    scene()->addChild(plain);
    sprite->runAction(Sequence::create(DelayTime::create(0.1f), KivActionSetZOrder::create(7),
                                       KivActionSetUserTag::create(2.5f),
                                       KivActionStopEffect::create(static_cast<unsigned int>(id))));
    plain->runAction(KivActionSetUserTag::create(4.0f));  // not a framework node: nothing
    // Halfway through the 0.1 s delay nothing may have changed. The next step brings the total to
    // 0.15 s, past the delay but well short of the two second tone, so the sound ends through the
    // action.
    step(0.05f);
    EXPECT_EQ(sprite->getLocalZOrder(), 0);
    EXPECT_EQ(AudioEngine::getInstance()->getState(id), 1);
    step(0.1f);
    EXPECT_EQ(sprite->getLocalZOrder(), 7);
    EXPECT_FLOAT_EQ(sprite->getUserTag(), 2.5f);
    EXPECT_EQ(AudioEngine::getInstance()->getState(id), -1);
}

TEST_F(KivActionsTest, InstantActionsHaveNoCopyOrReverse) {
    Node* n = Node::create();
    std::vector<Action*> actions = {KivActionShow::create(n), KivActionHide::create(n), KivActionSetZOrder::create(1),
                                    KivActionStopEffect::create(3), KivActionSetUserTag::create(1)};
    for (Action* action : actions) {
        Log::clearCaptured();
        EXPECT_EQ(action->clone(), nullptr);
        EXPECT_EQ(action->reverse(), nullptr);
        // The log was cleared for this action, so the two entries are one from clone and one from
        // reverse.
        EXPECT_EQ(Log::captured().size(), 2u);
    }
}

TEST_F(KivActionsTest, RandomWaitDurationsFollowRand) {
    struct Row {
        float min, max;
        int range;  // int((max - min) * 10000)
    } rows[] = {{1.0f, 1.5f, 5000}, {0.2f, 0.2f, 0}, {2.0f, 2.00005f, 0}, {0.0f, 3.0f, 30000}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.max);
        Random::seed(11);
        // The guard avoids a remainder by zero when the range is empty. Such rows expect exactly
        // min: 2.0 to 2.00005 is half a step of 1/10000 and truncates to 0.
        int first = row.range ? std::rand() % row.range : 0;
        int second = row.range ? std::rand() % row.range : 0;
        Random::seed(11);
        KivActionDelayTimeRandom* wait = KivActionDelayTimeRandom::create(row.min, row.max);
        // Creating the action draws twice, first the current duration and then the next one. A
        // first draw of 1234 between 1.0 and 1.5 would give 1.1234 s.
        EXPECT_FLOAT_EQ(wait->getDuration(), row.min + static_cast<float>(first) / 10000.0f);
        EXPECT_FLOAT_EQ(wait->getNewDuration(), row.min + static_cast<float>(second) / 10000.0f);
        EXPECT_GE(wait->getDuration(), row.min);
        // When min equals max the strict comparison could never hold, so the bound is lifted
        // slightly above min.
        EXPECT_LT(wait->getDuration(), std::max(row.max, row.min + 1e-6f));
    }
}

TEST_F(KivActionsTest, RandomWaitIsDrawnAnewOnEveryRunOfASequence) {
    Random::seed(5);
    std::vector<float> expected;
    // Entry 0 is the duration at creation and entries 1 to 3 belong to the three runs. Run 1 uses
    // the second number drawn at creation.
    for (int i = 0; i < 4; ++i) expected.push_back(1.0f + static_cast<float>(std::rand() % 5000) / 10000.0f);
    Random::seed(5);

    Node* n = Node::create();
    scene()->addChild(n);
    int frame = 0;
    int firedAt = -1;
    KivActionDelayTimeRandom* wait = KivActionDelayTimeRandom::create(1.0f, 1.5f);
    EXPECT_FLOAT_EQ(wait->getDuration(), expected[0]) << "drawn when made";
    Sequence* sequence = Sequence::create(wait, CallFunc::create([&] { firedAt = frame; }));
    // The guard holds the sequence between runs, when no node is running it.
    RefGuard keep(sequence);
    // The same sequence run three times: each run waits its own draw.
    for (size_t run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        firedAt = -1;
        n->runAction(sequence);
        // The callback reads frame by reference and so records the frame it fired in. The limit of
        // 120 frames is 2 s, more than the longest wait of 1.5 s.
        for (frame = 1; frame <= 120 && firedAt < 0; ++frame) stepFrames(1);
        EXPECT_FLOAT_EQ(wait->getDuration(), expected[run]);
        // The first frame of a run counts no time.
        EXPECT_NEAR(static_cast<float>(firedAt - 1) / 60.0f, expected[run], 1.0f / 60.0f + 1e-4f);
    }
    // Equal draws would hide a wait that is not drawn anew, so the chosen seed must give different
    // ones.
    EXPECT_NE(expected[1], expected[2]);

    // Its copy is a plain wait of the last drawn duration.
    ActionInterval* copy = wait->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(dynamic_cast<KivActionDelayTimeRandom*>(copy), nullptr);
    EXPECT_FLOAT_EQ(copy->getDuration(), expected[3]);
    EXPECT_FLOAT_EQ(wait->reverse()->getDuration(), expected[3]);
}

}  // namespace
