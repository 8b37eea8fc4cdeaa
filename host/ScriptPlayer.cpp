#include "host/ScriptPlayer.h"

#include <filesystem>

#include "engine/core/Event.h"
#include "host/Gestures.h"
#include "host/HostInput.h"

namespace host {

using Kind = InputScript::Step::Kind;

ScriptPlayer::ScriptPlayer(HostInput& input, const std::string& screenshotDir, const std::string& scriptName)
    : _input(input), _screenshotDir(screenshotDir), _scriptName(scriptName) {}

bool ScriptPlayer::play(const std::vector<InputScript::Step>& steps, std::string& error) {
    for (const InputScript::Step& s : steps) {
        auto fail = [&](const std::string& why) {
            error = _scriptName + ":" + std::to_string(s.line) + ": " + why;
            return false;
        };
        if (_input.ended()) return fail("the app has ended");
        const std::vector<float>& n = s.numbers;
        switch (s.kind) {
            case Kind::Wait: _input.stepFrames(InputScript::framesFor(n[0])); break;
            case Kind::Tap: Gestures::tap(_input, engine::Vec2(n[0], n[1])); break;
            case Kind::Drag:
                Gestures::drag(_input, engine::Vec2(n[0], n[1]), engine::Vec2(n[2], n[3]),
                               InputScript::framesFor(n.size() > 4 ? n[4] : 0.3f));
                break;
            case Kind::Pinch:
                Gestures::pinch(_input, engine::Vec2(n[0], n[1]), n[2], n[3], n.size() > 5 ? n[5] : 0.0f,
                                InputScript::framesFor(n.size() > 4 ? n[4] : 0.5f));
                break;
            case Kind::Key:
                _input.key(s.text == "back" ? engine::EventKeyboard::KeyCode::KEY_BACK
                                            : engine::EventKeyboard::KeyCode::KEY_MENU);
                _input.stepFrames(1);
                break;
            case Kind::Background:
                _input.enterBackground();
                _input.stepFrames(InputScript::framesFor(n.empty() ? 1.0f : n[0]));
                _input.enterForeground();
                _input.stepFrames(1);
                break;
            case Kind::Screenshot: {
                std::error_code ec;
                std::filesystem::create_directories(_screenshotDir, ec);
                std::string path = (std::filesystem::path(_screenshotDir) / s.text).string();
                std::string why;
                if (!_input.screenshot(path, why)) return fail("screenshot " + s.text + ": " + why);
                _screenshots.push_back(path);
                break;
            }
            case Kind::ExpectScene: {
                std::string running = _input.sceneName();
                if (running != s.text)
                    return fail("expected scene '" + s.text + "', the running scene is '" + running + "'");
                break;
            }
        }
    }
    return true;
}

}  // namespace host
