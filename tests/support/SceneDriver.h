#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Vec2.h"
#include "host/EngineInput.h"
#include "host/NodeFinder.h"
#include "host/RecordingJavaPart.h"

namespace engine {
class Node;
class UserDefault;
}  // namespace engine

namespace enginetest {

// Drives the running scene as a player would, for scenario tests. Nodes are
// found by editor name or path of names (host::NodeFinder, shared with the
// scripts' node steps); fingers go through the view, so claiming, swallowing
// and disabled nodes behave as on a device; frames are whole 1/60 s steps of
// the director, and a fixed wall clock moves with them. Whatever cannot be
// done (a missing or hidden node, a wait that runs out) fails the test with
// what was asked, and returns false or null. While it lives, a recording
// Java part (the driver's own, or the one given) is installed.
class SceneDriver {
public:
    explicit SceneDriver(host::RecordingJavaPart* java = nullptr);
    ~SceneDriver();
    SceneDriver(const SceneDriver&) = delete;
    SceneDriver& operator=(const SceneDriver&) = delete;

    // ---- nodes ----
    // The one node `path` names in the running scene; null and a failure when there is none or several.
    engine::Node* find(const std::string& path);
    // Likewise without a failure; the reason in `why`.
    engine::Node* lookUp(const std::string& path, std::string* why = nullptr) const;
    bool exists(const std::string& path) const { return lookUp(path) != nullptr; }
    bool isVisible(const std::string& path) const;
    // World position, size, visibility and enabled state; a failure when missing.
    host::NodeFinder::State state(const std::string& path);
    engine::Vec2 centreOf(const std::string& path) { return state(path).centre; }

    // ---- fingers (at the centre of a visible node; false and a failure otherwise) ----
    bool tap(const std::string& path);
    bool doubleTap(const std::string& path);
    bool drag(const std::string& from, const std::string& to, float seconds = 0.3f);
    bool dragBy(const std::string& from, const engine::Vec2& offset, float seconds = 0.3f);
    // Two fingers about the node's centre, `fromDistance` apart to `toDistance` apart.
    bool pinch(const std::string& path, float fromDistance, float toDistance, float seconds = 0.5f);
    // Two fingers `distance` apart turning `degrees` anticlockwise about the node's centre.
    bool rotate(const std::string& path, float degrees, float distance = 200.0f, float seconds = 0.5f);
    void tapAt(const engine::Vec2& point);
    void dragPoints(const engine::Vec2& from, const engine::Vec2& to, float seconds = 0.3f);

    // ---- keys and the app ----
    void back();
    void menu();
    // To the background for `seconds` and back.
    void background(float seconds = 1.0f);

    // ---- the clock ----
    void stepFrames(int frames);
    void step(float seconds);
    // Draws one frame in `interval` (1: every frame, the default); the frames between
    // still update the scene, and a frame with a capture request is always drawn.
    void setDrawInterval(int interval) { _input._drawInterval = interval < 1 ? 1 : interval; }
    // Called before every frame the driver steps (an empty function removes it); frames
    // the hook itself steps do not call it again.
    void setBeforeFrame(std::function<void()> hook) { _input._beforeFrame = std::move(hook); }
    // Frames stepped since the driver was made.
    int framesStepped() const { return _input.frames(); }
    // The input the driver plays on (for gestures of other fingers).
    host::HostInput& input() { return _input; }
    // Frames until `condition` holds (checked before each frame), at most
    // `limitSeconds`; a failure "waited N s for WHAT" otherwise.
    bool stepUntil(const std::function<bool()>& condition, const std::string& what, float limitSeconds = 10.0f);
    // Until the running scene is `name`, as host::runningSceneName gives it (the
    // scripts' name source; the app shell sets it to Common::getGameName).
    bool waitScene(const std::string& name, float limitSeconds = 10.0f);
    // Until `path` names one visible node.
    bool waitNode(const std::string& path, float limitSeconds = 5.0f);
    std::string sceneName() const;

    // ---- what the app left behind ----
    engine::UserDefault* settings() const;
    // A setting's stored text ("" when absent).
    std::string setting(const std::string& key) const;
    // Files below the writable folder, as sorted relative paths ("a/b.txt").
    std::vector<std::string> writableFiles() const;
    // A writable file's bytes; "" when it is missing.
    std::string writableFile(const std::string& relativePath) const;
    host::RecordingJavaPart& java() { return *_java; }
    std::vector<std::string> log() const;
    bool logContains(const std::string& text) const;

    // The message of the last failure ("" when none).
    const std::string& lastError() const { return _lastError; }
    // While quiet, what cannot be done returns false or null and sets lastError()
    // without failing the test (a goal-directed playthrough tries again).
    void setQuiet(bool quiet) { _quiet = quiet; }
    bool quiet() const { return _quiet; }

private:
    // The engine's input with a fixed wall clock that moves 1/60 s a frame.
    class Input : public host::EngineInput {
    public:
        int _drawInterval = 1;
        std::function<void()> _beforeFrame;
        int frames() const { return _frames; }

    protected:
        void runOneFrame() override;

    private:
        int _frames = 0;
        bool _inHook = false;
    };

    bool fail(const std::string& why);
    // Frames until `condition` holds, at most `limitSeconds`; no failure.
    bool until(const std::function<bool()>& condition, float limitSeconds);
    bool visibleCentre(const std::string& path, const char* what, engine::Vec2& centre);

    Input _input;
    std::unique_ptr<host::RecordingJavaPart> _ownJava;
    host::RecordingJavaPart* _java;
    host::JavaPart* _previousJava;
    std::string _lastError;
    bool _quiet = false;
};

}  // namespace enginetest
