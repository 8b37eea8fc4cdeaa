#pragma once
#include <cstdio>
#include <string>
#include <unistd.h>

#include "engine/base/Ref.h"
#include "engine/skeleton/Atlas.h"

namespace skeletontest {

inline std::string fixturePath(const std::string& name) {
    return std::string(PEMBERLO_SOURCE_DIR) + "/tests/engine/skeleton/fixtures/" + name;
}

// A file with the given text in a fresh temporary folder; both go when it does.
class TempFile {
public:
    TempFile(const std::string& name, const std::string& text) {
        char dir[] = "/tmp/skeletontest-XXXXXX";
        if (mkdtemp(dir)) _dir = dir;
        _path = _dir + "/" + name;
        if (FILE* f = std::fopen(_path.c_str(), "wb")) {
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
    }
    ~TempFile() {
        std::remove(_path.c_str());
        if (!_dir.empty()) rmdir(_dir.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& path() const { return _path; }

private:
    std::string _dir, _path;
};

// Stands in for a page texture: only its reference count matters here.
class FakeTexture : public engine::Ref {
public:
    FakeTexture(int w, int h) : width(w), height(h) {}
    int width, height;
};

// Installs page-texture loaders for one test and removes them afterwards.
struct PageLoaders {
    PageLoaders(engine::skeleton::PageTextureLoader hook, engine::skeleton::PageTextureLoader fallback) {
        engine::skeleton::Atlas::setPageTextureHook(std::move(hook));
        engine::skeleton::Atlas::setDefaultPageTextureLoader(std::move(fallback));
    }
    ~PageLoaders() {
        engine::skeleton::Atlas::setPageTextureHook(nullptr);
        engine::skeleton::Atlas::setDefaultPageTextureLoader(nullptr);
    }
};

}  // namespace skeletontest
