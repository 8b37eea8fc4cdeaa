#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/Value.h"

namespace engine {

// Finds and reads the game's files through an ordered list of search paths,
// and owns the writable folder. Thread-safe: worker threads use it too.
class FileUtils {
public:
    static FileUtils* getInstance();
    // Drops the singleton's state (tests): search paths, cache, writable folder.
    static void resetInstance();

    // Search paths, tried in order; relative entries are taken against the
    // default resource root. A trailing '/' is added when missing.
    void setSearchPaths(const std::vector<std::string>& paths);
    std::vector<std::string> getSearchPaths() const;
    void addSearchPath(const std::string& path, bool front = false);
    // The folder relative search paths are taken against (the asset pack).
    void setDefaultResourceRootPath(const std::string& path);
    std::string getDefaultResourceRootPath() const;

    // Absolute path of `filename` through the search paths ("" when not found);
    // an absolute path that exists is returned as it is. Both answers for a relative
    // name are cached: a file that appears later behind this class's back (not written,
    // copied or renamed through it) is seen after purgeCachedEntries or a search path change.
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;
    bool isDirectoryExist(const std::string& dirPath) const;
    bool isAbsolutePath(const std::string& path) const;

    // Whole file contents ("" / empty when missing).
    std::string getStringFromFile(const std::string& filename) const;
    std::vector<unsigned char> getDataFromFile(const std::string& filename) const;
    // Both write atomically (see writeFileAtomically); false when the folder is missing.
    bool writeStringToFile(const std::string& data, const std::string& fullPath) const;
    bool writeDataToFile(const std::vector<unsigned char>& data, const std::string& fullPath) const;

    // Property lists (XML); a missing or damaged file gives an empty container and a log line.
    ValueMap getValueMapFromFile(const std::string& filename) const;
    ValueVector getValueVectorFromFile(const std::string& filename) const;
    bool writeValueMapToFile(const ValueMap& dict, const std::string& fullPath) const;
    bool writeValueVectorToFile(const ValueVector& array, const std::string& fullPath) const;

    // The writable folder, with a trailing '/'; created when missing.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& path);
    // A temporary folder ("tmp/" inside the writable folder), with a trailing '/'; created when missing.
    std::string getTemporaryPath() const;

    bool removeFile(const std::string& fullPath) const;
    bool renameFile(const std::string& oldFullPath, const std::string& newFullPath) const;
    // False, and the target untouched, when the source is missing.
    bool copyFile(const std::string& fromFullPath, const std::string& toFullPath) const;
    bool createDirectory(const std::string& dirPath) const;
    bool removeDirectory(const std::string& dirPath) const;
    // Names (not paths) of the entries of a folder, sorted; empty when missing.
    std::vector<std::string> listFiles(const std::string& dirPath) const;
    long getFileSize(const std::string& filename) const;

    void purgeCachedEntries();

    // Folds "." and ".." and repeated '/' lexically ("a/./b/../c" -> "a/c"); a
    // relative path that climbs above its start keeps its leading "..".
    static std::string normalizePath(const std::string& path);
    // True when `path`, folded, is `folder` or lies below it (both absolute).
    static bool isPathInside(const std::string& folder, const std::string& path);
    // The absolute path of `name` inside `folder`, or "" when `name` is empty or
    // would leave the folder ("..", or an absolute path elsewhere). Every writer
    // that takes a name goes through this.
    static std::string resolveInside(const std::string& folder, const std::string& name);
    // A file named inside an asset file (a particle's texture, an atlas page, a
    // map's tileset): `name` is taken relative to the folder of `namingFile`
    // first, then through the search paths. The result must lie inside a search
    // path (or the writable folder, for files the game wrote itself); "" and a
    // log line otherwise, or when nothing is found.
    std::string resolveAssetReference(const std::string& namingFile, const std::string& name) const;

    // Writes through a temporary file in the same folder renamed over `fullPath`,
    // so readers see the old or the new content whole; `sync` also fsyncs the
    // file and its folder before returning (crash safety).
    static bool writeFileAtomically(const std::string& fullPath, const void* data, size_t size, bool sync);
    // Removes the temporaries writeFileAtomically left for `fullPath` when their
    // writer was killed: only those whose writing process is gone, never one a
    // running process (this one included) is still writing. Returns how many.
    static int removeStaleTemporaries(const std::string& fullPath);
    // The same for every file of `folder` (absolute), and of the folders below it
    // when `subfolders` (links are not followed): each "<name>.tmp<pid>_<n>" whose
    // writing process is gone. Returns how many.
    static int removeStaleTemporariesIn(const std::string& folder, bool subfolders);

private:
    FileUtils();
    static std::string resolveSearchPath(const std::string& entry, const std::string& root);
    void forgetCachedPath(const std::string& fullPath) const;
    // A file was written or renamed into place: names not found before may be found now.
    void forgetMissing() const;
    mutable std::mutex _mutex;
    std::vector<std::string> _searchPaths;
    std::string _defaultRoot;
    // Filled on first use when never set.
    mutable std::string _writablePath;
    // Filename -> full path; found files only.
    mutable std::unordered_map<std::string, std::string> _fullPathCache;
    // Filenames no search path has; forgotten when the search paths change and whenever a
    // file is written, renamed or copied through this class.
    mutable std::unordered_set<std::string> _missingCache;
    // Bumped whenever the search paths change, so a look-up that raced a change is not cached.
    uint64_t _generation = 0;
    // Bumped by forgetMissing, so a miss that raced a write is not cached.
    mutable uint64_t _writes = 0;
};

}  // namespace engine
