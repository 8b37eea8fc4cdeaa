/*
 * Builds a fresh engine around each test and gives the test frames, touches and keys to drive it
 * with. SetUp resets the engine's singletons, points the writable path at a new temporary folder
 * and starts a scene, which then advances as the test steps frames. Touches enter through the
 * view, keys go straight to the event dispatcher. TearDown resets the director before it clears
 * the autorelease pool and deletes the folder. Generated asset packs outlive all this: they stay
 * in the build tree, shared between processes under a file lock.
 */
#include "EngineTest.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/audio/AudioEngine.h"
#include "engine/base/AsyncLockstep.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLContext.h"
#include "engine/platform/GLView.h"
#include "engine/platform/UserDefault.h"

namespace enginetest {

using namespace engine;

namespace {

class TestGLView : public GLView {
public:
    static TestGLView* create(const std::string& name, int width, int height) {
        auto* v = new TestGLView();
        v->_viewName = name;
        v->setFrameSize(static_cast<float>(width), static_cast<float>(height));
        // The caller gets no reference of its own: the view must be retained or handed to an owner
        // before the pool is next cleared.
        v->autorelease();
        return v;
    }
    // The host's headless context only flushes here; a window shows the frame.
    void swapBuffers() override {
        // Tests without drawing may have no current context, and then the swap does nothing.
        if (GLContext* context = GLContext::getCurrent()) context->swapBuffers();
    }
};

}  // namespace

GLView* createTestView(const std::string& name, int width, int height) {
    return TestGLView::create(name, width, height);
}

std::string makeTempDir(const std::string& prefix) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    std::string buf = tmpl;
    // mkdtemp overwrites the six X characters in place with a unique suffix, so it needs a
    // writable buffer. Failure gives an empty string, which removeTree ignores.
    if (!mkdtemp(&buf[0])) return std::string();
    return buf + "/";
}

void removeTree(const std::string& path) {
    std::error_code ec;
    // The error_code overload reports a failed removal through ec instead of throwing, so cleanup
    // cannot end a test run.
    if (!path.empty()) std::filesystem::remove_all(path, ec);
}

std::string generatedPackDir(const std::string& recipes) { return generatedPackDir(std::vector<std::string>{recipes}); }

std::string generatedPackDir(const std::vector<std::string>& recipeFolders) {
    namespace fs = std::filesystem;
    const std::string assetgen = std::string(PEMBERLO_BINARY_DIR) + "/assetgen";
    if (recipeFolders.empty()) return std::string();
    if (!fs::exists(assetgen)) {
        ADD_FAILURE() << "no asset pack: " << assetgen << " is not built (scripts/build " << PEMBERLO_BINARY_DIR
                      << " --target assetgen makes it; every test target depends on it)";
        return std::string();
    }
    // One pack per set of recipe folders in the build tree, shared by every test process
    // (ctest runs each test alone) and made again when a recipe or the generator is newer.
    std::string name, folders;
    for (const std::string& recipes : recipeFolders) {
        if (!name.empty()) name += "+";
        name += recipes;
        folders += " --recipes '" + std::string(PEMBERLO_SOURCE_DIR) + "/" + recipes + "'";
    }
    // The name becomes a single folder: "assets/recipes" and "tests/recipes" give
    // "assets_recipes+tests_recipes". Order counts, so the same folders listed the other way round
    // make a separate pack.
    for (char& c : name)
        if (c == '/') c = '_';
    const std::string pack = std::string(PEMBERLO_BINARY_DIR) + "/test-packs/" + name + "/";
    std::error_code ec;
    fs::create_directories(pack, ec);
    // The lock file sits beside the pack, not in it. It is held from the freshness check to the
    // end of the generator's run, so a process that waited here finds the finished manifest and
    // skips the work.
    const int lock = ::open((pack + "../" + name + ".lock").c_str(), O_CREAT | O_RDWR, 0644);
    if (lock >= 0) ::flock(lock, LOCK_EX);
    const fs::path manifest = pack + "assetgen-manifest.txt";
    bool fresh = fs::exists(manifest);
    // The manifest's time stands for the whole pack. Equal times count as stale, both for the
    // generator and for a recipe, since an edit in the same clock tick could have been missed. The
    // iterator looks at a recipe folder's direct entries and does not descend.
    if (fresh) {
        const auto made = fs::last_write_time(manifest);
        fresh = fs::last_write_time(assetgen) < made;
        for (const std::string& recipes : recipeFolders)
            for (const auto& entry : fs::directory_iterator(std::string(PEMBERLO_SOURCE_DIR) + "/" + recipes))
                if (entry.last_write_time() >= made) fresh = false;
    }
    int status = 0;
    const std::string command = "'" + assetgen + "' --out '" + pack + "'" + folders + " > /dev/null 2>&1";
    // A fresh pack skips the run and leaves status at 0, which the check below takes as success.
    if (!fresh) status = std::system(command.c_str());
    if (lock >= 0) {
        ::flock(lock, LOCK_UN);
        ::close(lock);
    }
    if (status != 0) {
        ADD_FAILURE() << command << " failed";
        return std::string();
    }
    return pack;
}

bool EngineTest::waitForWorkers(double limitSeconds) {
    const double until = Clock::monotonicSeconds() + limitSeconds;
    // Polls in real time without stepping a frame, so the scene does not advance while the workers
    // catch up.
    while (AsyncLockstep::outstanding() > 0) {
        if (Clock::monotonicSeconds() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::string EngineTest::generatedPack(const std::string& recipes, bool first) {
    const std::string pack = generatedPackDir(recipes);
    if (pack.empty()) return pack;
    FileUtils::getInstance()->addSearchPath(pack, first);
    // A file looked up before the path was added may have its old answer cached; purging makes the
    // next lookup search the pack too.
    FileUtils::getInstance()->purgeCachedEntries();
    return pack;
}

void EngineTest::SetUp() {
    Director::reset();
    AudioEngine::destroyInstance();
    AudioEngine::setSinkKind(AudioEngine::SinkKind::Silent);
    Log::clearCaptured();
    Clock::setFixed(kFixedClockMs);
    Random::fixSeed(1);  // the game's randomize() keeps it: picks replay in every test

    _writable = makeTempDir("pemberlo-test-");
    FileUtils::getInstance()->setWritablePath(_writable);
    // Dropped after the writable path has changed, so that the next use opens a store in the new
    // folder and not the previous test's.
    UserDefault::destroyInstance();

    Director* d = Director::getInstance();
    GLView* view = createTestView("Pemberlo Test", 1363, 768);
    // The design size equals the frame size, so one design point is one pixel.
    view->setDesignResolutionSize(1363, 768, ResolutionPolicy::FIXED_HEIGHT);
    d->setOpenGLView(view);
    d->setProjection(Director::Projection::_2D);

    _scene = Scene::create();
    // The fixture's own reference: scene() stays valid when a test replaces the running scene or
    // clears the pool. TearDown releases it.
    _scene->retain();
    d->runWithScene(_scene);
    d->stepFrame(kFrame, false);  // the scene starts running
}

void EngineTest::TearDown() {
    Director::reset();
    if (_scene) {
        _scene->release();
        _scene = nullptr;
    }
    AutoreleasePool::getInstance()->clear();
    AudioEngine::destroyInstance();
    UserDefault::destroyInstance();
    // Must come before removeTree: while blocked, the real folder lies beside its usual path with
    // ".moved" added, and would be left behind.
    unblockWritableFolder();
    removeTree(_writable);
    Clock::useSystem();
}

void EngineTest::blockWritableFolder() {
    if (!_blocked.empty()) return;
    // Loads the settings store while its folder can still be read.
    UserDefault::getInstance();
    // Drops the trailing '/', since the path is about to name a plain file. A non-empty _blocked
    // also marks the folder as blocked, which makes a second call do nothing.
    _blocked = _writable.substr(0, _writable.size() - 1);
    std::filesystem::rename(_blocked, _blocked + ".moved");
    std::ofstream(_blocked) << "x";
}

void EngineTest::unblockWritableFolder() {
    if (_blocked.empty()) return;
    // The plain file has to go first, because a folder cannot be renamed onto a file.
    std::filesystem::remove(_blocked);
    std::filesystem::rename(_blocked + ".moved", _blocked);
    _blocked.clear();
}

void EngineTest::stepFrames(int frames) {
    for (int i = 0; i < frames; ++i) Director::getInstance()->stepFrame(kFrame, _draw);
}

// At 60 frames a second 0.1 s is 6 frames and 0.01 s rounds up to 1, but 0.005 s rounds to 0 and
// steps nothing.
void EngineTest::step(float seconds) { stepFrames(static_cast<int>(std::lround(seconds * 60.0f))); }

// Phases are 0 begin, 1 move, 2 end, and anything else cancel. The point is turned from world to
// view coordinates, which the view's touch handlers take.
void EngineTest::touch(int phase, int id, const Vec2& p) {
    GLView* view = Director::getInstance()->getOpenGLView();
    Vec2 v = view->worldToView(p);
    intptr_t ids[1] = {id};
    float xs[1] = {v.x};
    float ys[1] = {v.y};
    switch (phase) {
        case 0: view->handleTouchesBegin(1, ids, xs, ys); break;
        case 1: view->handleTouchesMove(1, ids, xs, ys); break;
        case 2: view->handleTouchesEnd(1, ids, xs, ys); break;
        default: view->handleTouchesCancel(1, ids, xs, ys); break;
    }
}

void EngineTest::touchBegin(int id, const Vec2& p) { touch(0, id, p); }
void EngineTest::touchMove(int id, const Vec2& p) { touch(1, id, p); }
void EngineTest::touchEnd(int id, const Vec2& p) { touch(2, id, p); }
void EngineTest::touchCancel(int id, const Vec2& p) { touch(3, id, p); }

// One frame passes between press and release, none after it: a test steps further to see what the
// tap set off.
void EngineTest::tap(const Vec2& p, int id) {
    touchBegin(id, p);
    stepFrames(1);
    touchEnd(id, p);
}

void EngineTest::drag(const Vec2& from, const Vec2& to, int steps, int id) {
    touchBegin(id, from);
    for (int i = 1; i <= steps; ++i) {
        stepFrames(1);
        // With 5 steps the moves land at 0.2, 0.4, 0.6, 0.8 and 1.0 of the way, so the last is on
        // `to` itself. The drag takes steps + 1 frames; with 0 steps there is no move, just a
        // press and a release.
        touchMove(id, from.lerp(to, static_cast<float>(i) / static_cast<float>(steps)));
    }
    stepFrames(1);
    touchEnd(id, to);
}

void EngineTest::keyRelease(EventKeyboard::KeyCode code) {
    EventKeyboard e(code, false);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&e);
}

void EngineTest::keyPress(EventKeyboard::KeyCode code) {
    EventKeyboard e(code, true);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&e);
}

}  // namespace enginetest
