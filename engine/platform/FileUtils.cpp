/*
 * Turns file names into full paths and reads, writes, lists and removes files through POSIX calls
 * and std::filesystem. A relative name is tried on the search paths in order, and hits and misses
 * are cached under one mutex. Changing the paths clears both caches and raises a generation count,
 * which keeps a lookup already under way from storing an outdated answer. Writes fill a temporary
 * file, rename it over the target and then drop the cached misses. Temporaries left by processes
 * that have ended are swept by separate calls.
 */
#include "engine/platform/FileUtils.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/platform/PropertyList.h"

namespace engine {

namespace {

const char* const kTag = "FileUtils";

// An empty path stays empty instead of becoming "/", so an empty search entry can stand for the
// default root.
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// stat follows symbolic links, so a link to a regular file counts as one.
bool statRegular(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool statDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string currentDirectory() {
    std::error_code ec;
    auto cwd = std::filesystem::current_path(ec);
    return ec ? std::string("/") : withSlash(cwd.string());
}

// $XDG_DATA_HOME/pemberlo, else $HOME/.local/share/pemberlo, else a folder in /tmp.
std::string defaultWritablePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative value is passed over, so the default folder never depends on the current
    // directory.
    if (xdg && xdg[0] == '/') return withSlash(xdg) + "pemberlo/";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return withSlash(home) + ".local/share/pemberlo/";
    return "/tmp/pemberlo-" + std::to_string(static_cast<long>(::getuid())) + "/";
}

bool makeDirectories(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // Judged by the result on disk, because create_directories also returns false for a folder
    // that already exists.
    return statDirectory(path);
}

// write may take fewer bytes than asked, so the loop goes on from where it stopped and retries
// after a signal. With size 0 it succeeds without touching `data`, which may then be null.
bool writeAll(int fd, const unsigned char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Atomic because several threads may be writing files at once, and each write needs its own
// number.
std::atomic<unsigned> g_tempCounter{0};

// True when `name` from `at` on is "<pid>_<n>" (the tail writeFileAtomically puts
// after ".tmp") and that process is gone: never this one, nor one that still runs.
bool writerGone(const std::string& name, size_t at) {
    const char* p = name.c_str() + at;
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;  // no sign, no blank
    char* end = nullptr;
    // strtol reports overflow through errno alone and never resets it, so an old ERANGE must be
    // cleared first.
    errno = 0;
    long pid = std::strtol(p, &end, 10);
    // The number must end at the underscore and fit a pid_t. Zero and negative values are refused
    // because kill would take them as process groups.
    if (*end != '_' || errno == ERANGE || pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
    const char* n = end + 1;
    // Digits must run to the end of the name: "123_4" passes this test, "123_4.bak" does not.
    if (!*n || std::strspn(n, "0123456789") != std::strlen(n)) return false;
    // The kill below sends signal 0, which delivers nothing and just asks whether the process
    // exists.
    if (pid == static_cast<long>(::getpid())) return false;  // a write of this very process
    // EPERM: the process lives under another user; only "no such process" means gone.
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// A file that cannot be unlinked is skipped and left out of the count.
int unlinkAll(const std::vector<std::string>& paths) {
    int removed = 0;
    for (const std::string& path : paths) {
        if (::unlink(path.c_str()) == 0) ++removed;
    }
    return removed;
}

}  // namespace

// Removes the leftovers of one target file and returns how many went. A path without a folder part
// or without a file name gives 0.
int FileUtils::removeStaleTemporaries(const std::string& fullPath) {
    auto slash = fullPath.rfind('/');
    if (slash == std::string::npos || slash + 1 == fullPath.size()) return 0;
    const std::string folder = fullPath.substr(0, slash + 1);
    // For "/d/a.plist" the prefix is "a.plist.tmp", so temporaries of other files in the folder
    // are left alone.
    const std::string prefix = fullPath.substr(slash + 1) + ".tmp";
    std::error_code ec;
    // Collected first and unlinked after the loop, so the folder does not change under its
    // iterator.
    std::vector<std::string> stale;
    for (std::filesystem::directory_iterator it(folder, ec), last; !ec && it != last; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        if (writerGone(name, prefix.size())) stale.push_back(folder + name);
    }
    return unlinkAll(stale);
}

// Sweeps the temporaries of any target in an absolute folder; a relative one gives 0. An error
// during the walk ends it, and what was found by then is still removed.
int FileUtils::removeStaleTemporariesIn(const std::string& folder, bool subfolders) {
    if (folder.empty() || folder[0] != '/') return 0;
    namespace fs = std::filesystem;
    std::vector<std::string> stale;
    auto consider = [&stale](const fs::directory_entry& entry) {
        std::error_code ec;
        // symlink_status looks at the entry itself, so a link named like a temporary is not
        // collected.
        if (!fs::is_regular_file(entry.symlink_status(ec))) return;
        const std::string name = entry.path().filename().string();
        // A name of its own before ".tmp": writeFileAtomically never writes a bare one.
        const size_t tmp = name.rfind(".tmp");
        if (tmp == std::string::npos || tmp == 0) return;
        // The last ".tmp" counts, and 4 is its length: in "a.tmp.tmp12_0" the tail checked is
        // "12_0".
        if (writerGone(name, tmp + 4)) stale.push_back(entry.path().string());
    };
    std::error_code ec;
    if (subfolders) {
        // Subfolders that deny access are skipped instead of ending the walk.
        for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), last;
             !ec && it != last; it.increment(ec))
            consider(*it);
    } else {
        for (fs::directory_iterator it(folder, ec), last; !ec && it != last; it.increment(ec)) consider(*it);
    }
    return unlinkAll(stale);
}

// Readers see the old contents or the new, never a part, because the temporary sits in the
// target's folder and rename replaces the target in one step. On failure the temporary is unlinked
// and false returned. With `sync` the data is also forced to disk.
bool FileUtils::writeFileAtomically(const std::string& fullPath, const void* data, size_t size, bool sync) {
    if (fullPath.empty() || fullPath.back() == '/') return false;
    // A name of our own per write, so two writers of one file never share a temporary.
    std::string tmp = fullPath + ".tmp" + std::to_string(static_cast<long>(::getpid())) + "_" +
                      std::to_string(g_tempCounter.fetch_add(1));
    // The mode comes from here and the umask, not from the file being replaced.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::print(LOG_ERROR, kTag, "cannot write %s: %s", fullPath.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = writeAll(fd, static_cast<const unsigned char*>(data), size);
    // Must come before the rename, or a crash could leave the final name pointing at data that
    // never reached the disk.
    if (ok && sync) ok = ::fsync(fd) == 0;
    // close stands first so that the descriptor is released even after a failed write; its own
    // error also counts as failure.
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(tmp.c_str(), fullPath.c_str()) == 0;
    if (!ok) {
        Log::print(LOG_ERROR, kTag, "cannot write %s: %s", fullPath.c_str(), std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    // An earlier lookup may have recorded this name as missing, and now it exists.
    getInstance()->forgetMissing();
    if (sync) {
        // The rename itself is only durable once the folder is synced.
        auto slash = fullPath.rfind('/');
        std::string dir = slash == std::string::npos ? std::string(".") : fullPath.substr(0, slash + 1);
        int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            ::fsync(dfd);
            ::close(dfd);
        }
    }
    return true;
}

// The single empty entry resolves to the default root, which starts as the current directory.
FileUtils::FileUtils() : _searchPaths{""}, _defaultRoot(currentDirectory()) {
    // A game looks up a few thousand names: no rehash of the caches in the middle of play.
    _fullPathCache.reserve(8192);
    _missingCache.reserve(4096);
}

FileUtils* FileUtils::getInstance() {
    // Never destroyed: worker threads may still hold it at exit.
    static FileUtils* instance = new FileUtils();
    return instance;
}

// Restores the starting state in place, so pointers obtained from getInstance stay valid. The
// cleared writable path is worked out again by the next getWritablePath.
void FileUtils::resetInstance() {
    FileUtils* f = getInstance();
    std::lock_guard<std::mutex> lock(f->_mutex);
    f->_searchPaths = {""};
    f->_defaultRoot = currentDirectory();
    f->_writablePath.clear();
    f->_fullPathCache.clear();
    f->_missingCache.clear();
    ++f->_generation;
}

// An absolute entry stands alone, others are appended to `root`, which must end in a slash: "res"
// under "/game/" gives "/game/res/".
std::string FileUtils::resolveSearchPath(const std::string& entry, const std::string& root) {
    if (!entry.empty() && entry[0] == '/') return withSlash(entry);
    return withSlash(root + entry);
}

// Duplicates are dropped after the slash is added, so "res" and "res/" are one entry and the first
// keeps its place. An empty list leaves relative names with nowhere to be found.
void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard<std::mutex> lock(_mutex);
    _searchPaths.clear();
    for (const auto& p : paths) {
        std::string e = withSlash(p);
        if (std::find(_searchPaths.begin(), _searchPaths.end(), e) == _searchPaths.end()) _searchPaths.push_back(e);
    }
    _fullPathCache.clear();
    _missingCache.clear();
    // A lookup that copied the old paths still finishes, but the changed number stops it from
    // caching its answer.
    ++_generation;
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard<std::mutex> lock(_mutex);
    std::vector<std::string> out;
    out.reserve(_searchPaths.size());
    for (const auto& e : _searchPaths) out.push_back(resolveSearchPath(e, _defaultRoot));
    return out;
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::lock_guard<std::mutex> lock(_mutex);
    std::string e = withSlash(path);
    // Adding an entry again moves it (to the front when asked), so it is never tried twice.
    auto it = std::find(_searchPaths.begin(), _searchPaths.end(), e);
    if (it != _searchPaths.end()) {
        // The order has not changed, so the caches stay valid.
        if (!front) return;
        _searchPaths.erase(it);
    }
    if (front) {
        _searchPaths.insert(_searchPaths.begin(), e);
    } else {
        _searchPaths.push_back(e);
    }
    _fullPathCache.clear();
    _missingCache.clear();
    ++_generation;
}

void FileUtils::setDefaultResourceRootPath(const std::string& path) {
    std::lock_guard<std::mutex> lock(_mutex);
    std::string root = path.empty() ? currentDirectory() : withSlash(path);
    // Indexing is fine because `root` is never empty: currentDirectory falls back to "/". A
    // relative root is fixed here, so a later change of directory does not move it.
    if (root[0] != '/') root = currentDirectory() + root;
    _defaultRoot = root;
    _fullPathCache.clear();
    _missingCache.clear();
    ++_generation;
}

std::string FileUtils::getDefaultResourceRootPath() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _defaultRoot;
}

bool FileUtils::isAbsolutePath(const std::string& path) const { return !path.empty() && path[0] == '/'; }

// Works on the text alone: the disk is not asked and symbolic links are not resolved.
// "/a/./b/../c/" becomes "/a/c", without the trailing slash, and an empty path becomes ".".
std::string FileUtils::normalizePath(const std::string& path) {
    const bool absolute = !path.empty() && path[0] == '/';
    std::vector<std::string> parts;
    size_t i = 0;
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        std::string part = path.substr(i, j - i);
        if (part == "..") {
            // ".." cancels the named part before it. With none left, a relative path keeps it
            // ("../x") and an absolute one drops it ("/../x" gives "/x").
            if (!parts.empty() && parts.back() != "..") {
                parts.pop_back();
            } else if (!absolute) {
                parts.push_back(part);
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = j + 1;
    }
    std::string out = absolute ? "/" : "";
    for (size_t k = 0; k < parts.size(); ++k) {
        if (k) out += '/';
        out += parts[k];
    }
    if (out.empty()) out = ".";
    return out;
}

// Both paths must be absolute and are folded first, so "/d/../e" is not inside "/d". A folder
// counts as inside itself.
bool FileUtils::isPathInside(const std::string& folder, const std::string& path) {
    if (folder.empty() || path.empty() || folder[0] != '/' || path[0] != '/') return false;
    std::string f = normalizePath(folder);
    std::string p = normalizePath(path);
    if (p == f) return true;
    // The root already ends in a slash, so the separator test below would look one character too
    // far.
    if (f == "/") return true;
    // The separator test keeps "/data/app2" from counting as inside "/data/app".
    return p.size() > f.size() && p.compare(0, f.size(), f) == 0 && p[f.size()] == '/';
}

// Joins `name` to `folder` and returns an empty string when the result leaves it: under "/d",
// "a/../b" gives "/d/b" and "../b" gives nothing. An absolute name is accepted if it lies inside.
std::string FileUtils::resolveInside(const std::string& folder, const std::string& name) {
    if (name.empty() || folder.empty() || folder[0] != '/') return std::string();
    std::string joined = name[0] == '/' ? name : withSlash(folder) + name;
    std::string folded = normalizePath(joined);
    if (!isPathInside(folder, folded)) return std::string();
    // Folding dropped the trailing slash; it is put back so that a name given as a folder still
    // reads as one.
    if (name.back() == '/' && folded.back() != '/') folded += '/';
    return folded;
}

// Returns the first search path that holds the file, or an empty string. Absolute names are
// checked on disk each time and never cached.
std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) return std::string();
    if (isAbsolutePath(filename)) return statRegular(filename) ? filename : std::string();

    std::vector<std::string> candidates;
    uint64_t generation, writes;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        auto it = _fullPathCache.find(filename);
        // A cached hit is not checked on disk again, which is why removing or renaming a file has
        // to drop its entry.
        if (it != _fullPathCache.end()) return it->second;
        if (_missingCache.count(filename)) return std::string();
        // Copied under the same lock as the paths, so the counts and the candidates describe one
        // moment.
        generation = _generation;
        writes = _writes;
        candidates.reserve(_searchPaths.size());
        for (const auto& e : _searchPaths) candidates.push_back(resolveSearchPath(e, _defaultRoot) + filename);
    }
    // The file system is asked without the lock; the answer is cached only when
    // the search paths did not change meanwhile.
    for (const auto& c : candidates) {
        if (statRegular(c)) {
            std::lock_guard<std::mutex> lock(_mutex);
            if (_generation == generation) _fullPathCache[filename] = c;
            return c;
        }
    }
    std::lock_guard<std::mutex> lock(_mutex);
    // A miss also needs an unchanged write count: a file written after its candidate was checked
    // would otherwise be recorded as missing.
    if (_generation == generation && _writes == writes) _missingCache.insert(filename);
    return std::string();
}

// Used once a file has appeared under a new name. The raised count also stops lookups in progress
// from storing a miss that is already out of date.
void FileUtils::forgetMissing() const {
    std::lock_guard<std::mutex> lock(_mutex);
    _missingCache.clear();
    ++_writes;
}

// Finds a file that another file refers to, first beside the naming file, then on the search
// paths. "/game/ui/menu.plist" naming "../img/a.png" leads to "/game/img/a.png". The result must
// lie in a search path, the default root or the writable folder once that is set.
std::string FileUtils::resolveAssetReference(const std::string& namingFile, const std::string& name) const {
    if (name.empty()) return std::string();
    // Copied so that the lock is released before fullPathForFilename takes the same mutex, which
    // is not recursive.
    std::vector<std::string> roots;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        for (const auto& e : _searchPaths) roots.push_back(resolveSearchPath(e, _defaultRoot));
        if (!_defaultRoot.empty()) roots.push_back(withSlash(_defaultRoot));
        if (!_writablePath.empty()) roots.push_back(withSlash(_writablePath));
    }
    auto allowed = [&roots](const std::string& path) {
        for (const auto& r : roots) {
            if (isPathInside(r, path)) return true;
        }
        return false;
    };

    std::string namingPath = isAbsolutePath(namingFile) ? namingFile : fullPathForFilename(namingFile);
    std::string candidate;
    if (isAbsolutePath(name)) {
        candidate = normalizePath(name);
    } else if (!namingPath.empty()) {
        size_t slash = namingPath.rfind('/');
        candidate = normalizePath(namingPath.substr(0, slash + 1) + name);
    }
    // A file that exists outside the roots ends the search here; one that does not exist falls
    // through to the search paths.
    if (!candidate.empty() && statRegular(candidate)) {
        if (allowed(candidate)) return candidate;
        Log::print(LOG_ERROR, kTag, "refused %s named by %s: outside the asset folders", name.c_str(),
                   namingFile.c_str());
        return std::string();
    }
    if (!isAbsolutePath(name)) {
        std::string folded = normalizePath(name);
        // Folding leaves ".." parts only at the front of a relative name, so a name that climbs
        // out, like "../a.png", is not tried on the search paths.
        if (folded.compare(0, 2, "..") != 0) {
            std::string found = fullPathForFilename(folded);
            if (!found.empty() && allowed(normalizePath(found))) return found;
        }
    }
    Log::print(LOG_DEBUG, kTag, "%s named by %s not found", name.c_str(), namingFile.c_str());
    return std::string();
}

bool FileUtils::isFileExist(const std::string& filename) const { return !fullPathForFilename(filename).empty(); }

// Asks the disk on each call; the caches hold regular files, not folders.
bool FileUtils::isDirectoryExist(const std::string& dirPath) const {
    if (dirPath.empty()) return false;
    if (isAbsolutePath(dirPath)) return statDirectory(dirPath);
    std::vector<std::string> roots;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        for (const auto& e : _searchPaths) roots.push_back(resolveSearchPath(e, _defaultRoot));
    }
    for (const auto& r : roots) {
        if (statDirectory(r + dirPath)) return true;
    }
    return false;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    std::vector<unsigned char> data = getDataFromFile(filename);
    return std::string(data.begin(), data.end());
}

// A missing, unreadable or empty file gives an empty vector alike; isFileExist tells a missing one
// apart.
std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& filename) const {
    std::vector<unsigned char> out;
    std::string path = fullPathForFilename(filename);
    if (path.empty()) return out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    unsigned char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return out;
}

// Passes no sync, so it does not wait for the disk. A caller that needs the data to survive a
// power cut uses writeFileAtomically with `sync` set.
bool FileUtils::writeStringToFile(const std::string& data, const std::string& fullPath) const {
    return writeFileAtomically(fullPath, data.data(), data.size(), false);
}

bool FileUtils::writeDataToFile(const std::vector<unsigned char>& data, const std::string& fullPath) const {
    return writeFileAtomically(fullPath, data.data(), data.size(), false);
}

ValueMap FileUtils::getValueMapFromFile(const std::string& filename) const {
    std::string path = fullPathForFilename(filename);
    if (path.empty()) {
        Log::print(LOG_DEBUG, kTag, "property list not found: %s", filename.c_str());
        return ValueMap();
    }
    // `path` is absolute by now, so reading it skips the search and the caches.
    return PropertyList::readMap(getStringFromFile(path), path);
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& filename) const {
    std::string path = fullPathForFilename(filename);
    if (path.empty()) {
        Log::print(LOG_DEBUG, kTag, "property list not found: %s", filename.c_str());
        return ValueVector();
    }
    return PropertyList::readVector(getStringFromFile(path), path);
}

bool FileUtils::writeValueMapToFile(const ValueMap& dict, const std::string& fullPath) const {
    return writeStringToFile(PropertyList::write(Value(dict)), fullPath);
}

bool FileUtils::writeValueVectorToFile(const ValueVector& array, const std::string& fullPath) const {
    return writeStringToFile(PropertyList::write(Value(array)), fullPath);
}

// The default is chosen on first use and kept. The folder is checked on each call, outside the
// lock, and the path is returned even when the folder cannot be created.
std::string FileUtils::getWritablePath() const {
    std::string path;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_writablePath.empty()) _writablePath = defaultWritablePath();
        path = _writablePath;
    }
    if (!statDirectory(path) && !makeDirectories(path)) {
        Log::print(LOG_ERROR, kTag, "cannot create the writable folder %s", path.c_str());
    }
    return path;
}

// An empty path goes back to the default, and a relative one is fixed to the directory current at
// this call.
void FileUtils::setWritablePath(const std::string& path) {
    std::string p = path.empty() ? defaultWritablePath() : withSlash(path);
    if (p[0] != '/') p = currentDirectory() + p;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _writablePath = p;
    }
    if (!statDirectory(p) && !makeDirectories(p)) {
        Log::print(LOG_ERROR, kTag, "cannot create the writable folder %s", p.c_str());
    }
}

std::string FileUtils::getTemporaryPath() const {
    // Kept inside the writable folder, so a test's fresh folder isolates it too.
    std::string path = getWritablePath() + "tmp/";
    if (!statDirectory(path)) makeDirectories(path);
    return path;
}

// The cache is keyed by the name asked for, and several names can lead to one file, so the whole
// map is walked.
void FileUtils::forgetCachedPath(const std::string& fullPath) const {
    std::lock_guard<std::mutex> lock(_mutex);
    for (auto it = _fullPathCache.begin(); it != _fullPathCache.end();) {
        if (it->second == fullPath) {
            // erase returns the next entry, so the iterator moves on by itself only in the other
            // branch.
            it = _fullPathCache.erase(it);
        } else {
            ++it;
        }
    }
}

bool FileUtils::removeFile(const std::string& fullPath) const {
    if (fullPath.empty()) return false;
    bool ok = ::unlink(fullPath.c_str()) == 0;
    // Dropped even when unlink fails; the next lookup then asks the disk again.
    forgetCachedPath(fullPath);
    return ok;
}

bool FileUtils::renameFile(const std::string& oldFullPath, const std::string& newFullPath) const {
    if (oldFullPath.empty() || newFullPath.empty()) return false;
    bool ok = ::rename(oldFullPath.c_str(), newFullPath.c_str()) == 0;
    if (!ok) Log::print(LOG_DEBUG, kTag, "cannot rename %s: %s", oldFullPath.c_str(), std::strerror(errno));
    forgetCachedPath(oldFullPath);
    // The new name may have been looked up before and recorded as missing.
    if (ok) forgetMissing();
    return ok;
}

// Holds the whole file in memory, then replaces the target in one step through
// writeFileAtomically.
bool FileUtils::copyFile(const std::string& fromFullPath, const std::string& toFullPath) const {
    if (!statRegular(fromFullPath)) return false;
    std::vector<unsigned char> data = getDataFromFile(fromFullPath);
    return writeDataToFile(data, toFullPath);
}

bool FileUtils::createDirectory(const std::string& dirPath) const {
    if (statDirectory(dirPath)) return true;
    return makeDirectories(dirPath);
}

// Removes the folder with everything in it. Cached paths are dropped even after a partial failure,
// which returns false.
bool FileUtils::removeDirectory(const std::string& dirPath) const {
    if (dirPath.empty() || !statDirectory(dirPath)) return false;
    std::error_code ec;
    std::filesystem::remove_all(dirPath, ec);
    {
        // Cached paths inside the folder are gone with it.
        std::string prefix = withSlash(dirPath);
        std::lock_guard<std::mutex> lock(_mutex);
        for (auto it = _fullPathCache.begin(); it != _fullPathCache.end();) {
            // The prefix ends in a slash, so removing "/d/a" leaves a cached "/d/ab/x" in place.
            if (it->second.compare(0, prefix.size(), prefix) == 0) {
                it = _fullPathCache.erase(it);
            } else {
                ++it;
            }
        }
    }
    return !ec && !statDirectory(dirPath);
}

// Returns bare names, of subfolders as well as files. A folder that cannot be opened gives an
// empty list, just as an empty one does.
std::vector<std::string> FileUtils::listFiles(const std::string& dirPath) const {
    std::vector<std::string> names;
    std::error_code ec;
    std::filesystem::directory_iterator it(dirPath, ec), end;
    if (ec) return names;
    for (; it != end; it.increment(ec)) {
        if (ec) break;
        names.push_back(it->path().filename().string());
    }
    // The iterator promises no order; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

// -1 stands for a file that was not found, which keeps it apart from an empty file of size 0.
long FileUtils::getFileSize(const std::string& filename) const {
    std::string path = fullPathForFilename(filename);
    if (path.empty()) return -1;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return -1;
    return static_cast<long>(st.st_size);
}

// Needed when files change by other means than this class, since cached answers are not checked
// again. The search paths and the writable folder stay as they are.
void FileUtils::purgeCachedEntries() {
    std::lock_guard<std::mutex> lock(_mutex);
    _fullPathCache.clear();
    _missingCache.clear();
    ++_generation;
}

}  // namespace engine
