#pragma once
#include <vector>

#include "engine/audio/AudioSink.h"

namespace engine {

// A sink without a device: each `advance` mixes exactly that much sound time
// (fractions of a frame are carried to the next call) and keeps the last
// mixed buffer for tests to read.
class SilentAudioSink : public AudioSink {
public:
    bool open(Source* source) override;
    void close() override;
    Kind kind() const override { return Kind::Silent; }

    // Mixes `seconds` of sound (nothing for zero, negative or non-finite times).
    void advance(double seconds);
    // Interleaved stereo frames of the last non-empty advance.
    const std::vector<float>& lastBuffer() const { return _last; }
    // Frames mixed since open.
    unsigned long long framesMixed() const { return _framesMixed; }

private:
    Source* _source = nullptr;
    double _carry = 0.0;  // fraction of a frame owed to the next advance
    unsigned long long _framesMixed = 0;
    std::vector<float> _last;
};

}  // namespace engine
