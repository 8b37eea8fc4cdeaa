/*
 * Builds characters with Model::create and checks what they wear, how they are placed, what is
 * written to their outfit file and when they share skeleton data. An outfit is read back in three
 * forms that have to agree: dressDataMap holds category to index, slotFiles holds slot to picture
 * path, and the skeleton carries a skin. Picture choice depends on which files exist, so a test
 * writes its PNG files before it dresses a character. Likewise an outfit file has to be on disk
 * before a character is created with loading switched on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "engine/2d/Node.h"
#include "engine/platform/FileUtils.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/Skin.h"
#include "engine/skeleton/Slot.h"
#include "framework/graphics/KivSkeletonData.h"

using engine::FileUtils;
using engine::Node;
using engine::Value;
using engine::ValueMap;
using engine::Vec2;

namespace {

using Outfit = std::map<std::string, int>;

// Turns the values into plain ints so that a whole outfit can be compared at once, whatever the
// order of the source map. A stored 0 stays an entry: {"fguest_crown", 0} is not equal to an
// outfit without a crown, and several tests rely on that difference.
Outfit outfitOf(const ValueMap& map) {
    Outfit out;
    for (const auto& [key, value] : map) out[key] = value.asInt();
    return out;
}

// Gives the empty string when no skin is set, so comparing with "" is the check for a skeleton
// without a skin.
std::string skinOf(Model* model) {
    engine::skeleton::Skin* skin = model->skeleton->getSkeleton()->getSkin();
    return skin ? skin->getName() : "";
}

// Null means either that the skeleton has no such slot or that the slot is empty. A test that
// expects null should first have seen an attachment in the same slot.
engine::skeleton::Attachment* shownIn(Model* model, const char* slot) {
    engine::skeleton::Slot* s = model->skeleton->findSlot(slot);
    return s ? s->getAttachment() : nullptr;
}

class ModelOutfitTest : public modeltest::ModelTest {
protected:
    // Passes no placeholder, so the character gets no parent from creation and is added to the
    // scene here. A failed creation is returned as null and nothing is added; callers assert on
    // the result before using it.
    Model* make(const std::string& key, bool loadSaved = false, bool keepCache = false) {
        Model* model = Model::create(nullptr, key, loadSaved, keepCache);
        if (model) scene()->addChild(model);
        return model;
    }
    // One file per model key in the writable folder: "quenna" gives dress_quenna.plist. The tests
    // for damaged files and failed writes spell this name out, so the two have to change together.
    std::string dressFile(const std::string& key) { return writablePath() + "dress_" + key + ".plist"; }
    bool exists(const std::string& path) { return FileUtils::getInstance()->isFileExist(path); }
};

// ---------------------------------------------------------------- picture and attachment names

TEST_F(ModelOutfitTest, SlotPicturesAndAttachmentsFollowTheModelsGroup) {
    struct Case {
        const char* model;
        const char* category;
        const char* slot;
        int index;
        // Tells whether the slot has a folder of its own below the category: true gives
        // dress/body/cloth003_body.png, false gives mask/cloth002_mask.png.
        bool withFolder;
        // Decides whether the picture is written before the lookup. Where it is false, the
        // expected path is clothes000.png in the same folder.
        bool pictureShipped;
        const char* picture;
        const char* attachment;
    };
    // The index is padded to at least three digits and never cut: 3 gives cloth003, 20 gives
    // cloth020 and 1234 gives cloth1234. The rows also cover the folder per group (p001/clothes,
    // p002/clothes, p002/m_clothes) and the attachment prefix, which is "quenna/", "guest/" or,
    // for the mguest models, nothing.
    const Case cases[] = {
        {"quenna", "quenna_dress", "body", 3, true, true, "game/03_minigame/p001/clothes/dress/body/cloth003_body.png",
         "quenna/body/clothes000"},
        {"quenna", "quenna_dress", "body", 4, true, false, "game/03_minigame/p001/clothes/dress/body/clothes000.png",
         "quenna/body/clothes000"},
        {"quenna", "quenna_mask", "maskh", 2, true, true, "game/03_minigame/p001/clothes/mask/maskh/cloth002_maskh.png",
         "quenna/maskh/clothes000"},
        {"fguest_a", "fguest_mask", "mask", 2, false, true, "game/03_minigame/p002/clothes/mask/cloth002_mask.png",
         "guest/mask/clothes000"},
        {"mguest_b", "mguest_crown", "crown", 1, false, true, "game/03_minigame/p002/m_clothes/crown/cloth001_crown.png",
         "crown/clothes000"},
        {"mguest_a", "mguest_dress", "hip", 9, true, false, "game/03_minigame/p002/m_clothes/dress/hip/clothes000.png",
         "hip/clothes000"},
        {"torvi", "fguest_crown", "tire", 20, true, true, "game/03_minigame/p002/clothes/crown/tire/cloth020_tire.png",
         "guest/tire/clothes000"},
        {"ombri", "fguest_dress", "dress", 1234, true, true,
         "game/03_minigame/p002/clothes/dress/dress/cloth1234_dress.png", "guest/dress/clothes000"},
        {"fox", "fguest_socks", "socksl", 1, true, false, "game/03_minigame/p002/clothes/socks/socksl/clothes000.png",
         "guest/socksl/clothes000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.category + " " + c.slot);
        // Has to come before getSlotFile, whose answer depends on whether the file exists.
        if (c.pictureShipped) writePng(c.picture, 8, 8);
        Model* model = make(c.model);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->getSlotFile(c.category, c.slot, c.index, c.withFolder), c.picture);
        EXPECT_EQ(model->getSlotAttchmentName(c.category, c.slot, c.withFolder), c.attachment);
        // The flag is turned round on purpose: it changes the picture path but must not change the
        // attachment name.
        EXPECT_EQ(model->getSlotAttchmentName(c.category, c.slot, !c.withFolder), c.attachment);
    }
}

// ---------------------------------------------------------------- creation

TEST_F(ModelOutfitTest, CreationSizesPlacesAndDressesTheCharacter) {
    Model* model = make("quenna");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->modelKey, "quenna");
    EXPECT_EQ(model->getContentSize(), engine::Size(180, 730));
    EXPECT_EQ(model->getAnchorPoint(), Vec2(0.5f, 0.0f));
    EXPECT_FALSE(model->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(model->skeleton->getParent(), model);
    // Half the content width, 180 / 2 = 90, which puts the skeleton's origin on the character's
    // anchor point (0.5, 0).
    EXPECT_EQ(model->skeleton->getPosition(), Vec2(90, 0));
    EXPECT_STREQ(model->skeleton->getAnimationName(0), "aniIdle");
    EXPECT_EQ(model->idleAnimationName, "aniIdle");
    EXPECT_EQ(model->autoAnimationInterval, 13);
    EXPECT_EQ(model->lastAutoAnimationTime, 0);
    EXPECT_FALSE(model->autoAnimationEnabled);
    EXPECT_FALSE(model->clickAnimationEnabled);
    EXPECT_EQ(model->ideaBubble, nullptr);
    EXPECT_EQ(outfitOf(model->dressDataMap), (Outfit{{"quenna_hair", 1}, {"quenna_dress", 1}, {"quenna_shoes", 1}}));
    // The default outfit is applied through the same bookkeeping as a pick, so the last category
    // dressed is remembered here although nobody has chosen anything. Hair 1 of that outfit goes
    // with the skin "quenna01" checked next.
    EXPECT_EQ(model->lastDressUpCategory, "quenna_shoes");
    EXPECT_EQ(skinOf(model), "quenna01");
    EXPECT_EQ(model->getSavedPosition(), model->getPosition());
    // Dressing during creation must not save, or merely creating a character would overwrite a
    // stored outfit with the default one.
    EXPECT_FALSE(exists(dressFile("quenna")));
}

TEST_F(ModelOutfitTest, RowSkinIsSetAndGuestsGetTheirDefaultOutfits) {
    struct Case {
        const char* model;
        const char* skin;
        Outfit outfit;
    };
    // An empty skin name means that the skeleton ends up without a skin. The zeros are real
    // entries: female guests store 0 for crown, mask and socks unless the default outfit sets
    // them, as torvi's crown 20 does, while the mguest rows have no socks category. The "fox" row
    // has no default outfit and gets no zero entries either.
    const Case cases[] = {
        {"ombri", "", {{"fguest_crown", 0}, {"fguest_dress", 8}, {"fguest_shoes", 8}, {"fguest_mask", 0}, {"fguest_socks", 0}}},
        {"fguest_a", "fguesta",
         {{"fguest_crown", 0}, {"fguest_dress", 2}, {"fguest_shoes", 2}, {"fguest_mask", 0}, {"fguest_socks", 0}}},
        {"fguest_b", "fguestb",
         {{"fguest_crown", 0}, {"fguest_dress", 3}, {"fguest_shoes", 3}, {"fguest_mask", 0}, {"fguest_socks", 0}}},
        {"fguest_c", "fguestc",
         {{"fguest_crown", 0}, {"fguest_dress", 7}, {"fguest_shoes", 9}, {"fguest_mask", 0}, {"fguest_socks", 0}}},
        {"torvi", "01",
         {{"fguest_crown", 20}, {"fguest_dress", 20}, {"fguest_shoes", 20}, {"fguest_mask", 0}, {"fguest_socks", 0}}},
        {"mguest_a", "mguesta", {{"mguest_crown", 0}, {"mguest_dress", 1}, {"mguest_shoes", 1}, {"mguest_mask", 0}}},
        {"mguest_b", "mguestb", {{"mguest_crown", 0}, {"mguest_dress", 2}, {"mguest_shoes", 2}, {"mguest_mask", 0}}},
        {"fox", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        Model* model = make(c.model);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(skinOf(model), c.skin);
        EXPECT_EQ(outfitOf(model->dressDataMap), c.outfit);
        // Applying the default outfit a second time has to leave the same map, with no category
        // added, dropped or changed.
        model->showWithDefaultConfig(false);
        EXPECT_EQ(outfitOf(model->dressDataMap), c.outfit);
    }
}

TEST_F(ModelOutfitTest, PlaceholderGivesParentZPlaceScaleAndMirroring) {
    Node* parent = Node::create();
    // The parent is moved and scaled so that local and world coordinates differ. The spot at (100,
    // 50) lies at (40 + 2 * 100, 30 + 2 * 50) = (240, 130) in the scene, yet the character must
    // take over the local (100, 50), because it becomes a child of the same parent.
    parent->setPosition(40, 30);
    parent->setScale(2.0f);
    scene()->addChild(parent);
    Node* spot = Node::create();
    spot->setPosition(100, 50);
    // The negative x scale mirrors the spot. Its sign has to survive the copy, so x and y scale
    // are checked separately below.
    spot->setScaleX(-0.8f);
    spot->setScaleY(0.8f);
    spot->setRotation(15);
    parent->addChild(spot, 7);

    Model* model = Model::create(spot, "fguest_b", false, false);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->getParent(), parent);
    // One below the placeholder's own order: 7 - 1 = 6.
    EXPECT_EQ(model->getLocalZOrder(), 6);
    EXPECT_EQ(model->getPosition(), Vec2(100, 50));
    EXPECT_FLOAT_EQ(model->getScaleX(), -0.8f);
    EXPECT_FLOAT_EQ(model->getScaleY(), 0.8f);
    EXPECT_FLOAT_EQ(model->getRotation(), 15);
    // The placeholder is only read: it stays visible and keeps its parent.
    EXPECT_TRUE(spot->isVisible());
    EXPECT_EQ(spot->getParent(), parent);
}

TEST_F(ModelOutfitTest, TouchBoxOfOtherThanFourPartsGivesTheDefaultSize) {
    struct Case {
        const char* touchRect;
        engine::Size size;
    };
    // With exactly four parts, the third and fourth are width and height. Three parts, five parts
    // or an empty text all give 300 x 600, and the skeleton then stands at x = 300 / 2 = 150.
    const Case cases[] = {
        {"0,0,120,260", engine::Size(120, 260)},
        {"0,0,120", engine::Size(300, 600)},
        {"0,0,120,260,5", engine::Size(300, 600)},
        {"", engine::Size(300, 600)},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.touchRect);
        // Each row gets a key of its own, testbox0 to testbox3, so that a case cannot find the row
        // added by the one before. The row has to be added before make() looks it up.
        ModelConfig row = rowLike("fox", "testbox" + std::to_string(n++));
        row.TouchRect = c.touchRect;
        addModelRow(row);
        Model* model = make(row.Key);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->getContentSize(), c.size);
        EXPECT_EQ(model->skeleton->getPosition(), Vec2(c.size.width / 2, 0));
    }
}

TEST_F(ModelOutfitTest, UnknownModelOrSkeletonIsLoggedAndGivesNull) {
    Node* parent = Node::create();
    scene()->addChild(parent);
    Node* spot = Node::create();
    parent->addChild(spot);

    EXPECT_EQ(Model::create(spot, "nobody", true, false), nullptr);
    EXPECT_TRUE(logged("nobody"));

    ModelConfig row = rowLike("fox", "ghost");
    row.Skeleton = "game/skeleton/none/ghost";
    addModelRow(row);
    EXPECT_EQ(Model::create(spot, "ghost", true, false), nullptr);
    EXPECT_TRUE(logged("game/skeleton/none/ghost"));
    // The count is still the placeholder alone, so neither failed creation left a half-built
    // character under the parent.
    EXPECT_EQ(parent->getChildrenCount(), 1u);
}

// ---------------------------------------------------------------- choosing items

TEST_F(ModelOutfitTest, ChoosingItemsFollowsTheDressSkinAndClearRules) {
    // The two crown slots are given different files: "tire" has a picture for item 0, "tireh" only
    // the empty one. A single pick of index 0 then goes through both choices.
    writePng("game/03_minigame/p002/clothes/crown/tire/cloth000_tire.png", 8, 8);
    writePng("game/03_minigame/p002/clothes/crown/tireh/clothes000.png", 8, 8);
    writePng("game/03_minigame/p002/clothes/mask/clothes000.png", 8, 8);
    Model* model = make("fguest_a");
    ASSERT_NE(model, nullptr);

    // A dress cannot be taken off: nothing stored, nothing saved.
    model->lastDressUpCategory = "before";
    // Saving is requested here, so the missing file below shows that the refused pick ends before
    // the save as well as before the bookkeeping. The dress stays at the default index 2.
    model->changeDressUp("fguest_dress", 0, true);
    EXPECT_EQ(model->getCategorySelectedIndex("fguest_dress"), 2);
    EXPECT_EQ(model->lastDressUpCategory, "before");
    EXPECT_FALSE(exists(dressFile("fguest_a")));

    // Index 0 of another category shows the item-0 picture where shipped, else the empty one.
    model->changeDressUp("fguest_crown", 0, false);
    EXPECT_EQ(model->slotFiles["tire"], "game/03_minigame/p002/clothes/crown/tire/cloth000_tire.png");
    EXPECT_EQ(model->slotFiles["tireh"], "game/03_minigame/p002/clothes/crown/tireh/clothes000.png");
    EXPECT_EQ(model->dressDataMap.count("fguest_crown"), 1u);
    // This getter changes the map: reading a stored 0 gives 0 and removes the entry. The count is
    // therefore 1 before this line and 0 after it, and the three checks cannot be reordered.
    EXPECT_EQ(model->getCategorySelectedIndex("fguest_crown"), 0);
    EXPECT_EQ(model->dressDataMap.count("fguest_crown"), 0u);
    EXPECT_EQ(model->lastDressUpCategory, "fguest_crown");

    // No upper bound: an index without pictures shows the empty pictures and is stored.
    model->changeDressUp("fguest_mask", 4321, false);
    EXPECT_EQ(model->getCategorySelectedIndex("fguest_mask"), 4321);
    EXPECT_EQ(model->slotFiles["mask"], "game/03_minigame/p002/clothes/mask/clothes000.png");

    // A category the dress table lacks is logged and changes nothing.
    const std::map<std::string, std::string> shown = model->slotFiles;
    // This call asks for a save too, and the picks before it did not, so the check at the end that
    // no file exists covers the unknown category as well.
    model->changeDressUp("hat_top", 3, true);
    model->changeDressItem("hat_top", 3);
    EXPECT_EQ(model->dressDataMap.count("hat_top"), 0u);
    EXPECT_EQ(model->slotFiles, shown);
    EXPECT_TRUE(logged("hat_top"));
    EXPECT_FALSE(exists(dressFile("fguest_a")));
}

TEST_F(ModelOutfitTest, HairSwitchesTheSkinOnlyForAnotherIndexAndReappliesTheRest) {
    Model* model = make("quenna");
    ASSERT_NE(model, nullptr);
    // Adds a category that the default outfit lacks, so that the later hair change has a chosen
    // item to apply again, not just defaults.
    model->changeDressUp("quenna_crown", 2, false);
    // No skin: a pick of the selected index must leave it so.
    model->skeleton->setSkin(static_cast<const char*>(nullptr));

    // Index 1 is already selected from the default outfit, so the skin is left alone. The save
    // still happens: an unchanged index skips the skin switch, not the rest of the pick.
    model->changeDressUp("quenna_hair", 1, true);
    EXPECT_EQ(skinOf(model), "");
    EXPECT_EQ(model->getCategorySelectedIndex("quenna_hair"), 1);
    EXPECT_TRUE(exists(dressFile("quenna")));

    // Emptied so that the entries found after the hair change can only come from showing the other
    // categories again.
    model->slotFiles.clear();
    model->changeDressUp("quenna_hair", 2, false);
    EXPECT_EQ(skinOf(model), "quenna02");
    EXPECT_EQ(model->lastDressUpCategory, "quenna_hair");
    EXPECT_EQ(outfitOf(model->dressDataMap),
              (Outfit{{"quenna_hair", 2}, {"quenna_dress", 1}, {"quenna_shoes", 1}, {"quenna_crown", 2}}));
    // Every other stored category was shown again.
    EXPECT_EQ(model->slotFiles.count("crown"), 1u);
    EXPECT_EQ(model->slotFiles.count("body"), 1u);
    EXPECT_EQ(model->slotFiles.count("shoesl"), 1u);

    // A skin the skeleton lacks leaves it without one; the rest is applied all the same.
    model->changeDressUp("quenna_hair", 9, false);
    EXPECT_EQ(skinOf(model), "");
    EXPECT_EQ(model->getCategorySelectedIndex("quenna_hair"), 9);
    EXPECT_EQ(model->getCategorySelectedIndex("quenna_crown"), 2);
}

TEST_F(ModelOutfitTest, SlotShowingTheWantedPictureIsNotWrittenAgain) {
    // The fixture's "crownh" has no attachment: its picture gets a texture of the slot's own.
    writePng("game/03_minigame/p001/clothes/crown/crownh/cloth003_crownh.png", 8, 8);
    Model* model = make("quenna");
    ASSERT_NE(model, nullptr);
    model->changeDressItem("quenna_crown", 3);
    EXPECT_EQ(model->slotFiles["crownh"], "game/03_minigame/p001/clothes/crown/crownh/cloth003_crownh.png");
    ASSERT_NE(shownIn(model, "crownh"), nullptr);

    // Emptied behind the character's back: a second pick of the same item does not notice.
    model->skeleton->clearSlotTexture("crownh");
    // The decision rests on the name in slotFiles, which still says cloth003_crownh.png, and not
    // on what the slot holds. Code that empties a slot directly therefore has to expect that
    // picking the same item will not fill it again.
    model->changeDressItem("quenna_crown", 3);
    EXPECT_EQ(shownIn(model, "crownh"), nullptr);

    // Another item: neither its picture nor the empty one is shipped.
    model->changeDressItem("quenna_crown", 4);
    EXPECT_EQ(model->slotFiles["crownh"], Model::NONE_PICTURE);
    // The recorded name changed from the item 3 picture to NONE_PICTURE, so the slot was written
    // this time and has an attachment again.
    EXPECT_NE(shownIn(model, "crownh"), nullptr);
}

TEST_F(ModelOutfitTest, PictureThatCannotBeShownFallsBackToTheLastResort) {
    Model* model = make("quenna");
    ASSERT_NE(model, nullptr);
    // One category can drive several slots: this pick records a file for both "socksl" and
    // "socksr". The records are kept even where the skeleton has no such slot, so an entry in
    // slotFiles does not prove that anything is visible.
    model->changeDressItem("quenna_socks", 2);
    // Neither the item nor the empty picture is shipped, and the skeleton has no such slots.
    EXPECT_EQ(model->slotFiles["socksl"], Model::NONE_PICTURE);
    EXPECT_EQ(model->slotFiles["socksr"], Model::NONE_PICTURE);
}

TEST_F(ModelOutfitTest, EmptyOutfitOnAGuestStillClearsCrownMaskAndSocks) {
    Model* model = make("fguest_c");
    ASSERT_NE(model, nullptr);
    // Creation has already filled both maps. They are emptied so that what is found afterwards
    // comes from refreshWithDataMap alone.
    model->dressDataMap.clear();
    model->slotFiles.clear();
    model->refreshWithDataMap(ValueMap());
    EXPECT_EQ(outfitOf(model->dressDataMap), (Outfit{{"fguest_crown", 0}, {"fguest_mask", 0}, {"fguest_socks", 0}}));
    EXPECT_EQ(model->slotFiles.count("tire"), 1u);
    EXPECT_EQ(model->slotFiles.count("mask"), 1u);
    EXPECT_EQ(model->slotFiles.count("socksr"), 1u);
    // Dress and shoes are not cleared along with the others: without a stored index they are left
    // untouched, so no entry appears for them.
    EXPECT_EQ(model->slotFiles.count("dress"), 0u);

    Model* male = make("mguest_a");
    ASSERT_NE(male, nullptr);
    male->dressDataMap.clear();
    male->refreshWithDataMap(ValueMap());
    EXPECT_EQ(outfitOf(male->dressDataMap), (Outfit{{"mguest_crown", 0}, {"mguest_mask", 0}}));
}

// ---------------------------------------------------------------- the outfit file

TEST_F(ModelOutfitTest, SavedOutfitIsAPropertyListThatTheNextCreationRestores) {
    writePng("game/03_minigame/p002/clothes/dress/body/cloth005_body.png", 8, 8);
    Model* first = make("fguest_b");
    ASSERT_NE(first, nullptr);
    first->changeDressUp("fguest_dress", 5, false);
    first->changeDressUp("fguest_mask", 3, false);
    EXPECT_FALSE(exists(dressFile("fguest_b")));
    // The cleared categories are still in the map with index 0, because no
    // getCategorySelectedIndex call here has read and removed them. That is how a zero gets into
    // the file and why the restored outfit can equal this one entry for entry.
    first->saveDataToFile();
    ASSERT_TRUE(exists(dressFile("fguest_b")));

    const std::string text = FileUtils::getInstance()->getStringFromFile(dressFile("fguest_b"));
    EXPECT_NE(text.find("<!DOCTYPE plist"), std::string::npos);
    EXPECT_NE(text.find("<key>fguest_dress</key>"), std::string::npos);
    EXPECT_NE(text.find("<integer>5</integer>"), std::string::npos);
    EXPECT_NE(text.find("<integer>0</integer>"), std::string::npos);  // the cleared crown

    Model* again = make("fguest_b", true, false);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(outfitOf(again->dressDataMap), outfitOf(first->dressDataMap));
    // Equal indexes alone would not show that the pictures were applied; this compares the path
    // recorded for each slot as well.
    EXPECT_EQ(again->slotFiles, first->slotFiles);
    EXPECT_EQ(again->slotFiles["body"], "game/03_minigame/p002/clothes/dress/body/cloth005_body.png");

    // Without loading, the default outfit, and the file stays as it was.
    Model* fresh = make("fguest_b", false, false);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->getCategorySelectedIndex("fguest_dress"), 3);
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile(dressFile("fguest_b")), text);
}

TEST_F(ModelOutfitTest, DamagedOrForeignOutfitFileNeverLocksTheCharacter) {
    // A well-formed opening shared by the rows below, so that these files parse and differ in
    // content alone. The first row leaves it out and is no property list at all.
    const std::string head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n";
    struct Case {
        const char* name;
        std::string text;
        Outfit outfit;  // besides the guest's clearing of crown, mask and socks
    };
    // Entries are judged one by one. In the fourth row a string "6", a real 2.5, a dictionary and
    // 99999999999, which does not fit a 32-bit int, are dropped, while the socks with index 2 in
    // the same file are kept. Likewise dress 4 survives beside "hat_top" and an empty key.
    const Case cases[] = {
        {"not a property list", "\x89PNG garbage <<<", {}},
        {"array root", head + "<array><integer>3</integer></array></plist>", {}},
        {"unknown categories", head + "<dict><key>hat_top</key><integer>3</integer><key></key><integer>1</integer>"
                                      "<key>fguest_dress</key><integer>4</integer></dict></plist>",
         {{"fguest_dress", 4}}},
        {"values that are not whole numbers",
         head + "<dict><key>fguest_dress</key><string>6</string><key>fguest_shoes</key><real>2.5</real>"
                "<key>fguest_mask</key><dict/><key>fguest_crown</key><integer>99999999999</integer>"
                "<key>fguest_socks</key><integer>2</integer></dict></plist>",
         {{"fguest_socks", 2}}},
        {"category of the blank row", head + "<dict><key></key><integer>7</integer></dict></plist>", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the file that the previous row saved at its end, so each row starts from its
        // own text.
        writeFile("dress_fguest_a.plist", c.text);
        Model* model = make("fguest_a", true, false);
        ASSERT_NE(model, nullptr);
        // The default outfit does not come back when the file holds nothing usable: fguest_a would
        // otherwise have dress 2 and shoes 2 here. What remains is the guest's clearing, and an
        // index from the file replaces its 0, as with socks 2.
        Outfit expected{{"fguest_crown", 0}, {"fguest_mask", 0}, {"fguest_socks", 0}};
        for (const auto& [key, index] : c.outfit) expected[key] = index;
        EXPECT_EQ(outfitOf(model->dressDataMap), expected);
        // Still dressable and savable.
        model->changeDressUp("fguest_dress", 6, false);
        model->saveDataToFile();
        Model* again = make("fguest_a", true, false);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->getCategorySelectedIndex("fguest_dress"), 6);
    }
}

TEST_F(ModelOutfitTest, FailedWriteOfTheOutfitFileIsLogged) {
    Model* model = make("mguest_b");
    ASSERT_NE(model, nullptr);
    // A folder where the file should be: the write cannot replace it.
    ASSERT_TRUE(FileUtils::getInstance()->createDirectory(dressFile("mguest_b")));
    // Drops messages from creation, so that the file name found in the log has to come from the
    // save below.
    engine::Log::clearCaptured();
    model->saveDataToFile();
    EXPECT_TRUE(logged("dress_mguest_b.plist"));
    // A failed write costs the file only; the outfit in memory keeps its index.
    EXPECT_EQ(model->getCategorySelectedIndex("mguest_dress"), 2);
}

// ---------------------------------------------------------------- guests' own skeleton data

TEST_F(ModelOutfitTest, GuestMadeAfreshGetsDataOfItsOwnUnlessTheCacheIsKept) {
    Model* first = make("fguest_a");
    ASSERT_NE(first, nullptr);
    // The last argument keeps the cache, so this guest uses the very same data object as the
    // first, although the two are different models.
    Model* shared = make("fguest_b", false, true);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->skeleton->getKivSkeletonData(), first->skeleton->getKivSkeletonData());
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    const std::string page = FileUtils::getInstance()->fullPathForFilename("game/skeleton/p002/fguest/fguest.png");
    // Remembered for comparison by address. After the next guest is made, the same path has to
    // lead to a different texture.
    engine::Texture2D* firstPage = textures->getTextureForKey(page);
    ASSERT_NE(firstPage, nullptr);
    Model* own = make("fguest_c", false, false);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own->skeleton->getKivSkeletonData(), first->skeleton->getKivSkeletonData());
    // Both layers are compared: the wrapper object and the skeleton data inside it. A new wrapper
    // around shared data would pass the check above and fail here.
    EXPECT_NE(own->skeleton->getSkeletonData(), first->skeleton->getSkeletonData());
    // Pictures written into the new guest's page do not show on the first.
    EXPECT_NE(textures->getTextureForKey(page), firstPage);

    Model* male = make("mguest_a");
    ASSERT_NE(male, nullptr);
    Model* maleAfresh = make("mguest_b", false, false);
    ASSERT_NE(maleAfresh, nullptr);
    EXPECT_NE(maleAfresh->skeleton->getKivSkeletonData(), male->skeleton->getKivSkeletonData());
    // Other characters keep the cache.
    Model* quenna = make("quenna");
    Model* quennaAgain = make("quenna");
    ASSERT_TRUE(quenna && quennaAgain);
    EXPECT_EQ(quenna->skeleton->getKivSkeletonData(), quennaAgain->skeleton->getKivSkeletonData());
}

}  // namespace

// Compares a list worked out from the model key alone with what a character made afterwards really
// shows. The check runs one way: each shown picture must be listed, while the list may contain
// more.
TEST_F(ModelOutfitTest, OutfitPicturesListEveryPictureTheCharacterIsDressedWith) {
    // The game's outfit pictures, behind the fixture skeletons.
    ASSERT_FALSE(generatedPack("assets/recipes", false).empty());
    struct Case {
        const char* model;
        std::vector<std::pair<const char*, int>> saved;  // changes saved before; none: the default outfit
    };
    const Case cases[] = {
        {"quenna", {}},
        {"quenna", {{"quenna_dress", 3}, {"quenna_hair", 2}, {"quenna_mask", 2}}},
        {"fguest_a", {}},
        {"fguest_b", {{"fguest_dress", 5}, {"fguest_mask", 3}}},
        {"torvi", {}},
        {"ombri", {}},
        {"mguest_a", {}},
        {"mguest_b", {{"mguest_crown", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + (c.saved.empty() ? " default" : " saved"));
        if (!c.saved.empty()) {
            Model* first = make(c.model);
            ASSERT_NE(first, nullptr);
            // Saving is off for the single changes; the call after the loop writes the finished
            // outfit once. The changes go on top of the default outfit, so the file also holds
            // categories that the row does not name.
            for (const auto& change : c.saved) first->changeDressUp(change.first, change.second, false);
            first->saveDataToFile();
        }
        // The same flag goes to outfitPictures and to make(). With different values the list and
        // the character would describe different outfits.
        const bool loadSaved = !c.saved.empty();
        const std::vector<std::string> listed = Model::outfitPictures(c.model, loadSaved);
        Model* model = make(c.model, loadSaved, false);
        ASSERT_NE(model, nullptr);
        int checked = 0;
        for (const auto& [slot, file] : model->slotFiles) {
            // The last resort is not an outfit picture, so it is not looked for in the list.
            if (file == Model::NONE_PICTURE) continue;
            EXPECT_NE(std::find(listed.begin(), listed.end(), file), listed.end()) << slot << ": " << file;
            ++checked;
        }
        // Without this, a character whose slots all fell back to the last resort would pass with
        // nothing compared.
        EXPECT_GT(checked, 0);
        // Removes the outfit saved for this row so that it does not stay behind for later ones;
        // rows with the default outfit have not saved one.
        FileUtils::getInstance()->removeFile(dressFile(c.model));
    }
}
