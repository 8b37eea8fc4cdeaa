/*
 * Feeds finger reports to the view as a host would and checks what comes out at the touch
 * listeners. The view turns host ids and frame pixels into touches with small ids and world
 * locations, and the dispatcher passes these to one-by-one and all-at-once listeners. The
 * listeners write lines into a shared log, which tests empty between steps to compare one step at
 * a time. A touch keeps its id from going down until it ends or is cancelled, and reports about
 * fingers that are not down produce nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTest.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Touch.h"
#include "engine/platform/GLView.h"

using namespace engine;
using enginetest::EngineTest;
using Log_t = std::vector<std::string>;

namespace {

class TouchTest : public EngineTest {
protected:
    GLView* view() { return Director::getInstance()->getOpenGLView(); }
    EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

    // Host report of fingers by host id at view points.
    void report(int phase, const std::vector<intptr_t>& ids, const std::vector<Vec2>& points) {
        std::vector<float> xs, ys;
        for (const Vec2& p : points) {
            xs.push_back(p.x);
            ys.push_back(p.y);
        }
        // The count comes from ids, so points must have at least as many entries; otherwise the
        // view would be told to read beyond the coordinate arrays.
        int n = static_cast<int>(ids.size());
        switch (phase) {
            case 0: view()->handleTouchesBegin(n, ids.data(), xs.data(), ys.data()); break;
            case 1: view()->handleTouchesMove(n, ids.data(), xs.data(), ys.data()); break;
            case 2: view()->handleTouchesEnd(n, ids.data(), xs.data(), ys.data()); break;
            default: view()->handleTouchesCancel(n, ids.data(), xs.data(), ys.data()); break;
        }
    }

    // One-by-one "one <what> <id>" (claims every touch) and all-at-once "all <what> <ids>".
    void listenBoth() {
        auto* one = EventListenerTouchOneByOne::create();
        auto rec = [this](const char* what) {
            return [this, what](Touch* t, Event*) { log.push_back(std::string("one ") + what + " " + std::to_string(t->getID())); };
        };
        // Returning true claims the touch, and the later moved, ended and cancelled calls depend
        // on that claim.
        one->onTouchBegan = [this](Touch* t, Event*) {
            log.push_back("one began " + std::to_string(t->getID()));
            return true;
        };
        one->onTouchMoved = rec("moved");
        one->onTouchEnded = rec("ended");
        one->onTouchCancelled = rec("cancelled");
        // Priority 1 here and 2 for the other listener: the "one" lines of a report come before
        // its "all" line. Two fingers going down give "one began 0", "one began 1", "all began 0
        // 1".
        dispatcher()->addEventListenerWithFixedPriority(one, 1);

        auto* all = EventListenerTouchAllAtOnce::create();
        auto recAll = [this](const char* what) {
            return [this, what](const std::vector<Touch*>& ts, Event*) {
                std::string s = std::string("all ") + what;
                for (Touch* t : ts) s += " " + std::to_string(t->getID());
                log.push_back(s);
            };
        };
        all->onTouchesBegan = recAll("began");
        all->onTouchesMoved = recAll("moved");
        all->onTouchesEnded = recAll("ended");
        all->onTouchesCancelled = recAll("cancelled");
        dispatcher()->addEventListenerWithFixedPriority(all, 2);
    }

    Log_t take() {
        // Swapping empties the log as it is returned, so the next check sees just what was logged
        // since this one.
        Log_t out;
        out.swap(log);
        return out;
    }

    Log_t log;
    // Makes the cancelling callback act once; later touches in the same test go through normally.
    bool cancelNext = true;
};

void expectNear(const Vec2& got, const Vec2& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}

}  // namespace

TEST_F(TouchTest, HostPointsBecomeWorldLocationsWithHistory) {
    struct Row {
        const char* name;
        Size frame;
        Vec2 viewStart, viewNext;    // frame pixels, y down
        Vec2 worldStart, worldNext;  // design points, y up
    };
    // The design height stays 768, so the scale is frame height / 768, and y is flipped. In the
    // second row the scale is 2: view (200, 136) becomes (100, 68), and 768 - 68 gives world (100,
    // 700). In the third row the scale is 1, and view (1000, 0) becomes (1000, 768).
    const Row rows[] = {
        {"frame equals design", Size(1363, 768), Vec2(100, 68), Vec2(130, 88), Vec2(100, 700), Vec2(130, 680)},
        {"frame twice the design", Size(2726, 1536), Vec2(200, 136), Vec2(260, 176), Vec2(100, 700), Vec2(130, 680)},
        {"narrow frame, fixed height", Size(1024, 768), Vec2(1000, 0), Vec2(0, 768), Vec2(1000, 768), Vec2(0, 0)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        view()->setFrameSize(r.frame.width, r.frame.height);
        EXPECT_FLOAT_EQ(view()->getDesignResolutionSize().height, 768.0f);
        std::vector<Touch> seen;  // copies taken in the callbacks
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [&](Touch* t, Event*) {
            seen.push_back(*t);
            return true;
        };
        l->onTouchMoved = [&](Touch* t, Event*) { seen.push_back(*t); };
        dispatcher()->addEventListenerWithFixedPriority(l, 1);

        report(0, {7}, {r.viewStart});
        report(1, {7}, {r.viewNext});
        // The same point again: the move is still delivered, but its previous location has caught
        // up, so its delta is zero.
        report(1, {7}, {r.viewNext});
        ASSERT_EQ(seen.size(), 3u);
        expectNear(seen[0].getLocation(), r.worldStart, "began location");
        expectNear(seen[0].getPreviousLocation(), r.worldStart, "began previous");
        expectNear(seen[0].getLocationInView(), r.viewStart, "began view");
        expectNear(seen[1].getLocation(), r.worldNext, "moved location");
        expectNear(seen[1].getPreviousLocation(), r.worldStart, "moved previous");
        expectNear(seen[1].getStartLocation(), r.worldStart, "moved start");
        expectNear(seen[1].getDelta(), r.worldNext - r.worldStart, "moved delta");
        expectNear(seen[1].getPreviousLocationInView(), r.viewStart, "moved previous view");
        expectNear(seen[1].getStartLocationInView(), r.viewStart, "moved start view");
        expectNear(seen[2].getDelta(), Vec2::ZERO, "still");
        // The copy kept the state of its moment.
        expectNear(seen[0].getLocation(), r.worldStart, "copy unchanged");
        EXPECT_EQ(seen[0].getID(), seen[2].getID());

        // Lifts the finger so that the next row can put host id 7 down again; a second begin for a
        // finger that is down is ignored. The listener goes too, because its callbacks refer to
        // this row's seen vector.
        report(2, {7}, {r.viewNext});
        dispatcher()->removeAllEventListeners();
    }
}

TEST_F(TouchTest, FingersGetIdsAndEachReportCarriesOnlyItsFingers) {
    listenBoth();
    report(0, {100, 200}, {Vec2(10, 10), Vec2(20, 20)});
    EXPECT_EQ(take(), (Log_t{"one began 0", "one began 1", "all began 0 1"}));
    EXPECT_EQ(view()->getAllTouches().size(), 2u);

    // Host id 200 was the second finger down and so has touch id 1. Finger 100 did not move and is
    // left out of both listeners' calls.
    report(1, {200}, {Vec2(25, 25)});
    EXPECT_EQ(take(), (Log_t{"one moved 1", "all moved 1"}));

    report(0, {100}, {Vec2(10, 10)});  // already down
    report(1, {999}, {Vec2(10, 10)});  // never went down
    report(2, {999}, {Vec2(10, 10)});
    EXPECT_EQ(take(), Log_t{});

    // Ids keep counting while any finger is down.
    report(0, {300}, {Vec2(30, 30)});
    EXPECT_EQ(take(), (Log_t{"one began 2", "all began 2"}));
    report(2, {100}, {Vec2(10, 10)});
    EXPECT_EQ(take(), (Log_t{"one ended 0", "all ended 0"}));
    report(2, {200, 300}, {Vec2(25, 25), Vec2(30, 30)});
    EXPECT_EQ(take(), (Log_t{"one ended 1", "one ended 2", "all ended 1 2"}));
    EXPECT_TRUE(view()->getAllTouches().empty());

    // All up: numbering starts again.
    report(0, {400}, {Vec2(40, 40)});
    EXPECT_EQ(take(), (Log_t{"one began 0", "all began 0"}));
}

TEST_F(TouchTest, CancelAllTouchesCancelsEveryFingerOnce) {
    listenBoth();
    report(0, {1, 2}, {Vec2(10, 10), Vec2(20, 20)});
    take();
    view()->cancelAllTouches();
    EXPECT_EQ(take(), (Log_t{"one cancelled 0", "one cancelled 1", "all cancelled 0 1"}));
    EXPECT_TRUE(view()->getAllTouches().empty());
    // The host may still report the finger going up after the cancel. That report, and a second
    // cancel with no fingers down, must stay silent.
    report(2, {1}, {Vec2(10, 10)});
    view()->cancelAllTouches();
    EXPECT_EQ(take(), Log_t{});
}

// A began callback that cancels every touch: the dead touch is claimed by no
// one, offered to no later listener, and the next finger works as usual.
TEST_F(TouchTest, CancellingAllTouchesInsideBeganLeavesNoClaims) {
    auto* canceller = EventListenerTouchOneByOne::create();
    canceller->onTouchBegan = [this](Touch* t, Event*) {
        log.push_back("canceller began " + std::to_string(t->getID()));
        if (cancelNext) {
            cancelNext = false;
            // Cancels from inside the began dispatch, before this callback has returned its claim.
            // The canceller therefore gets no cancelled call, and the true it returns afterwards
            // must not be recorded for a dead touch. The all-at-once listener works without
            // claims, so it hears "all cancelled 0" although it was not told of a beginning.
            view()->cancelAllTouches();
        }
        return true;
    };
    canceller->onTouchCancelled = [this](Touch*, Event*) { log.push_back("canceller cancelled"); };
    canceller->onTouchEnded = [this](Touch*, Event*) { log.push_back("canceller ended"); };
    // The extra reference lets the test read _claimedTouches later, whatever the dispatcher does
    // with its own; it is given back at the end.
    canceller->retain();
    dispatcher()->addEventListenerWithFixedPriority(canceller, -1);
    listenBoth();
    auto* one = EventListenerTouchOneByOne::create();  // a second claimer, checked for claims
    // Logs nothing: whether it was wrongly offered the dead touch shows in its _claimedTouches.
    one->onTouchBegan = [](Touch*, Event*) { return true; };
    one->retain();
    dispatcher()->addEventListenerWithFixedPriority(one, 3);

    report(0, {7}, {Vec2(10, 10)});
    EXPECT_EQ(take(), (Log_t{"canceller began 0", "all cancelled 0"}));
    EXPECT_TRUE(canceller->_claimedTouches.empty());
    EXPECT_TRUE(one->_claimedTouches.empty());
    EXPECT_TRUE(view()->getAllTouches().empty());
    report(2, {7}, {Vec2(10, 10)});
    EXPECT_EQ(take(), Log_t{}) << "the cancelled finger is over";

    // No finger is down, so this one gets id 0 again. With cancelNext now false it is claimed, and
    // ending it must clear the claims.
    report(0, {8}, {Vec2(30, 30)});
    report(2, {8}, {Vec2(30, 30)});
    EXPECT_EQ(take(), (Log_t{"canceller began 0", "one began 0", "all began 0", "canceller ended", "one ended 0",
                             "all ended 0"}));
    EXPECT_TRUE(canceller->_claimedTouches.empty());
    EXPECT_TRUE(one->_claimedTouches.empty());
    canceller->release();
    one->release();
}
