#pragma once
#include <SDL2/SDL_audio.h>

#include "engine/audio/AudioSink.h"

namespace engine {

// SDL2 audio output (window mode): SDL's audio thread pulls from the source.
class SdlAudioSink : public AudioSink {
public:
    ~SdlAudioSink() override;
    // Opens the default output device at 44100 Hz stereo float; false (and a
    // log line) when SDL has no usable device.
    bool open(Source* source) override;
    void close() override;
    Kind kind() const override { return Kind::Sdl; }

private:
    static void SDLCALL pull(void* userdata, Uint8* stream, int len);
    Source* _source = nullptr;
    SDL_AudioDeviceID _device = 0;
    bool _subsystemStarted = false;
};

}  // namespace engine
