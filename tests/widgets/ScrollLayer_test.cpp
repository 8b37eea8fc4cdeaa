#include "widgets/ScrollLayer.h"

#include <gtest/gtest.h>

#include "ItemBarTestSupport.h"
#include "framework/nodes/KivScrollLayer.h"

namespace {

using itembartest::ItemBarTest;

class ScrollLayerTest : public ItemBarTest {};

TEST_F(ScrollLayerTest, ItsListLiesOverTheBackgroundAndDemonstratesOncePerCategory) {
    ScrollLayer* bar = ScrollLayer::create(DirectionRight, "p012_deco", scene());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->currentCategory, "p012_deco");
    EXPECT_EQ(bar->items.size(), 13u);
    // In a holder in the background's place, one above it: scaling the background leaves it alone.
    engine::Node* holder = bar->itemsView->getParent();
    EXPECT_EQ(holder->getParent(), bar->itemsBg->getParent());
    EXPECT_EQ(holder->getLocalZOrder(), bar->itemsBg->getLocalZOrder() + 1);
    EXPECT_EQ(holder->getPosition(), bar->itemsBg->getPosition());

    // The first show of a category runs the demonstration scroll and says when it ends.
    const float first = bar->show(false, 0.0f, false);
    EXPECT_GT(first, 0.5f + 0.29f);
    EXPECT_TRUE(bar->itemsView->isScrollPaused());
    stepFor(first + 0.2f);
    EXPECT_FALSE(bar->itemsView->isScrollPaused());
    EXPECT_FLOAT_EQ(bar->show(false, 0.25f, false), 0.75f) << "shown before: only the delay and the half second";
}

}  // namespace
