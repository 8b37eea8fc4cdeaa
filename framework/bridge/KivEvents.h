#pragma once
#include <string>

#include "engine/platform/Application.h"

// The custom events the game's code dispatches itself, one table of names. Dispatchers
// name such an event by its id (or by a constant taken from NAMES), and a named event of
// the Java part (bridge code 56) may use none of the names, so a listener only ever gets
// the user data its event's dispatcher sends. An event added by any subsystem gets its
// id and name here.
class KivEvents {
public:
    enum Id {
        PRELOAD_START,         // a preload request queued; its user data (KivLayerJsonPreload)
        PRELOAD_COMPLETE,      // a preload request done, after its callback; its user data
        GET_FREE_STARTED,      // a full-screen advertisement started; no user data
        GET_FREE_CLOSED,       // a video advertisement closed; no user data
        STAR_CHANGE,           // the star total changed; no user data
        RATE_CLOSED,           // back from the store's rating page; no user data
        COME_TO_FOREGROUND,    // the game resumed (posted by the engine and the host); no user data
        MORE_GAME,             // more-games panel; constant text "show", "close" or "selected"
        INTERSTITIAL_STARTED,  // the rest: engine::Value string with the bridge result's text
        INTERSTITIAL_CLOSED,
        INTERSTITIAL_FAIL,
        ADS_CLICK,
        FEED_LIST_SHOW,
        FEED_LIST_HIDE,
        ANDROID_PERMISSION,
        COUNT
    };

    static constexpr const char* NAMES[COUNT] = {
        "AsyncPreloadStartNotification",
        "AsyncPreloadCompleteNotification",
        "_tovGetFreeStartedKivBase",
        "tovGetFreeClosedNotif",
        "star_change_notify",
        "tov5StarsRateClosedNotif",
        engine::Application::EVENT_COME_TO_FOREGROUND,
        "tovMoreGameEvent",
        "tovInterstitialStartedNotif",
        "tovInterstitialClosedNotif",
        "tovInterstitialFailNotif",
        "tovAdsClick",
        "tovFeedListShowNotif",
        "tovFeedListHideNotif",
        "tovAndroidPermissionNotif",
    };

    static constexpr const char* name(Id id) { return NAMES[id]; }
    // True for every name of the table (compared byte by byte).
    static bool isInternal(const std::string& name);
    // Dispatches the event on the running director's dispatcher, at once, on this thread.
    static void dispatch(Id id, void* userData = nullptr);

    // Every id has a name (a name left out of NAMES reads as null).
    static constexpr bool allNamed() {
        for (const char* n : NAMES)
            if (!n || !*n) return false;
        return true;
    }
};

static_assert(KivEvents::allNamed(), "every KivEvents id needs its name in KivEvents::NAMES");
