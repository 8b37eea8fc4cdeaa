/*
 * Plays fingers, keys and app switches on the running scene and steps its frames, all through one
 * input object whose per-frame override also moves the clock. Finger methods turn a node path into
 * a point first and then hand plain points to the gesture helpers, so a node that moves afterwards
 * is not followed. The waits share one polling loop, and failures go through a single function
 * that stores the message and returns false. The Java part is swapped in by the constructor and
 * put back by the destructor.
 */
#include "SceneDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/base/AsyncLockstep.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/renderer/Renderer.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "host/GameEntry.h"
#include "host/Gestures.h"
#include "host/InputScript.h"

namespace enginetest {

using host::NodeFinder;

namespace {

// %g drops trailing zeros, so 0.2 reads "0.2" and 10 reads "10" in the messages.
std::string secondsText(float seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", seconds);
    return buf;
}

}  // namespace

// The order matters: the hook plays its events first, then pending loads finish, then the clock
// moves, and only then does the scene update with the new time.
void SceneDriver::Input::runOneFrame() {
    // A hook may step frames itself, which lands here again; _inHook lets those inner frames run
    // without calling the hook, which would otherwise recurse.
    if (_beforeFrame && !_inHook) {
        _inHook = true;
        std::function<void()> hook = _beforeFrame;  // the hook may replace itself
        hook();
        _inHook = false;
        if (ended()) return;
    }
    // With the lockstep on, background loads finish before the frame (a slow machine plays the same frames).
    engine::AsyncLockstep::waitIdle();
    if (engine::Clock::isFixed()) {
        // 16 or 17 ms, so that 60 frames are one second.
        ++_frames;
        // Takes the difference of two rounded-down totals, so rounding never adds up: frames 1 to
        // 4 advance 16, 17, 17 and 16 ms, which is 66 ms, the whole part of 4000 / 60.
        engine::Clock::advance((_frames * 1000) / 60 - ((_frames - 1) * 1000) / 60);
    }
    // Frames between drawn ones still update the scene; a capture request draws its frame.
    engine::Director* d = engine::Director::getInstance();
    const bool capture = d->getRenderer() && d->getRenderer()->hasFrameCaptureRequest();
    // With an interval of 4, frames 4, 8 and 12 are drawn and those between only update the scene.
    if (_drawInterval > 1 && !capture && (_frames % _drawInterval) != 0) {
        d->stepFrame(FRAME_SECONDS, false);
        return;
    }
    EngineInput::runOneFrame();
}

// The part installed so far is read in the initialiser list, before install() below replaces it.
SceneDriver::SceneDriver(host::RecordingJavaPart* java) : _java(java), _previousJava(host::JavaPart::current()) {
    if (!_java) {
        _ownJava = std::make_unique<host::RecordingJavaPart>();
        _java = _ownJava.get();
    }
    host::JavaPart::install(_java);
}

SceneDriver::~SceneDriver() {
    // Restores only while this driver's part is still the current one, so a part installed later
    // by someone else stays. This runs before _ownJava is freed.
    if (host::JavaPart::current() == _java) host::JavaPart::install(_previousJava);
}

// Returns false in every case, so that callers can end with `return fail(...)`. A later success
// does not clear the stored message.
bool SceneDriver::fail(const std::string& why) {
    _lastError = why;
    if (!_quiet) ADD_FAILURE() << "scene driver: " << why;
    return false;
}

engine::Node* SceneDriver::lookUp(const std::string& path, std::string* why) const {
    return NodeFinder::findInRunningScene(path, why);
}

engine::Node* SceneDriver::find(const std::string& path) {
    std::string why;
    engine::Node* node = lookUp(path, &why);
    if (!node) fail(why);
    return node;
}

// A missing or ambiguous path counts as not visible and records no failure, which lets waitNode
// poll with it.
bool SceneDriver::isVisible(const std::string& path) const {
    engine::Node* node = lookUp(path);
    return node && NodeFinder::stateOf(node).visible;
}

NodeFinder::State SceneDriver::state(const std::string& path) {
    return NodeFinder::stateOf(find(path));
}

// `what` names the gesture at the head of the message, as in "tap: 'hidden' is hidden". `centre`
// is written only on success.
bool SceneDriver::visibleCentre(const std::string& path, const char* what, engine::Vec2& centre) {
    std::string why;
    NodeFinder::State s;
    if (!NodeFinder::findVisible(path, s, &why)) return fail(std::string(what) + ": " + why);
    centre = s.centre;
    return true;
}

bool SceneDriver::tap(const std::string& path) {
    engine::Vec2 p;
    if (!visibleCentre(path, "tap", p)) return false;
    tapAt(p);
    return true;
}

// The node is looked up once, so both taps land on the same point even if the first one moves or
// hides it.
bool SceneDriver::doubleTap(const std::string& path) {
    engine::Vec2 p;
    if (!visibleCentre(path, "double tap", p)) return false;
    tapAt(p);
    tapAt(p);
    return true;
}

// The start must be visible, but the target need only exist. Both are resolved before the finger
// goes down, so a bad target causes no touch at all.
bool SceneDriver::drag(const std::string& from, const std::string& to, float seconds) {
    engine::Vec2 a;
    if (!visibleCentre(from, "drag", a)) return false;
    std::string why;
    engine::Node* target = lookUp(to, &why);
    if (!target) return fail("drag to " + why);
    dragPoints(a, NodeFinder::stateOf(target).centre, seconds);
    return true;
}

bool SceneDriver::dragBy(const std::string& from, const engine::Vec2& offset, float seconds) {
    engine::Vec2 a;
    if (!visibleCentre(from, "drag", a)) return false;
    dragPoints(a, a + offset, seconds);
    return true;
}

bool SceneDriver::pinch(const std::string& path, float fromDistance, float toDistance, float seconds) {
    engine::Vec2 c;
    if (!visibleCentre(path, "pinch", c)) return false;
    host::Gestures::pinch(_input, c, fromDistance, toDistance, 0.0f, host::InputScript::framesFor(seconds));
    return true;
}

bool SceneDriver::rotate(const std::string& path, float degrees, float distance, float seconds) {
    engine::Vec2 c;
    if (!visibleCentre(path, "rotate", c)) return false;
    // A pinch whose distance stays the same while its angle changes is a pure turn.
    host::Gestures::pinch(_input, c, distance, distance, degrees, host::InputScript::framesFor(seconds));
    return true;
}

void SceneDriver::tapAt(const engine::Vec2& point) { host::Gestures::tap(_input, point); }

void SceneDriver::dragPoints(const engine::Vec2& from, const engine::Vec2& to, float seconds) {
    host::Gestures::drag(_input, from, to, host::InputScript::framesFor(seconds));
}

void SceneDriver::back() {
    _input.key(engine::EventKeyboard::KeyCode::KEY_BACK);
    _input.stepFrames(1);
}

void SceneDriver::menu() {
    _input.key(engine::EventKeyboard::KeyCode::KEY_MENU);
    _input.stepFrames(1);
}

void SceneDriver::background(float seconds) {
    _input.enterBackground();
    _input.stepFrames(host::InputScript::framesFor(seconds));
    _input.enterForeground();
    _input.stepFrames(1);
}

void SceneDriver::stepFrames(int frames) { _input.stepFrames(frames); }

void SceneDriver::step(float seconds) { _input.stepFrames(host::InputScript::framesFor(seconds)); }

// Checks once more than it steps: a limit of 0.2 s is 12 frames and up to 13 checks, so a
// condition met by the last frame still counts. A limit of 0 checks once, and an ended input stops
// the wait early.
bool SceneDriver::until(const std::function<bool()>& condition, float limitSeconds) {
    const int limit = host::InputScript::framesFor(limitSeconds);
    for (int frame = 0;; ++frame) {
        if (condition()) return true;
        if (frame >= limit || _input.ended()) return false;
        _input.stepFrames(1);
    }
}

bool SceneDriver::stepUntil(const std::function<bool()>& condition, const std::string& what, float limitSeconds) {
    return until(condition, limitSeconds) || fail("waited " + secondsText(limitSeconds) + " s for " + what);
}

bool SceneDriver::waitScene(const std::string& name, float limitSeconds) {
    return until([&] { return sceneName() == name; }, limitSeconds) ||
           fail("waited " + secondsText(limitSeconds) + " s for scene '" + name + "'; the running scene is '" +
                sceneName() + "'");
}

bool SceneDriver::waitNode(const std::string& path, float limitSeconds) {
    if (until([&] { return isVisible(path); }, limitSeconds)) return true;
    std::string why;
    // Looked up again after the time ran out, to tell a node that is there but not visible from a
    // path that names none or several.
    engine::Node* node = lookUp(path, &why);
    return fail("waited " + secondsText(limitSeconds) + " s for node '" + path + "' to be visible (" +
                (node ? "it is " + NodeFinder::describe(node) : why) + ")");
}

std::string SceneDriver::sceneName() const { return host::runningSceneName(); }

engine::UserDefault* SceneDriver::settings() const { return engine::UserDefault::getInstance(); }

std::string SceneDriver::setting(const std::string& key) const {
    return settings()->getStringForKey(key.c_str(), "");
}

std::vector<std::string> SceneDriver::writableFiles() const {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    const fs::path root = engine::FileUtils::getInstance()->getWritablePath();
    std::error_code ec;
    // Errors go to `ec` instead of being thrown: a folder that cannot be opened gives an empty
    // list, and an error on the way ends the listing with what was found so far.
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) files.push_back(it->path().lexically_relative(root).generic_string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string SceneDriver::writableFile(const std::string& relativePath) const {
    std::string path =
        engine::FileUtils::resolveInside(engine::FileUtils::getInstance()->getWritablePath(), relativePath);
    std::ifstream in(path, std::ios::binary);
    // An empty resolved path reads like a missing file. An existing file without content gives ""
    // as well, so the result alone cannot tell them apart.
    if (path.empty() || !in) return std::string();
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> SceneDriver::log() const { return engine::Log::captured(); }

bool SceneDriver::logContains(const std::string& text) const { return engine::Log::capturedContains(text); }

}  // namespace enginetest
