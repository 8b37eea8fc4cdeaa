#include "engine/actions/ActionProgress.h"

#include "engine/2d/Node.h"
#include "engine/actions/ActionCreate.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

Progressable* progressableOf(Node* target, const char* where) {
    if (!target) return nullptr;
    auto* p = dynamic_cast<Progressable*>(target);
    if (!p) Log::assertion(where, "the target shows no percentage");
    return p;
}

}  // namespace

ProgressTo* ProgressTo::create(float duration, float percent) {
    auto* a = new ProgressTo();
    return finishCreate(a, a->initWithDuration(duration, percent));
}

bool ProgressTo::initWithDuration(float duration, float percent) {
    _to = percent;
    return ActionInterval::initWithDuration(duration);
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _progressable = progressableOf(target, "ProgressTo::startWithTarget");
    _from = _progressable ? _progressable->getPercentage() : 0.0f;
}

void ProgressTo::update(float time) {
    if (_target && _progressable) _progressable->setPercentage(time == 1.0f ? _to : _from + (_to - _from) * time);
}

ProgressTo* ProgressTo::clone() const { return ProgressTo::create(_duration, _to); }

ProgressTo* ProgressTo::reverse() const {
    Action::reverse();
    return nullptr;
}

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercent, float toPercent) {
    auto* a = new ProgressFromTo();
    return finishCreate(a, a->initWithDuration(duration, fromPercent, toPercent));
}

bool ProgressFromTo::initWithDuration(float duration, float fromPercent, float toPercent) {
    _from = fromPercent;
    _to = toPercent;
    return ActionInterval::initWithDuration(duration);
}

void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _progressable = progressableOf(target, "ProgressFromTo::startWithTarget");
}

void ProgressFromTo::update(float time) {
    if (_target && _progressable) _progressable->setPercentage(time == 1.0f ? _to : _from + (_to - _from) * time);
}

ProgressFromTo* ProgressFromTo::clone() const { return ProgressFromTo::create(_duration, _from, _to); }
ProgressFromTo* ProgressFromTo::reverse() const { return ProgressFromTo::create(_duration, _to, _from); }

}  // namespace engine
