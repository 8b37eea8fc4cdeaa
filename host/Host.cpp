/*
 * Brings the game up on a desktop, runs it and takes it down again. run() goes through start(),
 * loop() and stop(), while begin() does the start and one frame and leaves the rest to its caller
 * and the destructor. start() builds in order of need: assets and seed, the application's GL
 * attributes, context, view and renderer, Java part, input, launch. From then on the game moves by
 * stepping frames on _input, with play() choosing whether a script, the monkey or a plain loop
 * does the stepping.
 */
#include "host/Host.h"

#include <SDL2/SDL.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdio>
#include <filesystem>

#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLContext.h"
#include "engine/platform/GLContextSDL.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureCache.h"
#include "host/DesktopJavaPart.h"
#include "host/EngineInput.h"
#include "host/GameEntry.h"
#include "host/HostGLView.h"
#include "host/InputScript.h"
#include "host/Monkey.h"
#include "host/ScriptPlayer.h"
#include "host/Watchdog.h"
#include "host/WindowInput.h"

namespace host {

namespace fs = std::filesystem;
using engine::Director;

namespace {

const char* const kTag = "Host";

// The "assets" folder beside the executable (build/pemberlo -> build/assets).
std::string defaultAssetsDir() {
    std::error_code ec;
    // With the error_code a failed lookup does not throw; the relative "assets" is then taken from
    // the current folder.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "assets";
    return (exe.parent_path() / "assets").string();
}

bool askInWindow(SDL_Window* window, const std::string& title, const std::string& text) {
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
    };
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.window = window;
    box.title = title.empty() ? "Pemberlo" : title.c_str();
    box.message = text.c_str();
    box.numbuttons = 2;
    box.buttons = buttons;
    int chosen = 1;
    // A box that cannot be shown counts as Yes. Once shown, any result but button 1 counts as No.
    if (SDL_ShowMessageBox(&box, &chosen) != 0) return true;
    return chosen == 1;
}

}  // namespace

// The threshold is set before start() loads anything, so the blocks allocated there already fall
// under it.
Host::Host(const HostOptions& options) : _options(options) { returnLargeBlocksWhenFreed(); }

void Host::returnLargeBlocksWhenFreed() {
#if defined(__GLIBC__)
    // A fixed threshold (the library's starting one) turns the dynamic one off.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

Host::~Host() { stop(); }

void Host::seedRandom(const HostOptions& options) {
    // A monkey run is fixed even without --seed; it then uses the default seed, 1.
    if (options.seedGiven || options.monkeyEvents > 0) {
        engine::Random::fixSeed(options.seed);
    } else {
        engine::Random::releaseSeed();
        engine::Random::seed(options.seed);
    }
}

bool Host::start(std::string& error, int& status) {
    // Failures return 1, apart from a missing display, which changes this to NO_DISPLAY_STATUS
    // further down.
    status = 1;
    engine::FileUtils* fu = engine::FileUtils::getInstance();
    std::string assets = _options.assetsDir.empty() ? defaultAssetsDir() : _options.assetsDir;
    if (!fs::is_directory(assets)) {
        // Nothing to show but a black screen.
        error = "no asset pack at " + assets + " (run assetgen, or pass --assets with the pack's folder)";
        return false;
    }
    fu->setDefaultResourceRootPath(assets);
    if (!_options.writableDir.empty()) fu->setWritablePath(_options.writableDir);
    seedRandom(_options);

    LaunchOptions launch;
    launch.sceneNumber = _options.sceneNumber;
    launch.assetsDir = assets;
    // Read back from the engine after the option was applied, so the application gets the engine's
    // own default when --writable is not given.
    launch.writableDir = fu->getWritablePath();
    setLaunchOptions(launch);

    _app = createApplication();
    // The application chooses its GL attributes here, so this has to come before they are read for
    // the context.
    _app->initGLContextAttrs();
    engine::GLContextAttrs attrs = engine::GLView::getGLContextAttrs();
    // The device's audio in a window, the silent sink headless; PEMBERLO_AUDIO overrides both.
    using Kind = engine::AudioEngine::SinkKind;
    engine::AudioEngine::setSinkKind(
        engine::AudioEngine::sinkKindFromEnvironment(_options.headless ? Kind::Silent : Kind::Sdl));

    if (_options.headless) {
        _context = engine::GLContext::createHeadless(_options.width, _options.height, attrs);
        // Not an error: the run goes on with a null context, the view takes its size from the
        // options and no renderer is made.
        if (!_context) {
            engine::Log::print(engine::LOG_WARN, kTag, "no headless GL context (%s): frames are not drawn",
                               engine::GLContext::lastCreateError().c_str());
        }
    } else {
        // The default size shrinks, keeping its aspect, to fit a smaller display; --size is taken as it is.
        using Fit = engine::GLContextSDL::Fit;
        std::unique_ptr<engine::GLContextSDL> window = engine::GLContextSDL::create(
            "Pemberlo", _options.width, _options.height, attrs, _options.sizeGiven ? Fit::Exact : Fit::ShrinkToDisplay);
        if (!window) {
            // A missing display has its own status, so a calling script can tell a machine without
            // a screen from a window that failed for another reason.
            if (engine::GLContextSDL::noDisplay()) {
                error = engine::GLContext::lastCreateError() + "; --headless runs without one";
                status = HostOptions::NO_DISPLAY_STATUS;
            } else {
                error = "no window: " + engine::GLContext::lastCreateError() + " (try --headless)";
            }
            return false;
        }
        window->setSwapInterval(1);
        if (!_options.sizeGiven &&
            (window->getFrameWidth() != _options.width || window->getFrameHeight() != _options.height)) {
            engine::Log::print(engine::LOG_INFO, kTag, "window %dx%d to fit the display (--size WxH picks a size)",
                               window->getFrameWidth(), window->getFrameHeight());
        }
        _context = std::move(window);
    }

    Director* d = Director::getInstance();
    _view = HostGLView::create("Pemberlo Game", _context.get(), static_cast<float>(_options.width),
                               static_cast<float>(_options.height));
    // create() returns an autoreleased view, so without this reference the next clearing of the
    // pool could free it. stop() gives the reference back.
    _view->retain();
    d->setOpenGLView(_view);
    if (_context) {
        _renderer = new engine::Renderer();
        d->setRenderer(_renderer);
    }

    DesktopJavaPart::Settings settings;
    settings.exitOnRequest = !_options.headless;
    _javaPart = std::make_unique<DesktopJavaPart>(settings);
    if (!_options.headless) {
        // The cast holds because a windowed run gets here only with the GLContextSDL made above; a
        // failed window has already returned.
        SDL_Window* window = static_cast<engine::GLContextSDL*>(_context.get())->getWindow();
        _javaPart->setYesNoAsker(
            [window](const std::string& t, const std::string& m) { return askInWindow(window, t, m); });
    }
    JavaPart::install(_javaPart.get());

    if (_options.headless) {
        auto input = std::make_unique<EngineInput>();
        input->stepWallClock();
        _input = std::move(input);
    } else
        _input = std::make_unique<WindowInput>(static_cast<engine::GLContextSDL*>(_context.get()), _view);

    if (!_app->launch()) {
        error = "the application did not launch";
        return false;
    }
    return true;
}

int Host::loop() {
    // The end status is read after play(), when the app has had its chance to set it. If it is not
    // 0 it wins: a script that passed (0) in an app that ended with 1 gives 1.
    const int status = play();
    // The app may have ended itself because it could not go on.
    const int ended = Director::getInstance()->getEndStatus();
    return ended != 0 ? ended : status;
}

int Host::play() {
    // Scripts and the monkey: a frame that never ends must not stall the run.
    std::unique_ptr<Watchdog> watchdog;
    // A plain windowed run is not watched. For the others the watchdog exists before the first
    // frame, so that one is covered too. It refers to *_input and, being local, is gone before
    // stop() destroys the input.
    if (_options.headless || !_options.scriptPath.empty() || _options.monkeyEvents > 0) {
        watchdog = std::make_unique<Watchdog>(*_input, _options.hangSeconds);
    }
    // The first frame puts the first scene on.
    _input->stepFrames(1);

    if (!_options.scriptPath.empty()) {
        std::vector<InputScript::Step> steps;
        std::string error;
        if (!InputScript::load(_options.scriptPath, steps, error)) {
            std::fprintf(stderr, "pemberlo: %s\n", error.c_str());
            return 1;
        }
        std::string shots = _options.screenshotDir.empty() ? "screenshots" : _options.screenshotDir;
        ScriptPlayer player(*_input, shots, _options.scriptPath);
        bool ok = player.play(steps, error);
        // Done before `ok` is looked at, so a script that failed half way still gets an index of
        // the pictures it took.
        if (!player.screenshots().empty()) {
            const std::string index = player.writeIndex();
            std::printf("pemberlo: %zu screenshot(s) in %s%s%s\n", player.screenshots().size(),
                        fs::absolute(shots).string().c_str(), index.empty() ? "" : ", shown together in ",
                        index.empty() ? "" : fs::absolute(index).string().c_str());
        }
        if (!ok) {
            std::fprintf(stderr, "pemberlo: %s\n", error.c_str());
            return 1;
        }
        std::printf("pemberlo: script %s played (%zu steps)\n", _options.scriptPath.c_str(), steps.size());
        return 0;
    }
    if (_options.monkeyEvents > 0) {
        Monkey::Options mo;
        mo.events = _options.monkeyEvents;
        mo.seed = _options.seed;
        mo.frameLimitSeconds = _options.frameLimitSeconds;
        Monkey monkey(mo);
        Monkey::Report report;
        int status = monkey.run(*_input, report);
        std::printf("%s\nmonkey: %lld frames run\n", Monkey::summary(mo, report).c_str(),
                    static_cast<long long>(_input->framesRun()));
        return status;
    }
    // 0 means no limit: --frames 120 runs 120 frames, headless without it 600, and a window
    // without it runs until the app ends.
    int frames = _options.frames > 0 ? _options.frames : (_options.headless ? 600 : 0);
    for (int i = 0; (frames == 0 || i < frames) && !_input->ended(); ++i) _input->stepFrames(1);
    return 0;
}

void Host::stop() {
    // run() calls stop() and the destructor calls it again; the second call finds both pointers
    // null and returns here. So does a host whose start() found no asset folder.
    if (!_app && !_context) return;
    // Uninstalled before it is destroyed, so the installed pointer does not outlive the object.
    JavaPart::install(nullptr);
    // The Java part unschedules its answers from this director.
    _javaPart.reset();
    _input.reset();
    Director::reset();
    engine::AutoreleasePool::getInstance()->clear();
    engine::AudioEngine::destroyInstance();
    engine::TextureCache::destroyInstance();
    engine::GLProgramCache::destroyInstance();
    // Cleared again for objects that were put in the pool while the director and the caches were
    // being taken down.
    engine::AutoreleasePool::getInstance()->clear();
    engine::safeRelease(_renderer);
    // The view keeps a plain pointer to the context, so it is released while the context still
    // exists.
    engine::safeRelease(_view);
    _app.reset();
    if (_options.headless && _context) {
        // The headless context lives until the process ends: destroying it unloads the GL
        // driver while the process is still running, which tools watching the driver take
        // for an error (the test suite's own context is never destroyed either).
        static engine::GLContext* kept = nullptr;
        kept = _context.release();
        (void)kept;
    }
    // Destroys the window's context, last of all because the objects released above may still hold
    // GL resources. After a headless run the pointer is already null.
    _context.reset();
}

// The input returned still belongs to the host and is valid until the host is destroyed. After a
// failed start the destructor clears up what was built.
EngineInput* Host::begin(std::string& error) {
    int status = 1;
    if (!start(error, status)) return nullptr;
    _input->stepFrames(1);
    return _input.get();
}

int Host::run() {
    std::string error;
    int status = 1;
    if (!start(error, status)) {
        std::fprintf(stderr, "pemberlo: %s\n", error.c_str());
        // start() leaves whatever it had built in place when it fails, so a failed start is taken
        // down the same way as a finished run.
        stop();
        return status;
    }
    status = loop();
    stop();
    return status;
}

}  // namespace host
