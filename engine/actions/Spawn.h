#pragma once
#include <initializer_list>
#include <vector>

#include "engine/actions/ActionGroup.h"
#include "engine/base/Vector.h"

namespace engine {

// Runs its actions together; it lasts as long as the longest. The actions are
// retained, never copied; null entries are skipped. Each one gets its final
// update once, when its own duration is over (instant ones on the first step).
class Spawn : public ActionGroup {
public:
    static Spawn* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const Vector<FiniteTimeAction*>& actions);
    // Spawn::create(a, b, c) and the null-terminated Spawn::create(a, b, c, nullptr).
    template <class... Rest>
    static Spawn* create(FiniteTimeAction* first, Rest... rest) {
        return create({first, static_cast<FiniteTimeAction*>(rest)...});
    }

    bool init(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float time) override;
    void updateTo(double seconds) override;
    Spawn* clone() const override;
    Spawn* reverse() const override;


protected:
    Spawn() = default;
    void advanceTo(double seconds, bool finish);

    std::vector<char> _finished;
    size_t _running = 0;  // actions not finished yet
};

}  // namespace engine
