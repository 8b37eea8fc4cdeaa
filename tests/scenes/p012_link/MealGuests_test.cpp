// The guests the meal's bar seats at the dumpling chain's end: each has the mouth
// bone that the meal carries a plate to.
#include <gtest/gtest.h>

#include <string>

#include "config/ConfigDataTemplate.h"
#include "config/tables/ScrollItemsConfig.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "tests/scenes/p012_link/LinkTestSupport.h"
#include "widgets/Model.h"

namespace {

class MealGuests : public linktest::LinkTest {};

TEST_F(MealGuests, EveryGuestOfTheMealsBarHasAMouth) {
    int guests = 0;
    for (int n = 1;; ++n) {
        const ScrollItemsConfig* row =
            ConfigDataTemplate<ScrollItemsConfig>::find(std::string(CommonEat::GUEST_CATEGORY) + "_" + std::to_string(n));
        if (row == nullptr) break;
        ++guests;
        Model* guest = Model::create(nullptr, row->modelKey.c_str(), false, true);
        ASSERT_NE(guest, nullptr) << row->modelKey;
        ASSERT_NE(guest->skeleton, nullptr) << row->modelKey;
        EXPECT_NE(guest->skeleton->findBone("zui"), nullptr) << row->modelKey;
    }
    EXPECT_GT(guests, 0);
}

}  // namespace
