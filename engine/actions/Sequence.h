#pragma once
#include <initializer_list>
#include <vector>

#include "engine/actions/ActionGroup.h"
#include "engine/base/Vector.h"

namespace engine {

// Runs its actions one after the other. The actions are retained, never
// copied, so any action (also one that cannot be copied) can be a step; null
// entries are skipped. The sequence keeps its own elapsed time and tells each
// step the time since that step began; when one frame crosses several steps,
// each gets its final update in order (instant ones too), even if a step
// removes the target. A step's duration is read when it starts.
class Sequence : public ActionGroup {
public:
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const Vector<FiniteTimeAction*>& actions);
    // Sequence::create(a, b, c) and the null-terminated Sequence::create(a, b, c, nullptr).
    template <class... Rest>
    static Sequence* create(FiniteTimeAction* first, Rest... rest) {
        return create({first, static_cast<FiniteTimeAction*>(rest)...});
    }

    bool init(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float time) override;
    void updateTo(double seconds) override;
    Sequence* clone() const override;
    Sequence* reverse() const override;


protected:
    Sequence() = default;
    // Brings the steps up to `seconds` since the start; `finish` ends them all.
    void advanceTo(double seconds, bool finish);

    size_t _current = 0;
    bool _currentStarted = false;
    double _currentStart = 0.0;
};

}  // namespace engine
