/*
 * Drives the bridge in both directions: requests leave through KivUtils and are read back from a
 * recording Java part, while results enter through javaResult and come out as engine events, calls
 * of the pending callback, or direct changes to sound and the main loop. When an effect shows is
 * part of what is tested. Named events and sound changes are checked right after javaResult,
 * callback results one frame later, and the library's own events after 0.1 s of stepped time. The
 * fixture logs events and callback calls in two vectors that tests with several cases clear in
 * between.
 */
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "BridgeTestSupport.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/Application.h"
#include "engine/platform/UserDefault.h"
#include "framework/bridge/KivEvents.h"
#include "framework/bridge/KivUtilsTimer.h"

using host::RecordingJavaPart;
using Method = host::RecordingJavaPart::Method;

namespace {

// How an event's user data is to be read.
enum class Data { None, Constant, Variant };

// The strings are copied out while the listener runs, so a test can check them after the dispatch
// without holding on to the event or its user data.
struct Received {
    std::string name;
    std::string text;  // the constant text or the variant's string ("" for none)
    bool hadData = false;
};

// Both logs grow for the length of a test. Counts such as "exactly one event" therefore hold only
// if the logs were cleared, or were still empty, before the case.
class KivUtilsBridgeTest : public bridgetest::BridgeTest {
protected:
    // Records every event of `name`, reading its user data as `kind`.
    void listen(const std::string& name, Data kind) {
        engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            name, [this, name, kind](engine::EventCustom* e) {
                Received r;
                r.name = name;
                r.hadData = e->getUserData() != nullptr;
                // User data is an untyped pointer, so `kind` has to match what the sender passes:
                // reading a Value as a C string, or the reverse, is undefined behaviour. With
                // Data::None the pointer is tested for null but not read.
                if (r.hadData && kind == Data::Constant) r.text = static_cast<const char*>(e->getUserData());
                if (r.hadData && kind == Data::Variant) {
                    auto* v = static_cast<engine::Value*>(e->getUserData());
                    EXPECT_EQ(v->getType(), engine::Value::Type::STRING) << name;
                    r.text = v->asString();
                }
                events.push_back(r);
            });
    }
    // Sends a request with `code` and `tag` and leaves a logging callback in the slot. The lambda
    // captures the fixture, so it must not run after the test has ended.
    void setCallback(int code, int tag, const char* text = "") {
        KivUtils::callaction_void_callback(code, tag, text, [this](int param, const char* data) {
            // A null text is logged as "<null>", which keeps it apart from an empty string.
            delivered.push_back({param, data ? data : "<null>"});
        });
    }

    // In order of dispatch.
    std::vector<Received> events;
    // The param and text of each callback call, in call order.
    std::vector<std::pair<int, std::string>> delivered;
};

// ---- requests ----

TEST_F(KivUtilsBridgeTest, RequestsGoOutOnTheirMethodWithCodeParamAndText) {
    // Code 33 is the one with a scripted answer. The last row asks with code 64, which has none,
    // and expects an empty string.
    java.setAnswer(33, "iPhone5");
    struct Row {
        const char* name;
        // The rows for requests without an answer return an empty string here, so one comparison
        // with `answer` serves all rows.
        std::function<std::string()> send;
        Method method;
        int code;
        int param;
        const char* text;
        const char* answer;
    } rows[] = {
        {"void", [] { KivUtils::callaction_void(1, "http://x|||1"); return std::string(); }, Method::Void, 1, 0,
         "http://x|||1", ""},
        {"void null text", [] { KivUtils::callaction_void(13, nullptr); return std::string(); }, Method::Void, 13, 0,
         "", ""},
        {"callback", [] { KivUtils::callaction_void_callback(3, 42, "title|text", nullptr); return std::string(); },
         Method::VoidCallback, 3, 42, "title|text", ""},
        {"answer", [] { return KivUtils::callaction_retstr(33, ""); }, Method::RetString, 33, 0, "", "iPhone5"},
        {"answer unscripted", [] { return KivUtils::callaction_retstr(64, nullptr); }, Method::RetString, 64, 0, "",
         ""},
    };
    for (const Row& r : rows) {
        // Each row starts with an empty call log, so a size of 1 below means that this request
        // went out exactly once.
        java.clearCalls();
        EXPECT_EQ(r.send(), r.answer) << r.name;
        // Must be an ASSERT: the next line reads element 0, which does not exist if nothing was
        // sent.
        ASSERT_EQ(java.calls().size(), 1u) << r.name;
        const RecordingJavaPart::Call& c = java.calls()[0];
        EXPECT_EQ(c.method, r.method) << r.name;
        EXPECT_EQ(c.code, r.code) << r.name;
        EXPECT_EQ(c.callbackCode, r.param) << r.name;
        EXPECT_EQ(c.text, r.text) << r.name;
    }
    // The two answer rows, codes 33 and 64, ran after the callback row. The type is still 3, so
    // requests without a callback do not overwrite it.
    EXPECT_EQ(KivUtils::getLastActionCallbackType(), 3);
}

TEST_F(KivUtilsBridgeTest, WithoutAJavaPartNothingIsSentAndAnswersAreEmpty) {
    // Takes the recording part away, so the requests below have no receiver.
    host::JavaPart::install(nullptr);
    KivUtils::callaction_void(1, "x");
    EXPECT_EQ(KivUtils::callaction_retstr(33, ""), "");
    setCallback(3, 1);
    // The callback stays stored although nothing went out.
    EXPECT_TRUE(KivUtils::hasPendingActionCallback());
    EXPECT_EQ(KivUtils::getLastActionCallbackType(), 3);
}

TEST(KivUtilsSeparators, StripSeparatorsRemovesEveryFieldSeparator) {
    // Captured log text is cleared first, because the check two lines down expects that a text
    // without separators logs nothing.
    engine::Log::clearCaptured();
    EXPECT_EQ(KivUtils::stripSeparators("plain text", "|"), "plain text");
    EXPECT_FALSE(engine::Log::capturedContains("stripSeparators"));
    // The second argument is a set of characters, not a substring: "a|b,c" loses both '|' and ','
    // and becomes "abc".
    EXPECT_EQ(KivUtils::stripSeparators("a|b,c", "|,"), "abc");
    EXPECT_EQ(KivUtils::stripSeparators("x|||1", "|"), "x1");
    EXPECT_TRUE(engine::Log::capturedContains("stripSeparators"));
}

// ---- results ----

TEST_F(KivUtilsBridgeTest, ResultsAreHandledAtOnceLaterOrByTheCallback) {
    // The "Y" row for code 6002 expects these cached values joined by a comma, "3,7". The rows
    // with "N" and "Yes" expect an empty text although the cache is filled, so "Yes" does not
    // count as "Y" here.
    KivUtils::permissionListCache = {static_cast<AndroidPermission>(3), static_cast<AndroidPermission>(7)};
    struct Row {
        int param;
        const char* data;
        int code;
        const char* event;  // posted after 0.1 s, or null
        Data kind;
        const char* eventText;
        // True if the result is meant for the pending callback. A row with false here and a null
        // event expects nothing in either log.
        bool toCallback;
    } rows[] = {
        {0, "", 68, "tovMoreGameEvent", Data::Constant, "show", false},
        {0, "", 69, "tovMoreGameEvent", Data::Constant, "close", false},
        {0, "x", 70, "tovMoreGameEvent", Data::Constant, "selected", false},
        {0, "fail", 121, "tovInterstitialFailNotif", Data::Variant, "fail", false},
        {0, "click", 122, "tovAdsClick", Data::Variant, "click", false},
        {0, "s", 141, "tovFeedListShowNotif", Data::Variant, "s", false},
        {0, "h", 142, "tovFeedListHideNotif", Data::Variant, "h", false},
        {0, "Y", 6002, "tovAndroidPermissionNotif", Data::Variant, "3,7", false},
        {0, "N", 6002, "tovAndroidPermissionNotif", Data::Variant, "", false},
        {0, "Yes", 6002, "tovAndroidPermissionNotif", Data::Variant, "", false},
        {9, "photo.png", 30, nullptr, Data::None, "", true},
        {-1, "", 7, nullptr, Data::None, "", true},
        // Low memory: only the purge, whatever the code.
        {15, "name,a", 56, nullptr, Data::None, "", false},
        {15, "", 3, nullptr, Data::None, "", false},
    };
    for (const Row& r : rows) {
        events.clear();
        delivered.clear();
        // Listeners of the previous row have to go first. Several rows share an event name, such
        // as tovMoreGameEvent, and a leftover listener would record the event twice and break the
        // count of 1.
        engine::Director::getInstance()->getEventDispatcher()->removeAllEventListeners();
        if (r.event) listen(r.event, r.kind);
        // Heard in each row for the sake of the low-memory row with code 56 and "name,a": if that
        // text were still treated as a named event, it would show up here.
        listen("name", Data::Variant);
        // Stored for code 3 and tag 1, yet the rows with codes 30 and 7 and params 9 and -1 expect
        // to reach it. A result is matched to the callback by neither code nor param.
        setCallback(3, 1);

        javaResult(r.param, r.data, r.code);
        // Nothing may be dispatched inside the call itself; the library's own events are deferred.
        EXPECT_TRUE(events.empty()) << r.code;
        stepFrames(1);
        if (r.toCallback) {
            ASSERT_EQ(delivered.size(), 1u) << r.code;
            EXPECT_EQ(delivered[0], std::make_pair(r.param, std::string(r.data))) << r.code;
        } else {
            EXPECT_TRUE(delivered.empty()) << r.code;
        }
        // With the frame above this makes five frames of 1/60 s, about 0.083 s and short of the
        // delay. The three frames that follow bring it to about 0.133 s, so the event must have
        // arrived by then.
        stepFrames(4);
        EXPECT_TRUE(events.empty()) << r.code << " before 0.1 s";
        stepFrames(3);
        if (r.event) {
            ASSERT_EQ(events.size(), 1u) << r.code;
            EXPECT_EQ(events[0].name, r.event);
            // Ties each posted name to the KivEvents table, which decides what counts as internal.
            EXPECT_TRUE(KivEvents::isInternal(r.event)) << r.event;
            EXPECT_TRUE(events[0].hadData);
            EXPECT_EQ(events[0].text, r.eventText) << r.code << " " << r.data;
        } else {
            EXPECT_TRUE(events.empty()) << r.code;
        }
        // Looked at again after all eight frames: one result must not call the callback a second
        // time.
        EXPECT_TRUE(delivered.size() == (r.toCallback ? 1u : 0u)) << r.code;
    }
}

// Code 56 splits its text at the first comma: "name,a,b" becomes the event "name" with the value
// "a,b", so a value may contain commas. An empty value is allowed, but a text without a comma, or
// with nothing before it, dispatches no event.
TEST_F(KivUtilsBridgeTest, NamedEventsAreDispatchedAtOnceWithTheirValue) {
    struct Row {
        const char* data;
        bool dispatched;
        const char* name;
        const char* value;
    } rows[] = {
        {"name,a,b", true, "name", "a,b"},
        {"name,", true, "name", ""},
        {",x", false, "", ""},
        {"name", false, "", ""},
        {"", false, "", ""},
    };
    listen("name", Data::Variant);
    setCallback(3, 1);
    for (const Row& r : rows) {
        events.clear();
        javaResult(0, r.data, 56);
        // No frame has been stepped since the result, so the event must have been dispatched
        // inside javaResult.
        ASSERT_EQ(events.size(), r.dispatched ? 1u : 0u) << r.data;
        if (r.dispatched) {
            EXPECT_EQ(events[0].text, r.value) << r.data;
        }
    }
    stepFrames(2);
    EXPECT_TRUE(delivered.empty());  // the pending callback is not touched
    EXPECT_TRUE(KivUtils::hasPendingActionCallback());
}

TEST_F(KivUtilsBridgeTest, NamedEventsCannotImpersonateTheLibrarysOwnEvents) {
    // Every event the game's code dispatches itself, whatever user data it carries.
    const std::vector<std::string> own = {
        "AsyncPreloadStartNotification", "AsyncPreloadCompleteNotification", "_tovGetFreeStartedKivBase",
        "tovGetFreeClosedNotif",         "star_change_notify",               "tov5StarsRateClosedNotif",
        "event_come_to_foreground",      "tovMoreGameEvent",                 "tovInterstitialStartedNotif",
        "tovInterstitialClosedNotif",    "tovInterstitialFailNotif",         "tovAdsClick",
        "tovFeedListShowNotif",          "tovFeedListHideNotif",             "tovAndroidPermissionNotif",
    };
    std::vector<std::string> names = own;
    // The table is added to the written-out list rather than used alone, so a name that drops out
    // of the table still fails here. A name found in both is checked twice, which does no harm.
    names.insert(names.end(), std::begin(KivEvents::NAMES), std::end(KivEvents::NAMES));
    for (const std::string& name : names) {
        // These events carry different kinds of user data, so the listener does not try to read
        // it.
        listen(name, Data::None);
        javaResult(0, name + ",1", 56);
        EXPECT_TRUE(engine::Log::capturedContains("refused event name " + name)) << name;
        EXPECT_TRUE(KivUtils::isReservedEventName(name)) << name;
    }
    EXPECT_TRUE(events.empty());
    // A name that only begins like one of them still works.
    listen("star_change_notify2", Data::Variant);
    javaResult(0, "star_change_notify2,5", 56);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].text, "5");
}

TEST(KivEventsTable, NamesAreDistinctAndTheForegroundIsTheEnginesOwn) {
    std::set<std::string> distinct(std::begin(KivEvents::NAMES), std::end(KivEvents::NAMES));
    // A name listed twice would make the set smaller than COUNT.
    EXPECT_EQ(distinct.size(), static_cast<size_t>(KivEvents::COUNT));
    // The table entry has to equal the engine's constant, or listeners for one would miss events
    // sent under the other.
    EXPECT_STREQ(KivEvents::name(KivEvents::COME_TO_FOREGROUND), engine::Application::EVENT_COME_TO_FOREGROUND);
    EXPECT_FALSE(KivEvents::isInternal(""));
    // The lookup is case-sensitive: this is tovMoreGameEvent in lower case.
    EXPECT_FALSE(KivEvents::isInternal("tovmoregameevent"));
}

TEST_F(KivUtilsBridgeTest, PendingCallbackGetsEveryUnhandledResultUntilReplacedOrCleared) {
    setCallback(3, 5);
    javaResult(5, "Yes", 3);
    stepFrames(1);
    // Param 6 and code 44 differ from the request's 5 and 3, and the callback has already run
    // once. It still gets this result, because a delivery does not empty the slot.
    javaResult(6, "again", 44);
    stepFrames(1);
    EXPECT_EQ(delivered, (std::vector<std::pair<int, std::string>>{{5, "Yes"}, {6, "again"}}));

    // Two results in one frame, one handled at once between them: one call, with the second.
    delivered.clear();
    javaResult(1, "first", 3);
    // Goes the way of the library's own events, so it must neither take the place of the waiting
    // result nor trigger it.
    javaResult(0, "click", 122);
    javaResult(2, "second", 3);
    EXPECT_TRUE(delivered.empty());
    stepFrames(1);
    EXPECT_EQ(delivered, (std::vector<std::pair<int, std::string>>{{2, "second"}}));
    // Later frames must not deliver the same result again.
    stepFrames(2);
    EXPECT_EQ(delivered.size(), 1u);

    // An empty callback empties the slot: a later result is dropped.
    delivered.clear();
    KivUtils::callaction_void_callback(7, -1, "msg", nullptr);
    EXPECT_FALSE(KivUtils::hasPendingActionCallback());
    javaResult(1, "late", 3);
    stepFrames(2);
    EXPECT_TRUE(delivered.empty());

    // Clearing (as a scene change does) drops a result already waiting for the frame.
    setCallback(3, 5);
    // No frame is stepped between this and the clear, so the result is still waiting when the slot
    // is emptied.
    javaResult(5, "waiting", 3);
    KivUtils::clearActionCallback();
    stepFrames(2);
    EXPECT_TRUE(delivered.empty());
    // The stored text is gone too, so no later frame or callback can pick up the dropped result.
    EXPECT_EQ(KivUtils::s_javaResultData, nullptr);
}

TEST_F(KivUtilsBridgeTest, CallbackOfAGoneSceneIsNeverRunAfterTheClear) {
    // The scene's object dies with the scene; its callback captured it.
    auto alive = std::make_shared<bool>(true);
    int calls = 0;
    // The callback shares ownership of the flag, so reading it stays valid however late the call
    // comes. A call after the scene's end would find false and fail the test.
    KivUtils::callaction_void_callback(30, 1, "", [alive, &calls](int, const char*) {
        EXPECT_TRUE(*alive);
        ++calls;
    });
    javaResult(1, "a.png", 30);
    stepFrames(1);
    EXPECT_EQ(calls, 1);
    // The order matters: the slot is emptied before the object counts as dead, so no result can
    // reach the callback in between.
    KivUtils::clearActionCallback();
    *alive = false;
    javaResult(1, "b.png", 30);
    stepFrames(2);
    EXPECT_EQ(calls, 1);
}

TEST_F(KivUtilsBridgeTest, CallbackMayReplaceOrClearTheSlotWhileItRuns) {
    std::vector<std::string> seen;
    KivUtils::callaction_void_callback(3, 1, "", [&seen](int, const char* data) {
        seen.push_back(data);
        // Empties the slot that holds the function now running. The lines after it still use the
        // captured `seen`, so whoever calls the callback has to keep the function alive until it
        // returns.
        KivUtils::clearActionCallback();
        // A new request from inside the callback, answered in the same call.
        KivUtils::callaction_void_callback(27, 2, "", [&seen](int, const char* d) { seen.push_back(std::string("2:") + d); });
        KivJavaString text{"choice"};
        // Enters through the export itself, so a result arrives while an earlier one is still
        // being delivered.
        Java_kiv_utils_KivUtils_cppcallback(nullptr, nullptr, 2, &text, 27);
    });
    javaResult(1, "Y", 3);
    stepFrames(1);
    // The nested result is not delivered in the same frame. It waits for the next one and then
    // goes to the callback stored from inside the first.
    EXPECT_EQ(seen, (std::vector<std::string>{"Y"}));
    stepFrames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"Y", "2:choice"}));
}

TEST_F(KivUtilsBridgeTest, ResultsPostedByTheJavaPartReachTheCallbackOnTheMainThread) {
    // Makes the recording part reply to code 30 by itself, so this test needs no javaResult call.
    java.setCallbackAnswer(30, "/tmp/p.png");
    setCallback(30, 77, "|0|0|0|0|0|OPEN_ALBUM,1");
    stepFrames(1);  // the host hands the result to the export
    EXPECT_TRUE(delivered.empty());
    stepFrames(1);
    // The request's tag, 77, comes back as the param of the result.
    EXPECT_EQ(delivered, (std::vector<std::pair<int, std::string>>{{77, "/tmp/p.png"}}));
}

TEST_F(KivUtilsBridgeTest, InterstitialStopsTheLoopAndTheCloseRestartsIt) {
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    listen("_tovGetFreeStartedKivBase", Data::None);
    listen("tovInterstitialStartedNotif", Data::Variant);
    listen("tovInterstitialClosedNotif", Data::Variant);

    // Code 119 sets the sound factor to 0 and stops the main loop, both before the call returns.
    javaResult(0, "ad", 119);
    EXPECT_FLOAT_EQ(audio->getFactor(), 0.0f);
    EXPECT_FALSE(engine::Director::getInstance()->isAnimating());
    stepFrames(30);  // the loop is stopped: nothing deferred runs
    EXPECT_TRUE(events.empty());

    javaResult(0, "closed", 120);
    EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
    EXPECT_FLOAT_EQ(audio->getFactor(), 1.0f);
    // Seven frames, about 0.117 s, are enough for the events deferred by both results. The events
    // of the opening, held up while the loop stood still, still come before the one for the close.
    stepFrames(7);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].name, "_tovGetFreeStartedKivBase");
    EXPECT_FALSE(events[0].hadData);
    EXPECT_EQ(events[1].name, "tovInterstitialStartedNotif");
    EXPECT_EQ(events[1].text, "ad");
    EXPECT_EQ(events[2].name, "tovInterstitialClosedNotif");
    EXPECT_EQ(events[2].text, "closed");
}

TEST_F(KivUtilsBridgeTest, SoundCodesSilenceAndRestoreAtOnce) {
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    javaResult(0, "", 94);
    EXPECT_FLOAT_EQ(audio->getFactor(), 0.0f);
    javaResult(0, "", 95);
    EXPECT_FLOAT_EQ(audio->getFactor(), 1.0f);
    // Silenced again, so that the restore by code 76 has something to change.
    javaResult(0, "", 94);
    javaResult(0, "", 76);
    EXPECT_FLOAT_EQ(audio->getFactor(), 1.0f);

    javaResult(0, "", 16);
    // The end is checked after one frame, not directly after the result.
    stepFrames(1);
    EXPECT_TRUE(engine::Director::getInstance()->hasEnded());
}

// The three ways to schedule a delayed call share one counter, which gives the keys _utilsTimer1
// to _utilsTimer3 in the order of the calls.
TEST_F(KivUtilsBridgeTest, DelayedCallsRunInTheOrderOfTheirDelaysUnderTheirOwnKeys) {
    std::vector<int> order;
    KivUtils::delayExecute(0.5f, [&order](float) { order.push_back(1); });
    KivUtilsTimer::delayExecute(0.1f, [&order](float) { order.push_back(2); });
    KivUtils::s_utilsTimer->execute(0.3f, [&order](float) { order.push_back(3); });
    engine::Scheduler* s = engine::Director::getInstance()->getScheduler();
    for (const char* key : {"_utilsTimer1", "_utilsTimer2", "_utilsTimer3"})
        EXPECT_TRUE(s->isScheduled(key, KivUtils::s_utilsTimer)) << key;
    // At 0.2 s only the 0.1 s call is due.
    step(0.2f);
    EXPECT_EQ(order, (std::vector<int>{2}));
    // At 0.6 s both remaining calls are due in the same step. The 0.3 s call runs before the 0.5 s
    // one although it was scheduled later.
    step(0.4f);
    EXPECT_EQ(order, (std::vector<int>{2, 3, 1}));
    // A delayed call runs once and then gives up its key.
    EXPECT_FALSE(s->isScheduled("_utilsTimer1", KivUtils::s_utilsTimer));
}

TEST_F(KivUtilsBridgeTest, StartRunsOnceAndFirstRunFlagsStepOverThreeLaunches) {
    const std::string settingsFile = engine::UserDefault::getXMLFilePath();
    // The flags expected while a launch is running; only the first launch counts as the first run.
    struct Launch {
        bool firstRunDuring;
        bool installRunDuring;
    } launches[] = {{true, false}, {false, false}, {false, false}};
    for (const Launch& l : launches) {
        // A new process: statics at load, settings read back from the file.
        KivUtils::s_started = false;
        engine::UserDefault::destroyInstance();
        KivUtils::start();
        EXPECT_TRUE(KivUtils::s_started);
        EXPECT_NE(KivUtils::s_utilsTimer, nullptr);
        EXPECT_EQ(KivUtils::isFirstRunAfterInstall(), l.firstRunDuring);
        EXPECT_EQ(KivUtils::isInstallRun(), l.installRunDuring);
        // A second start in the same run changes nothing: the flags stay as the first left them.
        KivUtilsTimer* timer = KivUtils::s_utilsTimer;
        KivUtils::start();
        EXPECT_EQ(KivUtils::s_utilsTimer, timer);
        EXPECT_EQ(KivUtils::isFirstRunAfterInstall(), l.firstRunDuring);
        EXPECT_EQ(KivUtils::isInstallRun(), l.installRunDuring);
        // Nor does one that finds the install flag set again.
        engine::UserDefault::getInstance()->setBoolForKey("isFirstRunAfterInstall2", true);
        KivUtils::start();
        // Still true, so a start in a run that has already started leaves the stored flag alone.
        EXPECT_TRUE(KivUtils::isInstallRun());
        // Set back and written to the file, because the next pass drops the settings object, reads
        // the file again and expects this flag to be false.
        engine::UserDefault::getInstance()->setBoolForKey("isFirstRunAfterInstall2", false);
        engine::UserDefault::getInstance()->flush();
    }
    // The launches share their settings only if destroying the settings object leaves the file
    // path as it was.
    EXPECT_EQ(engine::UserDefault::getXMLFilePath(), settingsFile);
}

#ifndef NDEBUG
// Needs a debug build, since NDEBUG removes asserts. EXPECT_DEATH runs the block in a child
// process, so the abort does not end the test run, and it matches "main thread" against the
// child's error output.
TEST_F(KivUtilsBridgeTest, ExportOffTheMainThreadAsserts) {
    javaResult(0, "", 122);  // the main thread is known
    EXPECT_DEATH(
        {
            std::thread t([] {
                KivJavaString text{"x"};
                Java_kiv_utils_KivUtils_cppcallback(nullptr, nullptr, 0, &text, 122);
            });
            t.join();
        },
        "main thread");
}
#endif

}  // namespace
