#include "engine/platform/UserDefault.h"

#include <sys/stat.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

const char* const kTag = "UserDefault";
const char* const kFileName = "UserDefault.xml";
const char* const kRootName = "userDefaultRoot";

std::mutex& instanceMutex() {
    static std::mutex m;
    return m;
}
UserDefault*& instancePtr() {
    static UserDefault* p = nullptr;
    return p;
}
UserDefault::WriteObserver& writeObserver() {
    static UserDefault::WriteObserver observer;
    return observer;
}

bool parseLong(const std::string& s, long long& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtoll(s.c_str(), &end, 10);  // out of range: clamped
    return end != s.c_str();
}

bool parseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end != s.c_str();
}

template <typename T>
std::string shortestText(T v, int from, int to) {
    char buf[40];
    for (int precision = from; precision <= to; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(v));
        if (static_cast<T>(std::strtod(buf, nullptr)) == v) break;
    }
    return buf;
}

// XML-escapes `text` for an attribute or element text so that a reader gives it
// back byte for byte: CR, LF and TAB, and spaces at either end, become character
// references (a reader folds or drops them written as they are).
void appendEscaped(std::string& out, const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    const size_t last = text.find_last_not_of(' ');
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\r': out += "&#13;"; break;
            case '\n': out += "&#10;"; break;
            case '\t': out += "&#9;"; break;
            case ' ':
                if (first == std::string::npos || i < first || i > last) out += "&#32;";
                else out += ' ';
                break;
            default: out += c;
        }
    }
}

// Where a damaged file is moved: the first free of "<file>.damaged", "<file>.damaged.1"
// ... so an earlier copy is never overwritten; once all are taken, the last one.
std::string damagedCopyPath(const std::string& path) {
    const int kCopies = 8;
    std::string candidate;
    for (int i = 0; i < kCopies; ++i) {
        candidate = path + ".damaged" + (i ? "." + std::to_string(i) : std::string());
        struct stat st;
        if (::lstat(candidate.c_str(), &st) != 0 && errno == ENOENT) break;
    }
    return candidate;
}

}  // namespace

UserDefault::UserDefault() { load(); }

UserDefault* UserDefault::getInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    UserDefault*& p = instancePtr();
    if (!p) p = new UserDefault();
    return p;
}

void UserDefault::destroyInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    UserDefault*& p = instancePtr();
    delete p;
    p = nullptr;
}

std::string UserDefault::getXMLFilePath() { return FileUtils::getInstance()->getWritablePath() + kFileName; }

void UserDefault::load() {
    _path = getXMLFilePath();
    _values.clear();
    FileUtils* fu = FileUtils::getInstance();
    // Temporaries of flushes that never finished (their process was killed midway);
    // another running process's flush in progress is left alone.
    FileUtils::removeStaleTemporaries(_path);
    if (!fu->isFileExist(_path)) return;
    std::string xml = fu->getStringFromFile(_path);

    // Whitespace is kept as written (the writer escapes what a reader would fold).
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    const tinyxml2::XMLElement* root = nullptr;
    bool damaged = xml.empty() || doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS;
    if (!damaged) {
        root = doc.RootElement();
        damaged = !root || std::strcmp(root->Name(), kRootName) != 0;
    }
    if (damaged) {
        // Kept aside for inspection; the game goes on with an empty store.
        std::string aside = damagedCopyPath(_path);
        Log::print(LOG_ERROR, kTag, "damaged settings file %s (%s), moved to %s", _path.c_str(),
                   xml.empty() ? "empty" : doc.ErrorStr(), aside.c_str());
        fu->renameFile(_path, aside);
        return;
    }
    for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const char* key = e->Attribute("key");
        if (!key) continue;
        const char* text = e->GetText();
        _values[key] = text ? text : "";
    }
}

std::string UserDefault::serialize() const {
    // Sorted keys keep the file stable from one flush to the next.
    std::vector<const std::pair<const std::string, std::string>*> entries;
    entries.reserve(_values.size());
    for (const auto& kv : _values) entries.push_back(&kv);
    std::sort(entries.begin(), entries.end(), [](const auto* a, const auto* b) { return a->first < b->first; });

    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<";
    out += kRootName;
    out += ">\n";
    for (const auto* kv : entries) {
        out += "    <entry key=\"";
        appendEscaped(out, kv->first);
        out += "\">";
        appendEscaped(out, kv->second);
        out += "</entry>\n";
    }
    out += "</";
    out += kRootName;
    out += ">\n";
    return out;
}

bool UserDefault::lookup(const char* key, std::string& out) {
    if (!key) return false;
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _values.find(key);
    if (it == _values.end()) return false;
    out = it->second;
    return true;
}

void UserDefault::rememberForGroup(const std::string& key) {
    if (_groupDepth == 0 || _groupSaved.count(key)) return;
    auto it = _values.find(key);
    _groupSaved[key] = it != _values.end() ? std::make_pair(true, it->second) : std::make_pair(false, std::string());
}

void UserDefault::store(const char* key, std::string value) {
    if (!key) return;
    // The file's reader ends the text at a NUL byte: the whole store would read as damaged.
    if (value.find('\0') != std::string::npos) {
        Log::print(LOG_ERROR, kTag, "refused a value with a NUL byte for %s; the old value stays", key);
        return;
    }
    std::lock_guard<std::mutex> lock(_mutex);
    rememberForGroup(key);
    _values[key] = std::move(value);
}

bool UserDefault::getBoolForKey(const char* key, bool defaultValue) {
    std::string s;
    if (!lookup(key, s)) return defaultValue;
    if (s == "true") return true;
    if (s == "false") return false;
    double d;
    return parseDouble(s, d) ? d != 0.0 : defaultValue;
}

int UserDefault::getIntegerForKey(const char* key, int defaultValue) {
    std::string s;
    if (!lookup(key, s)) return defaultValue;
    if (s == "true") return 1;
    if (s == "false") return 0;
    long long v;
    if (!parseLong(s, v)) return defaultValue;
    if (v < INT_MIN) return INT_MIN;
    if (v > INT_MAX) return INT_MAX;
    return static_cast<int>(v);
}

float UserDefault::getFloatForKey(const char* key, float defaultValue) {
    return static_cast<float>(getDoubleForKey(key, static_cast<double>(defaultValue)));
}

double UserDefault::getDoubleForKey(const char* key, double defaultValue) {
    std::string s;
    if (!lookup(key, s)) return defaultValue;
    double d;
    return parseDouble(s, d) ? d : defaultValue;
}

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue) {
    std::string s;
    return lookup(key, s) ? s : defaultValue;
}

void UserDefault::setBoolForKey(const char* key, bool value) { store(key, value ? "true" : "false"); }
void UserDefault::setIntegerForKey(const char* key, int value) { store(key, std::to_string(value)); }
void UserDefault::setFloatForKey(const char* key, float value) { store(key, shortestText(value, 6, 9)); }
void UserDefault::setDoubleForKey(const char* key, double value) { store(key, shortestText(value, 15, 17)); }
void UserDefault::setStringForKey(const char* key, const std::string& value) { store(key, value); }

bool UserDefault::hasKey(const char* key) {
    std::string s;
    return lookup(key, s);
}

void UserDefault::deleteValueForKey(const char* key) {
    if (!key) return;
    std::lock_guard<std::mutex> lock(_mutex);
    rememberForGroup(key);
    _values.erase(key);
}

bool UserDefault::flush() {
    // Held for the whole write: two flushes never interleave.
    std::lock_guard<std::mutex> lock(_mutex);
    if (_groupDepth > 0) {
        _groupFlushAsked = true;
        return true;
    }
    return writeFile();
}

void UserDefault::beginGroup() {
    std::lock_guard<std::mutex> lock(_mutex);
    ++_groupDepth;
}

bool UserDefault::endGroup() {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_groupDepth == 0 || --_groupDepth > 0) return true;
    bool written = true;
    if (_groupFlushAsked) {
        written = writeFile();
        if (!written) {
            for (const auto& [key, old] : _groupSaved) {
                if (old.first) _values[key] = old.second;
                else _values.erase(key);
            }
        }
    }
    _groupFlushAsked = false;
    _groupSaved.clear();
    return written;
}

UserDefault::Group::Group(UserDefault* store) : _store(store) {
    if (_store) _store->beginGroup();
}

UserDefault::Group::~Group() { end(); }

bool UserDefault::Group::end() {
    if (!_open || !_store) return true;
    _open = false;
    return _store->endGroup();
}

void UserDefault::setWriteObserver(WriteObserver observer) { writeObserver() = std::move(observer); }

bool UserDefault::writeFile() {
    ++_writes;
    if (writeObserver()) writeObserver()(false, _values);
    std::string xml = serialize();
    auto slash = _path.rfind('/');
    if (slash != std::string::npos) FileUtils::getInstance()->createDirectory(_path.substr(0, slash + 1));
    if (!FileUtils::writeFileAtomically(_path, xml.data(), xml.size(), true)) {
        Log::print(LOG_ERROR, kTag, "flush failed: %s", _path.c_str());
        return false;
    }
    if (writeObserver()) writeObserver()(true, _values);
    return true;
}

}  // namespace engine
