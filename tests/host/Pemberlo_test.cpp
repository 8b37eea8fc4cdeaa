// The pemberlo program itself, headless: scripts, screenshots and the monkey.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "EngineTest.h"
#include "engine/platform/Image.h"
#include "tests/engine/platform/LeftoverTemporaries.h"

namespace {

namespace fs = std::filesystem;

const std::string kPemberlo = std::string(PEMBERLO_BINARY_DIR) + "/pemberlo";

class PemberloTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = enginetest::makeTempDir("pemberlo-run-");
        ASSERT_TRUE(fs::exists(kPemberlo)) << kPemberlo << " is not built";
        // The game needs its asset pack; every build of the tests makes its own.
        pack = enginetest::generatedPackDir();
        ASSERT_FALSE(pack.empty()) << "no asset pack";
    }
    void TearDown() override { enginetest::removeTree(dir); }

    int run(const std::string& args, std::string& output, const std::string& env = "ENGINE_LOG_QUIET=1") {
        std::string cmd = env + " '" + kPemberlo + "' --headless --size 320x180 --assets '" + pack +
                          "' --writable '" + dir + "writable' " + args + " 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return -1;
        char buf[4096];
        size_t n;
        output.clear();
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
        int status = pclose(p);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string script(const std::string& text) {
        std::string path = dir + "script.txt";
        std::ofstream(path) << text;
        return path;
    }
    std::string dir;
    std::string pack;
};

TEST_F(PemberloTest, AScriptRunsAndWritesItsScreenshots) {
    std::string out;
    std::string s = script("wait 0.2\ntap 100 100\n# The splash <first>\nexpect-scene splash\nscreenshot first\n");
    ASSERT_EQ(run("--script '" + s + "' --screenshots '" + dir + "shots'", out), 0) << out;
    EXPECT_NE(out.find("1 screenshot(s) in " + dir + "shots, shown together in " + dir + "shots/index.html"),
              std::string::npos)
        << out;
    engine::Image shot;
    ASSERT_TRUE(shot.initWithImageFile(dir + "shots/first.png")) << out;
    EXPECT_EQ(shot.getWidth(), 320);
    EXPECT_EQ(shot.getHeight(), 180);
    // The index shows the picture with its step and the comment above it.
    std::ifstream in(dir + "shots/index.html");
    const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(html.find("<img src=\"first.png\""), std::string::npos) << html;
    EXPECT_NE(html.find("1. first.png</b> (line 5)<br>The splash &lt;first&gt;"), std::string::npos) << html;
}

TEST_F(PemberloTest, ABadStepStopsTheRunBeforeItStartsAndNamesTheLine) {
    std::string out;
    std::string s = script("wait 0.2\nscreenshot first\ntapp 1 2\n");
    EXPECT_EQ(run("--script '" + s + "' --screenshots '" + dir + "shots'", out), 1);
    EXPECT_NE(out.find(s + ":3: unknown step 'tapp'"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(dir + "shots/first.png")) << "no step of a bad script runs";
}

TEST_F(PemberloTest, AFailingExpectationFailsTheRun) {
    std::string out;
    EXPECT_EQ(run("--script '" + script("expect-scene P014\n") + "'", out), 1);
    EXPECT_NE(out.find(":1: expected scene 'P014', the running scene is 'splash'"), std::string::npos) << out;
}

// The game's launch: the splash for its 3 s (on the stepped clock), then the
// welcome scene; the intro skipped, its embedded main map takes over.
TEST_F(PemberloTest, TheGameLaunchesThroughTheSplashAndTheWelcomeSceneToTheMainMap) {
    std::string out;
    const std::string s = script(
        "expect-scene splash\nwait 2.5\nexpect-scene splash\nwait-scene P013Welcome 1\nwait 3.5\n"
        "tap-node play\nwait 3.5\ntap-node skip\nwait-scene P014 20\n");
    EXPECT_EQ(run("--script '" + s + "'", out), 0) << out;
}

// A kill in the middle of a write leaves its temporary: the next launch removes
// those of writers that are gone, in the writable folder, the temporary folder and
// the album, and leaves every other file.
TEST_F(PemberloTest, TheLaunchRemovesTheTemporariesOfKilledWrites) {
    testsupport::RunningChild running;
    ASSERT_GT(running.pid(), 0);
    const pid_t gone = testsupport::endedProcessId();
    ASSERT_GT(gone, 0);
    const auto names = testsupport::leftoverNames(gone, running.pid());
    const std::string writable = dir + "writable/";
    const std::string folders[] = {writable, writable + "tmp/", writable + "album/PrincessQuenna/"};
    for (const std::string& folder : folders) {
        fs::create_directories(folder);
        for (const auto& n : names) std::ofstream(folder + n.name) << "partial";
    }
    std::string out;
    ASSERT_EQ(run("--script '" + script("wait 0.2\n") + "'", out), 0) << out;
    for (const std::string& folder : folders) {
        for (const auto& n : names) EXPECT_EQ(fs::exists(folder + n.name), !n.removed) << folder << n.name;
    }
}

// The tour scripts/run plays when no window can be shown.
TEST_F(PemberloTest, TheHeadlessTourPlaysToItsEnd) {
    std::string out;
    const std::string tour = std::string(PEMBERLO_SOURCE_DIR) + "/host/tour.txt";
    ASSERT_EQ(run("--script '" + tour + "' --screenshots '" + dir + "shots'", out), 0) << out;
    EXPECT_TRUE(fs::exists(dir + "shots/05_main_map.png")) << out;
    EXPECT_TRUE(fs::exists(dir + "shots/20_main_map.png")) << "the end of the tour: " << out;
}

TEST_F(PemberloTest, SceneOptionGoesToTheSceneOnceTheSplashHasHandedOver) {
    std::string out;
    const std::string s = script("wait-scene P013Welcome 4\nwait-scene loading 1\nwait-scene P014 20\n");
    EXPECT_EQ(run("--scene 14 --script '" + s + "'", out), 0) << out;
    EXPECT_EQ(run("--scene 27 --script '" + script("wait-scene P013Welcome 4\nwait 1\nexpect-scene P013Welcome\n") +
                      "'",
                  out, "ENGINE_LOG_QUIET=0"),
              0)
        << out;
    EXPECT_NE(out.find("--scene 27: no such scene"), std::string::npos) << out;
}

// Headless runs step the wall clock with the frames: the same seed plays the same.
TEST_F(PemberloTest, TheSameSeedPlaysTheSameMonkeyRun) {
    std::string first, second;
    // Each run from a fresh install: what the first stored (skip counts, stars) must not steer the second.
    fs::remove_all(dir + "writable");
    ASSERT_EQ(run("--monkey 400 --seed 11 --frame-limit 30", first, "ENGINE_LOG_QUIET=0"), 0) << first;
    fs::remove_all(dir + "writable");
    ASSERT_EQ(run("--monkey 400 --seed 11 --frame-limit 30", second, "ENGINE_LOG_QUIET=0"), 0) << second;
    const auto withoutTimes = [](std::string text) {
        const size_t at = text.find(", longest frame");
        return at == std::string::npos ? text : text.substr(0, at);
    };
    EXPECT_EQ(withoutTimes(first), withoutTimes(second));
}

TEST_F(PemberloTest, TheMonkeyPlaysItsEventsAndReportsThem) {
    std::string out;
    ASSERT_EQ(run("--monkey 150 --seed 5 --frame-limit 30", out), 0) << out;
    EXPECT_NE(out.find("monkey: seed 5, 150 of 150 events"), std::string::npos) << out;
    // Every event runs at least one frame.
    const size_t at = out.find("monkey: ", out.find("longest frame"));
    ASSERT_NE(at, std::string::npos) << out;
    long long frames = 0;
    ASSERT_EQ(std::sscanf(out.c_str() + at, "monkey: %lld frames run", &frames), 1) << out;
    EXPECT_GE(frames, 150) << out;
}

TEST_F(PemberloTest, TheMonkeyLogsNoLinePerEventOnlyItsSummary) {
    std::string out;
    // Seed 7 sends the app to the background and back several times in 500 events.
    ASSERT_EQ(run("--monkey 500 --seed 7 --frame-limit 30", out, "ENGINE_LOG_QUIET=0"), 0) << out;
    EXPECT_NE(out.find(" background"), std::string::npos) << "the summary counts the background events: " << out;
    EXPECT_EQ(out.find("foreground"), std::string::npos) << out;
    // The game's own log lines ("D/JavaPart: ...") aside, only the summary.
    std::istringstream lines(out);
    int own = 0;
    for (std::string line; std::getline(lines, line);) {
        const bool gameLog = line.size() > 2 && line[1] == '/' && line.compare(2, 5, "Host:") != 0;
        own += gameLog ? 0 : 1;
    }
    EXPECT_LE(own, 4) << out;
}

TEST_F(PemberloTest, BadArgumentsShowTheUsage) {
    std::string out;
    EXPECT_EQ(run("--monkey", out), 1);
    EXPECT_NE(out.find("--monkey needs a value"), std::string::npos) << out;
    EXPECT_NE(out.find("usage: pemberlo"), std::string::npos) << out;
}

}  // namespace
