#pragma once
#include <atomic>
#include <memory>

namespace engine {

// Reference-counted base of every engine object. Objects start with a count
// of 1; `autorelease` hands that reference to the current pool, which drops it
// at the end of the frame. A Ref may also live as a static or member object
// (never autoreleased): containers retain and release it in pairs, so its
// count never drops to 0 and it is never deleted.
class Ref {
public:
    void retain();
    void release();
    Ref* autorelease();
    unsigned int getReferenceCount() const { return _referenceCount.load(std::memory_order_relaxed); }

    virtual ~Ref();

    // Shared flag that reads false once this object is destroyed (weak handles).
    std::shared_ptr<std::atomic<bool>> aliveFlag() const;

protected:
    Ref();
    Ref(const Ref&);
    // Weak handles read null from now on (the start of destruction).
    void expireWeakHandles() const { if (_alive) _alive->store(false); }
    Ref& operator=(const Ref&) { return *this; }

private:
    std::atomic<unsigned int> _referenceCount{1};
    mutable std::shared_ptr<std::atomic<bool>> _alive;
};

// Weak handle to a Ref: reads null once the object's destruction has begun
// (from release() of the last reference; for a Node also from its destructor). Main-thread use.
template <class T>
class WeakPtr {
public:
    WeakPtr() = default;
    WeakPtr(T* p) { reset(p); }  // NOLINT: implicit by design
    WeakPtr& operator=(T* p) { reset(p); return *this; }

    void reset(T* p = nullptr) {
        _ptr = p;
        _alive = p ? static_cast<const Ref*>(p)->aliveFlag() : nullptr;
    }
    T* get() const { return (_alive && _alive->load()) ? _ptr : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const T* p) const { return get() == p; }
    bool operator!=(const T* p) const { return get() != p; }

private:
    T* _ptr = nullptr;
    std::shared_ptr<std::atomic<bool>> _alive;
};

// Retains in the constructor, releases in the destructor (a local strong reference).
class RefGuard {
public:
    explicit RefGuard(Ref* r) : _r(r) { if (_r) _r->retain(); }
    ~RefGuard() { if (_r) _r->release(); }
    RefGuard(const RefGuard&) = delete;
    RefGuard& operator=(const RefGuard&) = delete;

private:
    Ref* _r;
};

template <class T>
inline void safeRetain(T* p) { if (p) p->retain(); }
template <class T>
inline void safeRelease(T*& p) { if (p) { p->release(); p = nullptr; } }
// Retains the new value and releases the old one.
template <class T, class U>
inline void assignRetained(T*& slot, U* value) {
    if (value) value->retain();
    if (slot) slot->release();
    slot = value;
}

}  // namespace engine
