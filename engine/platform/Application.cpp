/*
 * Registers the application object and wraps the game's callbacks, so that a background or
 * foreground notice repeated by the host reaches the game once.
 */
#include "engine/platform/Application.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"

namespace engine {

namespace {
Application* g_application = nullptr;
}  // namespace

Application::Application() {
    if (g_application) Log::assertion("Application", "only one application object may exist");
    g_application = this;
}

Application::~Application() {
    // A later object may have taken over the pointer; destroying an earlier one must not clear it.
    if (g_application == this) g_application = nullptr;
}

Application* Application::getInstance() { return g_application; }

bool Application::launch() {
    initGLContextAttrs();
    return applicationDidFinishLaunching();
}

void Application::enterBackground() {
    if (_inBackground) return;
    // Set before the callback, so isInBackground already gives the new state inside it.
    _inBackground = true;
    applicationDidEnterBackground();
}

void Application::enterForeground() {
    if (!_inBackground) return;
    _inBackground = false;
    applicationWillEnterForeground();
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(EVENT_COME_TO_FOREGROUND);
}

}  // namespace engine
