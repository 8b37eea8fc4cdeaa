/*
 * Checks that a DiyItem keeps the content node and size given to create and holds its map by copy.
 */
#include "widgets/DiyItem.h"

#include <gtest/gtest.h>

#include "EngineTest.h"
#include "framework/nodes/KivSprite.h"

namespace {

class DiyItemTest : public enginetest::EngineTest {};

TEST_F(DiyItemTest, KeepsItsOwnCopyOfTheMapBesideTheContent) {
    KivSprite* bead = KivSprite::create();
    engine::ValueMap data;
    data["diy_shape"] = engine::Value(3);
    data["diy_file"] = engine::Value("diy/bead_1.png");
    DiyItem* item = DiyItem::create(bead, 64, 48, data);
    // Both edits come after create: an item that shared the map would show 1 and lack the file.
    data["diy_shape"] = engine::Value(1);
    data.erase("diy_file");

    EXPECT_EQ(item->getContentNode(), bead);
    EXPECT_EQ(item->getWidth(), 64);
    EXPECT_EQ(item->getHeight(), 48);
    EXPECT_EQ(item->itemData.at("diy_shape").asInt(), 3);
    EXPECT_EQ(item->itemData.at("diy_file").asString(), "diy/bead_1.png");
}

}  // namespace
