#pragma once
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Vector.h"

namespace engine {

// Base of Sequence and Spawn: the child actions, retained and never copied
// (null entries are skipped), with the durations read when they start.
class ActionGroup : public ActionInterval {
public:
    const Vector<FiniteTimeAction*>& getActions() const { return _actions; }

protected:
    ActionGroup() = default;
    // Keeps the non-null actions; the group lasts the longest child when
    // `parallel`, the sum of the children otherwise.
    bool initGroup(const std::vector<FiniteTimeAction*>& actions, bool parallel);
    // Copies of every child; false when one cannot be copied (it wrote why).
    bool cloneChildren(std::vector<FiniteTimeAction*>& copies) const;

    Vector<FiniteTimeAction*> _actions;
    std::vector<ActionInterval*> _intervals;  // the same children when they are interval actions, else null
    std::vector<double> _durations;           // seconds
    double _total = 0.0;
    unsigned int _runId = 0;  // changes when the group is restarted (also from inside a child)
};

}  // namespace engine
