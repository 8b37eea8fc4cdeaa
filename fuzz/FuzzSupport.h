#pragma once
// Shared set-up of the fuzz targets: one engine per process, a scratch folder
// that is the writable folder and the only search path, and the per-input
// clean-up that keeps long runs bounded.
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {
class Scene;
}

namespace fuzz {

// Makes the engine once: log capture only, the scratch folder, a director
// with a 1363x768 view and a running scene, the clock fixed. With `gl`, the
// tests' headless GL context is made current so that textures can be made.
void initEngine(bool gl);

// The scratch folder (with a trailing '/'); removed when the process ends.
const std::string& scratch();
// Writes `data` to `name` inside the scratch folder (folders made); the full path.
std::string writeScratch(const std::string& name, const uint8_t* data, size_t size);
std::string writeScratch(const std::string& name, const std::string& text);
// A plain opaque PNG picture of `width` x `height` pixels in the scratch folder.
void writePicture(const std::string& name, int width, int height);

engine::Scene* scene();
// Steps whole 1/60 s frames (drawn when the engine has GL).
void stepFrames(int frames);
// A fresh director, view and running scene (after an input that ended or
// replaced the director).
void resetDirector();
// After each input of a target without a scene: the log capture emptied
// (lines kept across inputs would read as leaks to the fuzzer).
void endParse();
// After each input: the scene's children removed, a frame stepped, the
// autorelease pool and the log capture emptied, the caches dropped.
void endInput();

// Reads input bytes as small integers and strings, for targets whose input is
// a sequence of calls.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : _p(data), _end(data + size) {}
    bool empty() const { return _p >= _end; }
    uint8_t byte();
    int32_t int32();
    // Up to `maxLength` bytes, the length taken from the first byte.
    std::string text(size_t maxLength);

private:
    const uint8_t* _p;
    const uint8_t* _end;
};

}  // namespace fuzz
