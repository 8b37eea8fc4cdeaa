// The necklace room's rules: stars from the strung beads, hanging points, the
// catch distance of a link, the page buttons, the star-price necklaces, the
// strip under the top buttons, stringing by click and drag, pulling beads off,
// and the guarded photo path.
#include <gtest/gtest.h>

#include <functional>

#include "P003TestSupport.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/platform/UserDefault.h"
#include "framework/nodes/KivButton.h"
#include "framework/nodes/KivScrollItem.h"
#include "widgets/VScrollLayer.h"

using engine::Node;
using engine::Vec2;
using p003test::P003Test;

namespace {

// Searches depth first and returns the first visible match; the start node itself is not tested. A
// hidden child is passed over, but its own children are still searched, so a match may sit under a
// hidden parent. Null in gives null out.
Node* findNamed(Node* node, const std::string& name) {
    if (node == nullptr) return nullptr;
    for (Node* child : node->getChildren()) {
        if (child->getName() == name && child->isVisible()) return child;
        if (Node* found = findNamed(child, name)) return found;
    }
    return nullptr;
}

TEST(P003Stars, TheListedBeadsLightOneTwoOrThreeStars) {
    const std::string cat = "game/03_minigame/p003/bead/002.png";
    const std::string own = "/data/writable/p003_diy_1.png";
    struct Case {
        std::vector<std::string> files;
        int stars;
    };
    // The cases sit on both sides of each limit: fewer than three beads give one star even when
    // both are own, three of any kind give two, and three own ones give three. The last case mixes
    // the order to show that own beads need not be neighbours. An empty chain still gives one
    // star.
    const Case cases[] = {
        {{}, 1},
        {{cat, cat}, 1},
        {{own, own}, 1},
        {{cat, cat, cat}, 2},
        {{own, own, cat}, 2},
        {{own, own, own}, 3},
        {{cat, own, cat, own, own}, 3},
    };
    for (const Case& c : cases) EXPECT_EQ(P003::starsForBeads(c.files), c.stars) << c.files.size();
}

TEST(P003Stars, CatalogueBeadsHangByTheirTag) {
    // The points are fractions of the picture: (0.5, 1.0) is the middle of the top edge, (0.5,
    // 0.5) the centre. The tag -1 stands for a bead without a catalogue number and falls back to
    // the centre.
    const std::pair<int, Vec2> cases[] = {{2, Vec2(0.4f, 1.0f)}, {3, Vec2(0.5f, 0.5f)}, {5, Vec2(0.5f, 0.5f)},
                                          {6, Vec2(0.5f, 1.0f)}, {7, Vec2(0.5f, 1.0f)}, {-1, Vec2(0.5f, 0.5f)}};
    for (const auto& c : cases) EXPECT_EQ(P003::catalogueBeadAnchor(c.first), c.second) << c.first;
}

// A link is free while its picture's user ref is null. Setting the probe as that ref therefore
// fills a link without stringing a bead, which lets the test narrow the chain to one or two free
// links.
TEST_F(P003Test, AFreeLinkCatchesABeadCloserThanEightyPoints) {
    P003* scene = makeScene();
    choose(2);
    KivSprite* probe = KivSprite::create("game/03_minigame/p003/bead/003.png", true);
    scene->addChild(probe, 500);
    probe->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The probe is a child of the scene, so a world point has to be converted first. With the
    // anchor at its centre, the probe's middle lands on that point.
    auto placeAt = [&](const Vec2& world) { probe->setPosition(scene->convertToNodeSpace(world)); };
    const Vec2 centre = centreOf(linkPicture(2, 10));
    // Above the chain's top every link is further than 80 points.
    placeAt(Vec2(centre.x, scene->hangY * 32 + 200));
    EXPECT_EQ(scene->isAddBeadEnable(probe), nullptr);
    // The nearest free link wins.
    placeAt(centreOf(linkPicture(2, 4)) + Vec2(2, 1));
    EXPECT_EQ(scene->isAddBeadEnable(probe), scene->chainLinks[1][4]);

    // The limit itself, against a single free link.
    for (int i = 0; i < 21; ++i)
        if (i != 10) linkPicture(2, i)->setUserRef(probe);
    // The distances are squared: 80 x 80 = 6400. So 6399 is just inside and caught, while exactly
    // 80 points is already too far.
    struct Case {
        float distanceSq;
        bool caught;
    };
    for (const Case& c : {Case{6399.0f, true}, Case{6400.0f, false}}) {
        placeAt(centre + Vec2(std::sqrt(c.distanceSq), 0));
        EXPECT_EQ(scene->isAddBeadEnable(probe) != nullptr, c.caught) << c.distanceSq;
    }
    // A link holding a bead never catches one.
    linkPicture(2, 10)->setUserRef(probe);
    placeAt(centre);
    EXPECT_EQ(scene->isAddBeadEnable(probe), nullptr);
    // All 21 refs are cleared, or the links filled above would still count as taken in the tie
    // check.
    for (int i = 0; i < 21; ++i) linkPicture(2, i)->setUserRef(nullptr);

    // A tie goes to the earlier link.
    const Vec2 a = centreOf(linkPicture(2, 3));
    const Vec2 b = centreOf(linkPicture(2, 4));
    for (int i = 0; i < 21; ++i)
        if (i != 3 && i != 4) linkPicture(2, i)->setUserRef(probe);
    // The midpoint is equally far from both links, so only their order in the chain can decide.
    placeAt((a + b) * 0.5f);
    EXPECT_EQ(scene->isAddBeadEnable(probe), scene->chainLinks[1][3]);
    for (int i = 0; i < 21; ++i) linkPicture(2, i)->setUserRef(nullptr);
}

TEST_F(P003Test, ThePageButtonsStopAtTheFirstAndTheLastNecklace) {
    P003* scene = makeScene();
    struct Case {
        int page;
        bool leftEnabled, rightEnabled;
    };
    // First, middle and last of the seven necklaces. A button that leads nowhere is both disabled
    // and shown as selected, so the two flags are checked as opposites.
    for (const Case& c : {Case{1, false, true}, Case{4, true, true}, Case{7, true, false}}) {
        scene->necklaceScroller->turnToPage(c.page, false);
        stepFor(0.1f);
        // Stops here if the page did not turn, since the button states would then belong to
        // another necklace.
        ASSERT_EQ(scene->currentNecklace, c.page);
        EXPECT_EQ(scene->pageLeftButton->isEnabled(), c.leftEnabled) << c.page;
        EXPECT_EQ(scene->pageLeftButton->isSelected(), !c.leftEnabled) << c.page;
        EXPECT_EQ(scene->pageRightButton->isEnabled(), c.rightEnabled) << c.page;
        EXPECT_EQ(scene->pageRightButton->isSelected(), !c.rightEnabled) << c.page;
    }
    // On the last page a click on "right" changes nothing.
    scene->startChoosing();
    stepFor(0.8f);
    ASSERT_TRUE(scene->pageRightButton->isVisible());
    tap(centreOf(scene->pageRightButton));
    stepFor(0.5f);
    EXPECT_EQ(scene->currentNecklace, 7);
    // The same kind of tap on the left button does turn the page, which shows that the one before
    // was refused and did not simply miss.
    tap(centreOf(scene->pageLeftButton));
    stepFor(0.5f);
    EXPECT_EQ(scene->currentNecklace, 6);
    EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

TEST_F(P003Test, TheStarPriceNecklacesAreBoughtBeforeTheyAreChosen) {
    struct Case {
        int stars;
        bool bought;
    };
    // The price is five stars: four are one too few and must stay untouched, five are just enough
    // and leave none.
    for (const Case& c : {Case{4, false}, Case{5, true}}) {
        SCOPED_TRACE(c.stars);
        // Adds the difference, not the amount, so the total is exact whatever was there before.
        // The first round leaves 4, so the second adds 5 - 4 = 1.
        DataManager::addStars(c.stars - DataManager::getTotalStars(), false);
        P003* scene = makeScene();
        scene->startChoosing();
        stepFor(0.8f);
        scene->necklaceScroller->turnToPage(4, false);
        stepFor(0.1f);
        // Page 4 is entry 3 of the layers, and its item key p003_neck3 uses the same zero-based
        // number.
        ASSERT_EQ(static_cast<int>(scene->necklaceLayers[3]->getUserTag()), PBase::ITEM_STATE_STARS);
        tap(centreOf(scene->necklaceTouchLayer));
        stepFor(1.0f);
        EXPECT_TRUE(scene->necklaceScroller->isEnabled()) << "a marked necklace is not chosen";
        Node* sure = findNamed(scene, "sure");
        if (c.bought) {
            ASSERT_NE(sure, nullptr);
            tap(centreOf(sure));
            stepFor(1.5f);
            EXPECT_EQ(DataManager::getTotalStars(), 0);
            EXPECT_TRUE(DataManager::isItemGetted("p003_neck3"));
            // Buying only unlocks the necklace; it takes a second tap to choose it, and the
            // scroller is disabled only then.
            tap(centreOf(scene->necklaceTouchLayer));
            stepFor(0.3f);
            EXPECT_FALSE(scene->necklaceScroller->isEnabled());
            EXPECT_EQ(scene->currentNecklace, 4);
        } else {
            EXPECT_FALSE(DataManager::isItemGetted("p003_neck3"));
            EXPECT_EQ(DataManager::getTotalStars(), 4);
        }
        // Each round needs a new scene, so the old one is taken down by hand. The pointer is
        // cleared so that nothing later reaches the released scene through it.
        _scene->removeFromParent();
        _scene->release();
        _scene = nullptr;
        stepFor(1.0f);
    }
}

TEST_F(P003Test, StringingBringsTheNextButtonOnceAndCountsTheStars) {
    P003* scene = makeScene();
    choose(1);
    EXPECT_FALSE(scene->nextButton->isVisible());
    hangBead(1);
    stepFor(0.6f);
    EXPECT_TRUE(scene->nextButton->isVisible());
    EXPECT_EQ(static_cast<int>(scene->nextButton->getUserTag()), P003::NEXT_TAG_STRUNG);
    EXPECT_EQ(scene->starProgressBar->getLitCount(), 1);
    // The second bead changes no star; the third brings the second one.
    hangBead(2);
    EXPECT_EQ(scene->starProgressBar->getLitCount(), 1);
    hangBead(3);
    EXPECT_EQ(scene->starProgressBar->getLitCount(), 2);
    // Own beads live in the writable folder.
    engine::Image image;
    // Four bytes for each pixel at 8 bits a channel: 40 x 40 x 4 = 6400 bytes.
    std::vector<unsigned char> pixels(40 * 40 * 4, 200);
    ASSERT_TRUE(image.initWithRawData(pixels.data(), pixels.size(), 40, 40, 8));
    ASSERT_TRUE(image.saveToFile(writablePath() + "p003_diy_1.png", false));
    // Five beads now hang but only two are own ones, so the stars stay at two until the next own
    // bead.
    for (int link : {5, 6}) hangBead(link, writablePath() + "p003_diy_1.png");
    EXPECT_EQ(scene->starProgressBar->getLitCount(), 2);
    hangBead(7, writablePath() + "p003_diy_1.png");
    EXPECT_EQ(scene->starProgressBar->getLitCount(), 3);
    EXPECT_EQ(scene->strungBeads.size(), 6u);
    // Six of the 21 links are taken: three catalogue beads and three own ones.
    EXPECT_EQ(scene->freeLinks(1).size(), 15u);
}

// The strip reaches further up than a plain bar; its first bead still rests below the
// camera and next buttons, its number in sight.
TEST_F(P003Test, TheStripsFirstBeadRestsBelowTheCameraAndNextButtons) {
    P003* scene = makeScene();
    scene->showPlayInterface(nullptr);
    choose(2);
    // The next button appears only after a bead is strung, and the comparison below needs it on
    // screen.
    hangBead(10);
    stepFor(3.0f);
    ASSERT_TRUE(scene->nextButton->isVisible());
    ASSERT_NE(scene->beadScroll->itemsView, nullptr);
    ASSERT_FALSE(scene->beadScroll->itemsView->getItems().empty());
    Node* first = scene->beadScroll->itemsView->getItems().at(0)->getContentNode();
    Node* number = first->getChildByName(ScrollBaseLayer::ICON_NAME);
    ASSERT_NE(number, nullptr);
    for (KivButton* button : {scene->cameraButton, scene->nextButton}) {
        SCOPED_TRACE(button == scene->cameraButton ? "camera" : "next");
        // Less than one square point, not zero, leaves room for rounding where edges touch.
        EXPECT_LT(sharedArea(worldBox(first), worldBox(button)), 1.0f);
        EXPECT_LT(sharedArea(worldBox(number), worldBox(button)), 1.0f);
    }
}

TEST_F(P003Test, AStripClickHangsABeadOnARandomFreeLinkUntilTheChainIsFull) {
    P003* scene = makeScene();
    choose(5);
    stepFor(1.5f);
    KivSprite* icon = KivSprite::create("game/03_minigame/p003/beadicon/004.png", true);
    icon->setUserTag(4);
    scene->addChild(icon);
    // As many clicks as links. The link is picked at random but only among the free ones, so the
    // chain is exactly full after 21 clicks whatever the order.
    for (int i = 0; i < 21; ++i) scene->scrollItemClicked(icon, nullptr);
    EXPECT_TRUE(scene->freeLinks(5).empty());
    ASSERT_EQ(scene->strungBeads.size(), 21u);
    // The strung bead is not the clicked icon: its picture comes from the bead folder under the
    // same number. Its hanging point is kept as text in the user string, here the centre, as tag 4
    // has no point of its own.
    EXPECT_EQ(scene->strungBeads.front()->getSpriteFileName(), "game/03_minigame/p003/bead/004.png");
    EXPECT_EQ(scene->strungBeads.front()->getUserString(), "0.500000,0.500000");
    // With no free link left the click adds no bead and logs no error.
    scene->scrollItemClicked(icon, nullptr);
    EXPECT_EQ(scene->strungBeads.size(), 21u);
    EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

TEST_F(P003Test, AStrungBeadIsTappedPulledOffRehungOrThrownAway) {
    P003* scene = makeScene();
    choose(1);
    stepFor(2.5f);
    scene->physicsRunning = false;  // the chain holds still under the finger
    KivSprite* bead = hangBead(10);
    stepFor(0.5f);

    // A tap: it stays on its link and still counts.
    tap(centreOf(bead));
    stepFor(0.2f);
    // Bead and link refer to each other through their user refs, and both sides have to agree: a
    // bead points to its link's picture, and the picture to the bead it holds.
    EXPECT_EQ(bead->getUserRef(), linkPicture(1, 10));
    EXPECT_EQ(scene->strungBeads.size(), 1u) << "a tapped bead no longer counts";

    // Dragged more than 20 points: unhooked, a clone follows; let go near link 4.
    engine::RefGuard keep(bead);  // the scene lets go of the lifted bead
    const Vec2 from = centreOf(bead);
    const Vec2 to = centreOf(linkPicture(1, 4)) + Vec2(10, 0);
    // The finger stays down after this, so the checks before touchEnd see the bead in mid-drag:
    // the original hidden and its link already free.
    drag(from, to);
    EXPECT_FALSE(bead->isVisible());
    EXPECT_EQ(linkPicture(1, 10)->getUserRef(), nullptr);
    touchEnd(0, to);
    frame();
    // The lifted bead is gone for good once the finger is up. What hangs on link 4 is a different
    // sprite, so later steps must use that one and not the old pointer.
    EXPECT_EQ(bead->getParent(), nullptr);
    ASSERT_NE(linkPicture(1, 4)->getUserRef(), nullptr);
    auto* moved = static_cast<KivSprite*>(linkPicture(1, 4)->getUserRef());
    EXPECT_EQ(scene->strungBeads.size(), 1u);
    EXPECT_EQ(scene->strungBeads.front(), moved);

    // Pulled off and let go far from every link: into the bin.
    stepFor(0.5f);
    const Vec2 start = centreOf(moved);
    const Vec2 away(150, 120);
    drag(start, away);
    touchEnd(0, away);
    frame();
    // The bead leaves the strung list and frees its link as soon as it is let go, while this count
    // covers the fall and returns to zero when that ends.
    EXPECT_EQ(scene->droppingBeadCount, 1);
    EXPECT_TRUE(scene->strungBeads.empty());
    EXPECT_EQ(scene->freeLinks(1).size(), 21u);
    stepFor(2.0f);
    EXPECT_EQ(scene->droppingBeadCount, 0);
}

TEST_F(P003Test, ThePhotoPathChangesNothingWithoutItsNodeFileOrRequest) {
    P003* scene = makeScene();
    choose(1);
    hangBead(3);
    const std::string photo = writablePath() + "photo.png";
    engine::Image image;
    std::vector<unsigned char> pixels(64 * 48 * 4, 120);
    ASSERT_TRUE(image.initWithRawData(pixels.data(), pixels.size(), 64, 48, 8));
    ASSERT_TRUE(image.saveToFile(photo, false));

    scene->selectBgFromCamera_2(P003::PHOTO_REQUEST_TAG, nullptr);
    scene->selectBgFromCamera_2(P003::PHOTO_REQUEST_TAG, photo.c_str());  // no display node
    scene->collectFilePath = photo;
    scene->cameraPhoto(photo.c_str());
    // Physics still running is the sign that no photo was taken on; the calls above lacked a path
    // or a display node.
    EXPECT_TRUE(scene->physicsRunning);
    EXPECT_EQ(scene->photoBackground, nullptr);
    EXPECT_EQ(static_cast<int>(scene->nextButton->getUserTag()), P003::NEXT_TAG_STRUNG);
    scene->attachBraceletEvent();
    EXPECT_TRUE(scene->collectNodes.empty());

    // With a node: an answer to another request is ignored, the right one is taken.
    KivSprite* display = KivSprite::create("game/03_minigame/p003/bead/003.png", true);
    scene->addChild(display, 3);
    scene->necklaceDisplayNode = display;
    scene->selectBgFromCamera_2(7, photo.c_str());
    EXPECT_TRUE(scene->physicsRunning);
    // A matching request is not enough: the file must exist too. Each refusal is checked on its
    // own, so a failure shows which condition let the photo through.
    scene->selectBgFromCamera_2(P003::PHOTO_REQUEST_TAG, (writablePath() + "missing.png").c_str());
    EXPECT_TRUE(scene->physicsRunning);
    scene->selectBgFromCamera_2(P003::PHOTO_REQUEST_TAG, photo.c_str());
    EXPECT_FALSE(scene->physicsRunning);
    ASSERT_NE(scene->photoBackground, nullptr);
    // The larger ratio makes the photo cover the whole area: 1363 / 64 is about 21.3 and 768 / 48
    // is 16, so 21.3 is used and the height overshoots.
    EXPECT_NEAR(scene->photoBackground->getScale(), std::max(1363.0f / 64, 768.0f / 48), 1e-3f);
    EXPECT_EQ(static_cast<int>(scene->nextButton->getUserTag()), P003::NEXT_TAG_PHOTO);
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("p003_collect"), "");
    // Strung beads refuse touches now.
    KivSprite* bead = scene->strungBeads.front();
    const Vec2 at = centreOf(bead);
    touchBegin(0, at);
    frame();
    touchEnd(0, at);
    frame();
    EXPECT_EQ(scene->strungBeads.size(), 1u);
}

// A layout that cannot be read (or is not there) makes no room, and says so,
// instead of an empty room that can never be finished.
TEST_F(P003Test, ALayoutThatCannotBeReadMakesNoRoomAndIsLogged) {
    writeFile(P003::LAYOUT_FILE, "{ not a layout");
    // Cached entries could still lead to the good layout, so they are dropped after the broken one
    // is written and before the room is made.
    engine::FileUtils::getInstance()->purgeCachedEntries();
    EXPECT_EQ(P003::createSceneNode(nullptr), nullptr);
    // Null alone does not tell why there is no room; the log line ties it to the scene set-up.
    EXPECT_TRUE(engine::Log::capturedContains("P003::createSceneNode: scene set-up"));
    stepFor(0.2f);
}

}  // namespace
