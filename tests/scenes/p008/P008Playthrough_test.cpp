// The spa played from the main map: every tool, the six stitches, the wand, the
// star dialog and the stars back on the map.
#include <gtest/gtest.h>

#include <string>

#include "app/DataManager.h"
#include "tests/scenes/p008/SpaTestSupport.h"

namespace spatest {
namespace {

// Selects the recorded Java calls that are searched for the room's name at the end.
constexpr int kAnalyticsCode = 43;

// Adds nothing to SpaTest but a suite name of its own.
class SpaPlaythroughTest : public SpaTest {};

TEST_F(SpaPlaythroughTest, FromTheMapThroughEveryTreatmentToTheStarsBackOnTheMap) {
    ASSERT_TRUE(reachMainMap());
    // Read before the room is entered, so that the last comparison measures the gain of this visit
    // whatever total was there already.
    const int starsBefore = DataManager::getTotalStars();
    screenshot("p008_map");

    ASSERT_TRUE(enterRoom(GAME_P008));
    ASSERT_TRUE(skipDialogue());
    driver().step(1.0f);
    // The room was entered through the map, not through open(), so the pointer is set here by
    // hand. The retain keeps the object alive when the room leaves the running scene.
    _spa = running<P008>();
    ASSERT_NE(_spa, nullptr);
    _spa->retain();
    ASSERT_NE(_spa->m_pTorvi, nullptr);
    screenshot("p008_start");

    combHair();
    EXPECT_TRUE(_spa->m_bHairDone);
    screenshot("p008_combed");

    soapFace();
    EXPECT_TRUE(_spa->m_bTowelReady);
    screenshot("p008_foam");
    wipeFace();
    EXPECT_TRUE(_spa->m_bFaceClean);
    // Hair and face are two completions, and the second one lights the first star.
    EXPECT_EQ(stars(), 1);

    wipeTears();
    EXPECT_EQ(_spa->m_iLeftTearCount + _spa->m_iRightTearCount, 6);
    dropEyes();
    EXPECT_FALSE(_spa->m_bLeftEyePending || _spa->m_bRightEyePending);
    // One completion each for hair, face, tears and eye drops. The two eyes of a treatment do not
    // count separately.
    EXPECT_EQ(_spa->m_iFinishedCount, 4);
    screenshot("p008_treated");

    openPopup();
    ASSERT_TRUE(_spa->m_pWoundDialog->isShown());
    screenshot("p008_popup");
    for (int s = 1; s <= 3; ++s) stitch(s);
    screenshot("p008_stitching");
    // Goes on from mark 4, where the three stitches above stopped.
    stitchAll();
    // One past the sixth mark: the stitching is over. Six marks in a row leave five segments
    // between them.
    EXPECT_EQ(_spa->m_iSurgeryStage, 7);
    EXPECT_EQ(_spa->m_vecThreads.size(), 5u);
    EXPECT_EQ(_spa->m_iFinishedCount, 6);
    EXPECT_EQ(stars(), 2);
    driver().step(2.0f);
    ASSERT_TRUE(_spa->m_pWand->isVisible());
    screenshot("p008_wand");

    path({centreOfNode(_spa->m_pWand), inside("ParticleRect", 0.5f, 0.8f), inside("ParticleRect", 0.5f, 0.4f)}, 15);
    EXPECT_TRUE(_spa->m_bFinaleDone);
    EXPECT_EQ(stars(), 3);
    driver().step(0.5f);
    screenshot("p008_magic");

    ASSERT_TRUE(waitStarDialog(8.0f));
    EXPECT_EQ(MainEvents::getStarEvent().stars, 3);
    EXPECT_EQ(driver().setting("p008_finish_times"), "1");
    driver().step(1.0f);
    screenshot("p008_stars");

    ASSERT_TRUE(backOnMap());
    EXPECT_EQ(DataManager::getTotalStars(), starsBefore + 3);
    // Other reports may share the code, so one matching call among them is enough.
    bool analytics = false;
    for (const auto& call : java.callsWithCode(kAnalyticsCode))
        analytics = analytics || call.text.find("p008") != std::string::npos;
    EXPECT_TRUE(analytics) << "the room's visit is reported";
    screenshot("p008_back");
    EXPECT_EQ(errorLines(), std::vector<std::string>{});
}

}  // namespace
}  // namespace spatest
