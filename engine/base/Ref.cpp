/*
 * Counts references atomically and deletes the object when the last one goes, with autorelease()
 * leaving that release to the pool.
 */
#include "engine/base/Ref.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"

namespace engine {

Ref::Ref() = default;
// A copy is a new object with its own single reference and no alive flag taken from the source.
Ref::Ref(const Ref&) : _referenceCount(1) {}

Ref::~Ref() { expireWeakHandles(); }

void Ref::retain() { _referenceCount.fetch_add(1, std::memory_order_relaxed); }

void Ref::release() {
    unsigned int before = _referenceCount.fetch_sub(1, std::memory_order_acq_rel);
    if (before == 0) {
        _referenceCount.store(0);
        Log::assertion("Ref::release", "reference count should be greater than 0");
        return;
    }
    if (before == 1) {
        // Expired before the delete, so derived destructors already see weak handles read null.
        expireWeakHandles();
        delete this;
    }
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance()->addObject(this);
    return this;
}

std::shared_ptr<std::atomic<bool>> Ref::aliveFlag() const {
    if (!_alive) _alive = std::make_shared<std::atomic<bool>>(true);
    return _alive;
}

}  // namespace engine
