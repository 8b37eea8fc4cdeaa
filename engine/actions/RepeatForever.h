#pragma once
#include "engine/actions/Action.h"

namespace engine {

// Runs an interval action again and again; never done. Each run is timed on
// its own (no drift), and a frame that crosses the end of a run finishes it
// and carries the rest into the next. An action that takes no time runs once
// a step. Inside a sequence or spawn it lasts for ever (its duration is
// FLT_MAX) from the moment it is reached.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    bool initWithAction(ActionInterval* action);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float time) override;
    void updateTo(double seconds) override;
    bool isDone() const override { return false; }
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;

    ActionInterval* getInnerAction() const { return _inner; }

protected:
    RepeatForever() = default;
    ~RepeatForever() override;
    // Moves the current run on by `seconds`, finishing and restarting runs.
    void advance(double seconds);

    ActionInterval* _inner = nullptr;
    double _run = 0.0;        // seconds of one run, read when it starts
    double _runTime = 0.0;    // seconds into the current run
    double _parentTime = 0.0; // the last time a parent action gave (updateTo)
    bool _innerRunning = false;
    unsigned int _runId = 0;
};

}  // namespace engine
