/*
 * Runs a parsed script step by step, turning each step into input, stepped frames or a check of
 * the running scene, and stops at the first failure with the script's name and line. The waiting
 * steps share one polling loop, and node steps look their node up when they run, so no node
 * pointer is kept from one step to the next. Each screenshot is stored with its step in two lists
 * that grow together, which the index page later pairs by position.
 */
#include "host/ScriptPlayer.h"

#include <cstdio>
#include <filesystem>

#include "engine/core/Event.h"
#include "host/Gestures.h"
#include "host/HostInput.h"
#include "host/NodeFinder.h"

namespace host {

using Kind = InputScript::Step::Kind;

namespace {

// %g drops trailing zeros, so 2.0 reads "2" and 0.5 reads "0.5".
std::string secondsText(float seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", seconds);
    return buf;
}

// Works byte by byte, which leaves UTF-8 text intact because its multi-byte characters contain no
// ASCII bytes. Quotes are escaped too, as the result is also put inside attributes.
std::string htmlText(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace

std::string ScriptPlayer::writeIndex() const {
    if (_screenshots.empty()) return "";
    namespace fs = std::filesystem;
    const std::string title = htmlText(fs::path(_scriptName).filename().string());
    std::string html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title +
                       "</title>\n<style>body{font-family:sans-serif;margin:2em}figure{display:inline-block;"
                       "margin:0 1em 1.5em 0;vertical-align:top}img{width:480px;border:1px solid #888}"
                       "figcaption{max-width:480px}</style></head><body>\n<h1>" +
                       title + "</h1>\n";
    for (size_t i = 0; i < _screenshots.size(); ++i) {
        const InputScript::Step& step = _shotSteps[i];
        const std::string file = htmlText(fs::path(_screenshots[i]).filename().string());
        html += "<figure><a href=\"" + file + "\"><img src=\"" + file + "\" alt=\"" + file + "\"></a><figcaption><b>" +
                std::to_string(i + 1) + ". " + htmlText(step.text) + "</b> (line " + std::to_string(step.line) + ")";
        if (!step.comment.empty()) html += "<br>" + htmlText(step.comment);
        html += "</figcaption></figure>\n";
    }
    html += "</body></html>\n";
    const std::string path = (fs::path(_screenshotDir) / "index.html").string();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return "";
    const bool ok = std::fwrite(html.data(), 1, html.size(), f) == html.size();
    // fclose writes out what is still buffered, so a full disk may show only here. It is tested
    // first so that the file is closed even when fwrite fell short.
    return std::fclose(f) == 0 && ok ? path : "";
}

bool ScriptPlayer::visibleNode(const std::string& path, engine::Vec2& centre, std::string& why) {
    NodeFinder::State state;
    if (!NodeFinder::findVisible(path, state, &why)) return false;
    centre = state.centre;
    return true;
}

// The condition is tested before the first frame and again after each one, so one that already
// holds costs no frame and a limit of 0 still gets one test. With a limit of 3 frames, `done` runs
// at most 4 times with 3 frames between. The wait gives up early when the app ends.
bool ScriptPlayer::waitFor(const std::function<bool(std::string&)>& done, float seconds, std::string& why) {
    const int limit = InputScript::framesFor(seconds);
    for (int frame = 0;; ++frame) {
        if (done(why)) return true;
        if (frame >= limit || _input.ended()) return false;
        _input.stepFrames(1);
    }
}

ScriptPlayer::ScriptPlayer(HostInput& input, const std::string& screenshotDir, const std::string& scriptName)
    : _input(input), _screenshotDir(screenshotDir), _scriptName(scriptName) {}

// The numbers are read by position without a check of their count, so each step must already carry
// those its kind requires; only the optional ones are tested for here.
bool ScriptPlayer::play(const std::vector<InputScript::Step>& steps, std::string& error) {
    for (const InputScript::Step& s : steps) {
        auto fail = [&](const std::string& why) {
            error = _scriptName + ":" + std::to_string(s.line) + ": " + why;
            return false;
        };
        // Tested before each step, so an app that ends during the last step does not fail the
        // script here.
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
                // The duration comes before the optional sixth number, so a script that gives the
                // sixth must give the duration too.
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
                // Frames go on being stepped while the app is in the background, for one second
                // unless the step says otherwise. One more runs after the return, before the next
                // step acts.
                _input.stepFrames(InputScript::framesFor(n.empty() ? 1.0f : n[0]));
                _input.enterForeground();
                _input.stepFrames(1);
                break;
            case Kind::Resize: {
                std::string why;
                if (!_input.resizeFrame(static_cast<int>(n[0]), static_cast<int>(n[1]), why))
                    return fail("resize: " + why);
                _input.stepFrames(1);
                break;
            }
            case Kind::Screenshot: {
                // Passing an error_code keeps a failure from throwing, and a directory that
                // already exists is no error, so this can run for every screenshot.
                std::error_code ec;
                std::filesystem::create_directories(_screenshotDir, ec);
                std::string path = (std::filesystem::path(_screenshotDir) / s.text).string();
                std::string why;
                if (!_input.screenshot(path, why)) return fail("screenshot " + s.text + ": " + why);
                // Both lists grow only after the picture was taken and always together; writeIndex
                // relies on equal positions.
                _screenshots.push_back(path);
                _shotSteps.push_back(s);
                break;
            }
            case Kind::ExpectScene: {
                std::string running = _input.sceneName();
                if (running != s.text)
                    return fail("expected scene '" + s.text + "', the running scene is '" + running + "'");
                break;
            }
            case Kind::TapNode: {
                NodeFinder::State state;
                std::string why;
                if (!NodeFinder::findVisible(s.text, state, &why)) return fail("tap-node: " + why);
                engine::Vec2 p = state.centre;
                // Two numbers are fractions of the node's box, counted from its lower left corner:
                // in a box at (100, 200) of 80 x 40, 0.25 and 0.5 tap (120, 220). Without them the
                // centre is tapped.
                if (n.size() == 2) {
                    p = engine::Vec2(state.box.getMinX() + state.box.size.width * n[0],
                                     state.box.getMinY() + state.box.size.height * n[1]);
                }
                Gestures::tap(_input, p);
                break;
            }
            case Kind::DragNode: {
                engine::Vec2 from, to;
                std::string why;
                if (!visibleNode(s.text, from, why)) return fail("drag-node: " + why);
                float seconds = 0.3f;
                // The numbers shift meaning with the target. Without one, the first two are the
                // offset and the third the duration: from (100, 50), 30 and -20 end at (130, 30).
                // With one, the first number is the duration.
                if (s.target.empty()) {
                    to = from + engine::Vec2(n[0], n[1]);
                    if (n.size() > 2) seconds = n[2];
                } else {
                    std::string error;
                    // Only the start node has to be visible; the target merely has to be found, so
                    // a drag can end on a hidden node.
                    engine::Node* target = NodeFinder::findInRunningScene(s.target, &error);
                    if (!target) return fail("drag-node to " + error);
                    to = NodeFinder::stateOf(target).centre;
                    if (!n.empty()) seconds = n[0];
                }
                Gestures::drag(_input, from, to, InputScript::framesFor(seconds));
                break;
            }
            case Kind::ExpectNode: {
                engine::Vec2 p;
                std::string why;
                if (!visibleNode(s.text, p, why)) return fail("expect-node: " + why);
                break;
            }
            case Kind::WaitNode: {
                const float seconds = n.empty() ? InputScript::WAIT_NODE_SECONDS : n[0];
                std::string why;
                bool ok = waitFor(
                    [&](std::string& w) {
                        // The lookup is repeated on every test, so a node created or shown during
                        // the wait is found. The point itself is not used.
                        engine::Vec2 p;
                        return visibleNode(s.text, p, w);
                    },
                    seconds, why);
                if (!ok)
                    return fail("wait-node '" + s.text + "': not visible after " + secondsText(seconds) + " s (" +
                                why + ")");
                break;
            }
            case Kind::WaitScene: {
                const float seconds = n.empty() ? InputScript::WAIT_SCENE_SECONDS : n[0];
                std::string why;
                bool ok = waitFor(
                    [&](std::string& w) {
                        // The name is stored in the reason even when it does not match, so the
                        // failure message can tell which scene was running last.
                        w = _input.sceneName();
                        return w == s.text;
                    },
                    seconds, why);
                if (!ok)
                    return fail("wait-scene '" + s.text + "': not running after " + secondsText(seconds) +
                                " s (the running scene is '" + why + "')");
                break;
            }
        }
    }
    return true;
}

}  // namespace host
