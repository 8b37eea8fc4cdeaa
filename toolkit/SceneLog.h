#pragma once
#include <string>

#include "engine/base/Log.h"

// The log lines a unit writes about what it could not find or do, under the unit's own tag:
// calling it writes "<function>: <what>". A unit holds one as a constant, e.g.
// `const SceneLog logMissing("P005");`. Error priority unless told otherwise: a playthrough
// fails on an error line, so a node, picture or file the pack lacks is never silent.
class SceneLog {
public:
    constexpr explicit SceneLog(const char* tag, int priority = engine::LOG_ERROR) : _tag(tag), _priority(priority) {}

    void operator()(const char* function, const std::string& what) const;
    void operator()(const char* function, const char* what) const;

    const char* tag() const { return _tag; }
    int priority() const { return _priority; }

private:
    const char* _tag;
    int _priority;
};
