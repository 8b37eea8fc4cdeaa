#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/core/Event.h"
#include "engine/math/Vec2.h"

namespace engine {
class GLView;
}

namespace enginetest {

// The folder of the asset pack assetgen makes from the recipe folder `recipes`
// (under the source tree), shared by the tests of a build and made again when
// a recipe or the generator is newer; "" and a failure naming the command that
// makes it when assetgen is not built or its run fails.
std::string generatedPackDir(const std::string& recipes = "assets/recipes");
// The same for a pack made from several recipe folders together.
std::string generatedPackDir(const std::vector<std::string>& recipeFolders);

// The fixed wall-clock time tests start at: 2026-03-14 09:26:53 UTC.
constexpr int64_t kFixedClockMs = 1773480413000LL;
constexpr float kFrame = 1.0f / 60.0f;

// Gives each test a fresh engine: a new director with a 1363x768 view (fixed
// height), a running scene, the clock fixed, random seeded, the log capture
// cleared, and a fresh temporary writable folder with an empty settings store.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    engine::Scene* scene() const { return _scene; }
    const std::string& writablePath() const { return _writable; }

    // generatedPackDir(recipes), added to the search paths (first, or last so a
    // test's own files win).
    std::string generatedPack(const std::string& recipes = "assets/recipes", bool first = true);

    // Steps whole 1/60 s frames covering `seconds` (rounded to the nearest frame).
    void step(float seconds);
    void stepFrames(int frames);
    // Waits (in real time, up to `limitSeconds`) until the workers have finished every
    // job handed to them, their results waiting for the main thread; false when they never do.
    // In place of a sleep that guesses how long the machine takes.
    static bool waitForWorkers(double limitSeconds = 60.0);
    // A plain file in place of the writable folder, as a read-only or full folder: nothing
    // in it can be written, even as root. The settings store is read first. Undone by
    // unblockWritableFolder or at the test's end.
    void blockWritableFolder();
    void unblockWritableFolder();
    // Whether stepped frames also visit and draw the scene.
    void setDrawFrames(bool draw) { _draw = draw; }

    // Touches in world coordinates (design points, y up).
    void touchBegin(int id, const engine::Vec2& p);
    void touchMove(int id, const engine::Vec2& p);
    void touchEnd(int id, const engine::Vec2& p);
    void touchCancel(int id, const engine::Vec2& p);
    void tap(const engine::Vec2& p, int id = 0);
    // A drag from `from` to `to` in `steps` moves, one frame apart.
    void drag(const engine::Vec2& from, const engine::Vec2& to, int steps = 5, int id = 0);
    void keyRelease(engine::EventKeyboard::KeyCode code);
    void keyPress(engine::EventKeyboard::KeyCode code);

private:
    void touch(int phase, int id, const engine::Vec2& p);

    engine::Scene* _scene = nullptr;
    std::string _writable;
    std::string _blocked;
    bool _draw = false;
};

// The tests' view (autoreleased): a frame of `width` x `height` pixels whose
// buffer swap flushes the current GL context, as the host's view does, so that
// a long run of drawn frames does not pile up unflushed work.
engine::GLView* createTestView(const std::string& name, int width, int height);

// A fresh temporary folder (with a trailing '/'), removed by removeTree.
std::string makeTempDir(const std::string& prefix);
void removeTree(const std::string& path);

}  // namespace enginetest
