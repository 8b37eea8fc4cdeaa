#pragma once
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"

namespace engine {
class EventListenerTouchOneByOne;
class Node;
}  // namespace engine

namespace enginetest {

class SceneDriver;

// What a child does besides playing, for a scenario test: the node just touched
// or dragged touched, tapped or grabbed again while it animates or flies home;
// taps, double taps and drags on random visible nodes that take touches, drags
// that end off screen, two fingers at once; the back key, the menu key and a trip
// to the background and back. The stream is seeded: the same seed over the same
// playthrough plays the same events. Its fingers are ids 5 to 8, so a
// playthrough's own fingers (0, 1) go on meanwhile. Every event played is kept
// with the step it came before or during, for the failure message of a locked run.
class Interference {
public:
    struct Options {
        Options();
        unsigned seed;
        // Back key presses per run (each leaves the room for the map).
        int backKeys;
        // Events before a step: none with this chance, else 1 to 3; and none until a
        // pause of 0.5 to 3 s of play has passed since the last ones.
        float quietChance;
        // Chance per driven frame, while active, of an event in the middle of a step.
        float duringChance;
        // Nodes whose tap leaves the room (a home button): they count as back key
        // presses and are left alone once those are used up.
        std::function<bool(engine::Node*)> leaves;
    };

    Interference(SceneDriver& driver, const Options& options);
    ~Interference();
    Interference(const Interference&) = delete;
    Interference& operator=(const Interference&) = delete;

    // Events before the playthrough's next step, named `step` in the record
    // (nothing while inactive).
    void between(const std::string& step);
    // The per-frame part: while active, may play one event in the middle of the
    // step named by the last between(); the driver's frame hook calls it.
    void frame();
    // Off while the playthrough enters a room or waits for the map; on in play.
    void setActive(bool active) { _active = active; }
    bool active() const { return _active; }

    // Back key presses played so far.
    int backKeysPlayed() const { return _backKeysPlayed; }
    // "seed N; events: ..." with every event and its step, one a line.
    std::string record() const;
    int eventsPlayed() const { return static_cast<int>(_record.size()); }

    // The node the last touch (any finger) went down on: the front-most visible
    // node that takes touches under it; null when there was none or it is gone.
    engine::Node* lastTouched() const { return _lastTouched.get(); }
    // Every visible node of the running scene that takes touches, in drawing order.
    static std::vector<engine::Node*> touchableNodes();

private:
    enum class Kind { Regrab, RetapTouched, TapNode, DoubleTapNode, DragNode, DragOffScreen, TwoFingers, Back, Menu,
                      Background, Count };

    void play(const std::string& when);
    void playKind(Kind kind, std::string& what);
    engine::Node* randomNode();
    engine::Vec2 randomPoint(const engine::Rect& area);
    int range(int lo, int hi);
    float chance();
    void noteTouch(const engine::Vec2& point);

    SceneDriver& _driver;
    Options _options;
    std::mt19937 _rng;
    bool _active = false;
    bool _playing = false;
    int _backKeysPlayed = 0;
    int _quietUntil = 0;  // the frame before which between() plays nothing
    std::string _step = "the start";
    std::vector<std::string> _record;
    engine::WeakPtr<engine::Node> _lastTouched;
    engine::EventListenerTouchOneByOne* _listener = nullptr;
};

}  // namespace enginetest
