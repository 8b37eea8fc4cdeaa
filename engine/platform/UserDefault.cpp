#include "engine/platform/UserDefault.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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
const char* const kPreviousSuffix = ".prev";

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

// What reading one store file gave.
struct StoreFile {
    enum State { Missing, Refused, Damaged, Good } state = Missing;
    std::string why;   // Refused, Damaged: for the log
    std::string text;  // Damaged: the bytes read, for what can be saved of them
    std::unordered_map<std::string, std::string> values;
    struct stat st {};
};

// The values of one entry element; false when it is not a whole entry.
bool readEntry(const tinyxml2::XMLElement* e, std::string& key, std::string& value) {
    if (!e || std::strcmp(e->Name(), "entry") != 0) return false;
    const char* k = e->Attribute("key");
    if (!k) return false;
    const char* text = e->GetText();
    key = k;
    value = text ? text : "";
    return true;
}

// Reads and parses `path`. A FIFO or device is never opened for reading (that could
// wait forever); a file far larger than any store is not read at all.
StoreFile readStoreFile(const std::string& path) {
    StoreFile f;
    if (::stat(path.c_str(), &f.st) != 0) {
        f.state = errno == ENOENT ? StoreFile::Missing : StoreFile::Refused;
        f.why = std::strerror(errno);
        return f;
    }
    if (!S_ISREG(f.st.st_mode)) {
        f.state = StoreFile::Refused;
        f.why = "not a regular file";
        return f;
    }
    f.state = StoreFile::Damaged;
    if (f.st.st_size > UserDefault::kMaxFileBytes) {
        f.why = "far larger than a settings store (" + std::to_string(static_cast<long long>(f.st.st_size)) +
                " bytes)";
        return f;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        f.why = std::string("cannot be read: ") + std::strerror(errno);
        return f;
    }
    // What was opened, not what the name showed a moment before.
    if (::fstat(fd, &f.st) != 0 || !S_ISREG(f.st.st_mode) || f.st.st_size > UserDefault::kMaxFileBytes) {
        ::close(fd);
        f.state = StoreFile::Refused;
        f.why = "not a regular file of a settings store's size";
        return f;
    }
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        f.text.append(buf, static_cast<size_t>(n));
        if (static_cast<long long>(f.text.size()) > UserDefault::kMaxFileBytes) break;
    }
    ::close(fd);
    if (f.text.empty()) {
        f.why = "empty";
        return f;
    }
    // Whitespace is kept as written (the writer escapes what a reader would fold).
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (doc.Parse(f.text.data(), f.text.size()) != tinyxml2::XML_SUCCESS) {
        f.why = doc.ErrorStr() ? doc.ErrorStr() : "not XML";
        return f;
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root || std::strcmp(root->Name(), kRootName) != 0) {
        f.why = "no settings root";
        return f;
    }
    for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        std::string key, value;
        if (!readEntry(e, key, value)) continue;
        if (f.values.count(key))
            Log::print(LOG_WARN, kTag, "settings file %s holds the key %s more than once; the last is kept",
                       path.c_str(), key.c_str());
        f.values[key] = std::move(value);
    }
    f.text.clear();
    f.state = StoreFile::Good;
    return f;
}

// The whole entries of a damaged store's text up to its damage: each entry as the
// writer puts it, one after another below the root; the first that does not read ends it.
std::unordered_map<std::string, std::string> entriesBeforeDamage(const std::string& text) {
    std::unordered_map<std::string, std::string> values;
    const std::string open = "<entry", close = "</entry>";
    const size_t rootAt = text.find(std::string("<") + kRootName + ">");
    if (rootAt == std::string::npos) return values;
    size_t at = rootAt + std::strlen(kRootName) + 2;
    for (;;) {
        const size_t begin = text.find_first_not_of(" \t\r\n", at);
        if (begin == std::string::npos || text.compare(begin, open.size(), open) != 0) break;
        // An empty value may be written as one self-closed element.
        const size_t tagEnd = text.find('>', begin);
        if (tagEnd == std::string::npos) break;
        const size_t end = text[tagEnd - 1] == '/' ? tagEnd + 1 : text.find(close, begin);
        if (end == std::string::npos) break;
        const size_t next = text[tagEnd - 1] == '/' ? end : end + close.size();
        tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
        std::string key, value;
        if (doc.Parse(text.data() + begin, next - begin) != tinyxml2::XML_SUCCESS ||
            !readEntry(doc.RootElement(), key, value))
            break;
        values[key] = std::move(value);
        at = next;
    }
    return values;
}

std::atomic<unsigned> g_copyCounter{0};

// A file as stat gives it: device, inode, size and modification time.
template <typename Identity>
Identity identityFrom(const struct stat& st) {
    return Identity{static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
                    static_cast<unsigned long long>(st.st_size),
                    static_cast<unsigned long long>(st.st_mtim.tv_sec) * 1000000000ULL +
                        static_cast<unsigned long long>(st.st_mtim.tv_nsec)};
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

std::string UserDefault::getPreviousCopyPath() { return getXMLFilePath() + kPreviousSuffix; }

void UserDefault::load() {
    _path = getXMLFilePath();
    _values.clear();
    _known = FileIdentity();
    const std::string previous = _path + kPreviousSuffix;
    // Temporaries of flushes that never finished (their process was killed midway);
    // another running process's flush in progress is left alone.
    FileUtils::removeStaleTemporaries(_path);
    FileUtils::removeStaleTemporaries(previous);

    StoreFile current = readStoreFile(_path);
    if (current.state == StoreFile::Good) {
        _values = std::move(current.values);
        _known = identityFrom<FileIdentity>(current.st);
        return;
    }
    if (current.state == StoreFile::Refused) {
        Log::print(LOG_ERROR, kTag, "settings file %s is refused (%s): it is neither read nor replaced", _path.c_str(),
                   current.why.c_str());
    } else if (current.state == StoreFile::Damaged) {
        // Kept aside for inspection.
        std::string aside = damagedCopyPath(_path);
        Log::print(LOG_ERROR, kTag, "damaged settings file %s (%s), moved to %s", _path.c_str(), current.why.c_str(),
                   aside.c_str());
        FileUtils::getInstance()->renameFile(_path, aside);
    }
    // The store of the write before (also when a damaged file was moved aside before
    // any write replaced it).
    StoreFile before = readStoreFile(previous);
    if (before.state == StoreFile::Good) {
        _values = std::move(before.values);
        Log::print(LOG_WARN, kTag, "settings read from the previous copy %s", previous.c_str());
        return;
    }
    if (before.state != StoreFile::Missing)
        Log::print(LOG_ERROR, kTag, "previous settings copy %s is not used (%s)", previous.c_str(), before.why.c_str());
    if (current.state == StoreFile::Damaged) {
        _values = entriesBeforeDamage(current.text);
        if (!_values.empty())
            Log::print(LOG_WARN, kTag, "settings kept from %zu whole entries of the damaged file", _values.size());
        else
            Log::print(LOG_ERROR, kTag, "no settings could be kept; the store starts empty");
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
    for (auto& saved : _groupSaved) {
        if (saved.count(key)) continue;
        auto it = _values.find(key);
        saved[key] = it != _values.end() ? std::make_pair(true, it->second) : std::make_pair(false, std::string());
    }
}

bool UserDefault::store(const char* key, std::string value) {
    if (!key) return false;
    // The file's reader ends the text at a NUL byte: the whole store would read as damaged.
    if (value.find('\0') != std::string::npos) {
        Log::print(LOG_ERROR, kTag, "refused a value with a NUL byte for %s; the old value stays", key);
        return false;
    }
    std::lock_guard<std::mutex> lock(_mutex);
    rememberForGroup(key);
    _values[key] = std::move(value);
    return true;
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

bool UserDefault::setBoolForKey(const char* key, bool value) { return store(key, value ? "true" : "false"); }
bool UserDefault::setIntegerForKey(const char* key, int value) { return store(key, std::to_string(value)); }
bool UserDefault::setFloatForKey(const char* key, float value) { return store(key, shortestText(value, 6, 9)); }
bool UserDefault::setDoubleForKey(const char* key, double value) { return store(key, shortestText(value, 15, 17)); }
bool UserDefault::setStringForKey(const char* key, const std::string& value) { return store(key, value); }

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
    _groupSaved.emplace_back();
}

bool UserDefault::endGroup() {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_groupDepth == 0) return true;
    _groupSaved.pop_back();
    if (--_groupDepth > 0) return true;
    const bool written = !_groupFlushAsked || writeFile();
    _groupFlushAsked = false;
    return written;
}

void UserDefault::cancelGroup() {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_groupDepth == 0) return;
    for (const auto& [key, old] : _groupSaved.back()) {
        if (old.first) _values[key] = old.second;
        else _values.erase(key);
    }
    _groupSaved.pop_back();
    if (--_groupDepth == 0) _groupFlushAsked = false;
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

void UserDefault::Group::cancel() {
    if (!_open || !_store) return;
    _open = false;
    _store->cancelGroup();
}

void UserDefault::setWriteObserver(WriteObserver observer) { writeObserver() = std::move(observer); }

bool UserDefault::writeFile() {
    ++_writes;
    if (writeObserver()) writeObserver()(false, _values);
    std::string xml = serialize();
    auto slash = _path.rfind('/');
    if (slash != std::string::npos) FileUtils::getInstance()->createDirectory(_path.substr(0, slash + 1));
    struct stat st;
    if (::stat(_path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        Log::print(LOG_ERROR, kTag, "flush failed: %s is not a regular file; the values are kept", _path.c_str());
        return false;
    }
    keepPreviousCopy();
    if (!FileUtils::writeFileAtomically(_path, xml.data(), xml.size(), true)) {
        Log::print(LOG_ERROR, kTag, "flush failed: %s; the values are kept for the next flush", _path.c_str());
        return false;
    }
    _known = ::stat(_path.c_str(), &st) == 0 ? identityFrom<FileIdentity>(st) : FileIdentity();
    if (writeObserver()) writeObserver()(true, _values);
    return true;
}

void UserDefault::keepPreviousCopy() {
    // Only the file this instance read or wrote: one changed behind its back may be damaged.
    struct stat st;
    if (_known == FileIdentity() || ::stat(_path.c_str(), &st) != 0 || !(identityFrom<FileIdentity>(st) == _known))
        return;
    // Beside the file this instance flushes, wherever the writable folder is now.
    const std::string previous = _path + kPreviousSuffix;
    const std::string tmp = previous + ".tmp" + std::to_string(static_cast<long>(::getpid())) + "_" +
                            std::to_string(g_copyCounter.fetch_add(1));
    // A second name for the same file, put in place in one rename: never a torn copy.
    if (::link(_path.c_str(), tmp.c_str()) == 0) {
        if (::rename(tmp.c_str(), previous.c_str()) != 0) ::unlink(tmp.c_str());
        return;
    }
    // A file system without hard links: a copy, written atomically too.
    const std::string bytes = FileUtils::getInstance()->getStringFromFile(_path);
    if (!bytes.empty()) FileUtils::writeFileAtomically(previous, bytes.data(), bytes.size(), false);
}

}  // namespace engine
