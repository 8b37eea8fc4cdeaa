/*
 * Draws random input events from a seeded generator and plays them one at a time through
 * HostInput. The run loop asks for the visible area, draws an event, notes its description, plays
 * it and then checks the longest frame it caused. The generator is the state that links the
 * events: each draw moves it on, so adding, dropping or reordering draws changes the whole stream
 * for a given seed. What happened is gathered in a Report, which the summary turns into text.
 */
#include "host/Monkey.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "engine/core/Event.h"
#include "host/Gestures.h"
#include "host/HostInput.h"

namespace host {

namespace {
const char* kindName(Monkey::Event::Kind k) {
    switch (k) {
        case Monkey::Event::Kind::Tap: return "tap";
        case Monkey::Event::Kind::Drag: return "drag";
        case Monkey::Event::Kind::Pinch: return "pinch";
        case Monkey::Event::Kind::BackKey: return "back";
        case Monkey::Event::Kind::MenuKey: return "menu";
        case Monkey::Event::Kind::Background: return "background";
        case Monkey::Event::Kind::Wait: return "wait";
    }
    return "?";
}
// How many event descriptions a report keeps; older ones fall off the front.
constexpr size_t kRecent = 12;
}  // namespace

Monkey::Options::Options() : events(1000), seed(1), frameLimitSeconds(1.0) {}

Monkey::Monkey(const Options& options) : _options(options), _rng(options.seed) {}

int Monkey::range(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(_rng); }

// Both ends can come up: with lo 40 and hi 400, a draw of 2500 gives 40 + 360 * 0.25 = 130.
float Monkey::real(float lo, float hi) {
    // Whole hundredths keep the stream the same on every standard library.
    return lo + (hi - lo) * static_cast<float>(range(0, 10000)) / 10000.0f;
}

engine::Vec2 Monkey::point(const engine::Rect& r) {
    return engine::Vec2(r.origin.x + real(0, r.size.width), r.origin.y + real(0, r.size.height));
}

Monkey::Event Monkey::next(const engine::Rect& visible) {
    Event e;
    // One roll of 0 to 99 picks the kind by cumulative bounds: 38% taps, 24% drags, 10% pinches,
    // 5% back key, 3% menu key, 2% background and 18% waits. To change one share, shift the bounds
    // after it too.
    int roll = range(0, 99);
    if (roll < 38) {
        e.kind = Event::Kind::Tap;
        e.a = point(visible);
        e.frames = range(1, 6);
    } else if (roll < 62) {
        e.kind = Event::Kind::Drag;
        e.a = point(visible);
        e.b = point(visible);
        e.frames = range(3, 20);
        // One drag in ten is cancelled.
        e.cancel = range(0, 9) == 0;
    } else if (roll < 72) {
        e.kind = Event::Kind::Pinch;
        e.a = point(visible);
        e.from = real(40, 400);
        e.to = real(40, 400);
        e.degrees = real(-90, 90);
        e.frames = range(5, 20);
    } else if (roll < 77) {
        e.kind = Event::Kind::BackKey;
    } else if (roll < 80) {
        e.kind = Event::Kind::MenuKey;
    } else if (roll < 82) {
        e.kind = Event::Kind::Background;
        e.frames = range(10, 120);
    } else {
        e.kind = Event::Kind::Wait;
        e.frames = range(1, 30);
    }
    return e;
}

std::string Monkey::Event::describe() const {
    char buf[160];
    switch (kind) {
        case Kind::Tap: std::snprintf(buf, sizeof buf, "tap %.1f %.1f hold %d", a.x, a.y, frames); break;
        case Kind::Drag:
            std::snprintf(buf, sizeof buf, "drag %.1f %.1f -> %.1f %.1f in %d%s", a.x, a.y, b.x, b.y, frames,
                          cancel ? " cancelled" : "");
            break;
        case Kind::Pinch:
            std::snprintf(buf, sizeof buf, "pinch %.1f %.1f %.1f -> %.1f turn %.1f in %d", a.x, a.y, from, to, degrees,
                          frames);
            break;
        case Kind::Background: std::snprintf(buf, sizeof buf, "background for %d", frames); break;
        case Kind::Wait: std::snprintf(buf, sizeof buf, "wait %d", frames); break;
        // Only the two keys get here, giving "key back" or "key menu".
        default: std::snprintf(buf, sizeof buf, "key %s", kindName(kind)); break;
    }
    return buf;
}

void Monkey::play(const Event& e, HostInput& input) {
    switch (e.kind) {
        case Event::Kind::Tap: Gestures::tap(input, e.a, e.frames); break;
        case Event::Kind::Drag: Gestures::drag(input, e.a, e.b, e.frames, 0, e.cancel); break;
        case Event::Kind::Pinch: Gestures::pinch(input, e.a, e.from, e.to, e.degrees, e.frames); break;
        case Event::Kind::BackKey:
            input.key(engine::EventKeyboard::KeyCode::KEY_BACK);
            // A key press is followed by one frame, so the app has run before the next event is
            // played.
            input.stepFrames(1);
            break;
        case Event::Kind::MenuKey:
            input.key(engine::EventKeyboard::KeyCode::KEY_MENU);
            input.stepFrames(1);
            break;
        case Event::Kind::Background:
            input.enterBackground();
            // The frames go by while the app is still in the background; one more follows the
            // return to the foreground.
            input.stepFrames(e.frames);
            input.enterForeground();
            input.stepFrames(1);
            break;
        case Event::Kind::Wait: input.stepFrames(e.frames); break;
    }
}

int Monkey::run(HostInput& input, Report& report) {
    // The result is dropped so that frames from before the run, such as loading, are not held
    // against the first event.
    input.takeLongestFrame();
    for (int i = 0; i < _options.events; ++i) {
        // Checked before an event is drawn, so an app that has ended gets no further input; the
        // run still returns 0.
        if (input.ended()) {
            report.appEnded = true;
            break;
        }
        Event e = next(input.visibleRect());
        // Noted before it is played, so on a failure the last entry is the event that caused it.
        // Numbers start at 1, as in the failure text.
        report.recent.push_back(std::to_string(i + 1) + ": " + e.describe());
        if (report.recent.size() > kRecent) report.recent.pop_front();
        play(e, input);
        ++report.eventsPlayed;
        ++report.counts[kindName(e.kind)];
        double longest = input.takeLongestFrame();
        report.longestFrameSeconds = std::max(report.longestFrameSeconds, longest);
        // A frame of exactly the limit passes. With a limit of 1.0, a frame of 1.2 s gives "a
        // frame took 1200 ms (limit 1000 ms)" and ends the run.
        if (longest > _options.frameLimitSeconds) {
            char buf[160];
            std::snprintf(buf, sizeof buf, "a frame took %.0f ms (limit %.0f ms) during event %d", longest * 1000,
                          _options.frameLimitSeconds * 1000, i + 1);
            report.failure = buf;
            return 2;
        }
    }
    return 0;
}

std::string Monkey::summary(const Options& options, const Report& report) {
    std::ostringstream out;
    out << "monkey: seed " << options.seed << ", " << report.eventsPlayed << " of " << options.events << " events (";
    bool first = true;
    // The map is sorted by key, so kinds are listed alphabetically, and a kind that never came up
    // is left out.
    for (const auto& [kind, count] : report.counts) {
        out << (first ? "" : ", ") << count << " " << kind;
        first = false;
    }
    char longest[32];
    std::snprintf(longest, sizeof longest, "%.1f", report.longestFrameSeconds * 1000);
    out << "), longest frame " << longest << " ms";
    if (report.appEnded) out << "; the app ended";
    if (!report.failure.empty()) {
        out << "\nmonkey: FAILED: " << report.failure << "\nmonkey: the last events were:";
        for (const std::string& r : report.recent) out << "\n  " << r;
    }
    return out.str();
}

}  // namespace host
