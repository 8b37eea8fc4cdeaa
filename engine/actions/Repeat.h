#pragma once
#include <cstdint>

#include "engine/actions/Action.h"

namespace engine {

// Runs an action a number of times, one run after the other. The count is an
// unsigned 32-bit number; counts of 2^31 and more run for ever (4294967294 is
// "-2 taken as unsigned"). Runs are counted with an integer and timed within
// the run, so no long float duration is ever summed. An action that takes no
// time runs `times` times in one step (once a step when endless).
class Repeat : public ActionInterval {
public:
    static constexpr uint32_t ENDLESS_FROM = 0x80000000u;

    static Repeat* create(FiniteTimeAction* action, uint32_t times);
    bool initWithAction(FiniteTimeAction* action, uint32_t times);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float time) override;
    void updateTo(double seconds) override;
    Repeat* clone() const override;
    Repeat* reverse() const override;

    FiniteTimeAction* getInnerAction() const { return _inner; }
    uint32_t getTimes() const { return _times; }
    bool isEndless() const { return _times >= ENDLESS_FROM; }
    // Runs finished since the start.
    uint32_t getCompletedRuns() const { return _count; }

protected:
    Repeat() = default;
    ~Repeat() override;
    void advanceTo(double seconds, bool finish);
    bool moreRuns() const { return isEndless() || _count < _times; }
    void readRunDuration();

    FiniteTimeAction* _inner = nullptr;
    ActionInterval* _innerInterval = nullptr;  // _inner when it is an interval action
    uint32_t _times = 0;
    uint32_t _count = 0;
    double _run = 0.0;       // seconds of one run, read when it starts
    double _runStart = 0.0;  // seconds since the start at which the current run began
    bool _innerRunning = false;
    unsigned int _runId = 0;
};

}  // namespace engine
