#include "engine/audio/SdlAudioSink.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "engine/audio/AudioMixer.h"

namespace engine {

namespace {

// ALSA writes its own lines to standard error when a device is missing (eight
// for one failed open). Its error hook is set through the library SDL loads;
// the hook keeps the last line for the one line the engine logs. Nothing
// happens without ALSA.
std::mutex s_alsaMutex;
std::string s_alsaLast;

void keepAlsaError(const char*, int, const char*, int, const char* fmt, ...) {
    char text[256];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    std::lock_guard<std::mutex> lock(s_alsaMutex);
    s_alsaLast = text;
}

void quietAlsa() {
    static const bool done = [] {
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        // Kept open for the process: SDL opens the same library and the hook lives in it.
        void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return false;
        auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler"));
        if (set) set(&keepAlsaError);
        return set != nullptr;
    }();
    (void)done;
}

std::string takeAlsaError() {
    std::lock_guard<std::mutex> lock(s_alsaMutex);
    std::string e;
    e.swap(s_alsaLast);
    return e;
}

// SDL's error text, or "" when it is not readable text (some failed opens leave it so).
std::string readableError() {
    std::string e = SDL_GetError();
    for (unsigned char c : e) {
        if (c < 0x20 || c == 0x7f || c >= 0x80) return "";
    }
    return e;
}

}  // namespace

SdlAudioSink::~SdlAudioSink() { close(); }

bool SdlAudioSink::open(Source* source) {
    close();
    _error.clear();
    quietAlsa();
    takeAlsaError();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        _error = "SDL audio: " + readableError();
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
        const char* driver = SDL_GetCurrentAudioDriver();
        std::string why = takeAlsaError();
        if (why.empty()) why = readableError();
        _error = std::string("SDL '") + (driver ? driver : "?") + "' audio" + (why.empty() ? "" : ": " + why);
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
