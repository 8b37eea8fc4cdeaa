// The decoration step: the stack shown for the count handed over, stickers from
// the bar, the third star at ten stickers, the once-per-run voice and particle
// cycle, and the dish picture saved for the meal scene.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <memory>
#include <string>

#include "activities/CommonEat.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/renderer/TextureCache.h"
#include "framework/nodes/KivButton.h"
#include "tests/scenes/p011_catch/P011CatchSupport.h"
#include "toolkit/DecorationLayer.h"
#include "toolkit/StarProgressBar.h"
#include "widgets/ScrollLayer.h"

using engine::Node;
using engine::Vec2;

namespace {

using p011test::P011Test;

// Both ends of the range are covered: negative and zero counts give 3, 15 gives 10, and 3, 4, 7
// and 10 come back unchanged. The order is mixed because each row stands alone; a failure prints
// the count handed in.
TEST(P011DecoRules, StackCountIsTheCatchClampedToThreeToTen) {
    const struct {
        int caught, shown;
    } rows[] = {{-2, 3}, {0, 3}, {3, 3}, {7, 7}, {15, 10}, {10, 10}, {4, 4}, {-100, 3}};
    for (const auto& row : rows) EXPECT_EQ(P011_004::stackCount(row.caught), row.shown) << row.caught;
}

TEST(P011DecoRules, StickerPicturesParticlesAndPictureSize) {
    // The number is padded to three digits, so 1 becomes 001 and 16 becomes 016.
    EXPECT_EQ(P011_004::stickerFile(1), "game/03_minigame/p011/littledeco/001.png");
    EXPECT_EQ(P011_004::stickerFile(16), "game/03_minigame/p011/littledeco/016.png");
    const char* cycle[] = {"particles/deco001.plist", "particles/deco002.plist", "particles/deco003.plist",
                           "particles/deco004.plist", "particles/deco005.plist", "particles/deco006.plist"};
    // Thirteen steps run through the six files twice and once more to the start: counter 5 gives
    // deco006, counter 6 gives deco001 again, and so does counter 12.
    for (int counter = 0; counter < 13; ++counter)
        EXPECT_EQ(P011_004::stickerParticle(counter), cycle[counter % 6]) << counter;
    // The factor is 1.2 x 0.25 = 0.3: 520 gives 156 and 380 gives 114. For 101 the product is
    // 30.3, and the result is the whole number 30.
    EXPECT_EQ(P011_004::renderWidth(engine::Size(520, 380)), 156);
    EXPECT_EQ(P011_004::renderHeight(engine::Size(520, 380)), 114);
    EXPECT_EQ(P011_004::renderWidth(engine::Size(101, 99)), 30);
}

// The stack as the scene shows it for the count of the catching step; the
// sprites left out are gone from the layout's name table too.
TEST_F(P011Test, TheStackShowsTheClampedCount) {
    const struct {
        int caught, shown;
    } rows[] = {{-2, 3}, {0, 3}, {3, 3}, {7, 7}, {15, 10}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.caught);
        // The count is static and has to be set before makeDeco(), because the scene is built with
        // the stack already cut down to it.
        P011_004::s_iPanCakeNum = row.caught;
        P011_004* scene = makeDeco();
        ASSERT_EQ(static_cast<int>(scene->m_vecPanCakes.size()), row.shown);
        // All ten names are checked, not just the shown ones. With 7 caught, 001 to 007 must exist
        // and 008 to 010 must be gone.
        for (int i = 1; i <= 10; ++i) {
            char name[8];
            std::snprintf(name, sizeof name, "%03d", i);
            Node* node = scene->sceneJson->getSubNode(name);
            if (i <= row.shown) {
                ASSERT_NE(node, nullptr) << name;
                // The vector is ordered by name: 001 is at index 0 and is the first to be
                // compared, so index and number differ by one.
                EXPECT_EQ(scene->m_vecPanCakes[static_cast<size_t>(i - 1)], node);
                EXPECT_EQ(node->getParent(), scene->m_pPlateLayer);
            } else {
                EXPECT_EQ(node, nullptr) << name;
                EXPECT_EQ(scene->sceneJson->getSubNodeIndexByKey(name), -1) << name;
            }
        }
        // They wait above the screen and drop onto the plate one after another.
        for (Node* pancake : scene->m_vecPanCakes)
            EXPECT_GT(pancake->getParent()->convertToWorldSpace(pancake->getPosition()).y, scene->winSize.height);
        // Waiting for the last pancake is enough because they drop in order. The limit grows with
        // the stack: 3 pancakes get 3 s, 10 get 6.5 s. Landed means within half a point of the
        // position stored in the node.
        ASSERT_TRUE(stepUntil(
            [scene] {
                Node* last = scene->m_vecPanCakes.back();
                return last->getPosition().distance(KivBase::convertToKivBase(last)->getSavedPosition()) < 0.5f;
            },
            0.5f * row.shown + 1.5f));
        EXPECT_TRUE(played("P011:013"));
        drop();
    }
}

TEST_F(P011Test, TheThirdStarLightsAtTheTenthStickerOnceAndNeverByTheCancelItem) {
    P011_004::s_iPanCakeNum = 5;
    P011_004* scene = makeDeco();
    stepFor(4.0f);
    ASSERT_NE(scene->m_pDecoLayer, nullptr);
    EXPECT_EQ(scene->m_pStarProgress->getLitCount(), 2);
    // The bar item's number travels in its user tag. 1 and up name a sticker, 0 is the cancel
    // item.
    auto item = [](int n) {
        KivSprite* icon = KivSprite::create();
        icon->setUserTag(static_cast<float>(n));
        return icon;
    };
    KivSprite* cancel = item(0);
    // Nine stickers stay one short of the third star, so the count of lit stars must still be the
    // two the step starts with.
    for (int n = 1; n <= 9; ++n) scene->onDecoClickEnd(item(n), nullptr);
    EXPECT_EQ(scene->m_pDecoLayer->decoContainer->getChildrenCount(), 9u);
    EXPECT_EQ(scene->m_pStarProgress->getLitCount(), 2);
    EXPECT_TRUE(scene->nextButton->isVisible()) << "the next button from the first sticker on";

    // One thrown away and one more: nine again (the thrown one still counts while it flies).
    scene->onDecoClickEnd(cancel, nullptr);
    EXPECT_FALSE(scene->m_bStarLit);
    // The thrown sticker leaves the container only when its flight is over. After that 9 - 1 = 8
    // remain, so the next click makes nine and the one after it makes ten.
    stepFor(2.0f);
    EXPECT_EQ(scene->m_pDecoLayer->decoContainer->getChildrenCount(), 8u);
    scene->onDecoClickEnd(item(3), nullptr);
    EXPECT_EQ(scene->m_pStarProgress->getLitCount(), 2);
    scene->onDecoClickEnd(item(4), nullptr);
    EXPECT_EQ(scene->m_pDecoLayer->decoContainer->getChildrenCount(), 10u);
    // The star depends on how many stickers lie there now, not on how many were ever clicked: this
    // is the eleventh sticker click, but the tenth sticker in the container.
    EXPECT_TRUE(scene->m_bStarLit);
    EXPECT_EQ(scene->m_pStarProgress->getLitCount(), 3);
    EXPECT_TRUE(played("Common:101"));
    scene->onDecoClickEnd(item(5), nullptr);
    EXPECT_EQ(scene->m_pStarProgress->getLitCount(), 3) << "once only";
    // Ten already there when only the cancel item is clicked: no star from it.
    drop();
    P011_004* again = makeDeco();
    stepFor(4.0f);
    for (int n = 1; n <= 9; ++n) again->onDecoClickEnd(item(n), nullptr);
    // A bare node brings the container to ten without going through the click handler, which would
    // light the star itself. The cancel click then meets a count of ten and must still leave the
    // star dark.
    again->m_pDecoLayer->decoContainer->addChild(engine::Node::create());
    again->onDecoClickEnd(item(0), nullptr);
    EXPECT_FALSE(again->m_bStarLit);
}

TEST_F(P011Test, FirstStickerVoiceOncePerRunAndTheParticleCycleGoesOnAcrossVisits) {
    auto item = [](int n) {
        KivSprite* icon = KivSprite::create();
        icon->setUserTag(static_cast<float>(n));
        return icon;
    };
    P011_004* scene = makeDeco();
    stepFor(4.0f);
    // The flag is static and lives as long as the test process, so an earlier test may already
    // have used up the voice. It is read before the first click, and the sound is expected only if
    // it was still unset.
    const bool voicedBefore = P011_004::firstStickerVoiced();
    scene->onDecoClickEnd(item(2), nullptr);
    EXPECT_TRUE(P011_004::firstStickerVoiced());
    if (!voicedBefore) {
        EXPECT_TRUE(played(P011_004::FIRST_STICKER_VOICE));
    }
    // Read after the first sticker and before the second, this is the value that picks the second
    // sticker's particle file; the click then moves it on by one.
    const int counter = P011_004::particleCounter();
    scene->onDecoClickEnd(item(3), nullptr);
    EXPECT_EQ(P011_004::particleCounter(), counter + 1);
    engine::ParticleSystem* last = nullptr;
    // Each match overwrites the one before, so the loop ends with the last particle system among
    // the children, the one from the latest click.
    for (Node* child : scene->sceneJson->getChildren())
        if (auto* p = dynamic_cast<engine::ParticleSystem*>(child)) last = p;
    ASSERT_NE(last, nullptr);
    // substr(10) cuts off "particles/", leaving a bare name such as deco003.plist. The check
    // therefore holds whatever folder the particle system reports in front of it.
    EXPECT_EQ(last->getPlistFile().find(P011_004::stickerParticle(counter).substr(10)) != std::string::npos, true)
        << last->getPlistFile();
    drop();

    // Sounds of the first visit are cleared here; otherwise played() could still find the voice
    // from then and the silence check below would fail.
    Common::sound.clearAllExcept(std::vector<std::string>{});
    P011_004* second = makeDeco();
    stepFor(4.0f);
    second->onDecoClickEnd(item(1), nullptr);
    EXPECT_FALSE(played(P011_004::FIRST_STICKER_VOICE)) << "later visits stay silent";
    // One step came from the second sticker of the first visit and one from the sticker just
    // placed, hence plus 2.
    EXPECT_EQ(P011_004::particleCounter(), counter + 2) << "the cycle does not restart";
}

TEST_F(P011Test, ADragOutLandsOnThePlateOrGoesBack) {
    P011_004* scene = makeDeco();
    stepFor(4.0f);
    // Imitates the end of a drag. The order matters: the node is put at its place in the bar, that
    // place is saved as the one to return to, and only then is it moved to the drop point. The
    // handler finds the dragged node through the icon's user data.
    auto dragOut = [&](const Vec2& at) {
        KivSprite* icon = KivSprite::create();
        icon->setUserTag(6.0f);
        KivSprite* dragged = KivSprite::create(P011_004::stickerFile(6), true);
        scene->addChild(dragged, 500);
        dragged->setPosition(Vec2(1300, 400));
        dragged->saveCurrentProperties();
        dragged->setPosition(at);
        icon->setUserData(dragged);
        scene->onDecoDragEnd(icon, nullptr);
        return dragged;
    };
    Node* plate = scene->m_pPlateLayer;
    // The layer's position is in its parent's space and is turned into world space first; the drop
    // point lies 60 points below it.
    const Vec2 centre = plate->getParent()->convertToWorldSpace(plate->getPosition()) + Vec2(0, -60);
    dragOut(centre);
    ASSERT_EQ(scene->m_pDecoLayer->decoContainer->getChildrenCount(), 1u);
    EXPECT_TRUE(scene->nextButton->isVisible());
    Node* away = dragOut(Vec2(60, 700));
    EXPECT_EQ(scene->m_pDecoLayer->decoContainer->getChildrenCount(), 1u);
    // The way back is animated, so the position is compared only after half a second.
    stepFor(0.5f);
    EXPECT_EQ(away->getPosition(), Vec2(1300, 400)) << "back where it was lifted";
    // Without a dragged node nothing happens.
    KivSprite* empty = KivSprite::create();
    empty->setUserTag(2.0f);
    scene->onDecoDragEnd(empty, nullptr);
    EXPECT_EQ(scene->m_pDecoLayer->decoContainer->getChildrenCount(), 1u);
}

// The decoration step with a stack of three, its plate's picture in world space.
class P011PlateTest : public P011Test {
protected:
    // Builds the scene and measures the plate once the four seconds of entry are over; scene and
    // box are usable only after it returns true. It returns a bool because gtest's ASSERT macros
    // need a function returning void, so the caller does the asserting.
    bool onThePlate() {
        P011_004::s_iPanCakeNum = 3;
        scene = makeDeco();
        stepFor(4.0f);
        auto* plate = dynamic_cast<KivSprite*>(scene->m_pPlateLayer->getChildByName("plate"));
        if (plate == nullptr) return false;
        box = plate->getContentRectInWorld();
        return true;
    }
    P011_004* scene = nullptr;
    engine::Rect box;
};

// A sticker dropped on the plate stays exactly where it was let go: at the centre
// and just inside each rim it lies on the plate's picture; up to 20 points beyond
// the rim it is still taken, farther out it goes back to the bar.
TEST_F(P011PlateTest, ADroppedStickerLiesWhereItWasLetGoOnThePlate) {
    ASSERT_TRUE(onThePlate());
    const Vec2 centre(box.getMidX(), box.getMidY());
    // kept says whether the drop is accepted, onPlate whether the point is inside the picture's
    // rectangle. They differ in one row: 15 points beyond the left rim is within the margin, so
    // the sticker is kept although it lies outside the box.
    const struct {
        const char* where;
        Vec2 at;
        bool kept;
        bool onPlate;
    } rows[] = {
        {"centre", centre, true, true},
        {"inside the left rim", Vec2(box.getMinX() + 10, centre.y), true, true},
        {"inside the right rim", Vec2(box.getMaxX() - 10, centre.y), true, true},
        {"inside the top rim", Vec2(centre.x, box.getMaxY() - 10), true, true},
        {"inside the bottom rim", Vec2(centre.x, box.getMinY() + 10), true, true},
        {"15 beyond the left rim", Vec2(box.getMinX() - 15, centre.y), true, false},
        {"30 beyond the left rim", Vec2(box.getMinX() - 30, centre.y), false, false},
        {"30 below the bottom rim", Vec2(centre.x, box.getMinY() - 30), false, false},
        {"far off", Vec2(60, 700), false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.where);
        // Stickers of earlier rows stay in the container, so each row is measured against the
        // count just before its own drop.
        const size_t before = scene->m_pDecoLayer->decoContainer->getChildrenCount();
        KivSprite* icon = KivSprite::create();
        icon->setUserTag(4.0f);
        KivSprite* dragged = KivSprite::create(P011_004::stickerFile(4), true);
        scene->addChild(dragged, 500);
        dragged->setPosition(Vec2(1300, 400));
        dragged->saveCurrentProperties();
        dragged->setPosition(row.at);
        icon->setUserData(dragged);
        scene->onDecoDragEnd(icon, nullptr);
        const engine::Vector<Node*> stickers = scene->m_pDecoLayer->decoContainer->getChildren();
        ASSERT_EQ(stickers.size(), before + (row.kept ? 1 : 0));
        if (row.kept) {
            // A new sticker is added at the end, so the last child is the one this row dropped.
            Node* sticker = stickers.back();
            const Vec2 landed = sticker->getParent()->convertToWorldSpace(sticker->getPosition());
            EXPECT_LT(landed.distance(row.at), 0.5f) << landed.x << ", " << landed.y;
            EXPECT_EQ(box.containsPoint(landed), row.onPlate) << landed.x << ", " << landed.y;
        } else {
            stepFor(0.5f);
            EXPECT_EQ(dragged->getPosition(), Vec2(1300, 400)) << "back where it was lifted";
        }
        stepFor(0.2f);
    }
}

// A tap on a bar item puts its sticker somewhere on the plate's picture (a stack
// of three lies within it).
TEST_F(P011PlateTest, ATappedStickerLandsOnThePlate) {
    ASSERT_TRUE(onThePlate());
    for (int n = 1; n <= 30; ++n) {
        KivSprite* icon = KivSprite::create();
        // n % 16 + 1 keeps the tag within 1 to 16: n = 15 gives 16, n = 16 gives 1, n = 30 gives
        // 15. It is never 0, which would be the cancel item.
        icon->setUserTag(static_cast<float>(n % 16 + 1));
        scene->onDecoClickEnd(icon, nullptr);
    }
    ASSERT_EQ(scene->m_pDecoLayer->decoContainer->getChildrenCount(), 30u);
    for (Node* sticker : scene->m_pDecoLayer->decoContainer->getChildren()) {
        const Vec2 landed = sticker->getParent()->convertToWorldSpace(sticker->getPosition());
        EXPECT_TRUE(box.containsPoint(landed)) << landed.x << ", " << landed.y;
    }
}

// The picture: 1.2 x a quarter of the plate layer, the plate drawn in the middle
// over a transparent border; a picture of an earlier visit is replaced.
TEST_F(P011Test, TheDishPictureShowsThePlateAtAQuarterInATransparentFrame) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = files->getWritablePath() + P011_004::DISH_FILE;
    engine::Image old;
    // The earlier picture is a plain 8 x 8 square. If it were left in place, the size checks
    // further down would catch it.
    ASSERT_TRUE(old.initWithColor(8, 8, 255, 0, 0, 255));
    ASSERT_TRUE(old.saveToFile(path, false));

    P011_004::s_iPanCakeNum = 6;
    P011_004* scene = makeDeco();
    stepFor(4.0f);
    auto item = [](int n) {
        KivSprite* icon = KivSprite::create();
        icon->setUserTag(static_cast<float>(n));
        return icon;
    };
    for (int n = 1; n <= 4; ++n) scene->onDecoClickEnd(item(n), nullptr);
    const Vec2 position = scene->m_pPlateLayer->getPosition();
    ASSERT_TRUE(scene->savePanCakeRender());
    // Drawing the picture may move and scale the plate layer, but afterwards the layer must be
    // back as the player saw it.
    EXPECT_EQ(scene->m_pPlateLayer->getPosition(), position);
    EXPECT_FLOAT_EQ(scene->m_pPlateLayer->getScale(), 1.0f);

    ASSERT_TRUE(files->isFileExist(path));
    engine::Director::getInstance()->getTextureCache()->removeTextureForKey(path);
    auto image = std::make_unique<engine::Image>();
    ASSERT_TRUE(image->initWithImageFile(path));
    const engine::Size size = scene->m_pPlateLayer->getContentSize();
    ASSERT_EQ(image->getWidth(), P011_004::renderWidth(size));
    ASSERT_EQ(image->getHeight(), P011_004::renderHeight(size));
    const int w = image->getWidth(), h = image->getHeight();
    const unsigned char* p = image->getData();
    // Four bytes per pixel with alpha last, rows stored one after another. With a width of 156,
    // pixel (2, 1) has its alpha at (156 + 2) * 4 + 3 = 635.
    auto alpha = [&](int x, int y) { return p[(static_cast<size_t>(y) * w + x) * 4 + 3]; };
    // The border: a tenth of the drawn plate on each side.
    for (int x = 0; x < w; ++x) {
        EXPECT_EQ(alpha(x, 0), 0) << x;
        EXPECT_EQ(alpha(x, h - 1), 0) << x;
    }
    for (int y = 0; y < h; ++y) {
        EXPECT_EQ(alpha(0, y), 0) << y;
        EXPECT_EQ(alpha(w - 1, y), 0) << y;
    }
    // Rows from the top: the pancakes sit on the plate in the lower middle.
    int opaque = 0;
    // Only pixels with alpha above 200 count, and they must fill more than a tenth of the picture;
    // an empty or nearly empty drawing fails.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) opaque += alpha(x, y) > 200;
    EXPECT_GT(opaque, w * h / 10) << "the plate is drawn";
    EXPECT_GT(alpha(w / 2, h * 2 / 3), 200) << "plate under the centre";
    std::set<uint32_t> colours;
    // The scan stops as soon as four different colours are found. Pixels with alpha under 250 are
    // skipped, so half-transparent edges don't pass for colours of their own.
    for (int i = 0; i < w * h && colours.size() < 4; ++i) {
        if (p[i * 4 + 3] < 250) continue;
        uint32_t c;
        // The four bytes are copied into one integer so that a pixel can be compared as a single
        // value, without reading through a misaligned pointer.
        std::memcpy(&c, p + i * 4, 4);
        colours.insert(c);
    }
    EXPECT_GT(colours.size(), 2u) << "plate, pancakes and stickers differ";
}

TEST_F(P011Test, ADishPictureThatCannotBeWrittenIsReportedNotTakenForDone) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = files->getWritablePath() + P011_004::DISH_FILE;
    // A folder in the picture's place: nothing can be written there.
    ASSERT_TRUE(files->createDirectory(path));
    P011_004* scene = makeDeco();
    stepFor(4.0f);
    // Emptied first, so that an error line found below can only come from the save that follows.
    engine::Log::clearCaptured();
    EXPECT_FALSE(scene->savePanCakeRender());
    bool logged = false;
    // One captured line must be both an error, starting with "E/", and name the picture file.
    for (const std::string& line : engine::Log::captured())
        logged = logged || (line.compare(0, 2, "E/") == 0 && line.find("pancake.png") != std::string::npos);
    EXPECT_TRUE(logged);
    // The failed save must also put the layer back: visible and at full scale.
    EXPECT_TRUE(scene->m_pPlateLayer->isVisible());
    EXPECT_FLOAT_EQ(scene->m_pPlateLayer->getScale(), 1.0f);
    // The folder has to go, or later tests in the same run could not write their picture to this
    // path.
    files->removeDirectory(path);
}

class P011NextTest : public P011Test {
protected:
    // Stickers, then next: the picture saved at once, the scene closed to touches,
    // and 3 s later the meal scene with the lit stars.
    void finishWith(int stickers, int stars) {
        // Requests for the meal scene are recorded while this object lives, so it stays in scope
        // until the last check.
        apptest::TestSceneLoader meal(GAME_COMMON_EAT, &p011test::recordScene26, &p011test::noPreload);
        P011_004* scene = makeDeco();
        stepFor(4.0f);
        for (int n = 1; n <= stickers; ++n) {
            KivSprite* icon = KivSprite::create();
            icon->setUserTag(static_cast<float>(n));
            scene->onDecoClickEnd(icon, nullptr);
        }
        engine::FileUtils* files = engine::FileUtils::getInstance();
        // Any picture left by an earlier test is removed, so the file found after the click must
        // have been written by it.
        files->removeFile(files->getWritablePath() + "pancake.png");
        scene->nextButtonClicked(scene->nextButton, nullptr);
        EXPECT_FALSE(scene->isEnabled());
        EXPECT_FALSE(scene->nextButton->isEnabled());
        // No time is stepped between the click and this check: the picture is written within the
        // click itself, well before the scene changes.
        EXPECT_TRUE(files->isFileExist(files->getWritablePath() + "pancake.png"));
        EXPECT_TRUE(played("Common:015"));
        // At 2.9 s nothing may have been requested yet; the request must then come within the next
        // 3 s of stepping.
        stepFor(2.9f);
        EXPECT_TRUE(p011test::requestedScenes().empty());
        ASSERT_TRUE(stepUntil([] { return !p011test::requestedScenes().empty(); }, 3.0f));
        EXPECT_EQ(p011test::requestedScenes().front(), GAME_COMMON_EAT);
        // The result reaches the meal scene through its static fields: the game it came from, the
        // number of lit stars, and -1 as the extra value.
        EXPECT_EQ(CommonEat::s_iFromGame, GAME_P011);
        EXPECT_EQ(CommonEat::s_iStarNum, stars);
        EXPECT_EQ(CommonEat::s_iExtraValue, -1);
    }
};

// One sticker is enough to go on, and the two stars lit from the start are handed over.
TEST_F(P011NextTest, WithoutTheDecorationStarTheMealGetsTwo) { finishWith(1, 2); }

// The tenth sticker lights the third star before next is pressed, so three are handed over.
TEST_F(P011NextTest, WithTenStickersTheMealGetsThree) { finishWith(10, 3); }

}  // namespace
