#pragma once
#include "engine/platform/Application.h"

namespace host {

// The application the host runs until the game's own delegate exists: sets
// the view up the way the game does (1363 x 768, fixed height, 2D, 1/60 s)
// and shows the first scene of host::createFirstScene().
class DemoApplication : public engine::Application {
public:
    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

}  // namespace host
