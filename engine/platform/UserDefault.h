#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

namespace engine {

// The key-value settings store, kept as an XML file in the writable folder.
// `flush` writes atomically (temporary file, sync, rename): a crash or kill
// during a flush leaves the previous file whole; the temporaries of killed
// flushes are removed at load (never those of a process still running). Keys and
// values come back exactly as set, whitespace and line ends included. A damaged
// file reads as an empty store and is renamed "<file>.damaged" (then ".damaged.1"
// and on, up to ".damaged.7", so earlier copies are kept). Setters never flush.
// Reading a key with another type's getter parses its text (a bool is "true"
// or "false"; text that is no number gives the default). A value holding a NUL
// byte cannot be written so that it reads back: it is refused with a log line and
// the key keeps its old value.
class UserDefault {
public:
    // The changes of one player action, written in one flush: while a group is open
    // (nested groups count as one) flush() only asks for the write, and the end of
    // the outermost group writes once. When that write fails, every key changed in
    // the group gets back the value it had when the group began. Main thread.
    class Group {
    public:
        explicit Group(UserDefault* store);
        // Ends the group if end() was not called.
        ~Group();
        Group(const Group&) = delete;
        Group& operator=(const Group&) = delete;
        // Ends it; false when the outermost group's write failed (the changes were undone).
        bool end();

    private:
        UserDefault* _store;
        bool _open = true;
    };

    static UserDefault* getInstance();
    // Forgets the loaded values; the next getInstance() reads the file again (tests).
    static void destroyInstance();
    // Path of the store file (in the writable folder).
    static std::string getXMLFilePath();

    bool getBoolForKey(const char* key, bool defaultValue = false);
    int getIntegerForKey(const char* key, int defaultValue = 0);
    float getFloatForKey(const char* key, float defaultValue = 0.0f);
    double getDoubleForKey(const char* key, double defaultValue = 0.0);
    std::string getStringForKey(const char* key, const std::string& defaultValue = "");

    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setFloatForKey(const char* key, float value);
    void setDoubleForKey(const char* key, double value);
    void setStringForKey(const char* key, const std::string& value);

    bool hasKey(const char* key);
    void deleteValueForKey(const char* key);
    // Writes every value to the file; false when it could not be written. Inside a
    // group it only asks for the group's write and returns true.
    bool flush();
    bool inGroup() const { return _groupDepth > 0; }
    // Told of every write of the file, with the values written: before it starts (done
    // false) and once the file is in place (done true). For tests that follow the store
    // across a kill; called with the store locked, so it must not call the store.
    using WriteObserver = std::function<void(bool done, const std::unordered_map<std::string, std::string>& values)>;
    static void setWriteObserver(WriteObserver observer);
    // Writes of the file by this instance so far (one per flush outside a group, one per group).
    int writeCount() const { return _writes; }

private:
    UserDefault();
    void load();
    std::string serialize() const;
    bool lookup(const char* key, std::string& out);
    void store(const char* key, std::string value);
    // Inside a group: the key's value before the group's first change of it. Locked.
    void rememberForGroup(const std::string& key);
    void beginGroup();
    bool endGroup();
    bool writeFile();

    std::mutex _mutex;
    // Values kept as their text; the file holds the same text.
    std::unordered_map<std::string, std::string> _values;
    // The file this instance reads and flushes (fixed when it is created).
    std::string _path;
    // Open groups, whether one of them asked for a write, and the values the keys
    // changed in them had before (absent: the key did not exist).
    int _groupDepth = 0;
    int _writes = 0;
    bool _groupFlushAsked = false;
    std::unordered_map<std::string, std::pair<bool, std::string>> _groupSaved;
};

}  // namespace engine
