/*
 * Adds up the playing voices in float and clips once at the end, so a partial sum may pass 1 and
 * still be brought back by a later voice. Each voice is mixed in runs that stop at the end of its
 * samples, and its position and finished flag are written back for the next call.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

constexpr float kSampleScale = 1.0f / 32768.0f;

// Adds n frames of `v` from its position into `out`.
void addRun(const MixVoice& v, float* out, size_t n) {
    const float g = v.gain * kSampleScale;
    const int16_t* s = v.pcm->samples.data();
    if (v.pcm->channels == 2) {
        s += v.position * 2;
        for (size_t i = 0; i < n * 2; ++i) out[i] += static_cast<float>(s[i]) * g;
    } else {
        s += v.position;
        for (size_t i = 0; i < n; ++i) {
            float x = static_cast<float>(s[i]) * g;
            out[2 * i] += x;
            out[2 * i + 1] += x;
        }
    }
}

}  // namespace

void AudioMixer::mix(MixVoice* const* voices, size_t count, float* out, size_t frames) {
    std::memset(out, 0, frames * kOutputChannels * sizeof(float));
    for (size_t k = 0; k < count; ++k) {
        MixVoice& v = *voices[k];
        if (v.paused || v.finished) continue;
        const size_t total = v.pcm ? v.pcm->frames() : 0;
        // An empty sound ends here even when looping; its runs would be 0 frames long and the loop
        // below would never finish.
        if (total == 0) {
            v.finished = true;
            continue;
        }
        size_t done = 0;
        while (done < frames) {
            // Position must be below total here, or the unsigned subtraction wraps. A looping
            // voice of 100 frames at 90, asked for 25, plays 10, wraps, plays 15 and stops at 15.
            size_t n = std::min(frames - done, total - v.position);
            if (v.gain > 0.0f) addRun(v, out + done * kOutputChannels, n);
            done += n;
            v.position += n;
            if (v.position >= total) {
                if (!v.loop) {
                    v.finished = true;
                    v.position = total;
                    break;
                }
                v.position = 0;
            }
        }
    }
    for (size_t i = 0; i < frames * kOutputChannels; ++i) out[i] = std::min(1.0f, std::max(-1.0f, out[i]));
}

}  // namespace engine
