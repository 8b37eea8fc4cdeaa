/*
 * Fills three lists that share one index and works out the group's length from its children. Two
 * children of 2 and 3 seconds last 3 in parallel, 5 otherwise.
 */
#include "engine/actions/ActionGroup.h"

#include <algorithm>

#include "engine/actions/ActionCreate.h"

namespace engine {

bool ActionGroup::initGroup(const std::vector<FiniteTimeAction*>& actions, bool parallel) {
    _actions.clear();
    _intervals.clear();
    _durations.clear();
    _total = 0.0;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        _actions.pushBack(a);
        // A child of another kind stores null here, which keeps the lists aligned.
        _intervals.push_back(dynamic_cast<ActionInterval*>(a));
        // A negative duration counts as zero.
        const double d = std::max(0.0f, a->getDuration());
        _durations.push_back(d);
        _total = parallel ? std::max(_total, d) : _total + d;
    }
    return ActionInterval::initWithDuration(clampedDuration(_total));
}

bool ActionGroup::cloneChildren(std::vector<FiniteTimeAction*>& copies) const {
    copies.clear();
    for (FiniteTimeAction* a : _actions) {
        auto* c = dynamic_cast<FiniteTimeAction*>(a->clone());
        if (!c) return false;
        copies.push_back(c);
    }
    return true;
}

}  // namespace engine
