#pragma once
#include <mutex>
#include <string>
#include <unordered_map>

namespace engine {

// The key-value settings store, kept as an XML file in the writable folder.
// `flush` writes atomically (temporary file, sync, rename).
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
    std::mutex _mutex;
    std::unordered_map<std::string, std::string> _values;
};

}  // namespace engine
