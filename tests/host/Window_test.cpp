// The window of pemberlo: its size on small displays, and a display that shows nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "EngineTest.h"
#include "engine/platform/GLContextSDL.h"
#include "engine/platform/Image.h"
#include "host/HostGLView.h"
#include "host/WindowInput.h"

namespace {

namespace fs = std::filesystem;

#if defined(__SANITIZE_THREAD__)
// GCC defines `__SANITIZE_THREAD__` under its thread sanitizer, while Clang answers through
// `__has_feature`. The feature test sits in an `#if` of its own because a compiler without
// `__has_feature` could not parse the call in the outer condition.
constexpr bool kThreadSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool kThreadSanitizer = true;
#else
constexpr bool kThreadSanitizer = false;
#endif
#else
constexpr bool kThreadSanitizer = false;
#endif

// `PEMBERLO_BINARY_DIR` has to be defined by the build as a string literal. The path goes into
// shell commands between single quotes, so spaces in it do no harm.
const std::string kPemberlo = std::string(PEMBERLO_BINARY_DIR) + "/pemberlo";

// The smaller of the two side ratios decides, and fractions are cut off. For 1366x700 the height
// ratio 700/768 = 0.911 gives a width of 1242.3, so 1242; for 1024x768 the width ratio 1024/1363 =
// 0.751 gives a height of 576.98, so 576.
TEST(WindowFit, ShrinksToTheAreaKeepingTheShapeAndNeverGrows) {
    struct Case {
        int w, h, availW, availH, wantW, wantH;
    } cases[] = {
        {1363, 768, 1920, 1050, 1363, 768},  // fits: as asked, not grown
        {1363, 768, 1363, 768, 1363, 768},   // exactly the area
        {1363, 768, 1366, 700, 1242, 700},   // a laptop's height under its panel and title bar
        {1363, 768, 1024, 768, 1024, 576},   // narrow: the width decides
        {1363, 768, 1280, 720, 1277, 720},
        {800, 600, 0, 0, 1, 1},              // no area: still a window
    };
    for (const Case& c : cases) {
        int w = c.w, h = c.h;
        // The size is changed in place, so the test works on copies and the messages below can
        // still name the size asked for.
        engine::GLContextSDL::fitInside(w, h, c.availW, c.availH);
        EXPECT_EQ(w, c.wantW) << c.w << "x" << c.h << " in " << c.availW << "x" << c.availH;
        EXPECT_EQ(h, c.wantH) << c.w << "x" << c.h << " in " << c.availW << "x" << c.availH;
        EXPECT_LE(w, std::max(1, c.availW));
        EXPECT_LE(h, std::max(1, c.availH));
    }
}

class WindowMouseTest : public enginetest::EngineTest {};

// Mouse positions come in window units, the view works in frame pixels, and the two differ on a
// high-density screen: there (1277, 720) in the window is (2554, 1440) in the frame. Both must end
// at the same design point.
TEST_F(WindowMouseTest, TheMouseLandsOnTheSameDesignPointAtEveryWindowScale) {
    struct Case {
        int windowW, windowH, frameW, frameH;
    } cases[] = {
        {1363, 768, 1363, 768},   // the design size
        {1277, 720, 1277, 720},   // shrunk to fit a display
        {1277, 720, 2554, 1440},  // the same on a high-density screen
        {1000, 700, 1000, 700},   // another shape (--size)
    };
    for (const Case& c : cases) {
        host::HostGLView* view = host::HostGLView::create("t", nullptr, static_cast<float>(c.frameW),
                                                          static_cast<float>(c.frameH));
        view->setDesignResolutionSize(1363, 768, engine::ResolutionPolicy::FIXED_HEIGHT);
        // The expected points are built from what the view reports as visible, not from 1363,
        // because the 1000x700 case has another shape and only the height is held at 768.
        const engine::Size visible = view->getVisibleSize();
        const engine::Vec2 origin = view->getVisibleOrigin();
        auto design = [&](int x, int y) {
            return view->viewToWorld(host::WindowInput::windowToView(x, y, c.windowW, c.windowH, c.frameW, c.frameH));
        };
        const std::string where = std::to_string(c.windowW) + "x" + std::to_string(c.windowH) + " window, " +
                                  std::to_string(c.frameW) + "x" + std::to_string(c.frameH) + " frame";
        EXPECT_NEAR(visible.height, 768, 0.5f) << where;
        // Window y grows downwards and world y upwards, so the window's (0, 0) is expected at the
        // top of the visible area and its last row at `origin.y`.
        engine::Vec2 topLeft = design(0, 0), centre = design(c.windowW / 2, c.windowH / 2),
                     bottomRight = design(c.windowW, c.windowH);
        EXPECT_NEAR(topLeft.x, origin.x, 1.5f) << where;
        EXPECT_NEAR(topLeft.y, origin.y + visible.height, 1.5f) << where;
        // Halving an odd width loses half a pixel (1363 / 2 is 681), and in the 700 high window
        // one pixel is about 1.1 design points. The tolerance of 1.5 covers both.
        EXPECT_NEAR(centre.x, origin.x + visible.width / 2, 1.5f) << where;
        EXPECT_NEAR(centre.y, origin.y + visible.height / 2, 1.5f) << where;
        EXPECT_NEAR(bottomRight.x, origin.x + visible.width, 1.5f) << where;
        EXPECT_NEAR(bottomRight.y, origin.y, 1.5f) << where;
    }
}

// Runs the built program as a child process and judges it from outside, by its exit status, its
// printed text and the screenshots it leaves in a temporary folder.
class WindowRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so a program that was not built
        // is not reported as a wrong exit status.
        ASSERT_TRUE(fs::exists(kPemberlo)) << kPemberlo << " is not built";
        dir = enginetest::makeTempDir("pemberlo-window-");
    }
    void TearDown() override { enginetest::removeTree(dir); }

    // A window run: `env ENV... WRAPPER pemberlo ARGS`; returns its exit status.
    // With the generated pack: without a welcome scene the game would end at once.
    int run(const std::string& env, const std::string& wrapper, const std::string& args, std::string& output) {
        return runWithAssets(enginetest::generatedPackDir(), env, wrapper, args, output);
    }
    int runWithAssets(const std::string& assets, const std::string& env, const std::string& wrapper,
                      const std::string& args, std::string& output) {
        // `env` reads its options before the first assignment, so `env` strings such as "-u
        // XDG_RUNTIME_DIR DISPLAY=:170" must stand ahead of ENGINE_LOG_QUIET. The two fixed `-u`
        // options keep the tester's own session from steering SDL's choice of display. `timeout`
        // turns a hanging program into exit status 124, and `2>&1` puts errors and normal output
        // into the one text the tests search.
        std::string cmd = "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + env + " ENGINE_LOG_QUIET=0 " + wrapper +
                          " timeout 60 '" + kPemberlo + "' --assets '" + assets + "' --writable '" + dir + "writable' " +
                          args + " 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return -1;
        char buf[4096];
        size_t n;
        output.clear();
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
        int status = pclose(p);
        // `pclose` gives a wait status, not an exit code. A command ended by a signal becomes -1,
        // like one that could not be started, which matches no status the tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static bool haveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }
    // A screenshot of the window, after a short wait.
    std::string shotScript() {
        // The name after `screenshot` becomes the file name: this one is read back as window.png
        // from the folder given with `--screenshots`.
        std::string path = dir + "shot.txt";
        FILE* f = std::fopen(path.c_str(), "w");
        std::fputs("wait 0.1\nscreenshot window\n", f);
        std::fclose(f);
        return path;
    }
    // Used as a prefix: file names are added to it without a separator. Scripts, screenshots and
    // the program's writable folder lie under it, so `TearDown` removes them together.
    std::string dir;
};

TEST_F(WindowRunTest, ADisplayNobodyAnswersOnEndsTheRunWithOneLineAndStatus3) {
    // A display number without a server behind it: SDL would fall back to drawing off screen.
    int number = 170;
    // A running X server leaves a socket or a lock file under its number. Numbers with either are
    // passed over, so the test does not open a window on somebody's display.
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(number)) ||
           fs::exists("/tmp/.X" + std::to_string(number) + "-lock"))
        ++number;
    for (const char* runtime : {"-u XDG_RUNTIME_DIR", "XDG_RUNTIME_DIR=/tmp"}) {
        std::string out;
        EXPECT_EQ(run(std::string(runtime) + " DISPLAY=:" + std::to_string(number), "", "--frames 5", out), 3)
            << runtime << ": " << out;
        EXPECT_NE(out.find("pemberlo: no window can be shown"), std::string::npos) << runtime << ": " << out;
        EXPECT_NE(out.find("DISPLAY=:" + std::to_string(number)), std::string::npos) << runtime << ": " << out;
        // Counting the line ends of the merged output also catches extra lines from the log or
        // from a library, with and without a runtime folder.
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << runtime << ": " << out;
    }
}

TEST_F(WindowRunTest, TheWindowShrinksToASmallDisplayAndSizeIsTakenAsItIs) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    // The thread sanitizer stops a process whose exit unloads the GL driver, as closing a window does.
    if (kThreadSanitizer) GTEST_SKIP() << "not under the thread sanitizer";
    struct Case {
        const char* args;
        int width, height;
        bool logged;
    } cases[] = {
        {"", 1277, 720, true},                 // 1363x768 shrunk into 1280x720
        {"--size 1000x700", 1000, 700, false},  // --size: exactly that
    };
    for (const Case& c : cases) {
        std::string out;
        std::string args = std::string(c.args) + " --script '" + shotScript() + "' --screenshots '" + dir + "shots'";
        // `xvfb-run -a` picks a free display number and hands on the program's exit status. No
        // window manager runs there, so the whole 1280x720 can be used and the result equals the
        // same case of `WindowFit`.
        ASSERT_EQ(run("", "xvfb-run -a -s '-screen 0 1280x720x24'", args, out), 0) << c.args << ": " << out;
        engine::Image shot;
        ASSERT_TRUE(shot.initWithImageFile(dir + "shots/window.png")) << out;
        EXPECT_EQ(shot.getWidth(), c.width) << c.args << ": " << out;
        EXPECT_EQ(shot.getHeight(), c.height) << c.args << ": " << out;
        // The log line must appear exactly when the window was shrunk. This relies on
        // `runWithAssets` setting ENGINE_LOG_QUIET=0.
        EXPECT_EQ(out.find("to fit the display") != std::string::npos, c.logged) << c.args << ": " << out;
        // Without this, a second run that wrote no screenshot could pass or fail on the picture of
        // the first.
        fs::remove_all(dir + "shots");
    }
}

// ---------------------------------------------------------------- resizing

// The design stays whole in any frame: the scene keeps its layout, letterboxed with its own shape.
TEST(WindowResize, TheWholeDesignStaysVisibleLetterboxedInTheNewFrame) {
    // In turn a frame wider than the design, narrower, taller, about half its size, and unchanged.
    struct Case {
        float width, height;
    } cases[] = {{2000, 768}, {1000, 768}, {1363, 1200}, {682, 384}, {1363, 768}};
    for (const Case& c : cases) {
        const std::string where = std::to_string(static_cast<int>(c.width)) + "x" + std::to_string(static_cast<int>(c.height));
        host::HostGLView* view = host::HostGLView::create("t", nullptr, 1363, 768);
        view->setDesignResolutionSize(1363, 768, engine::ResolutionPolicy::FIXED_HEIGHT);
        // The design is set for a frame of its own shape first and the frame changed afterwards.
        // From then on both design sides must stay, although the policy by its name fixes just the
        // height.
        view->resizeFrame(c.width, c.height);
        EXPECT_EQ(view->getDesignResolutionSize().width, 1363) << where;
        EXPECT_EQ(view->getDesignResolutionSize().height, 768) << where;
        EXPECT_EQ(view->getVisibleSize().width, 1363) << where;
        const engine::Rect vp = view->getViewPortRect();
        EXPECT_NEAR(vp.size.width / vp.size.height, 1363.0f / 768.0f, 0.01f) << where;
        EXPECT_TRUE(vp.size.width <= c.width + 0.5f && vp.size.height <= c.height + 0.5f) << where;
        // Fitting inside the frame would also hold for a picture far too small, so one side has to
        // be filled. At 1000x768 that is the width, with a height of about 563; at 1363x1200 it is
        // the width again, with 768 of the 1200 rows used.
        EXPECT_TRUE(std::fabs(vp.size.width - c.width) < 1 || std::fabs(vp.size.height - c.height) < 1)
            << where << ": the design fills one side";
        // The frame's centre is the design's; the design's corners are inside the frame.
        const engine::Vec2 centre = view->viewToWorld(engine::Vec2(c.width / 2, c.height / 2));
        EXPECT_NEAR(centre.x, 1363 / 2.0f, 1.0f) << where;
        EXPECT_NEAR(centre.y, 768 / 2.0f, 1.0f) << where;
        for (const engine::Vec2& corner : {engine::Vec2(0, 0), engine::Vec2(1363, 768)}) {
            const engine::Vec2 at = view->worldToView(corner);
            EXPECT_TRUE(at.x >= -0.5f && at.x <= c.width + 0.5f && at.y >= -0.5f && at.y <= c.height + 0.5f) << where;
        }
    }
}

// A frame resized during a run, drawn: black bars beside (or above and below) the whole scene.
class WindowResizeRun : public WindowRunTest {
protected:
    std::string resizeScript() {
        const std::string path = dir + "resize.txt";
        FILE* f = std::fopen(path.c_str(), "w");
        // The first wait gives the game time to bring up a scene that is not black, and the short
        // ones let frames be drawn in the new size before each shot. `expectLetterboxed` reads the
        // shots by these names.
        std::fputs("wait 4\nresize 2000 768\nwait 0.2\nscreenshot wide\nresize 1000 768\nwait 0.2\n"
                   "screenshot narrow\n",
                   f);
        std::fclose(f);
        return path;
    }
    // Whether the pixel is black (a bar) in the screenshot.
    static bool black(const engine::Image& shot, int x, int yDown) {
        // Pixels are read as four bytes each, in rows from the top: (100, 384) in a 2000 wide shot
        // starts at byte (384 * 2000 + 100) * 4 = 3072400. The fourth byte is ignored, and values
        // below 8 still count as black.
        const unsigned char* p = shot.getData() + (static_cast<size_t>(yDown) * shot.getWidth() + x) * 4;
        return p[0] < 8 && p[1] < 8 && p[2] < 8;
    }
    // The ASSERT macros need a void function and leave only this one, not the test that called it,
    // so the callers use it as their last step.
    void expectLetterboxed(const std::string& out) {
        engine::Image wide, narrow;
        ASSERT_TRUE(wide.initWithImageFile(dir + "shots/wide.png")) << out;
        ASSERT_TRUE(narrow.initWithImageFile(dir + "shots/narrow.png")) << out;
        // The sample points below hold for these widths only: x = 1900 in a shot 1000 wide would
        // land in another row.
        ASSERT_EQ(wide.getWidth(), 2000);
        ASSERT_EQ(narrow.getWidth(), 1000);
        // 2000x768: the 1363 points wide scene in the middle, bars of 318 pixels at either side.
        EXPECT_TRUE(black(wide, 100, 384) && black(wide, 1900, 384)) << "bars at the sides";
        // A scene may have dark spots, so this fails only when all three points are black. They
        // lie between the bars, at x from 318 to 1681.
        EXPECT_FALSE(black(wide, 1000, 384) && black(wide, 400, 200) && black(wide, 1600, 600)) << "the scene between";
        // 1000x768: the scene 563 pixels high in the middle, bars of 102 pixels above and below.
        EXPECT_TRUE(black(narrow, 500, 30) && black(narrow, 500, 738)) << "bars above and below";
        EXPECT_FALSE(black(narrow, 500, 384) && black(narrow, 100, 300) && black(narrow, 900, 450)) << "the scene";
    }
};

TEST_F(WindowResizeRun, AHeadlessFrameResizedShowsTheWholeSceneBetweenBars) {
    const std::string pack = enginetest::generatedPackDir();
    ASSERT_FALSE(pack.empty());
    std::string out;
    const std::string cmd = "ENGINE_LOG_QUIET=1 timeout 120 '" + kPemberlo + "' --headless --assets '" + pack +
                            "' --writable '" + dir + "writable' --script '" + resizeScript() + "' --screenshots '" + dir +
                            "shots' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // A raw wait status of 0 means a normal exit with code 0, so the status needs no unpacking
    // here.
    ASSERT_EQ(pclose(p), 0) << out;
    expectLetterboxed(out);
}

TEST_F(WindowResizeRun, AResizedWindowShowsTheWholeSceneBetweenBars) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    if (kThreadSanitizer) GTEST_SKIP() << "not under the thread sanitizer";
    const std::string pack = enginetest::generatedPackDir();
    ASSERT_FALSE(pack.empty());
    std::string out;
    const std::string args = "--size 1363x768 --script '" + resizeScript() + "' --screenshots '" + dir + "shots'";
    // The display is larger than both sizes of the script, so the 2000 wide window fits on it.
    ASSERT_EQ(runWithAssets(pack, "", "xvfb-run -a -s '-screen 0 2200x1000x24'", args, out), 0) << out;
    expectLetterboxed(out);
}

}  // namespace
