#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

// The key-value settings store, kept as an XML file in the writable folder.
// `flush` writes atomically (temporary file, sync, rename): a crash or kill
// during a flush leaves the previous file whole; the temporaries of killed
// flushes are removed at load (never those of a process still running). Keys and
// values come back exactly as set, whitespace and line ends included. Setters never
// flush.
//
// Each flush first keeps the file it replaces as "<file>.prev" (the previous
// write). A file that does not read (cut short, empty, a bad entry, far larger than
// any store) is renamed "<file>.damaged" (then ".damaged.1" and on, up to
// ".damaged.7", so earlier copies are kept) and the previous copy is read in its
// place; with no good copy the entries before the damage are kept. A store path that
// is not a regular file (a folder, a FIFO, a link to a device) is neither read nor
// replaced. A flush that fails keeps every value in memory (the game goes on with
// them) and the next flush that succeeds writes them all.
//
// Reading a key with another type's getter parses its text (a bool is "true"
// or "false"; text that is no number gives the default). A value holding a NUL
// byte cannot be written so that it reads back: it is refused with a log line, the
// setter returns false and the key keeps its old value.
class UserDefault {
public:
    // The changes of one player action, written in one flush: while a group is open
    // (nested groups count as one) flush() only asks for the write, and the end of
    // the outermost group writes once. A failed write keeps the changes (see flush).
    // Main thread.
    class Group {
    public:
        explicit Group(UserDefault* store);
        // Ends the group if end() or cancel() was not called.
        ~Group();
        Group(const Group&) = delete;
        Group& operator=(const Group&) = delete;
        // Ends it; false when the outermost group's write failed (the changes are
        // kept in memory for the next flush).
        bool end();
        // Ends it, giving every key changed since this group began the value it had
        // then (an operation of the group failed half way). Writes nothing.
        void cancel();

    private:
        UserDefault* _store;
        bool _open = true;
    };

    // Largest store file read (the game writes some ten kilobytes); a larger one is
    // treated as damaged.
    static constexpr long long kMaxFileBytes = 1LL << 20;

    static UserDefault* getInstance();
    // Forgets the loaded values; the next getInstance() reads the file again (tests).
    static void destroyInstance();
    // Path of the store file (in the writable folder).
    static std::string getXMLFilePath();
    // Path of the copy of the previous write, beside the store file.
    static std::string getPreviousCopyPath();

    bool getBoolForKey(const char* key, bool defaultValue = false);
    int getIntegerForKey(const char* key, int defaultValue = 0);
    float getFloatForKey(const char* key, float defaultValue = 0.0f);
    double getDoubleForKey(const char* key, double defaultValue = 0.0);
    std::string getStringForKey(const char* key, const std::string& defaultValue = "");

    // False (and the key untouched) when the value was refused.
    bool setBoolForKey(const char* key, bool value);
    bool setIntegerForKey(const char* key, int value);
    bool setFloatForKey(const char* key, float value);
    bool setDoubleForKey(const char* key, double value);
    bool setStringForKey(const char* key, const std::string& value);

    bool hasKey(const char* key);
    void deleteValueForKey(const char* key);
    // Writes every value to the file; false when it could not be written (the values
    // stay, and the next flush writes them). Inside a group it only asks for the
    // group's write and returns true.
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
    bool store(const char* key, std::string value);
    // Inside groups: the key's value before each open group's first change of it. Locked.
    void rememberForGroup(const std::string& key);
    void beginGroup();
    bool endGroup();
    void cancelGroup();
    bool writeFile();
    // Keeps the file about to be replaced as the previous copy, when it is the one
    // this instance read or wrote last. Locked.
    void keepPreviousCopy();

    std::mutex _mutex;
    // Values kept as their text; the file holds the same text.
    std::unordered_map<std::string, std::string> _values;
    // The file this instance reads and flushes (fixed when it is created).
    std::string _path;
    // The store file as this instance last read or wrote it (device, inode, size,
    // modification time); all zero when it read none.
    struct FileIdentity {
        unsigned long long device = 0, inode = 0, size = 0, mtimeNs = 0;
        bool operator==(const FileIdentity& o) const {
            return device == o.device && inode == o.inode && size == o.size && mtimeNs == o.mtimeNs;
        }
    };
    FileIdentity _known;
    // Open groups, whether one of them asked for a write, and per open group (outermost
    // first) the values the keys changed in it had before (absent: the key did not exist).
    int _groupDepth = 0;
    int _writes = 0;
    bool _groupFlushAsked = false;
    std::vector<std::unordered_map<std::string, std::pair<bool, std::string>>> _groupSaved;
};

}  // namespace engine
