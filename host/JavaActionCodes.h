#pragma once
#include <string>

namespace host {

// The action codes of the bridge, for the Java part's log lines and checks:
// what each request is and which static method carries it, and the codes the
// Java part sends back.
class JavaActionCodes {
public:
    enum class Method { Unknown, Void, VoidCallback, RetString };

    // Codes the Java part sends to the native callback on its own.
    static constexpr int RESULT_LOW_MEMORY_PARAM = 15;  // as the param
    static constexpr int RESULT_END = 16;
    static constexpr int RESULT_NAMED_EVENT = 56;
    static constexpr int RESULT_MORE_GAME_SHOWN = 68;     // after code 89 only
    static constexpr int RESULT_MORE_GAME_CLOSED = 69;
    static constexpr int RESULT_MORE_GAME_SELECTED = 70;
    static constexpr int RESULT_SOUND_RESUME = 76;
    static constexpr int RESULT_SOUND_PAUSE = 94;
    static constexpr int RESULT_SOUND_RESUME_2 = 95;
    static constexpr int RESULT_INTERSTITIAL_STARTED = 119;
    static constexpr int RESULT_INTERSTITIAL_CLOSED = 120;
    static constexpr int RESULT_INTERSTITIAL_FAILED = 121;
    static constexpr int RESULT_ADS_CLICK = 122;
    static constexpr int RESULT_FEED_LIST_SHOWN = 141;
    static constexpr int RESULT_FEED_LIST_HIDDEN = 142;
    static constexpr int RESULT_PERMISSION = 6002;

    // A short name of the request ("getPlatformStoreName"); "code<N>" for an unknown code.
    static std::string name(int code);
    // The method the library sends the code with (Unknown for codes it never sends).
    static Method method(int code);
};

}  // namespace host
