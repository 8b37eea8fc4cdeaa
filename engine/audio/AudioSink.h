#pragma once
#include <cstddef>

namespace engine {

// Where mixed sound goes: an output device, or nowhere while time still runs.
class AudioSink {
public:
    // What a sink pulls sound from: interleaved stereo float frames at the output rate.
    class Source {
    public:
        virtual ~Source() = default;
        virtual void render(float* out, size_t frames) = 0;
    };

    enum class Kind {
        Silent,  // no device; the engine clock drives sound time (headless, tests)
        Sdl,     // SDL2 audio output; the device drives sound time (window mode)
    };

    virtual ~AudioSink() = default;
    // Starts pulling from `source` (which outlives the sink's open period); false when unavailable.
    virtual bool open(Source* source) = 0;
    // Stops pulling; no render call runs once it returns.
    virtual void close() = 0;
    virtual Kind kind() const = 0;
};

}  // namespace engine
