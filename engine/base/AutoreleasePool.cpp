/*
 * Gathers references whose release is postponed and drops them together in clear(). An object
 * added twice is released twice.
 */
#include "engine/base/AutoreleasePool.h"

#include <algorithm>

#include "engine/base/Ref.h"

namespace engine {

AutoreleasePool* AutoreleasePool::getInstance() {
    static AutoreleasePool pool;
    return &pool;
}

void AutoreleasePool::addObject(Ref* object) {
    std::lock_guard<std::mutex> lock(_mutex);
    _objects.push_back(object);
}

void AutoreleasePool::clear() {
    std::vector<Ref*> objects;
    {
        // The list is swapped out so the releases run unlocked: a destructor that autoreleases
        // another object calls addObject(), which would otherwise deadlock on this mutex.
        std::lock_guard<std::mutex> lock(_mutex);
        objects.swap(_objects);
    }
    for (Ref* o : objects) o->release();
}

bool AutoreleasePool::contains(const Ref* object) const {
    std::lock_guard<std::mutex> lock(_mutex);
    return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

size_t AutoreleasePool::size() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _objects.size();
}

}  // namespace engine
