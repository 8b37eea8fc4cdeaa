/*
 * Holds the engine state that the fuzz targets share for the whole process, with the helpers that
 * feed and clean it. initEngine fixes the clock and the random seed, makes the scratch folder and
 * then builds the director and scene through resetDirector. Targets write files into that folder
 * or step frames, and finish an input with endParse or endInput. Bytes turns raw input into
 * numbers and strings and keeps answering after the input runs out.
 */
#include "FuzzSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "EngineTest.h"
#include "GLTest.h"
#include "engine/2d/FontFNT.h"
#include "engine/2d/Scene.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLContext.h"
#include "engine/platform/GLView.h"
#include "engine/platform/Image.h"
#include "engine/platform/UserDefault.h"
#include "engine/renderer/TextureCache.h"

namespace fuzz {

using namespace engine;

namespace {

std::string g_scratch;
Scene* g_scene = nullptr;
bool g_gl = false;
bool g_ready = false;

void removeScratch() { enginetest::removeTree(g_scratch); }

}  // namespace

const std::string& scratch() { return g_scratch; }
Scene* scene() { return g_scene; }

void resetDirector() {
    Director::reset();
    if (g_scene) {
        g_scene->release();
        g_scene = nullptr;
    }
    AutoreleasePool::getInstance()->clear();
    Director* d = Director::getInstance();
    d->setOpenGLView(enginetest::createTestView("Pemberlo Fuzz", 1363, 768));
    d->getOpenGLView()->setDesignResolutionSize(1363, 768, ResolutionPolicy::FIXED_HEIGHT);
    d->setProjection(Director::Projection::_2D);
    g_scene = Scene::create();
    // This reference is given back by the next resetDirector, so g_scene stays valid even when an
    // input makes the director drop the scene.
    g_scene->retain();
    d->runWithScene(g_scene);
    d->stepFrame(enginetest::kFrame, false);
}

void initEngine(bool gl) {
    // Later calls return here, so the `gl` of the first call holds for the process.
    if (g_ready) return;
    g_ready = true;
    g_gl = gl;
    Log::setEchoToStderr(std::getenv("FUZZ_LOG") != nullptr);
    Clock::setFixed(enginetest::kFixedClockMs);
    Random::seed(1);
    AudioEngine::setSinkKind(AudioEngine::SinkKind::Silent);
    g_scratch = enginetest::makeTempDir("pemberlo-fuzz-");
    if (g_scratch.empty()) std::abort();
    // Registered after g_scratch was constructed, so it runs before that string is destroyed at
    // exit. The check above keeps an empty path from reaching removeTree.
    std::atexit(removeScratch);
    FileUtils* fu = FileUtils::getInstance();
    fu->setWritablePath(g_scratch);
    fu->setSearchPaths({g_scratch});
    UserDefault::destroyInstance();
    if (gl && !enginetest::headlessContext(1363, 768)) std::abort();
    resetDirector();
}

std::string writeScratch(const std::string& name, const uint8_t* data, size_t size) {
    // `name` must be relative: joining an absolute path would discard the scratch folder.
    std::filesystem::path path = std::filesystem::path(g_scratch) / name;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    // The engine caches whether a name resolves.
    FileUtils::getInstance()->purgeCachedEntries();
    return path.string();
}

std::string writeScratch(const std::string& name, const std::string& text) {
    return writeScratch(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void writePicture(const std::string& name, int width, int height) {
    Image image;
    if (!image.initWithColor(width, height, 200, 120, 40, 255)) std::abort();
    const std::vector<unsigned char> png = image.encodePNG(true);
    writeScratch(name, png.data(), png.size());
}

void stepFrames(int frames) {
    for (int i = 0; i < frames; ++i) Director::getInstance()->stepFrame(enginetest::kFrame, g_gl);
}

void endParse() { Log::clearCaptured(); }

void endInput() {
    // The nodes go first, then the sprite frames and fonts, so that these holders are gone when
    // unused textures are dropped. The second pool clear frees what the steps in between left
    // there.
    if (g_scene) g_scene->removeAllChildrenWithCleanup(true);
    Director::getInstance()->stepFrame(enginetest::kFrame, false);
    AutoreleasePool::getInstance()->clear();
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    FontFNT::purgeCache();
    TextureCache::getInstance()->removeUnusedTextures();
    AutoreleasePool::getInstance()->clear();
    Log::clearCaptured();
}

uint8_t Bytes::byte() { return _p < _end ? *_p++ : 0; }

// Most significant byte first: 0, 0, 1, 2 gives 258. Missing bytes count as 0, so a lone 1 gives
// 0x01000000.
int32_t Bytes::int32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | byte();
    return static_cast<int32_t>(v);
}

// The length is cut to `maxLength` and then to what is left: bytes 5, 'a', 'b' give "ab". Bytes
// beyond the cut are not skipped but serve the next read.
std::string Bytes::text(size_t maxLength) {
    size_t n = byte();
    if (n > maxLength) n = maxLength;
    size_t left = static_cast<size_t>(_end - _p);
    if (n > left) n = left;
    std::string s(reinterpret_cast<const char*>(_p), n);
    _p += n;
    return s;
}

}  // namespace fuzz
