#pragma once
#include <string>
#include <vector>

#include "../nodes/NodesTestSupport.h"
#include "BridgeTestSupport.h"
#include "engine/base/Clock.h"
#include "framework/bridge/TovToolbar.h"
#include "framework/nodes/KivButton.h"

namespace tovtest {

// One click a toolbar reported: the button's tag (-1 for none) and whether
// the event was null (a click made by a key or by code).
struct Click {
    int tag;
    bool nullEvent;
    bool operator==(const Click& o) const { return tag == o.tag && nullEvent == o.nullEvent; }
};

inline std::ostream& operator<<(std::ostream& out, const Click& c) {
    return out << "{" << c.tag << (c.nullEvent ? ", null" : ", event") << "}";
}

// A bridge test with tiny pictures in the writable folder and the toolbar's
// class-wide key state back at its load values.
class TovTest : public nodestest::NodesTestT<bridgetest::BridgeTest> {
protected:
    void SetUp() override {
        NodesTestT::SetUp();
        resetToolbarState();
        writePng("btn.png", 100, 100, engine::Color4B::RED);
    }
    void TearDown() override {
        resetToolbarState();
        NodesTestT::TearDown();
    }
    static void resetToolbarState() {
        TovToolbar::s_backKeyEnabled = true;
        TovToolbar::s_keyBackClickedTime = 0;
        TovToolbar::s_keyMenuClickedTime = 0;
    }

    // A click callback that records into `clicks`; it reads the event's point
    // when there is one, as scene callbacks do.
    KivTouchCallback recorder() {
        return [this](engine::Node* button, KivTouchEvent* event) {
            if (event) lastPoint = event->point;
            clicks.push_back({button ? button->getTag() : -1, event == nullptr});
        };
    }

    void back() { keyRelease(engine::EventKeyboard::KeyCode::KEY_BACK); }
    void menu() { keyRelease(engine::EventKeyboard::KeyCode::KEY_MENU); }
    // Moves the wall clock by `ms` (the key windows read it).
    static void wait(int64_t ms) { engine::Clock::advance(ms); }

    std::vector<Click> clicks;
    engine::Vec2 lastPoint;
};

}  // namespace tovtest
