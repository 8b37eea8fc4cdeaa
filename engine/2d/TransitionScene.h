#pragma once
#include "engine/2d/Scene.h"
#include "engine/math/Color.h"

namespace engine {

// A scene that shows the change from the running scene to a new one over a
// duration. The outgoing scene stays alive until the transition ends; it then
// gets onExit and the incoming scene onEnterTransitionDidFinish.
class TransitionScene : public Scene {
public:
    static TransitionScene* create(float duration, Scene* scene);
    bool initWithDuration(float duration, Scene* scene);

    Scene* getInScene() const { return _inScene; }
    Scene* getOutScene() const { return _outScene; }
    float getDuration() const { return _duration; }

    // Ends the transition: the director shows the incoming scene next frame,
    // unless another scene change is already pending (that one wins).
    void finish();
    // The director hands over the scene really leaving when the transition
    // starts (the in-scene of a transition it cuts short).
    void setOutScene(Scene* scene);

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void onEnter() override;
    void onExit() override;
    void cleanup() override;

protected:
    TransitionScene();
    ~TransitionScene() override;
    virtual void sceneOrder() { _isInSceneOnTop = true; }

    Scene* _inScene = nullptr;
    Scene* _outScene = nullptr;
    float _duration = 0.0f;
    bool _isInSceneOnTop = true;
    // Set once onEnter took the out-scene over; before that, cleanup leaves it alone.
    bool _outSceneTaken = false;
};

// Fades to a colour over the first half, swaps the scenes, fades back in
// over the second half.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color = Color3B::BLACK);
    bool initWithDuration(float duration, Scene* scene, const Color3B& color);

    void onEnter() override;
    void onExit() override;
    // Draws the cover over both scenes.
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    // The cover's opacity now (0..255).
    uint8_t getCoverOpacity() const { return _coverOpacity; }
    void setCoverOpacity(uint8_t opacity) { _coverOpacity = opacity; }
    const Color3B& getCoverColor() const { return _color; }

protected:
    TransitionFade() = default;
    void step(float dt);

    Color3B _color = Color3B::BLACK;
    uint8_t _coverOpacity = 0;
    float _elapsed = 0.0f;
    bool _swapped = false;
    bool _started = false;
};

}  // namespace engine
