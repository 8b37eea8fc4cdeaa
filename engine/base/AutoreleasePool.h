#pragma once
#include <mutex>
#include <vector>

namespace engine {

class Ref;

// Holds one reference to each autoreleased object until the next drain (the
// director drains it at the end of every frame). Safe to add to from any thread.
class AutoreleasePool {
public:
    static AutoreleasePool* getInstance();

    void addObject(Ref* object);
    // Releases every object added so far; objects autoreleased while draining
    // stay for the next drain.
    void clear();
    bool contains(const Ref* object) const;
    size_t size() const;

private:
    mutable std::mutex _mutex;
    std::vector<Ref*> _objects;
};

}  // namespace engine
