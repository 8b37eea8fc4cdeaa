#pragma once
#include <cstdio>
#include <string>
#include <vector>
#include <unistd.h>

#include "engine/base/Ref.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/AttachmentLoader.h"
#include "engine/skeleton/BoundingBoxAttachment.h"
#include "engine/skeleton/MeshAttachment.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonJson.h"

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

// Attachments without pictures: geometry alone, for tests of poses and vertices. Records the
// paths asked for.
class PlainLoader : public engine::skeleton::AttachmentLoader {
public:
    engine::skeleton::RegionAttachment* newRegionAttachment(engine::skeleton::Skin*, const std::string& name,
                                                            const std::string& path) override {
        paths.push_back(path);
        return new engine::skeleton::RegionAttachment(name, path);
    }
    engine::skeleton::MeshAttachment* newMeshAttachment(engine::skeleton::Skin*, const std::string& name,
                                                        const std::string& path) override {
        paths.push_back(path);
        return new engine::skeleton::MeshAttachment(name, path);
    }
    engine::skeleton::BoundingBoxAttachment* newBoundingBoxAttachment(engine::skeleton::Skin*,
                                                                      const std::string& name) override {
        return new engine::skeleton::BoundingBoxAttachment(name);
    }
    void configureAttachment(engine::skeleton::Attachment* attachment) override {
        if (attachment->getType() == engine::skeleton::AttachmentType::Region)
            static_cast<engine::skeleton::RegionAttachment*>(attachment)->updateOffset();
    }
    std::vector<std::string> paths;
};

// Skeleton data read from text with the plain loader; null (and the reader's reason in `error`)
// when the text is refused. The caller releases it.
inline engine::skeleton::SkeletonData* readPlain(const std::string& json, std::string* error = nullptr,
                                                 float scale = 1) {
    auto* loader = new PlainLoader();
    engine::skeleton::SkeletonJson reader(loader);
    loader->release();
    reader.setScale(scale);
    engine::skeleton::SkeletonData* data = reader.readSkeletonData(json);
    if (error) *error = reader.getError();
    return data;
}

}  // namespace skeletontest
