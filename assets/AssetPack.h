#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace assetgen {

// The asset pack being built, held in memory until it is written: every file
// by its path in the pack, and the references between files (a layout naming
// a picture, an atlas naming its page) so that a missing file is reported
// before anything is written.
class AssetPack {
public:
    // The manifest the pack writes into its folder: one path a line, sorted.
    static const char* const MANIFEST_NAME;

    // Makes a file's bytes; may run on another thread, so it touches nothing shared.
    using Maker = std::function<std::vector<unsigned char>()>;
    struct File {
        std::vector<unsigned char> bytes;
        std::string origin;  // the recipe entry that made it
        Maker pending;       // set until makePending() has run it
    };
    struct WriteStats {
        int written = 0;    // new or changed files
        int unchanged = 0;  // files whose bytes were already there
        int removed = 0;    // files of an earlier run that no recipe makes any more
    };

    // Adds a file; the same bytes again are accepted, other bytes under a path
    // already made are an error naming both origins.
    void addFile(const std::string& path, std::vector<unsigned char> bytes, const std::string& origin);
    void addText(const std::string& path, const std::string& text, const std::string& origin);
    // Adds a file whose bytes `make` gives later (a drawn picture): the path is
    // taken now, the bytes are made by makePending().
    void addDeferred(const std::string& path, Maker make, const std::string& origin);
    // Runs every deferred maker on up to `threads` threads (the first error is
    // rethrown once all have stopped); files() holds their bytes afterwards.
    void makePending(unsigned threads);
    bool has(const std::string& path) const { return _files.count(path) != 0; }
    const std::map<std::string, File>& files() const { return _files; }

    // `path` must be a file of the pack once every recipe is built.
    void addReference(const std::string& path, const std::string& origin);
    // Throws listing every reference to a file the pack does not hold.
    void verifyReferences() const;

    // Writes the pack into `outDir` (created when missing): changed files only,
    // then removes the files an earlier manifest listed that are no longer
    // made, then the manifest.
    WriteStats write(const std::string& outDir) const;

    // Throws unless `path` is a relative path inside the pack: no leading '/',
    // no '\', no empty, "." or ".." parts.
    static void checkPath(const std::string& path, const std::string& where);
    static std::string manifestText(const std::map<std::string, File>& files);

private:
    std::map<std::string, File> _files;
    std::vector<std::pair<std::string, std::string>> _references;  // path, origin
};

}  // namespace assetgen
