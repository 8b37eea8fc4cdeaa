/*
 * Pairs every stored pointer with one reference: inserting or copying retains, and replacing,
 * erasing or destroying releases. Null is never stored, which lets the other methods use values
 * unchecked and lets at() return null for a missing key.
 */
#pragma once
#include <unordered_map>
#include <vector>

namespace engine {

// A hash map that retains its values (pointers to Ref subclasses).
template <class K, class V>
class Map {
public:
    using const_iterator = typename std::unordered_map<K, V>::const_iterator;

    Map() = default;
    Map(const Map& other) : _data(other._data) { for (auto& kv : _data) kv.second->retain(); }
    Map& operator=(const Map& other) {
        if (this != &other) {
            // The copy retains the new values first; after the swap its destructor releases the
            // old ones.
            Map copy(other);
            _data.swap(copy._data);
        }
        return *this;
    }
    ~Map() { clear(); }

    const_iterator begin() const { return _data.begin(); }
    const_iterator end() const { return _data.end(); }
    size_t size() const { return _data.size(); }
    bool empty() const { return _data.empty(); }

    V at(const K& key) const {
        auto it = _data.find(key);
        return it == _data.end() ? nullptr : it->second;
    }
    bool contains(const K& key) const { return _data.find(key) != _data.end(); }
    void insert(const K& key, V value) {
        if (!value) return;
        // Retained before the old value is released: inserting the same object under its own key
        // could otherwise delete it when the map holds its last reference.
        value->retain();
        auto it = _data.find(key);
        if (it != _data.end()) {
            it->second->release();
            it->second = value;
        } else {
            _data.emplace(key, value);
        }
    }
    void erase(const K& key) {
        auto it = _data.find(key);
        if (it == _data.end()) return;
        // Unlinked before the release, since a destructor run by it may come back to this map;
        // clear() empties the map first for the same reason.
        V v = it->second;
        _data.erase(it);
        v->release();
    }
    std::vector<K> keys() const {
        std::vector<K> out;
        for (auto& kv : _data) out.push_back(kv.first);
        return out;
    }
    void clear() {
        std::unordered_map<K, V> old;
        old.swap(_data);
        for (auto& kv : old) kv.second->release();
    }

private:
    std::unordered_map<K, V> _data;
};

}  // namespace engine
