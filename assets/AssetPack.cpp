/*
 * Collects generated files in memory and brings an output folder in line with them. Recipes add
 * finished bytes, deferred makers and references; makePending then turns the makers into bytes,
 * and write compares, stores and cleans up. Both ways of adding a file share one map keyed by
 * path, where a clash is settled by comparing bytes. write throws on a file that is still pending
 * and does not check references itself, so makePending and verifyReferences belong before it.
 */
#include "assets/AssetPack.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "assets/RecipeError.h"
#include "engine/platform/FileUtils.h"

namespace assetgen {

namespace fs = std::filesystem;

const char* const AssetPack::MANIFEST_NAME = "assetgen-manifest.txt";

void AssetPack::checkPath(const std::string& path, const std::string& where) {
    // Throws, so each later check can rely on the earlier ones: path[0] is read only once the path
    // is known not to be empty.
    auto bad = [&](const char* why) { throw RecipeError(where + ": path '" + path + "' " + why); };
    if (path.empty()) bad("is empty");
    if (path[0] == '/') bad("must be relative to the pack");
    if (path.find('\\') != std::string::npos) bad("must use '/'");
    for (char c : path) {
        // A line break in a path would split its manifest line in two. The cast keeps bytes above
        // 127, as in UTF-8 names, from counting as negative and being refused.
        if (static_cast<unsigned char>(c) < 32) bad("holds a control character");
    }
    size_t start = 0;
    // The <= lets a trailing slash be seen: for "a/" the second round starts at 2, the path's
    // size, finds an empty part and refuses it.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") bad("must not hold empty, '.' or '..' parts");
        start = end + 1;
    }
}

void AssetPack::addFile(const std::string& path, std::vector<unsigned char> bytes, const std::string& origin) {
    checkPath(path, origin);
    if (path == MANIFEST_NAME) throw RecipeError(origin + ": '" + path + "' is the pack's own manifest");
    auto it = _files.find(path);
    if (it != _files.end()) {
        File& made = it->second;
        // Bytes are needed for the comparison, so a deferred file is made here, ahead of
        // makePending, and its maker is dropped so that it does not run again.
        if (made.pending) {
            made.bytes = made.pending();
            made.pending = nullptr;
        }
        if (made.bytes == bytes) return;
        throw RecipeError(origin + ": '" + path + "' is also made, differently, by " + made.origin);
    }
    _files.emplace(path, File{std::move(bytes), origin, nullptr});
}

void AssetPack::addDeferred(const std::string& path, Maker make, const std::string& origin) {
    checkPath(path, origin);
    if (_files.count(path)) {
        // Compared by bytes, as addFile does.
        addFile(path, make(), origin);
        return;
    }
    if (path == MANIFEST_NAME) throw RecipeError(origin + ": '" + path + "' is the pack's own manifest");
    _files.emplace(path, File{{}, origin, std::move(make)});
}

void AssetPack::makePending(unsigned threads) {
    // Pointers into the map stay valid because nothing is added to it or removed from it while the
    // jobs run.
    std::vector<File*> jobs;
    for (auto& kv : _files)
        if (kv.second.pending) jobs.push_back(&kv.second);
    if (jobs.empty()) return;
    std::atomic<size_t> next{0};
    std::exception_ptr error;
    std::mutex errorLock;
    auto work = [&] {
        // Each next++ hands out a different index, so no two threads work on the same file and the
        // bytes need no lock.
        for (size_t i = next++; i < jobs.size(); i = next++) {
            try {
                jobs[i]->bytes = jobs[i]->pending();
            } catch (...) {
                std::lock_guard<std::mutex> hold(errorLock);
                // Keeps the first error only. The loop goes on, so the remaining jobs still run.
                if (!error) error = std::current_exception();
            }
        }
    };
    // At least one thread and no more than there are jobs: 8 threads for 3 jobs become 3, and 0
    // becomes 1. The calling thread is one of them, so the pool starts one fewer.
    threads = std::max(1u, std::min<unsigned>(threads, static_cast<unsigned>(jobs.size())));
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    for (File* f : jobs) f->pending = nullptr;
    if (error) std::rethrow_exception(error);
}

void AssetPack::addText(const std::string& path, const std::string& text, const std::string& origin) {
    addFile(path, std::vector<unsigned char>(text.begin(), text.end()), origin);
}

void AssetPack::addReference(const std::string& path, const std::string& origin) {
    // The path is not looked up yet, since the recipe that makes it may run later.
    _references.emplace_back(path, origin);
}

void AssetPack::verifyReferences() const {
    std::ostringstream missing;
    int count = 0;
    for (const auto& [path, origin] : _references) {
        if (_files.count(path)) continue;
        missing << "\n  " << origin << ": '" << path << "' is named but no recipe makes it";
        // Counts references, not files: two origins naming the same missing path give two lines
        // and a count of 2.
        ++count;
    }
    if (count) throw RecipeError(std::to_string(count) + " missing file(s):" + missing.str());
}

std::string AssetPack::manifestText(const std::map<std::string, File>& files) {
    std::string text;
    // The map iterates in path order, so the same set of paths gives the same text whatever order
    // they were added in.
    for (const auto& kv : files) text += kv.first + "\n";
    return text;
}

AssetPack::WriteStats AssetPack::write(const std::string& outDir) const {
    WriteStats stats;
    const fs::path root(outDir);
    std::error_code ec;
    fs::create_directories(root, ec);
    // The error code is ignored because a folder that can be used is all that matters, whether it
    // was just created or was there before.
    if (!fs::is_directory(root)) throw RecipeError("cannot create the output folder '" + outDir + "'");

    for (const auto& [path, file] : _files) {
        if (file.pending) throw RecipeError("'" + path + "' is not made yet");
        fs::path target = root / path;
        std::ifstream in(target, std::ios::binary);
        if (in) {
            std::vector<unsigned char> old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // Files with equal bytes are not rewritten, which leaves their modification times
            // alone.
            if (old == file.bytes) {
                ++stats.unchanged;
                continue;
            }
        }
        fs::create_directories(target.parent_path(), ec);
        if (!engine::FileUtils::writeFileAtomically(target.string(), file.bytes.data(), file.bytes.size(), false)) {
            throw RecipeError("cannot write '" + target.string() + "'");
        }
        ++stats.written;
    }

    // Files an earlier run made that no recipe makes now. Only paths of our own
    // manifest are ever removed.
    std::ifstream oldManifest(root / MANIFEST_NAME);
    std::string line;
    while (std::getline(oldManifest, line)) {
        if (line.empty() || _files.count(line)) continue;
        try {
            // The manifest is read back from disk and could hold anything; a line such as "../x"
            // is skipped, not removed from outside the folder.
            checkPath(line, "old manifest");
        } catch (const RecipeError&) {
            continue;
        }
        // A listed file that is already gone makes remove return false and is not counted.
        if (fs::remove(root / line, ec)) ++stats.removed;
    }
    std::string manifest = manifestText(_files);
    // Written last, so an error thrown earlier leaves the old manifest in place and its stale
    // files can still be found by the next run.
    if (!engine::FileUtils::writeFileAtomically((root / MANIFEST_NAME).string(), manifest.data(), manifest.size(),
                                                false)) {
        throw RecipeError("cannot write the manifest in '" + outDir + "'");
    }
    return stats;
}

}  // namespace assetgen
