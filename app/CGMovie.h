#pragma once
#include "engine/2d/Layer.h"

namespace engine {
class Scene;
}  // namespace engine

// Plays the intro movie through the Java part, then opens the first room. The
// skip button is offered from the second run after installation on.
class CGMovie : public engine::Layer {
public:
    static constexpr const char* MOVIE_FILE = "movie/cg.mp4";
    static constexpr const char* SKIP_PICTURE = "button/next.png";
    static constexpr float SKIP_MARGIN = 20.0f;

    // A new scene holding a new movie layer; without it when the layer's init fails.
    static engine::Scene* createScene();

    ~CGMovie() override;
    void onEnterTransitionDidFinish() override;
    bool init() override;

    void playCGMovie();
    // Opens the first room; keeps no state, so the movie's callback may outlive the layer.
    static void gotoNextScene();
};
