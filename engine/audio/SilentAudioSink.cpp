/*
 * Turns elapsed seconds into whole frames pulled from the attached source; sound advances only
 * when the caller calls advance().
 */
#include "engine/audio/SilentAudioSink.h"

#include <cmath>

#include "engine/audio/AudioMixer.h"

namespace engine {

bool SilentAudioSink::open(Source* source) {
    _source = source;
    _carry = 0.0;
    _framesMixed = 0;
    _last.clear();
    return true;
}

void SilentAudioSink::close() { _source = nullptr; }

void SilentAudioSink::advance(double seconds) {
    if (!_source || !(seconds > 0.0) || !std::isfinite(seconds)) return;
    // At a rate of 48000, say, 0.00003 s is 1.44 frames: one is mixed, 0.44 carried.
    double exact = seconds * AudioMixer::kOutputRate + _carry;
    double whole = std::floor(exact);
    _carry = exact - whole;
    size_t frames = static_cast<size_t>(whole);
    if (frames == 0) return;
    _last.resize(frames * AudioMixer::kOutputChannels);
    _source->render(_last.data(), frames);
    _framesMixed += frames;
}

}  // namespace engine
