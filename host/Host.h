#pragma once
#include <memory>
#include <string>

#include "host/HostOptions.h"

namespace engine {
class Application;
class GLContext;
class Renderer;
}  // namespace engine

namespace host {

class DesktopJavaPart;
class EngineInput;
class HostGLView;

// The desktop host: plays the Android app's part around the game. It makes
// the GL context (an SDL2 window, or EGL surfaceless headless), the engine's
// view and renderer, installs the desktop Java part, creates the application
// and launches it, then runs the frames: in real time in the window, or as
// fixed 1/60 s steps headless, optionally driven by a script or the monkey.
class Host {
public:
    // With --seed or a monkey run the engine's random numbers are fixed to the
    // seed (the game's own randomize keeps them); otherwise each launch differs.
    static void seedRandom(const HostOptions& options);
    // Large blocks (decoded pictures, the software rasteriser's texture copies)
    // always get their own mapping, given back when freed. The C library's
    // default raises that threshold after the first such free, after which
    // every scene's pictures land in the heap and stay resident when freed.
    static void returnLargeBlocksWhenFreed();

    explicit Host(const HostOptions& options);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // The whole run; returns the process's exit status.
    int run();
    // For a program that drives the game itself (the benchmarks): starts the app as
    // run() does and puts the first scene on; the input to drive it with, or null
    // with the reason in `error`. The app stops with the host.
    EngineInput* begin(std::string& error);

private:
    // False with the reason in `error` and the exit status in `status`.
    bool start(std::string& error, int& status);
    // The run (window, script, monkey or frames); its status, or the app's own when it ended itself.
    int loop();
    int play();
    void stop();

    HostOptions _options;
    std::unique_ptr<engine::GLContext> _context;
    HostGLView* _view = nullptr;  // retained
    engine::Renderer* _renderer = nullptr;
    std::unique_ptr<DesktopJavaPart> _javaPart;
    std::unique_ptr<engine::Application> _app;
    std::unique_ptr<EngineInput> _input;
};

}  // namespace host
