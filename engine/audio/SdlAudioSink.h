#pragma once
#include <SDL2/SDL_audio.h>

#include <string>

#include "engine/audio/AudioSink.h"

namespace engine {

// SDL2 audio output (window mode): SDL's audio thread pulls from the source.
class SdlAudioSink : public AudioSink {
public:
    ~SdlAudioSink() override;
    // Opens the default output device at 44100 Hz stereo float; false when SDL
    // has no usable device (the reason in lastError, nothing logged). ALSA's
    // own error lines are kept from standard error.
    bool open(Source* source) override;
    void close() override;
    Kind kind() const override { return Kind::Sdl; }
    // Why the last open failed; "" after a successful one.
    const std::string& lastError() const { return _error; }

private:
    static void SDLCALL pull(void* userdata, Uint8* stream, int len);
    Source* _source = nullptr;
    SDL_AudioDeviceID _device = 0;
    bool _subsystemStarted = false;
    std::string _error;
};

}  // namespace engine
