#pragma once
#include <string>

namespace host {

// The command line of `pemberlo`.
struct HostOptions {
    HostOptions();
    bool headless;
    std::string assetsDir;    // "" = the "assets" folder beside the executable
    std::string writableDir;  // "" = the engine's default
    std::string scriptPath;
    std::string screenshotDir;  // "" = "screenshots" in the current folder
    int monkeyEvents;           // 0 = no monkey run
    unsigned seed;
    bool seedGiven;             // --seed (or a monkey run): the engine's random numbers replay
    int frames;                // 0 = no limit (headless without a script: 600)
    int sceneNumber;           // 0 = not given
    double frameLimitSeconds;  // monkey: a slower frame fails the run
    double hangSeconds;        // any frame running longer ends the process
    int width, height;         // frame size in pixels
    bool sizeGiven;            // --size: the window takes exactly that size (else it may shrink to fit)
    bool help;
    bool listScenes;           // --list-scenes: print the registered scenes and stop

    // False with the reason in `error`.
    static bool parse(int argc, const char* const* argv, HostOptions& out, std::string& error);
    static const char* usage();

    // The exit status when a window was asked for and no display can show one.
    static constexpr int NO_DISPLAY_STATUS = 3;
};

}  // namespace host
