/*
 * Throws a node along an arc while turning it. The requested delta is first brought to a usable
 * strength by init, and update then works out each position from the stored throw and the start
 * position, less a drop that grows with the square of the progress. The throw is fixed at
 * creation, so a clone repeats it.
 */
#include "toolkit/ParabolaMove.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/2d/Node.h"
#include "engine/actions/ActionCreate.h"

using engine::Vec2;

namespace {
// Components under this size count as zero.
constexpr float kNoThrow = 0.1f;
constexpr float kMinThrow = 500.0f;
constexpr float kMaxThrow = 1000.0f;

// A draw of the shared generator behind KivUtils::randomInt, in [0, 1).
double draw() { return static_cast<double>(std::rand()) / 2147483648.0; }

// 300 to 800 points, either way.
float randomComponent() {
    const double u = draw();
    const double v = draw();
    const double size = 300.0 + 500.0 * v;
    return static_cast<float>(u > 0.5 ? size : -size);
}
}  // namespace

ParabolaMove* ParabolaMove::create(float duration, const Vec2& delta) {
    auto* move = new ParabolaMove();
    return engine::finishCreate(move, move->init(duration, delta));
}

bool ParabolaMove::init(float duration, const Vec2& delta) {
    // The base gets a zero delta because update computes the position from _throwX and _throwY
    // instead.
    if (!MoveBy::initWithDuration(duration, Vec2::ZERO)) return false;
    float dx = delta.x;
    float dy = delta.y;
    const float ax = std::fabs(dx);
    const float ay = std::fabs(dy);
    if (ax < kNoThrow && ay < kNoThrow) {
        dx = randomComponent();
        dy = randomComponent();
    } else if (ax < kNoThrow) {
        dx = 0.0f;
        dy = std::min(std::max(dy, kMinThrow), kMaxThrow);
    } else if (ay < kNoThrow) {
        dy = 0.0f;
        dx = std::min(std::max(dx, kMinThrow), kMaxThrow);
    } else if (ax > kMaxThrow || ay > kMaxThrow) {
        // The larger ratio scales both sides, which keeps the direction: (1500, 600) gives k = 1.5
        // and becomes (1000, 400).
        const float k = std::max(ax / kMaxThrow, ay / kMaxThrow);
        dx /= k;
        dy /= k;
    } else if (ax < kMinThrow && ay < kMinThrow) {
        // The smaller factor brings the longer side to 500: (100, -200) gives k = 2.5 and becomes
        // (250, -500). Neither divisor can be zero here.
        const float k = std::min(std::fabs(kMinThrow / dx), std::fabs(kMinThrow / dy));
        dx *= k;
        dy *= k;
    }
    _throwX = dx;
    _throwY = dy;
    return true;
}

ParabolaMove::~ParabolaMove() = default;

void ParabolaMove::update(float time) {
    if (!_target) return;
    const double t = time;
    const float x = _startPosition.x + _throwX * time;
    const float fall = static_cast<float>(t * _throwY - t * (t * GRAVITY_DROP));
    _target->setPosition(Vec2(x, _startPosition.y + fall));
    // Unlike the position, the rotation builds on its current value, so the total turn depends on
    // the number of updates.
    _target->setRotation(_target->getRotation() + SPIN_PER_UPDATE);
}

ParabolaMove* ParabolaMove::clone() const {
    auto* copy = new ParabolaMove();
    // Bypasses this class's init, which would draw new random values for a zero delta.
    const bool ok = copy->MoveBy::initWithDuration(_duration, Vec2::ZERO);
    copy->_throwX = _throwX;
    copy->_throwY = _throwY;
    return engine::finishCreate(copy, ok);
}
