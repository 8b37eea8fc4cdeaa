/*
 * Drives the bead designer inside a test room with simulated touches and stepped time, then checks
 * its wheels, painting, closing and saving. Two wheels choose a shape and a decoration, each with
 * its own draw layer, and the pens and the clean tool change the pixels of those layers. Tests
 * that touch the screen take the designer from openDesigner, while those that call its methods
 * directly use room->diyBead. Animations run on the driver's clock, so the steps between a touch
 * and its checks are part of each test. Results are read from the designer's fields, rendered
 * pixels, stored settings, files, captured log lines and the room's counters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "DiyTestSupport.h"
#include "app/Common.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/RenderTexture.h"
#include "engine/base/Log.h"
#include "framework/bridge/TovAudioControllerT.h"
#include "framework/graphics/HuxDrawLayer.h"

using engine::Node;
using engine::Vec2;

namespace {

using diytest::DiyTest;
using diytest::TestDiyRoom;

// Seven items share a wheel, so neighbours lie about 51.43 degrees apart and seven steps bring the
// wheel back to the same angle.
constexpr float kStep = 360.0f / 7.0f;

// Looks at direct children only; a particle system nested deeper would not be counted.
int particlesIn(Node* node) {
    int n = 0;
    for (Node* child : node->getChildren()) n += dynamic_cast<engine::ParticleSystem*>(child) != nullptr ? 1 : 0;
    return n;
}

// Red pixels of a part's render.
int redInPart(HuxDrawLayer* layer, const char* part) {
    engine::RenderTexture* render = layer != nullptr ? layer->getCateRender(part) : nullptr;
    // -1 means there was nothing to read, which keeps it apart from 0, a render without red
    // pixels.
    if (render == nullptr) return -1;
    engine::Image* image = render->newImage(true);
    if (image == nullptr) return -1;
    int n = 0;
    const unsigned char* p = image->getData();
    // Four bytes per pixel, read as red, green, blue, alpha. A pixel counts when it is fairly
    // opaque, strong in red and weak in green; blue is not looked at.
    for (int i = 0; i < image->getWidth() * image->getHeight(); ++i)
        if (p[i * 4 + 3] > 100 && p[i * 4] > 150 && p[i * 4 + 1] < 100) ++n;
    // newImage hands over a reference that this helper must give back once the pixels are counted.
    image->release();
    return n;
}

class DiyBeadTest : public DiyTest {
protected:
    // The star-price dialog the designer shows, or null.
    static TovModalDialog* starDialogOf(DiyBead* designer) {
        // The designer's own host dialog is skipped, so a match is an extra dialog hung directly
        // under the designer.
        for (Node* child : designer->getChildren())
            if (auto* dialog = dynamic_cast<TovModalDialog*>(child); dialog && dialog != designer->dialog) return dialog;
        return nullptr;
    }
    // A stroke of the current pen straight on the bead, `dy` below its centre, left to right.
    void paintAcrossBead(DiyBead* designer, float dy, float halfWidth = 50) {
        const Vec2 c = centreOf(designer->shapeSprite);
        // The offset is added to y, which grows upwards, so callers pass negative values such as
        // -75 to land under the centre.
        stroke({c + Vec2(-halfWidth, dy), c + Vec2(0, dy), c + Vec2(halfWidth, dy)}, 4);
        // Gives the stroke's closing animation time to end; until then the designer is busy and
        // refuses further touches.
        driver().step(0.7f);
    }
};

// ---------------------------------------------------------------- wheels

TEST_F(DiyBeadTest, WheelAnglesNumberTheItemsInOppositeDirections) {
    TestDiyRoom* room = openRoom();
    DiyBead* designer = room->diyBead;
    ASSERT_NE(designer, nullptr);
    const struct {
        // With a step of 51.43, item 7 is at saved - 308.57 on wheel 1 and at saved + 308.57 on
        // wheel 2. Swapping the signs would select mirrored items.
        int wheel, item;
        float steps;  // from the saved rotation, in item steps
    } cases[] = {{1, 1, 0}, {1, 2, -1}, {1, 7, -6}, {2, 1, 0}, {2, 2, 1}, {2, 7, 6}};
    for (const auto& c : cases) {
        char name[16];
        std::snprintf(name, sizeof name, "wheel_%i", c.wheel);
        const float saved = designer->layout->getSubSprite(name)->getSavedRotation();
        EXPECT_NEAR(designer->getAngle(c.wheel, c.item), saved + c.steps * kStep, 1e-3) << c.wheel << "/" << c.item;
    }
}

TEST_F(DiyBeadTest, TheNearestItemIsFoundAroundTheCircleAndTiesKeepTheLowerNumber) {
    TestDiyRoom* room = openRoom();
    DiyBead* designer = room->diyBead;
    KivSprite* wheel = designer->layout->getSubSprite("wheel_2");
    const float saved = wheel->getSavedRotation();
    // Whole turns must drop out: 360 + 2 steps is the same place as 2 steps, so item 3. One step
    // back equals six steps on, so item 7, and -0.9 of a step is still nearest to that.
    const struct {
        float rotation;  // from the saved rotation
        int expected;
    } cases[] = {
        {0, 1},           {kStep, 2},           {kStep * 0.4f, 1}, {kStep * 0.6f, 2},
        {kStep * 0.5f, 1},                      // a tie between 1 and 2
        {-kStep, 7},      {360 + 2 * kStep, 3}, {-360 - kStep * 0.9f, 7}, {720 + 6 * kStep, 7},
    };
    for (const auto& c : cases) {
        // Set from the saved rotation on each pass, so no case depends on where the one before
        // left the wheel.
        wheel->setRotation(saved + c.rotation);
        EXPECT_EQ(designer->getTipIndex(2), c.expected) << c.rotation;
    }
}

TEST_F(DiyBeadTest, AClickOnAWheelItemSnapsItToTheSelectionPointAndAppliesIt) {
    TestDiyRoom* room = openRoom();
    DiyBead* designer = openDesigner(room);
    ASSERT_NE(designer, nullptr);
    driver().step(3.5f);  // the first show's hint turn
    // Both wheels start on item 1, and the order matters: shape001 comes after shape004, so
    // choosing it is a real change that must build a new draw layer.
    const struct {
        const char* item;
        int wheel, number;
    } cases[] = {{"little002", 1, 2}, {"shape004", 2, 4}, {"little007", 1, 7}, {"shape001", 2, 1}};
    for (const auto& c : cases) {
        KivSprite* item = designerSprite(designer, c.item);
        // Taken before the tap, because applying an item replaces the layer that belongs to its
        // wheel.
        HuxDrawLayer* before = c.wheel == 1 ? designer->littleDrawLayer : designer->shapeDrawLayer;
        tapNode(item);
        driver().step(0.5f);
        char name[16];
        std::snprintf(name, sizeof name, "wheel_%i", c.wheel);
        const float rotation = designer->layout->getSubSprite(name)->getRotation();
        // The remainder folds the difference into -180 to 180, so a wheel that went round a whole
        // turn more still counts as being on the item.
        EXPECT_NEAR(std::remainder(rotation - designer->getAngle(c.wheel, c.number), 360.0f), 0.0f, 0.5f) << c.item;
        EXPECT_EQ(c.wheel == 1 ? designer->littleIndex : designer->shapeIndex, c.number) << c.item;
        EXPECT_NE(c.wheel == 1 ? designer->littleDrawLayer : designer->shapeDrawLayer, before) << c.item;
        EXPECT_FALSE(designer->isBusy);
    }
    // The last case chose shape 1 again, so the front picture has to be number 001.
    const std::string front = designer->shapeFrontSprite->getSpriteFileName();
    EXPECT_EQ(front, "game/03_minigame/p003/003shape/001.png");
}

TEST_F(DiyBeadTest, ADragEndingAnywhereSnapsTheNearestItem) {
    TestDiyRoom* room = openRoom();
    DiyBead* designer = openDesigner(room);
    ASSERT_NE(designer, nullptr);
    driver().step(3.5f);
    KivSprite* wheel = designerSprite(designer, "wheel_2");
    // The finger points below lie on a circle of radius 140 around this centre: (99, 99) is at 45
    // degrees and (129.3, 53.6) at about 22.5.
    const Vec2 c = centreOf(wheel);
    // An eighth of a turn anticlockwise with the finger: the wheel's rotation falls by 45,
    // nearest to item 7 (six steps on).
    stroke({c + Vec2(140, 0), c + Vec2(129.3f, 53.6f), c + Vec2(99, 99)}, 6);
    driver().step(0.5f);
    // Item 7 is at 308.57, the same as -51.43, only 6.43 away from the -45 reached by the drag;
    // item 1 would be 45 away.
    EXPECT_NEAR(std::remainder(wheel->getRotation() - designer->getAngle(2, 7), 360.0f), 0.0f, 0.5f);
    EXPECT_EQ(designer->shapeIndex, 7);
    EXPECT_EQ(starDialogOf(designer), nullptr);

    // A quarter turn ends nearest to item 6, which costs stars: asked, not applied.
    stroke({c + Vec2(99, 99), c + Vec2(0, 140), c + Vec2(-99, 99)}, 6);
    driver().step(0.5f);
    // The snap left the wheel at -51.43 and the quarter turn takes it to -141.43. Item 5, four
    // steps on at 205.71 or -154.29, is 12.86 away; item 6 at -102.86 is 38.57 away.
    EXPECT_NEAR(std::remainder(wheel->getRotation() - designer->getAngle(2, 5), 360.0f), 0.0f, 0.5f);
    // The wheel may rest on a priced item while the applied shape stays the former one, so the
    // wheel's angle and shapeIndex can differ.
    EXPECT_EQ(designer->shapeIndex, 7);
    EXPECT_NE(starDialogOf(designer), nullptr);
}

TEST_F(DiyBeadTest, APricedItemIsNotAppliedWithoutStars) {
    TestDiyRoom* room = openRoom();
    DiyBead* designer = openDesigner(room);
    ASSERT_NE(designer, nullptr);
    driver().step(3.5f);
    for (const char* name : {"little003", "shape005", "little006"}) {
        tapNode(designerSprite(designer, name));
        driver().step(0.5f);
        // Both indexes are checked for each item, so a refused decoration must not disturb the
        // shape, nor the other way round.
        EXPECT_EQ(designer->littleIndex, 1) << name;
        EXPECT_EQ(designer->shapeIndex, 1) << name;
        TovModalDialog* asked = starDialogOf(designer);
        ASSERT_NE(asked, nullptr) << name;
        // Taken away so that the next pass can only find a dialog raised by its own tap.
        asked->removeFromParent();
    }
}

TEST_F(DiyBeadTest, ChoosingTheShownShapeOrDecorationChangesNothing) {
    TestDiyRoom* room = openRoom();
    DiyBead* designer = room->diyBead;
    HuxDrawLayer* shape = designer->shapeDrawLayer;
    HuxDrawLayer* little = designer->littleDrawLayer;
    // Counted beforehand because the designer may already hold particle systems; only the
    // difference matters.
    const int particles = particlesIn(designer);
    // Item 1 is what both wheels show at the start, so these two calls must return without
    // building a layer or adding particles.
    designer->resetShapeDraw(1, true);
    designer->resetLittleDraw(1, true);
    EXPECT_EQ(designer->shapeDrawLayer, shape);
    EXPECT_EQ(designer->littleDrawLayer, little);
    EXPECT_EQ(particlesIn(designer), particles);
    // A real change adds exactly one particle system, which shows that the unchanged count above
    // was not just a count that never moves.
    designer->resetShapeDraw(2, true);
    EXPECT_EQ(particlesIn(designer), particles + 1);
    EXPECT_EQ(designer->shapeSprite->getSpriteFileName(), "game/03_minigame/p003/003shape/002_s.png");
}

// ---------------------------------------------------------------- pens, painting, clean

TEST_F(DiyBeadTest, APenTapOnlySelectsAndHopsAnUpwardDragPaints) {
    TestDiyRoom* room = openRoom();
    DiyBead* designer = openDesigner(room);
    ASSERT_NE(designer, nullptr);
    KivSprite* pen = designerSprite(designer, "pen002");
    // The resting place is kept to measure the hop against: the pen must be more than 1 point
    // higher after four frames and back within 0.01 after a further 0.3 seconds.
    const Vec2 home = pen->getPosition();
    tapNode(pen);
    EXPECT_EQ(designer->currentPen, pen);
    EXPECT_FALSE(designer->isBusy);
    driver().stepFrames(4);
    EXPECT_GT(pen->getPositionY(), home.y + 1) << "the pen hops";
    driver().step(0.3f);
    EXPECT_NEAR(pen->getPositionY(), home.y, 0.01);
    // Zero, not -1: the shape's render exists and the tap left no red on it.
    EXPECT_EQ(redInPart(designer->shapeDrawLayer, "shape"), 0);

    // Sideways first: never paints during that touch, even going up later.
    const Vec2 p = centreOf(pen);
    touchBegin(0, p);
    driver().stepFrames(1);
    // The first move is 60 across and only 5 up, which settles the touch as sideways. The later
    // moves reach 120 up, far beyond the painting threshold, and must still not start a stroke.
    for (const Vec2& to : {p + Vec2(60, 5), p + Vec2(60, 60), p + Vec2(60, 120)}) {
        touchMove(0, to);
        driver().stepFrames(1);
        EXPECT_FALSE(designer->isBusy);
    }
    touchEnd(0, p + Vec2(60, 120));
    driver().step(0.3f);

    // Straight up: the stroke starts once the finger is 10 points up.
    touchBegin(0, p);
    driver().stepFrames(1);
    // 8 points stay under the threshold of 10, and the 14 of the next move pass it.
    touchMove(0, p + Vec2(0, 8));
    driver().stepFrames(1);
    EXPECT_FALSE(designer->isBusy);
    touchMove(0, p + Vec2(0, 14));
    driver().stepFrames(1);
    EXPECT_TRUE(designer->isBusy);
    EXPECT_FALSE(pen->isVisible()) << "its copy paints";
    touchEnd(0, p + Vec2(0, 14));
    // The release does not free the designer at once: it is still busy after 0.2 seconds and free
    // after 0.7, when the real pen is visible again.
    driver().step(0.2f);
    EXPECT_TRUE(designer->isBusy) << "until the copy is back";
    driver().step(0.5f);
    EXPECT_FALSE(designer->isBusy);
    EXPECT_TRUE(pen->isVisible());
}

TEST_F(DiyBeadTest, PaintingStartsOnlyOnTheShapeAndPaintsThePartItStartsOn) {
    TestDiyRoom* room = openRoom();
    DiyBead* designer = openDesigner(room);
    ASSERT_NE(designer, nullptr);
    Node* area = designer->layout->getSubNode("diy_layer");
    const Vec2 corner = area->convertToWorldSpace(Vec2(4, 4));
    // Makes sure the chosen corner really misses the shape. The bounding box is in the parent's
    // space, so the world point is converted before the comparison.
    ASSERT_FALSE(designer->shapeSprite->getBoundingBox().containsPoint(
        designer->shapeSprite->getParent()->convertToNodeSpace(corner)));
    touchBegin(0, corner);
    driver().stepFrames(1);
    EXPECT_FALSE(designer->isBusy) << "outside the shape";
    touchEnd(0, corner);
    driver().stepFrames(1);

    const Vec2 c = centreOf(designer->shapeSprite);
    // The decoration covers the centre and wins there; 65 points down or to the left only the
    // shape is under the finger.
    const struct {
        Vec2 at;
        bool decoration;
    } cases[] = {{c, true}, {c + Vec2(0, -65), false}, {c + Vec2(-65, 0), false}};
    for (const auto& k : cases) {
        touchBegin(0, k.at);
        driver().stepFrames(1);
        EXPECT_TRUE(designer->isBusy);
        // The part is fixed by where the touch begins, and currentDrawLayer tells which of the two
        // layers takes the paint.
        EXPECT_EQ(designer->currentDrawLayer, k.decoration ? designer->littleDrawLayer : designer->shapeDrawLayer);
        // While it runs, every other designer touch is refused.
        touchBegin(1, centreOf(designerSprite(designer, "clean")));
        driver().stepFrames(1);
        touchEnd(1, centreOf(designerSprite(designer, "clean")));
        // A tool that starts working is hidden in favour of its copy, as with the pens, so a clean
        // tool still visible was not picked up.
        EXPECT_TRUE(designerSprite(designer, "clean")->isVisible());
        touchEnd(0, k.at);
        // The stroke must be over before the next pass, or that pass would find the designer busy
        // and be refused itself.
        driver().step(0.7f);
        EXPECT_FALSE(designer->isBusy);
    }
}

TEST_F(DiyBeadTest, PaintIsKeptThroughAShapeChangeAndWipedOnlyWhereTheCleanToolGoes) {
    TestDiyRoom* room = openRoom();
    DiyBead* designer = openDesigner(room);
    ASSERT_NE(designer, nullptr);
    // A red line low on the shape, just below the decoration: the pen's tip
    // paints above the finger.
    paintAcrossBead(designer, -75);
    const int painted = redInPart(designer->shapeDrawLayer, "shape");
    // This lower bound also rules out the -1 of a missing render, and gives the later comparisons
    // enough pixels to be meaningful.
    EXPECT_GT(painted, 100);

    designer->resetShapeDraw(2, false);  // a rounded square: the line stays inside
    // The shape change puts a new draw layer in place, so the layer is read from the designer
    // again; a pointer kept from before would be stale.
    const int kept = redInPart(designer->shapeDrawLayer, "shape");
    EXPECT_GT(kept, painted / 2);

    // Wiping the upper left corner leaves the line.
    const Vec2 c = centreOf(designer->shapeSprite);
    const Vec2 clean = centreOf(designerSprite(designer, "clean"));
    // Goes straight up from the tool first, since a sideways start would not begin a stroke, and
    // then comes down on the upper left of the shape.
    stroke({clean, clean + Vec2(0, 560), c + Vec2(-60, 220), c + Vec2(-60, 60), c + Vec2(-40, 60)}, 8);
    driver().step(0.7f);
    // With 400 red pixels kept, more than 300 must survive the wipe in the corner and fewer than
    // 100 the wipe along the line. The wide gap leaves room for soft edges.
    EXPECT_GT(redInPart(designer->shapeDrawLayer, "shape"), kept * 3 / 4);
    // Wiping along the line takes it off.
    stroke({clean, c + Vec2(-60, -10), c + Vec2(0, -10), c + Vec2(60, -10)}, 8);
    driver().step(0.7f);
    EXPECT_LT(redInPart(designer->shapeDrawLayer, "shape"), kept / 4);
}

// ---------------------------------------------------------------- show, close, save

TEST_F(DiyBeadTest, OnlyTheFirstShowTurnsTheWheelsAndBlinksTheArrows) {
    TestDiyRoom* room = openRoom();
    DiyBead* designer = openDesigner(room);
    ASSERT_NE(designer, nullptr);
    KivSprite* wheel = designerSprite(designer, "wheel_1");
    EXPECT_GT(wheel->getNumberOfRunningActions(), 0u);
    driver().step(4.0f);
    // The hint turn has to end where it began, or the wheel would no longer point at the selected
    // item.
    EXPECT_NEAR(std::remainder(wheel->getRotation() - wheel->getSavedRotation(), 360.0f), 0.0f, 0.01);
    // The arrows go on blinking after the wheels have come to rest.
    EXPECT_GT(designerSprite(designer, "arrow_1")->getNumberOfRunningActions(), 0u);

    tapNode(designerSprite(designer, "cancel"));
    driver().step(1.0f);
    EXPECT_EQ(room->closes, 1);
    EXPECT_FALSE(designer->dialog->isShowing());
    // A second show of the same designer object: neither wheel_1 nor arrow_2 may have an action
    // running, and the arrow must be hidden as well.
    designer->show();
    driver().step(0.1f);
    EXPECT_EQ(wheel->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(designerSprite(designer, "arrow_2")->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(designerSprite(designer, "arrow_2")->isVisible());
}

TEST_F(DiyBeadTest, TheSavedPictureShowsTheStrokesAndIsRecordedAsAnOwnBead) {
    const struct {
        int kind;
        // By this rule 74 fits a side of 160 (72 + 2) and 62 fits a side of 200 (60 + 2).
        int side;  // the shape's side times 0.45 (necklace) or 0.3 (bracelet), plus 2
    } cases[] = {{3, 74}, {4, 62}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        TestDiyRoom* room = openRoom(c.kind);
        DiyBead* designer = openDesigner(room);
        ASSERT_NE(designer, nullptr);
        paintAcrossBead(designer, -60, 45);
        tapNode(designerSprite(designer, "ok"));
        driver().stepFrames(2);
        char file[32];
        std::snprintf(file, sizeof file, "p%03i_diy_1.png", c.kind);
        EXPECT_EQ(designer->diyFile, file);
        EXPECT_EQ(room->closes, 1);
        // The picture and its record exist after two frames, but the room hears of the save only
        // later; code that needs the new bead must wait for that call.
        EXPECT_EQ(room->saves, 0) << "told 0.7 s later";
        engine::Image image;
        ASSERT_TRUE(image.initWithImageFile(writablePath() + file));
        EXPECT_EQ(image.getWidth(), c.side);
        EXPECT_EQ(image.getHeight(), c.side);
        EXPECT_GT(countPixels(writablePath() + file, isRed), 30) << "the red stroke";
        char key[16];
        std::snprintf(key, sizeof key, "p%03i_diy", c.kind);
        // A record is the file name, a colon and the shape's number, here p003_diy_1.png:1 for
        // kind 3.
        EXPECT_EQ(driver().setting(key), std::string(file) + ":1");
        driver().step(0.8f);
        EXPECT_EQ(room->saves, 1);
        driver().step(1.2f);
        auto* item = dynamic_cast<DiyItem*>(room->stripItemAt(1));
        ASSERT_NE(item, nullptr) << "the new bead stands right after the designer bead";
        EXPECT_EQ(item->itemData.at("diy_file").asString(), file);
        EXPECT_EQ(item->itemData.at("diy_shape").asInt(), 1);
        // The room must go before the next kind opens its own, so that two rooms never run side by
        // side.
        room->removeFromParent();
        driver().stepFrames(1);
    }
    EXPECT_TRUE(unexpectedErrors().empty()) << unexpectedErrors().front();
}

TEST_F(DiyBeadTest, ASecondSaveOfTheSameBeadRecordsASecondOwnBead) {
    TestDiyRoom* room = openRoom();
    DiyBead* designer = room->diyBead;
    designer->saveClose();
    designer->saveClose();
    // Records are joined with # in the order of saving, and the number in the file name moves on,
    // so the first picture is not overwritten.
    EXPECT_EQ(driver().setting("p003_diy"), "p003_diy_1.png:1#p003_diy_2.png:1");
    EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(writablePath() + "p003_diy_2.png"));
}

// A picture that could not be written (here its name is taken by a folder) is never listed.
TEST_F(DiyBeadTest, ABeadPictureNotWrittenIsNotRecorded) {
    TestDiyRoom* room = openRoom();
    // The folder inside keeps p003_diy_1.png from being empty, so the name can neither be opened
    // as a file nor freed by a plain delete.
    std::filesystem::create_directories(writablePath() + "p003_diy_1.png/taken");
    room->diyBead->saveClose();
    EXPECT_EQ(driver().setting("p003_diy"), "");
    EXPECT_TRUE(engine::Log::capturedContains("DiyBead::saveClose not written"));
}

TEST_F(DiyBeadTest, TheBackKeyClosesTheDesignerAndBringsTheRoomBack) {
    TestDiyRoom* room = openRoom();
    DiyBead* designer = openDesigner(room);
    ASSERT_NE(designer, nullptr);
    EXPECT_FALSE(room->cameraButton->isVisible());
    driver().back();
    driver().step(1.0f);
    EXPECT_FALSE(designer->dialog->isShowing());
    EXPECT_EQ(room->closes, 1);
    EXPECT_TRUE(room->cameraButton->isVisible());
    EXPECT_EQ(driver().sceneName().empty(), false);
    // The back key must stop at the designer. Had it reached the room as well, the running scene
    // would no longer be the room's parent.
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), room->getParent()) << "still in the room";
}

TEST_F(DiyBeadTest, AHostCloseTheDesignerDidNotAskForStillTellsTheRoom) {
    TestDiyRoom* room = openRoom();
    DiyBead* designer = openDesigner(room);
    ASSERT_NE(designer, nullptr);
    // This goes past designer->close(), so the room can only learn of it if the designer also
    // notices its dialog closing.
    designer->dialog->close(-1);  // what the host does alone when the content has no close button
    driver().step(1.0f);
    EXPECT_EQ(room->closes, 1);
    EXPECT_TRUE(room->cameraButton->isVisible());
    // Its own close tells once.
    designer->show();
    driver().step(0.8f);
    designer->close();
    driver().step(1.0f);
    // Two closes give a count of 2; a count of 3 would mean that the designer's own close was
    // reported twice.
    EXPECT_EQ(room->closes, 2);
}

// A designer without its layout is refused, with a log line, rather than made empty.
TEST_F(DiyBeadTest, WithoutItsLayoutTheDesignerIsRefusedAndSaysSo) {
    std::vector<std::string> paths = engine::FileUtils::getInstance()->getSearchPaths();
    // With only the writable folder to search, the layout file cannot be found.
    engine::FileUtils::getInstance()->setSearchPaths({writablePath()});
    DiyBead* designer = DiyBead::create(3);
    // Put back before the checks, because the file utilities are one shared object and later tests
    // need the normal paths.
    engine::FileUtils::getInstance()->setSearchPaths(paths);
    EXPECT_EQ(designer, nullptr);
    // Lets a few frames pass after the refusal, so that anything left scheduled by the failed init
    // would run and show itself.
    driver().step(0.2f);
    EXPECT_EQ(driver().setting("p003_diy"), "");
    EXPECT_TRUE(engine::Log::capturedContains("DiyBead::init: game/json/p003_common_diy.json"));
}

TEST_F(DiyBeadTest, TheRoomNotTheDesignerIsRecordedAsTheLastGame) {
    TestDiyRoom* room = openRoom();
    ASSERT_NE(room->diyBead, nullptr);
    // Overwrites whatever opening the room had stored, so the 3 read below can only come from the
    // room's removal.
    PBase::s_lastGame = 13;
    room->removeFromParent();
    EXPECT_EQ(PBase::getLastGame(), 3);
}

}  // namespace
