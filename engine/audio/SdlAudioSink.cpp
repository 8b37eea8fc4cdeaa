#include "engine/audio/SdlAudioSink.h"

#include <SDL2/SDL.h>

#include "engine/audio/AudioMixer.h"
#include "engine/base/Log.h"

namespace engine {

SdlAudioSink::~SdlAudioSink() { close(); }

bool SdlAudioSink::open(Source* source) {
    close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::print(LOG_ERROR, "AudioEngine", "SDL audio unavailable: %s", SDL_GetError());
        return false;
    }
    _subsystemStarted = true;
    _source = source;
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = AudioMixer::kOutputRate;
    want.format = AUDIO_F32SYS;
    want.channels = AudioMixer::kOutputChannels;
    want.samples = 1024;  // about 23 ms per pull
    want.callback = &SdlAudioSink::pull;
    want.userdata = this;
    SDL_AudioSpec have;
    // No allowed changes: SDL converts to whatever the device wants.
    _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (_device == 0) {
        Log::print(LOG_ERROR, "AudioEngine", "cannot open an SDL audio device: %s", SDL_GetError());
        close();
        return false;
    }
    SDL_PauseAudioDevice(_device, 0);
    return true;
}

void SdlAudioSink::close() {
    if (_device != 0) {
        SDL_CloseAudioDevice(_device);  // waits for a running callback
        _device = 0;
    }
    if (_subsystemStarted) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _subsystemStarted = false;
    }
    _source = nullptr;
}

void SDLCALL SdlAudioSink::pull(void* userdata, Uint8* stream, int len) {
    auto* self = static_cast<SdlAudioSink*>(userdata);
    size_t frames = static_cast<size_t>(len) / (sizeof(float) * AudioMixer::kOutputChannels);
    if (self->_source) {
        self->_source->render(reinterpret_cast<float*>(stream), frames);
    } else {
        SDL_memset(stream, 0, static_cast<size_t>(len));
    }
}

}  // namespace engine
