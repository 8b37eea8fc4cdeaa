/*
 * Answers the game's numbered requests without a device behind them. A request enters through one
 * of three methods, is matched in a switch on its code and ends as one log line with its text and
 * the outcome. String requests are answered in the return value; the others book their answer with
 * the scheduler, which later hands it to JavaPart::postResult. Some codes only change state that
 * others read: 12 and 13 set the banner flag that 36 and 57 report, and 89 switches on the reports
 * of 25.
 */
#include "host/DesktopJavaPart.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/2d/Label.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Scene.h"
#include "engine/actions/Actions.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/Image.h"
#include "host/JavaActionCodes.h"

namespace host {

namespace {

const char* const kTag = "JavaPart";

// The text of a request as one log line: quotes and control characters escaped, long texts cut.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    size_t shown = 0;
    // Unsigned, so that bytes from 128 up are not negative and do not fall into the
    // control-character test below.
    for (unsigned char c : text) {
        // The limit counts input bytes, not the longer escaped output: a text of 300 bytes shows
        // its first 240 and then "...(300 bytes)".
        if (++shown > 240) {
            out += "...(" + std::to_string(text.size()) + " bytes)";
            break;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c < 32 || c == 127) {
            // A tab becomes \x09; four characters and the terminator fit the buffer.
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// The request's text is passed as an argument, not as the format, so percent signs in it do no
// harm. The extra part is added as it stands, without escaping.
void logLine(const char* method, int code, const std::string& text, const std::string& extra) {
    engine::Log::print(engine::LOG_DEBUG, kTag, "%s %d %s text=%s%s", method, code, JavaActionCodes::name(code).c_str(),
                       quoted(text).c_str(), extra.c_str());
}

}  // namespace

// The defaults fit a run with no window: exit requests are ignored, dialogs and photos are
// answered after 0.3 s and a video ends after 2 s.
DesktopJavaPart::Settings::Settings()
    : storeName("GOOGLE_PLAY"),
      channel("GOOGLE_PLAY"),
      deviceType("AndroidDesktop"),
      appVersion("1.0.0"),
      answerDelay(0.3f),
      videoSeconds(2.0f),
      exitOnRequest(false),
      exitConfirmSeconds(3.0f) {}

// The settings are copied, so later changes to the caller's object have no effect here. The start
// time is the zero point for code 80.
DesktopJavaPart::DesktopJavaPart(const Settings& settings)
    : _settings(settings), _startSeconds(engine::Clock::monotonicSeconds()) {}

// Answers are booked with this object as their target, so this drops those still waiting and none
// is posted once the part is gone. The director must still be usable at this point.
DesktopJavaPart::~DesktopJavaPart() { engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this); }

// An empty function brings back the default, where code 3 is answered with yes.
void DesktopJavaPart::setYesNoAsker(std::function<bool(const std::string&, const std::string&)> asker) {
    _asker = std::move(asker);
}

// Only the first separator counts: "a|b|c" gives "a" and "b|c". Neither output may be the same
// string as text, because first is written before rest is cut from text.
void DesktopJavaPart::splitOnce(const std::string& text, char sep, std::string& first, std::string& rest) {
    size_t at = text.find(sep);
    first = text.substr(0, at);
    rest = at == std::string::npos ? std::string() : text.substr(at + 1);
}

std::string DesktopJavaPart::albumFolder(const std::string& name) {
    // The name comes from the game but becomes one folder name: nothing in it may climb or split the path.
    std::string safe;
    // Each byte outside the allowed set becomes one underscore, so "a/b" gives "a_b" and no slash
    // is left.
    for (unsigned char c : name) {
        bool ok = std::isalnum(c) || c == ' ' || c == '_' || c == '-' || c == '.';
        safe += ok ? static_cast<char>(c) : '_';
    }
    // Dots are allowed within a name, but leading ones must go, or ".." would mean the parent
    // folder: "../x" is ".._x" here and ends as "_x". When the name has only dots and spaces, the
    // search gives npos and erase empties the string.
    safe.erase(0, safe.find_first_not_of(". "));
    while (!safe.empty() && (safe.back() == '.' || safe.back() == ' ')) safe.pop_back();
    // An empty name would make the path point at the common album folder itself.
    if (safe.empty()) safe = "album";
    engine::FileUtils* fu = engine::FileUtils::getInstance();
    std::string folder = fu->getWritablePath() + "album/" + safe + "/";
    fu->createDirectory(folder);
    return folder;
}

// Books a single postResult call (repeat 0). The lambda holds copies of the values, so the
// caller's strings need not live until then. A negative delay counts as zero.
void DesktopJavaPart::answerLater(float delay, int param, const std::string& data, int code) {
    // A fresh number in each key keeps answers that wait at the same time under this target
    // separate entries.
    std::string key = "desktopAnswer" + std::to_string(++_scheduled);
    engine::Director::getInstance()->getScheduler()->schedule(
        [param, data, code](float) { JavaPart::postResult(param, data, code); }, this, 0, 0, std::max(0.0f, delay),
        false, key);
}

std::string DesktopJavaPart::makePhoto() {
    // A real picture in the temporary folder, as a camera or the album would hand over.
    ++_photos;
    // The counter gives each photo of this object its own path, so a new one does not replace a
    // picture the game may still be using.
    std::string path =
        engine::FileUtils::getInstance()->getTemporaryPath() + "desktop_photo_" + std::to_string(_photos) + ".png";
    engine::Image image;
    // The remainder is below 150, so shade stays within 80 to 229 and fits a byte. Photo 1 gets 80
    // + 37 = 117 with blue at 138, photo 2 gets 154 with blue at 101, so photos in a row can be
    // told apart.
    unsigned char shade = static_cast<unsigned char>(80 + (_photos * 37) % 150);
    image.initWithColor(640, 480, shade, 160, static_cast<unsigned char>(255 - shade), 255);
    image.saveToFile(path, true);
    return path;
}

void DesktopJavaPart::showExitNotice() {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director->getRunningScene();
    // Without a scene there is nothing to attach the notice to. The caller has already recorded
    // the request, so a repeat within the window still quits.
    if (!scene) return;
    engine::Label* text = engine::Label::createWithSystemFont(EXIT_NOTICE, "", 36);
    if (!text) return;
    const engine::Vec2 origin = director->getVisibleOrigin();
    const engine::Size size = director->getVisibleSize();
    const engine::Size box(text->getContentSize().width + 60, text->getContentSize().height + 30);
    engine::LayerColor* notice = engine::LayerColor::create(engine::Color4B(0, 0, 0, 180), box.width, box.height);
    notice->setName("exit_notice");
    // Centred across the visible area, 15 percent of its height above the bottom: with a visible
    // width of 960 and a box of 360, x is 300 from the origin.
    notice->setPosition(origin + engine::Vec2((size.width - box.width) / 2, size.height * 0.15f));
    text->setPosition(engine::Vec2(box.width / 2, box.height / 2));
    notice->addChild(text);
    // Above everything the game draws.
    scene->addChild(notice, 1 << 30);
    // Stays for the same number of seconds as code 16 accepts a second request, then removes
    // itself; no pointer to it is kept.
    notice->runAction(engine::Sequence::create(engine::DelayTime::create(_settings.exitConfirmSeconds),
                                               engine::RemoveSelf::create(true), nullptr));
}

// Takes requests that carry no callback code. Their reports therefore go out with param 0 and a
// RESULT_ code instead of the request's own. A code without a case is only logged.
void DesktopJavaPart::actionVoid(int code, const std::string& param) {
    std::string note;
    switch (code) {
        case 12: _bannerVisible = true; break;
        case 13: _bannerVisible = false; break;
        case 16: {
            if (!_settings.exitOnRequest) {
                note = " (ignored: headless runs go on)";
                break;
            }
            const int64_t now = engine::Clock::nowMs();
            const int64_t window = static_cast<int64_t>(_settings.exitConfirmSeconds * 1000.0f);
            // A negative stored time means nobody has asked yet. The middle test covers a clock
            // that was set back, where the negative difference would pass the last one. With 3 s
            // the window is 3000 ms: after a request at 10000, one at 13000 quits, while one at
            // 13001 asks again and opens a new window.
            if (_exitAskedAtMs >= 0 && now >= _exitAskedAtMs && now - _exitAskedAtMs <= window) {
                note = " -> exit";
                // Even without a delay the exit goes through the scheduler, so this call does not
                // post it itself.
                answerLater(0, 0, "", JavaActionCodes::RESULT_END);
            } else {
                _exitAskedAtMs = now;
                note = " -> asks to quit: again within the notice's seconds quits";
                showExitNotice();
            }
            break;
        }
        case 17: {
            // A device adds the picture to its gallery; here it only has to exist.
            bool exists = engine::FileUtils::getInstance()->isFileExist(param);
            note = exists ? " (in the gallery)" : " (no such file)";
            break;
        }
        case 25:
            // The more-games dialog opens and the player closes it again; reported only after code 89.
            if (_moreGameEvents) {
                note = " -> shown, closed";
                answerLater(0, 0, "", JavaActionCodes::RESULT_MORE_GAME_SHOWN);
                answerLater(_settings.answerDelay, 0, "", JavaActionCodes::RESULT_MORE_GAME_CLOSED);
            }
            break;
        case 31:
        case 42:
            // No full-screen ad on the desktop: the ad network reports it could not show one.
            note = " -> interstitial failed";
            // The delay is fixed and does not follow answerDelay.
            answerLater(0.1f, 0, "no interstitial on the desktop", JavaActionCodes::RESULT_INTERSTITIAL_FAILED);
            break;
        // Nothing clears this flag again, so code 25 keeps reporting from here on.
        case 89: _moreGameEvents = true; break;
        case 139:
            note = " -> shown";
            answerLater(0, 0, "", JavaActionCodes::RESULT_FEED_LIST_SHOWN);
            break;
        case 140:
            note = " -> hidden";
            answerLater(0, 0, "", JavaActionCodes::RESULT_FEED_LIST_HIDDEN);
            break;
        case 6001:
            // The person grants what the game asks for.
            note = " -> granted";
            answerLater(_settings.answerDelay, 0, "Y", JavaActionCodes::RESULT_PERMISSION);
            break;
        default: break;
    }
    logLine("cpp_actionvoid", code, param, note);
}

// The answer carries the caller's callbackCode as param and the request's own code as result code,
// so both come back to the game together.
void DesktopJavaPart::actionVoidCallback(int code, int callbackCode, const std::string& param) {
    std::string note;
    switch (code) {
        case 3: {
            std::string title, text;
            splitOnce(param, '|', title, text);
            // A text without a separator is the question, not a title: "Sure?" lands in title
            // first and is swapped over. "Sure?|" does have a separator, so it stays a title with
            // an empty text.
            if (text.empty() && param.find('|') == std::string::npos) std::swap(title, text);
            // The asker runs inside this call, so the game stands still until it returns; the
            // answer is still posted only after answerDelay.
            bool yes = _asker ? _asker(title, text) : true;
            note = yes ? " -> Y" : " -> N";
            answerLater(_settings.answerDelay, callbackCode, yes ? "Y" : "N", code);
            break;
        }
        case 7: note = " (shown)"; break;  // no answer: the caller passed no callback
        case 27:
            note = " -> 1";
            answerLater(_settings.answerDelay, callbackCode, "1", code);
            break;
        case 30: {
            std::string path = makePhoto();
            note = " -> " + path;
            answerLater(_settings.answerDelay, callbackCode, path, code);
            break;
        }
        case 45:
        case 47:
            note = " -> done";
            answerLater(1.0f, callbackCode, "", code);
            break;
        case 90:
            // Rounded, because a float product can land just below the whole number and a plain
            // cast would then log one millisecond too few.
            note =
                " -> ends in " + std::to_string(static_cast<int>(std::lround(_settings.videoSeconds * 1000))) + " ms";
            answerLater(_settings.videoSeconds, callbackCode, "", code);
            break;
        default: note = " (no answer)"; break;
    }
    logLine("cpp_actionvoid_callback", code, param, " param=" + std::to_string(callbackCode) + note);
}

// Answers at once and schedules nothing; a code without a case gives an empty string. Code 5 also
// creates the folder it names.
std::string DesktopJavaPart::actionRetString(int code, const std::string& param) {
    std::string answer;
    engine::FileUtils* fu = engine::FileUtils::getInstance();
    switch (code) {
        case 5: answer = albumFolder(param); break;
        case 18: answer = " (version " + _settings.appVersion + ", desktop)"; break;
        case 28: {
            std::string folder, suffix;
            splitOnce(param, '|', folder, suffix);
            // An empty folder text gets no slash, which would turn it into the root folder. In the
            // answer a bar follows each name, the last one too: "pics|.png" can give
            // "a.png|b.png|".
            if (!folder.empty() && folder.back() != '/') folder += '/';
            for (const std::string& name : fu->listFiles(folder)) {
                // The size test must come first: for a name shorter than the suffix the unsigned
                // subtraction would wrap round and compare would throw.
                if (suffix.empty() || (name.size() >= suffix.size() &&
                                       name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)) {
                    answer += name + "|";
                }
            }
            break;
        }
        case 32: answer = "0"; break;
        case 33: answer = _settings.deviceType; break;
        case 36:
        case 57: answer = _bannerVisible ? "Y" : "N"; break;
        case 40: answer = fu->getTemporaryPath(); break;
        case 64:
        case 104: answer = "Y"; break;
        case 78: answer = _settings.storeName; break;
        case 79: answer = "1"; break;
        // Whole seconds since this object was made, with the fraction dropped: 61.9 gives "61".
        case 80: answer = std::to_string(static_cast<long>(engine::Clock::monotonicSeconds() - _startSeconds)); break;
        case 102: {
            // A standard banner (320 x 50 device units) at the density of a phone of this frame's height.
            engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
            float frameHeight = view ? view->getFrameSize().height : 768.0f;
            // A frame 768 high gives 1.92 and the answer "{614,96}", as 320 * 1.92 = 614.4 is
            // rounded. At 400 or less the density stays 1, which gives "{320,50}".
            float density = std::max(1.0f, frameHeight / 400.0f);
            answer = "{" + std::to_string(static_cast<int>(std::lround(320 * density))) + "," +
                     std::to_string(static_cast<int>(std::lround(50 * density))) + "}";
            break;
        }
        case 106: answer = "Linux desktop"; break;
        case 107: answer = "desktop"; break;
        case 114: answer = param; break;
        case 118: answer = "0"; break;
        case 126: answer = _settings.channel; break;
        case 136: answer = "Y"; break;
        case 148: answer = "{\"ifButtShow\":false,\"buttCloseCountdown\":7}"; break;
        case 6000: answer = "Y"; break;
        default: break;
    }
    logLine("cpp_action_retstring", code, param, " -> " + quoted(answer));
    return answer;
}

}  // namespace host
