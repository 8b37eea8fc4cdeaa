#pragma once
#include <mutex>
#include <string>
#include <unordered_map>

namespace engine {

// The key-value settings store, kept as an XML file in the writable folder.
// `flush` writes atomically (temporary file, sync, rename): a crash or kill
// during a flush leaves the previous file whole; the temporaries of killed
// flushes are removed at load (never those of a process still running). Keys and
// values come back exactly as set, whitespace and line ends included. A damaged
// file reads as an empty store and is renamed "<file>.damaged" (then ".damaged.1"
// and on, up to ".damaged.7", so earlier copies are kept). Setters never flush.
// Reading a key with another type's getter parses its text (a bool is "true"
// or "false"; text that is no number gives the default).
class UserDefault {
public:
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
    // Writes every value to the file; false when it could not be written.
    bool flush();

private:
    UserDefault();
    void load();
    std::string serialize() const;
    bool lookup(const char* key, std::string& out);
    void store(const char* key, std::string value);

    std::mutex _mutex;
    // Values kept as their text; the file holds the same text.
    std::unordered_map<std::string, std::string> _values;
    // The file this instance reads and flushes (fixed when it is created).
    std::string _path;
};

}  // namespace engine
