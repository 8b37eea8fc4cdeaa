#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "host/JavaPart.h"

namespace host {

// The Java part on the desktop: answers as a device would and writes every
// request to the log in one line ("D/JavaPart: ..."). Answers that a device
// gives later (dialogs, photos, the end of a video, granted permissions, the
// feed list and, once code 89 asked for them, the more-games dialog's reports)
// come after a delay on the engine's clock, through JavaPart::postResult. No
// full-screen ad is ever shown: codes 31 and 42 report a failure. Main thread.
class DesktopJavaPart : public JavaPart {
public:
    struct Settings {
        Settings();
        std::string storeName;   // code 78
        std::string channel;     // code 126
        std::string deviceType;  // code 33
        std::string appVersion;  // in the feedback text, code 18
        float answerDelay;       // seconds before a dialog or photo answer
        float videoSeconds;      // a video "ends" this long after it starts (code 90)
        // Code 16 (the menu key, the welcome scene's back key) asks to quit, as a device
        // asks: a notice, and a second request within exitConfirmSeconds ends the app. Only
        // in a window: headless runs go on.
        bool exitOnRequest;
        float exitConfirmSeconds;
    };
    // The notice of a first exit request.
    static constexpr const char* EXIT_NOTICE = "Press again to quit";

    explicit DesktopJavaPart(const Settings& settings = Settings());
    ~DesktopJavaPart() override;

    void actionVoid(int code, const std::string& param) override;
    void actionVoidCallback(int code, int callbackCode, const std::string& param) override;
    std::string actionRetString(int code, const std::string& param) override;

    // Window mode: asks the person a yes/no question (title may be empty). Unset: "yes".
    void setYesNoAsker(std::function<bool(const std::string& title, const std::string& text)> asker);
    const Settings& settings() const { return _settings; }
    // Album pictures go to the writable folder + "album/<name>/" (name made safe for a path).
    static std::string albumFolder(const std::string& name);
    // "a|b" -> "a", "b" (no separator: the whole text, "").
    static void splitOnce(const std::string& text, char sep, std::string& first, std::string& rest);

private:
    void answerLater(float delay, int param, const std::string& data, int code);
    std::string makePhoto();
    // The exit notice over the running scene, for as long as a second request quits.
    void showExitNotice();

    Settings _settings;
    std::function<bool(const std::string&, const std::string&)> _asker;
    bool _bannerVisible = false;
    bool _moreGameEvents = false;  // code 89 asked for the more-games dialog's reports
    int _scheduled = 0;
    int _photos = 0;
    double _startSeconds;
    int64_t _exitAskedAtMs = -1;  // engine clock of the last exit request that only asked
};

}  // namespace host
