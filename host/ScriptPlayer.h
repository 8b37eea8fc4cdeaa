#pragma once
#include <string>
#include <vector>

#include "host/InputScript.h"

namespace host {

class HostInput;

// Plays the steps of an input script on a HostInput.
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

private:
    HostInput& _input;
    std::string _screenshotDir;
    std::string _scriptName;
    std::vector<std::string> _screenshots;
};

}  // namespace host
