#pragma once

namespace engine {

// The application object the host drives: the game derives from it and
// answers launch, background and foreground. One instance per process.
class Application {
public:
    // Custom event (no user data) posted once the game has returned to the foreground.
    static constexpr const char* EVENT_COME_TO_FOREGROUND = "event_come_to_foreground";

    Application();
    virtual ~Application();
    // The instance that exists now, or null.
    static Application* getInstance();

    // Sets the GL context attributes before the view is made.
    virtual void initGLContextAttrs() {}
    // False when the game could not start.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // Host side: run the callbacks. `enterForeground` also posts
    // EVENT_COME_TO_FOREGROUND once the game has resumed.
    bool launch();
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return _inBackground; }

private:
    bool _inBackground = false;
};

}  // namespace engine
