/*
 * Wraps std::vector for reference-counted pointers so that each stored slot owns one reference.
 * Adding, copying and replacing call retain(); removal, clear() and destruction call release(); a
 * move hands the references over without touching the counts. The adding methods refuse null,
 * which is why the release loops dereference elements without a check.
 */
#pragma once
#include <algorithm>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <vector>

namespace engine {

// A vector that retains its elements (pointers to Ref subclasses).
template <class T>
class Vector {
public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    Vector() = default;
    Vector(std::initializer_list<T> list) { for (T o : list) pushBack(o); }
    Vector(const Vector& other) : _data(other._data) { retainAll(); }
    // The references travel with the pointers: the source ends up empty, so its destructor has
    // nothing to release.
    Vector(Vector&& other) noexcept : _data(std::move(other._data)) {}
    ~Vector() { clear(); }
    Vector& operator=(const Vector& other) {
        if (this != &other) {
            // The copy retains the new elements before the old ones are released, so an object
            // held by both vectors does not drop to zero in between.
            Vector copy(other);
            swap(copy);
        }
        return *this;
    }
    Vector& operator=(Vector&& other) noexcept {
        if (this != &other) {
            clear();
            _data = std::move(other._data);
        }
        return *this;
    }
    void swap(Vector& other) noexcept { _data.swap(other._data); }

    iterator begin() { return _data.begin(); }
    iterator end() { return _data.end(); }
    const_iterator begin() const { return _data.begin(); }
    const_iterator end() const { return _data.end(); }

    size_t size() const { return _data.size(); }
    bool empty() const { return _data.empty(); }
    void reserve(size_t n) { _data.reserve(n); }
    T at(size_t i) const { return _data.at(i); }
    T operator[](size_t i) const { return _data[i]; }
    T front() const { return _data.front(); }
    T back() const { return _data.back(); }
    const std::vector<T>& data() const { return _data; }

    long getIndex(T object) const {
        auto it = std::find(_data.begin(), _data.end(), object);
        return it == _data.end() ? -1 : static_cast<long>(it - _data.begin());
    }
    bool contains(T object) const { return getIndex(object) >= 0; }

    void pushBack(T object) {
        if (!object) return;
        _data.push_back(object);
        object->retain();
    }
    void pushBack(const Vector& other) { for (T o : other) pushBack(o); }
    void insert(size_t index, T object) {
        if (!object) return;
        // An index past the end is clamped: inserting at 9 into 3 elements appends at 3.
        if (index > _data.size()) index = _data.size();
        _data.insert(_data.begin() + static_cast<long>(index), object);
        object->retain();
    }
    void popBack() {
        if (_data.empty()) return;
        T last = _data.back();
        _data.pop_back();
        last->release();
    }
    // Removes the first (or every) occurrence.
    void eraseObject(T object, bool removeAll = false) {
        for (auto it = _data.begin(); it != _data.end();) {
            if (*it == object) {
                T o = *it;
                it = _data.erase(it);
                o->release();
                if (!removeAll) return;
            } else {
                ++it;
            }
        }
    }
    iterator erase(iterator it) {
        T o = *it;
        auto next = _data.erase(it);
        o->release();
        return next;
    }
    void erase(size_t index) {
        if (index < _data.size()) erase(_data.begin() + static_cast<long>(index));
    }
    void replace(size_t index, T object) {
        if (index >= _data.size() || !object) return;
        // Retaining first matters when the slot already holds this object: a count of 1 goes to 2
        // and back to 1 instead of reaching 0.
        object->retain();
        _data[index]->release();
        _data[index] = object;
    }
    void clear() {
        // The list is emptied before the releases, so a destructor that comes back into this
        // vector finds it empty rather than half released.
        std::vector<T> old;
        old.swap(_data);
        for (T o : old) o->release();
    }
    template <class Cmp>
    void stableSort(Cmp cmp) { std::stable_sort(_data.begin(), _data.end(), cmp); }

private:
    void retainAll() { for (T o : _data) o->retain(); }
    std::vector<T> _data;
};

}  // namespace engine
