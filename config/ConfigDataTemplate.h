#pragma once
#include <map>
#include <string>
#include <vector>

// The store of one compiled-in table, statics only, one set per record type T.
// T declares `static void InitData()`, which (re)builds the table for the current
// language name through beginBuild and insert below.
//
// Readers: use find/contains/copyOf, which call T::InitData() first and never
// insert. A record pointer stays valid only until the table's next build (a
// change of language name frees every record), so keep copies, not pointers.
template <class T>
class ConfigDataTemplate {
public:
    ConfigDataTemplate() = delete;

    // Map from key to record that owns its records: they are freed with the map
    // (process exit) as well as by Release. Subscripting is removed because it
    // would insert an empty entry for a missing key; look keys up with find.
    class RecordMap : public std::map<std::string, T*> {
    public:
        RecordMap() = default;
        RecordMap(const RecordMap&) = delete;
        RecordMap& operator=(const RecordMap&) = delete;
        ~RecordMap() {
            for (auto& entry : *this) delete entry.second;
        }
        T*& operator[](const std::string&) = delete;
        T*& operator[](std::string&&) = delete;
    };

    // The table, keyed byte-wise; owns its records.
    static inline RecordMap mapdata;
    // Result of the last Lis (sound table only); no ownership.
    static inline std::vector<T*> arr;
    static inline bool isInstance = false;
    static inline std::string lastLoadLanguage = "None";

    // Frees every record, empties mapdata and arr (arr keeps its capacity) and
    // clears isInstance; lastLoadLanguage stays.
    static void Release() {
        for (auto& entry : mapdata) delete entry.second;
        mapdata.clear();
        arr.clear();
        isInstance = false;
    }

    // Every record whose key followed by ':' begins with the prefix (':' added
    // when missing), in key order. Defined for the sound table only. The
    // pointers are valid until the next Lis or the table's next build.
    static std::vector<T*>* Lis(std::string prefix);

    // The record of a key, null when the table lacks it (nothing is inserted).
    static const T* find(const std::string& key) {
        T::InitData();
        auto it = mapdata.find(key);
        return it == mapdata.end() ? nullptr : it->second;
    }
    static bool contains(const std::string& key) { return find(key) != nullptr; }
    // A copy of the record of a key; a default record when the table lacks it.
    static T copyOf(const std::string& key) {
        const T* record = find(key);
        return record ? *record : T();
    }
    // Copies the record into `out` and returns true; false (out unchanged) when missing.
    static bool copyOf(const std::string& key, T& out) {
        const T* record = find(key);
        if (!record) return false;
        out = *record;
        return true;
    }

    // The InitData protocol. Returns true when the caller must insert the rows
    // for lastLoadLanguage now (the table was released first); false when the
    // table is already built for the current language name.
    static bool beginBuild(const std::string& currentLanguage) {
        if (currentLanguage != lastLoadLanguage) isInstance = false;
        if (isInstance) return false;
        Release();
        lastLoadLanguage = currentLanguage;
        isInstance = true;
        return true;
    }
    // Inserts a record under its Key unless the key is present: the first row of a key wins.
    static void insert(T* record, const std::string& key) {
        if (!mapdata.emplace(key, record).second) delete record;
    }
};
