#pragma once
#include <algorithm>
#include <cfloat>

#include "engine/base/Log.h"

namespace engine {

// The create() pattern of every action: hands out an autoreleased `action`
// when its init succeeded, deletes it and returns null otherwise.
template <class T>
T* finishCreate(T* action, bool initialised) {
    if (!initialised) {
        action->release();  // the only reference: destroys it
        return nullptr;
    }
    action->autorelease();
    return action;
}

// A duration summed in double, as the float the actions store; a step that
// runs for ever (FLT_MAX) keeps the sum at FLT_MAX.
inline float clampedDuration(double seconds) {
    return static_cast<float>(std::min<double>(seconds, FLT_MAX));
}

}  // namespace engine
