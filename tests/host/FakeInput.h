/*
 * Stands in for the real host in tests: it turns requests into lines of text that can be compared,
 * and answers from public fields that a test sets beforehand. Frame steps in a row are merged into
 * one line, while a counter keeps their total across the whole run.
 */
#pragma once
#include <cmath>
#include <string>
#include <vector>

#include "host/HostInput.h"

namespace hosttest {

// A HostInput that writes down what it is asked to do, one line an action
// ("frames 2", "began 0:100,200", "key 6", ...), for checking gestures and steps.
class FakeInput : public host::HostInput {
public:
    void stepFrames(int count) override {
        frames += count;
        if (!log.empty() && log.back().compare(0, 7, "frames ") == 0) {
            // The number starts at index 7, after the word and its space. With "frames 2" as the
            // last line, a step of 3 rewrites it to "frames 5". Any other action in between starts
            // a new line.
            log.back() = "frames " + std::to_string(std::stoi(log.back().substr(7)) + count);
        } else if (count > 0) {
            log.push_back("frames " + std::to_string(count));
        }
        // Every step reports the slow frame anew until takeLongestFrame reads it and sets it back
        // to 0.
        if (slowFrameSeconds > 0 && count > 0) longest = slowFrameSeconds;
    }
    void touches(host::TouchPhase phase, const std::vector<host::TouchPoint>& points) override {
        static const char* names[] = {"began", "moved", "ended", "cancelled"};
        // The phase is used as an index, so the names must stay in the order of the TouchPhase
        // values.
        std::string line = names[static_cast<int>(phase)];
        for (const auto& p : points) {
            // Coordinates are rounded to whole numbers, halves away from zero: 99.5 is written as
            // 100.
            line += " " + std::to_string(p.id) + ":" + std::to_string(static_cast<int>(std::lround(p.point.x))) + "," +
                    std::to_string(static_cast<int>(std::lround(p.point.y)));
        }
        log.push_back(line);
    }
    void key(engine::EventKeyboard::KeyCode code) override {
        log.push_back("key " + std::to_string(static_cast<int>(code)));
    }
    void enterBackground() override { log.push_back("background"); }
    void enterForeground() override { log.push_back("foreground"); }
    bool screenshot(const std::string& path, std::string& error) override {
        log.push_back("screenshot " + path);
        // The message doubles as the switch: left empty, the screenshot succeeds and error is not
        // touched.
        if (!screenshotError.empty()) error = screenshotError;
        return screenshotError.empty();
    }
    std::string sceneName() override { return scene; }
    engine::Rect visibleRect() override { return engine::Rect(0, 0, 1363, 768); }
    bool ended() override { return hasEnded; }
    double takeLongestFrame() override {
        double l = longest;
        longest = 0;
        return l;
    }

    std::vector<std::string> log;
    int frames = 0;
    std::string scene = "demo";
    std::string screenshotError;
    bool hasEnded = false;
    double slowFrameSeconds = 0;
    double longest = 0;
};

}  // namespace hosttest
