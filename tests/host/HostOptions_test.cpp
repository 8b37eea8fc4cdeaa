/*
 * Checks how command-line words become HostOptions, which message refuses a bad one, and how the
 * options then seed the random numbers. The parsing tests go through a small helper that supplies
 * the program name. The seed test passes its options on to the host and works on the random state
 * that the whole program shares.
 */
#include "host/HostOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "host/Host.h"

namespace {

using host::HostOptions;

// Takes the arguments by value because it puts the program name in front of them, where a real
// command line has it. The rows of the tests can then list just the flags.
bool parse(std::vector<const char*> args, HostOptions& o, std::string& error) {
    args.insert(args.begin(), "pemberlo");
    return HostOptions::parse(static_cast<int>(args.size()), args.data(), o, error);
}

TEST(HostOptions, ReadsEveryFlag) {
    HostOptions o;
    std::string error;
    ASSERT_TRUE(parse({"--headless", "--assets",      "A", "--writable", "W",      "--monkey", "3000", "--seed",
                       "42",         "--screenshots", "S", "--frames",   "90",     "--scene",  "14",   "--frame-limit",
                       "0.5",        "--hang-limit",  "5", "--size",     "640x360", "--list-scenes"},
                      o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.assetsDir, "A");
    EXPECT_EQ(o.writableDir, "W");
    EXPECT_EQ(o.monkeyEvents, 3000);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_TRUE(o.seedGiven);
    EXPECT_EQ(o.screenshotDir, "S");
    EXPECT_EQ(o.frames, 90);
    EXPECT_EQ(o.sceneNumber, 14);
    EXPECT_DOUBLE_EQ(o.frameLimitSeconds, 0.5);
    EXPECT_DOUBLE_EQ(o.hangSeconds, 5);
    EXPECT_EQ(o.width, 640);
    EXPECT_EQ(o.height, 360);
    EXPECT_TRUE(o.sizeGiven) << "a size given is taken as it is";
    EXPECT_TRUE(o.listScenes);

    // Reuses the options that were filled above, so this also checks that parse starts from the
    // defaults and leaves nothing of an earlier call behind.
    ASSERT_TRUE(parse({}, o, error));
    EXPECT_FALSE(o.sizeGiven) << "the default size may shrink to fit the display";
    EXPECT_FALSE(o.headless);
    EXPECT_EQ(o.seed, 1u);
    // The default seed is 1, the same as a user could type, so seedGiven is what tells the two
    // apart.
    EXPECT_FALSE(o.seedGiven);
    EXPECT_FALSE(o.listScenes);
    EXPECT_EQ(o.width, 1363);
    EXPECT_EQ(o.height, 768);
}

TEST(HostOptions, BadArgumentsAreNamed) {
    struct Row {
        std::vector<const char*> args;
        const char* error;
    };
    // The whole message must match, value and limits included. The largest seed is 4294967295, the
    // top of an unsigned 32-bit number. In the last row each flag is valid by itself and only the
    // pair is refused.
    const Row rows[] = {
        {{"--bogus"}, "unknown argument '--bogus'"},
        {{"--script"}, "--script needs a value"},
        {{"--monkey", "0"}, "--monkey needs a number of events above 0, not '0'"},
        {{"--monkey", "many"}, "--monkey needs a number of events above 0, not 'many'"},
        {{"--seed", "-1"}, "--seed needs a number 0..4294967295, not '-1'"},
        {{"--frames", "1.5"}, "--frames needs a number above 0, not '1.5'"},
        {{"--frame-limit", "0"}, "--frame-limit needs seconds above 0, not '0'"},
        {{"--size", "640"}, "--size needs WIDTHxHEIGHT in pixels (64..8192), not '640'"},
        {{"--script", "a.txt", "--monkey", "5"}, "--script and --monkey cannot be combined"},
    };
    for (const Row& r : rows) {
        HostOptions o;
        std::string error;
        EXPECT_FALSE(parse(r.args, o, error)) << r.error;
        EXPECT_EQ(error, r.error);
    }
}

}  // namespace

TEST(HostSeed, AGivenSeedOrAMonkeyRunReplaysThroughTheGamesRandomize) {
    // Six draws from about a billion values each: two unrelated runs will practically never agree
    // by chance, so equal lists mean the same seed.
    auto draws = [] {
        std::vector<int> out;
        for (int i = 0; i < 6; ++i) out.push_back(engine::Random::randomInt(0, 1 << 30));
        return out;
    };
    struct Row {
        const char* name;
        std::vector<const char*> args;
        // Whether the second run must draw the same numbers as the first, even though the game
        // asks for a random seed in between.
        bool replays;
    };
    const Row rows[] = {
        {"--seed", {"--seed", "5"}, true},
        {"monkey with its default seed", {"--monkey", "10"}, true},
        {"neither", {}, false},
    };
    for (const auto& r : rows) {
        HostOptions o;
        std::string error;
        ASSERT_TRUE(parse(r.args, o, error)) << error;
        // Seeding again before the second run puts it at the same starting point as the first.
        // With a seed given or a monkey run, the call for entropy after it must then change
        // nothing; with neither, it must take effect.
        host::Host::seedRandom(o);
        const std::vector<int> first = draws();
        host::Host::seedRandom(o);
        engine::Random::seedFromEntropy();  // what the game's launch does
        EXPECT_EQ(draws() == first, r.replays) << r.name;
    }
    // A held seed would outlast this test and make the draws of later tests repeat, so it is let
    // go here.
    engine::Random::releaseSeed();
}
