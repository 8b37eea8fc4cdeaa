#pragma once
#include <cstddef>
#include <memory>

#include "engine/audio/PcmBuffer.h"

namespace engine {

// One sound as the mixer sees it. Owned by the audio engine.
struct MixVoice {
    std::shared_ptr<const PcmBuffer> pcm;  // at the output rate; shared with the cache
    size_t position = 0;                   // next frame to play
    float gain = 1.0f;                     // audible volume, 0..1
    bool loop = false;
    bool paused = false;                   // paused voices neither sound nor advance
    bool finished = false;                 // a non-looping voice that reached its end
};

// Mixes voices into interleaved stereo float frames at the output rate.
class AudioMixer {
public:
    static constexpr int kOutputRate = 44100;
    static constexpr int kOutputChannels = 2;

    // Writes `frames` frames to `out` (2 × frames floats): the sum of every
    // voice that is neither paused nor finished, times its gain, clipped to
    // [-1, 1]. Voices advance by what they played (silent ones too); a mono
    // voice plays on both channels; a looping voice wraps to its start.
    static void mix(MixVoice* const* voices, size_t count, float* out, size_t frames);
};

}  // namespace engine
