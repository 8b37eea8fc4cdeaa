// The link game's and the plating step's rules as tables: the countdown, the ring
// sounds, the per-kind counts, the start row of a wave, the counts handed to the
// plating and the size of the saved picture.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "scenes/P012_005.h"
#include "scenes/P012_006.h"

namespace {

// One row of the countdown table. For a row that ends the countdown the audible value is never
// compared, so it carries no expectation there.
struct TickRow {
    const char* label;
    int next;
    bool ended;
    bool audible;
};

// Quotes around the label keep the empty label visible in a failure message.
void PrintTo(const TickRow& row, std::ostream* os) { *os << '"' << row.label << '"'; }

class LinkCountdown : public ::testing::TestWithParam<TickRow> {};

TEST_P(LinkCountdown, LowersByOneAndEndsAtZeroOrBelow) {
    const TickRow& row = GetParam();
    // Starts as the opposite of the expected value, so a call that leaves the flag untouched fails
    // the comparison below.
    bool ended = !row.ended;
    EXPECT_EQ(P012_006::countdownTick(row.label, ended), row.next);
    EXPECT_EQ(ended, row.ended);
    if (!row.ended) {
        EXPECT_EQ(P012_006::ticksAudibly(row.next), row.audible);
    }
}

// The pair "12" and "11" marks the sound's edge: next value 11 is silent, 10 is audible. A label
// without a number counts as 0, so both "" and "soon" give -1 and end.
INSTANTIATE_TEST_SUITE_P(Labels, LinkCountdown,
                         ::testing::Values(TickRow{"30", 29, false, false}, TickRow{"12", 11, false, false},
                                           TickRow{"11", 10, false, true}, TickRow{"2", 1, false, true},
                                           TickRow{"1", 0, true, true},
                                           // A layout starting at 0 or below, or without a number, ends at once.
                                           TickRow{"0", -1, true, true}, TickRow{"-5", -6, true, true},
                                           TickRow{"", -1, true, true}, TickRow{"soon", -1, true, true}));

// An index outside the list is clamped to its nearest end: -1 rings like 0, while 7 and 40 ring
// like 6.
TEST(LinkRingSounds, FollowTheRingIndexAndKeepTheLastBeyondSeven) {
    const std::vector<std::pair<int, std::string>> rows = {
        {0, "P012:021"}, {1, "P012:030"}, {2, "P012:031"}, {3, "P012:032"}, {4, "P012:033"},
        {5, "P012:034"}, {6, "P012:035"}, {7, "P012:035"}, {40, "P012:035"}, {-1, "P012:021"}};
    for (const auto& row : rows) EXPECT_EQ(P012_006::ringSoundOf(row.first), row.second) << row.first;
}

TEST(LinkCounts, OneMorePerCollectedKindAndNoneOutsideTheTwelve) {
    struct Row {
        int kind;
        bool counted;
    };
    for (const Row& row : {Row{1, true}, Row{7, true}, Row{12, true}, Row{0, false}, Row{13, false}, Row{-3, false}}) {
        // Fresh zeros for each row, so the loop below can demand that one entry at most has
        // changed. Kinds count from 1 and entries from 0: kind 7 must raise entry 6 alone.
        std::vector<int> counts(12, 0);
        EXPECT_EQ(P012_006::addCollected(counts, row.kind), row.counted) << row.kind;
        for (int k = 1; k <= 12; ++k)
            EXPECT_EQ(counts[static_cast<size_t>(k - 1)], row.counted && k == row.kind ? 1 : 0) << row.kind << " " << k;
    }
    // The list's own length is a limit too: kind 5 is one of the twelve, but its entry 4 lies
    // beyond a list of three, so the call refuses and writes nothing.
    std::vector<int> shortList(3, 0);
    EXPECT_FALSE(P012_006::addCollected(shortList, 5));
    EXPECT_EQ(shortList, std::vector<int>(3, 0));
}

TEST(LinkWaveRow, StandsEdgeToEdgeAroundTheMiddleDecoration) {
    struct Row {
        std::vector<float> widths;
        std::vector<float> xs;
    };
    // The decoration at index (n - 1) / 2 stands at 500, and each neighbour is half of both widths
    // away. For 80, 100, 60 the left one is at 500 - 50 - 40 = 410 and the right one at 500 + 50 +
    // 30 = 580.
    const std::vector<Row> rows = {
        {{}, {}},
        {{90}, {500}},
        {{80, 100}, {500, 590}},                 // even: the left of the two middle ones is centred
        {{80, 100, 60}, {410, 500, 580}},
        {{40, 40, 40, 40, 40, 40, 40}, {380, 420, 460, 500, 540, 580, 620}},
    };
    for (const Row& row : rows) {
        const std::vector<float> xs = P012_006::rowCentres(500, row.widths);
        // Fatal, because the loop indexes both lists by the result's size.
        ASSERT_EQ(xs.size(), row.xs.size());
        for (size_t i = 0; i < xs.size(); ++i) EXPECT_FLOAT_EQ(xs[i], row.xs[i]) << row.widths.size() << " " << i;
    }
}

TEST(PlatingCounts, AnEmptyListGivesTenOfEachOtherwiseTheCollectedCounts) {
    struct Row {
        std::vector<int> tagData;
        std::vector<int> counts;
    };
    // An empty list and twelve zeros mean different things: the first gives ten of each, the
    // second gives nothing. A short list keeps its values and is filled up with zeros.
    const std::vector<Row> rows = {
        {{}, std::vector<int>(12, 10)},
        {std::vector<int>(12, 0), std::vector<int>(12, 0)},
        {{1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 3}, {1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 3}},
        {{4, 5}, {4, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Row& row : rows) EXPECT_EQ(P012_005::decoCountsOf(row.tagData), row.counts);
}

TEST(PlatingPicture, IsAQuarterOfThePlateWithAHalfMoreForTheBorder) {
    struct Row {
        engine::Size plate;
        engine::Size picture;
    };
    // Each side is multiplied by 0.25 and then 1.5, and the fraction is dropped: 440 gives 165,
    // 300 gives 112 from 112.5, and 10 gives 3 from 3.75.
    for (const Row& row : {Row{{440, 440}, {165, 165}}, Row{{400, 300}, {150, 112}}, Row{{10, 10}, {3, 3}}}) {
        const engine::Size size = P012_005::renderSizeOf(row.plate, P012_005::RENDER_MARGIN);
        EXPECT_FLOAT_EQ(size.width, row.picture.width);
        EXPECT_FLOAT_EQ(size.height, row.picture.height);
    }
}

}  // namespace
