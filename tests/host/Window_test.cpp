// The window of pemberlo: its size on small displays, and a display that shows nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>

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

const std::string kPemberlo = std::string(PEMBERLO_BINARY_DIR) + "/pemberlo";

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
        engine::GLContextSDL::fitInside(w, h, c.availW, c.availH);
        EXPECT_EQ(w, c.wantW) << c.w << "x" << c.h << " in " << c.availW << "x" << c.availH;
        EXPECT_EQ(h, c.wantH) << c.w << "x" << c.h << " in " << c.availW << "x" << c.availH;
        EXPECT_LE(w, std::max(1, c.availW));
        EXPECT_LE(h, std::max(1, c.availH));
    }
}

class WindowMouseTest : public enginetest::EngineTest {};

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
        const engine::Size visible = view->getVisibleSize();
        const engine::Vec2 origin = view->getVisibleOrigin();
        auto design = [&](int x, int y) {
            return view->viewToWorld(host::WindowInput::windowToView(x, y, c.windowW, c.windowH, c.frameW, c.frameH));
        };
        const std::string where = std::to_string(c.windowW) + "x" + std::to_string(c.windowH) + " window, " +
                                  std::to_string(c.frameW) + "x" + std::to_string(c.frameH) + " frame";
        EXPECT_NEAR(visible.height, 768, 0.5f) << where;
        engine::Vec2 topLeft = design(0, 0), centre = design(c.windowW / 2, c.windowH / 2),
                     bottomRight = design(c.windowW, c.windowH);
        EXPECT_NEAR(topLeft.x, origin.x, 1.5f) << where;
        EXPECT_NEAR(topLeft.y, origin.y + visible.height, 1.5f) << where;
        EXPECT_NEAR(centre.x, origin.x + visible.width / 2, 1.5f) << where;
        EXPECT_NEAR(centre.y, origin.y + visible.height / 2, 1.5f) << where;
        EXPECT_NEAR(bottomRight.x, origin.x + visible.width, 1.5f) << where;
        EXPECT_NEAR(bottomRight.y, origin.y, 1.5f) << where;
    }
}

class WindowRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(kPemberlo)) << kPemberlo << " is not built";
        dir = enginetest::makeTempDir("pemberlo-window-");
    }
    void TearDown() override { enginetest::removeTree(dir); }

    // A window run: `env ENV... WRAPPER pemberlo ARGS`; returns its exit status.
    int run(const std::string& env, const std::string& wrapper, const std::string& args, std::string& output) {
        std::string cmd = "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + env + " ENGINE_LOG_QUIET=0 " + wrapper +
                          " timeout 60 '" + kPemberlo + "' --assets '" + dir + "' --writable '" + dir + "writable' " + args +
                          " 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return -1;
        char buf[4096];
        size_t n;
        output.clear();
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
        int status = pclose(p);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static bool haveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }
    // A screenshot of the window, after a short wait.
    std::string shotScript() {
        std::string path = dir + "shot.txt";
        FILE* f = std::fopen(path.c_str(), "w");
        std::fputs("wait 0.1\nscreenshot window\n", f);
        std::fclose(f);
        return path;
    }
    std::string dir;
};

TEST_F(WindowRunTest, ADisplayNobodyAnswersOnEndsTheRunWithOneLineAndStatus3) {
    // A display number without a server behind it: SDL would fall back to drawing off screen.
    int number = 170;
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(number)) ||
           fs::exists("/tmp/.X" + std::to_string(number) + "-lock"))
        ++number;
    for (const char* runtime : {"-u XDG_RUNTIME_DIR", "XDG_RUNTIME_DIR=/tmp"}) {
        std::string out;
        EXPECT_EQ(run(std::string(runtime) + " DISPLAY=:" + std::to_string(number), "", "--frames 5", out), 3)
            << runtime << ": " << out;
        EXPECT_NE(out.find("pemberlo: no window can be shown"), std::string::npos) << runtime << ": " << out;
        EXPECT_NE(out.find("DISPLAY=:" + std::to_string(number)), std::string::npos) << runtime << ": " << out;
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
        ASSERT_EQ(run("", "xvfb-run -a -s '-screen 0 1280x720x24'", args, out), 0) << c.args << ": " << out;
        engine::Image shot;
        ASSERT_TRUE(shot.initWithImageFile(dir + "shots/window.png")) << out;
        EXPECT_EQ(shot.getWidth(), c.width) << c.args << ": " << out;
        EXPECT_EQ(shot.getHeight(), c.height) << c.args << ": " << out;
        EXPECT_EQ(out.find("to fit the display") != std::string::npos, c.logged) << c.args << ": " << out;
        fs::remove_all(dir + "shots");
    }
}

}  // namespace
