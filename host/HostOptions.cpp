/*
 * Turns the command line into a HostOptions and stops at the first argument it cannot use. parse()
 * starts from the constructor's defaults and walks the arguments once, an option with a value
 * taking the next argument as well. Numbers go through toInt() or toSeconds(), which accept a
 * value only when the whole argument is a number in range. Options that exclude each other are
 * compared after the loop, so their order does not matter.
 */
#include "host/HostOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace host {

namespace {

bool toInt(const std::string& s, long lo, long hi, long& out) {
    // Without this an empty argument would pass as 0, since strtol stops at once on the
    // terminator: --seed "" is refused instead of read as seed 0.
    if (s.empty()) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old error would turn
    // down a good number.
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    // The end check refuses "12x", where strtol stops at the x. `out` is left alone on failure.
    if (*end != '\0' || errno != 0 || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool toSeconds(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // strtod also reads "inf" and "nan", and turns 1e999 into infinity. A nan would get past the
    // `v <= 0` test, so isfinite() has to catch it.
    if (*end != '\0' || !std::isfinite(v) || v <= 0) return false;
    out = v;
    return true;
}

}  // namespace

// The strings are not listed because they start empty, which the host reads as "not given".
HostOptions::HostOptions()
    : headless(false),
      monkeyEvents(0),
      seed(1),
      seedGiven(false),
      frames(0),
      sceneNumber(0),
      frameLimitSeconds(1.0),
      hangSeconds(20.0),
      width(1363),
      height(768),
      sizeGiven(false),
      help(false),
      listScenes(false) {}

const char* HostOptions::usage() {
    // The defaults named in this text (seed 1, 600 frames, limits of 1 and 20 seconds, 1363x768)
    // are copies of values in the constructor and in Host::play(), so a change there has to be
    // made here too.
    return "usage: pemberlo [--headless] [--assets DIR] [--writable DIR] [--script FILE]\n"
           "                [--monkey EVENTS --seed N] [--screenshots DIR] [--frames N] [--scene GAME_NUMBER]\n"
           "                [--frame-limit SECONDS] [--hang-limit SECONDS] [--size WxH]\n"
           "  --headless       no window: fixed 1/60 s frames as fast as they run (EGL surfaceless)\n"
           "  --assets DIR     the asset pack (default: the 'assets' folder beside the executable)\n"
           "  --writable DIR   the app's writable folder (settings, saved pictures)\n"
           "  --script FILE    plays an input script (wait, tap, drag, pinch, key, background, resize,\n"
           "                   screenshot, expect-scene, tap-node, drag-node, wait-node, wait-scene,\n"
           "                   expect-node), then exits; non-zero when a step fails\n"
           "  --monkey EVENTS  plays EVENTS seeded random events, then exits; non-zero on a slow frame\n"
           "  --seed N         seed of the monkey and of the engine's random generator, fixed for the run (default 1)\n"
           "  --screenshots DIR  where screenshot steps write (default ./screenshots)\n"
           "  --frames N       stops after N frames (headless default without a script: 600)\n"
           "  --scene N        the game scene to start in (GAME_NUMBER)\n"
           "  --list-scenes    print the registered scenes (\"NUMBER NAME\" lines) and stop\n"
           "  --frame-limit S  monkey: a frame taking more than S seconds of CPU fails the run (default 1)\n"
           "  --hang-limit S   a frame taking S seconds of CPU, or ten times S in all, ends the process (default 20)\n"
           "  --size WxH       frame size in pixels, taken as it is (default 1363x768; a window\n"
           "                   shrinks, keeping that shape, to fit a smaller display)\n"
           "Window keys: Escape = back, F1 = menu, F2 = background/foreground;\n"
           "mouse = one finger, Ctrl or Shift + mouse = two fingers mirrored about the centre.\n"
           "Exit status: 0 done, 1 error or a failed script step, 2 a slow monkey frame,\n"
           "3 no display can show a window.\n";
}

bool HostOptions::parse(int argc, const char* const* argv, HostOptions& out, std::string& error) {
    // A reused `out` keeps nothing from an earlier call. When parsing fails it holds the options
    // read up to that point.
    out = HostOptions();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Moves `i` on, so the loop does not take the value for an option. The next argument is
        // used whatever it looks like: "--script --headless" makes "--headless" the script's path.
        auto value = [&](std::string& v) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        auto fail = [&error](const std::string& why) {
            error = why;
            return false;
        };
        std::string v;
        long n = 0;
        if (arg == "--headless") {
            out.headless = true;
        } else if (arg == "--help" || arg == "-h") {
            out.help = true;
        } else if (arg == "--list-scenes") {
            out.listScenes = true;
        } else if (arg == "--assets") {
            if (!value(out.assetsDir)) return false;
        } else if (arg == "--writable") {
            if (!value(out.writableDir)) return false;
        } else if (arg == "--script") {
            if (!value(out.scriptPath)) return false;
        } else if (arg == "--screenshots") {
            if (!value(out.screenshotDir)) return false;
        } else if (arg == "--monkey") {
            if (!value(v)) return false;
            // The upper bound also keeps the cast to int below from overflowing.
            if (!toInt(v, 1, 100000000, n)) return fail("--monkey needs a number of events above 0, not '" + v + "'");
            out.monkeyEvents = static_cast<int>(n);
        } else if (arg == "--seed") {
            if (!value(v)) return false;
            // This is the range of a 32-bit unsigned, so the cast below loses nothing.
            if (!toInt(v, 0, 4294967295L, n)) return fail("--seed needs a number 0..4294967295, not '" + v + "'");
            out.seed = static_cast<unsigned>(n);
            out.seedGiven = true;
        } else if (arg == "--frames") {
            if (!value(v)) return false;
            if (!toInt(v, 1, 100000000, n)) return fail("--frames needs a number above 0, not '" + v + "'");
            out.frames = static_cast<int>(n);
        } else if (arg == "--scene") {
            if (!value(v)) return false;
            if (!toInt(v, 1, 1000, n)) return fail("--scene needs a game number, not '" + v + "'");
            out.sceneNumber = static_cast<int>(n);
        } else if (arg == "--frame-limit" || arg == "--hang-limit") {
            if (!value(v)) return false;
            double s = 0;
            if (!toSeconds(v, s)) return fail(arg + " needs seconds above 0, not '" + v + "'");
            (arg == "--frame-limit" ? out.frameLimitSeconds : out.hangSeconds) = s;
        } else if (arg == "--size") {
            if (!value(v)) return false;
            size_t x = v.find('x');
            long w = 0, h = 0;
            // "1280x720" splits at the first x into 1280 and 720. "1280x720x2" fails because its
            // second part, "720x2", is not wholly a number. Width and height are stored only once
            // both have passed.
            if (x == std::string::npos || !toInt(v.substr(0, x), 64, 8192, w) || !toInt(v.substr(x + 1), 64, 8192, h)) {
                error = "--size needs WIDTHxHEIGHT in pixels (64..8192), not '" + v + "'";
                return false;
            }
            out.width = static_cast<int>(w);
            out.height = static_cast<int>(h);
            out.sizeGiven = true;
        } else {
            error = "unknown argument '" + arg + "'";
            return false;
        }
    }
    // Host::play() returns after the script, so a monkey run asked for as well would be dropped
    // without a word.
    if (!out.scriptPath.empty() && out.monkeyEvents > 0) {
        error = "--script and --monkey cannot be combined";
        return false;
    }
    return true;
}

}  // namespace host
