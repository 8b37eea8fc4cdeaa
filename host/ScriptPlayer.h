#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/math/Vec2.h"
#include "host/InputScript.h"

namespace host {

class HostInput;

// Plays the steps of an input script on a HostInput. Node steps find their
// nodes in the director's running scene (NodeFinder); expect-scene and
// wait-scene compare HostInput::sceneName(), which is host::runningSceneName():
// the app shell's Common::getGameName plugs in there (setSceneNameProvider).
class ScriptPlayer {
public:
    // Screenshots go to `screenshotDir` (created when missing); `scriptName`
    // names the script in errors.
    ScriptPlayer(HostInput& input, const std::string& screenshotDir, const std::string& scriptName);

    // Plays every step in order; false at the first step that fails, with
    // "NAME:LINE: what went wrong" in `error`.
    bool play(const std::vector<InputScript::Step>& steps, std::string& error);
    // Paths of the screenshots written so far.
    const std::vector<std::string>& screenshots() const { return _screenshots; }
    // Writes index.html beside the screenshots: each picture with its step (its
    // line, file name and the comment above it). Its path, or "" when none was
    // taken or it could not be written.
    std::string writeIndex() const;

private:
    // The centre of the visible node `path` names; false with the reason.
    bool visibleNode(const std::string& path, engine::Vec2& centre, std::string& why);
    // Steps frames until `done` holds, at most `seconds`; `why` gets done's last reason.
    bool waitFor(const std::function<bool(std::string&)>& done, float seconds, std::string& why);

    HostInput& _input;
    std::string _screenshotDir;
    std::string _scriptName;
    std::vector<std::string> _screenshots;
    std::vector<InputScript::Step> _shotSteps;  // the step of each screenshot
};

}  // namespace host
