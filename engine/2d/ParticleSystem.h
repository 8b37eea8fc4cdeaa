#pragma once
#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/base/Value.h"
#include "engine/math/BlendFunc.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/renderer/TrianglesCommand.h"
#include "engine/renderer/VertexTypes.h"

namespace engine {

class Texture2D;

// How particles move: pushed by gravity and accelerations, or turning around
// the emitter on a shrinking or growing radius.
enum class ParticleMode { GRAVITY = 0, RADIUS = 1 };

// What a living particle follows when the emitter moves: nothing (FREE, it
// stays where it was emitted in the world), the emitter's position in its
// parent (RELATIVE), or the emitter itself (GROUPED).
enum class ParticlePositionType { FREE = 0, RELATIVE = 1, GROUPED = 2 };

// Everything that defines a particle system. Times in seconds, angles in
// degrees (0 = right, counter-clockwise; spin clockwise), distances in points,
// colours 0..1. Each `...Var` is the half-width of a uniform random spread
// around its value. The defaults are those of a file that leaves a key out.
struct ParticleSettings {
    static constexpr float DURATION_INFINITY = -1.0f;
    // As end size or end radius: keep the start value for the whole life.
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1.0f;
    static constexpr float START_RADIUS_EQUAL_TO_END_RADIUS = -1.0f;

    ParticleMode mode = ParticleMode::GRAVITY;
    float duration = DURATION_INFINITY;  // emission time; -1 endless
    int totalParticles = 0;              // living at most at once
    float emissionRate = 0.0f;           // per second; 0: totalParticles / life
    float life = 0.0f, lifeVar = 0.0f;
    float angle = 0.0f, angleVar = 0.0f;  // direction of emission
    Vec2 sourcePosition;                  // emission point in the node's space
    Vec2 posVar;                          // spread of the emission point
    ParticlePositionType positionType = ParticlePositionType::FREE;

    // Gravity mode.
    Vec2 gravity;  // points / s^2
    float speed = 0.0f, speedVar = 0.0f;
    float radialAccel = 0.0f, radialAccelVar = 0.0f;          // away from the emission point
    float tangentialAccel = 0.0f, tangentialAccelVar = 0.0f;  // counter-clockwise around it
    bool rotationIsDir = false;                               // spin follows the direction of travel

    // Radius mode.
    float startRadius = 0.0f, startRadiusVar = 0.0f;
    float endRadius = 0.0f, endRadiusVar = 0.0f;
    float rotatePerSecond = 0.0f, rotatePerSecondVar = 0.0f;  // degrees / s

    Color4F startColor, startColorVar, endColor, endColorVar;
    float startSize = 0.0f, startSizeVar = 0.0f;
    float endSize = 0.0f, endSizeVar = 0.0f;
    float startSpin = 0.0f, startSpinVar = 0.0f;
    float endSpin = 0.0f, endSpinVar = 0.0f;

    BlendFunc blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    // -1 turns the vertical motion upside down (files made for a y-down editor).
    int yCoordFlipped = 1;
    std::string textureFileName;
};

// A particle emitter read from the engine's particle property list or built
// from ParticleSettings. The scheduler steps it every frame while it runs:
// new particles are emitted at the emission rate until the duration is over
// (never for -1), living ones move and age. All particles draw as one batch of
// textured quads (one triangles command per system). Random spreads use the
// engine generator (engine::Random), so a seeded run is repeatable.
class ParticleSystem : public Node {
public:
    using Mode = ParticleMode;
    using PositionType = ParticlePositionType;

    // One triangles command holds at most 65535 vertices: four per particle.
    static constexpr int MAX_PARTICLES = 16383;

    // From a particle property list; null (with a log line) when the file is
    // missing or damaged or its picture cannot be had.
    static ParticleSystem* create(const std::string& plistFile);
    // Null when the settings are unusable (no particles).
    static ParticleSystem* createWithSettings(const ParticleSettings& settings);
    // An empty system of `numberOfParticles` to be set up by hand.
    static ParticleSystem* createWithTotalParticles(int numberOfParticles);

    bool init() override;
    virtual bool initWithFile(const std::string& plistFile);
    // The picture (textureFileName) is looked for beside the particle file, or in
    // `dirname` ("" or ending in '/') when there is none, then through the search
    // paths; a name that leads outside the search paths is refused.
    virtual bool initWithDictionary(const ValueMap& dictionary, const std::string& dirname);
    virtual bool initWithSettings(const ParticleSettings& settings);
    virtual bool initWithTotalParticles(int numberOfParticles);

    // Emits, moves and ages by `dt` seconds; the scheduler calls it each frame.
    void update(float dt) override;

    // Starts over: active, elapsed time 0, every living particle gone.
    void resetSystem();
    // No more emission; living particles finish their lives.
    void stopSystem();
    bool isActive() const { return _active; }
    bool isFull() const { return _particleCount >= _settings.totalParticles; }
    int getParticleCount() const { return _particleCount; }
    // Seconds since the last reset (emission time).
    float getElapsed() const { return _elapsed; }

    // Once stopped and empty, the system removes itself from its parent (with cleanup).
    void setAutoRemoveOnFinish(bool autoRemove) { _autoRemoveOnFinish = autoRemove; }
    bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }

    const ParticleSettings& getSettings() const { return _settings; }
    // Keeps living particles (they are cut to the new total when it is smaller).
    void setSettings(const ParticleSettings& settings);
    const std::string& getPlistFile() const { return _plistFile; }

    float getDuration() const { return _settings.duration; }
    void setDuration(float seconds) { _settings.duration = seconds; }
    int getTotalParticles() const { return _settings.totalParticles; }
    void setTotalParticles(int total);
    float getEmissionRate() const { return _emissionRate; }
    // 0 goes back to totalParticles / life.
    void setEmissionRate(float perSecond);
    Mode getEmitterMode() const { return _settings.mode; }
    void setEmitterMode(Mode mode) { _settings.mode = mode; }
    PositionType getPositionType() const { return _settings.positionType; }
    void setPositionType(PositionType type) { _settings.positionType = type; }
    const Vec2& getSourcePosition() const { return _settings.sourcePosition; }
    void setSourcePosition(const Vec2& p) { _settings.sourcePosition = p; }
    const Vec2& getPosVar() const { return _settings.posVar; }
    void setPosVar(const Vec2& v) { _settings.posVar = v; }
    float getLife() const { return _settings.life; }
    void setLife(float life);
    void setLifeVar(float v) { _settings.lifeVar = v; }
    void setAngle(float degrees) { _settings.angle = degrees; }
    void setAngleVar(float degrees) { _settings.angleVar = degrees; }
    void setSpeed(float speed) { _settings.speed = speed; }
    void setSpeedVar(float v) { _settings.speedVar = v; }
    const Vec2& getGravity() const { return _settings.gravity; }
    void setGravity(const Vec2& g) { _settings.gravity = g; }
    void setStartColor(const Color4F& c) { _settings.startColor = c; }
    void setStartColorVar(const Color4F& c) { _settings.startColorVar = c; }
    void setEndColor(const Color4F& c) { _settings.endColor = c; }
    void setEndColorVar(const Color4F& c) { _settings.endColorVar = c; }
    void setStartSize(float size) { _settings.startSize = size; }
    void setStartSizeVar(float v) { _settings.startSizeVar = v; }
    void setEndSize(float size) { _settings.endSize = size; }
    void setEndSizeVar(float v) { _settings.endSizeVar = v; }

    // The whole texture; also settles the blend function and colour premultiplying.
    void setTexture(Texture2D* texture);
    // Part of a texture (points, origin at the top-left).
    void setTextureWithRect(Texture2D* texture, const Rect& rect);
    Texture2D* getTexture() const { return _texture; }
    // A pair with a factor GL does not take is replaced by the default pair (with a log line).
    void setBlendFunc(const BlendFunc& blend);
    const BlendFunc& getBlendFunc() const { return _settings.blendFunc; }
    // (SRC_ALPHA, ONE) on, the texture's normal blending off.
    void setBlendAdditive(bool additive);
    bool isBlendAdditive() const;
    // Whether GL takes `factor` as a source (or destination) blend factor.
    static bool isBlendFactor(unsigned int factor, bool source);
    void setOpacityModifyRGB(bool modify) override { _opacityModifyRGB = modify; }
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }

    void onEnter() override;
    void onExit() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    std::string getDescription() const override;

    // One particle, as the system keeps it. `pos` is relative to the emitter.
    struct Particle {
        Vec2 pos;
        Vec2 startPos;  // the emitter then: world (FREE) or parent (RELATIVE) position
        Color4F color, deltaColor;
        float size = 0.0f, deltaSize = 0.0f;
        float rotation = 0.0f, deltaRotation = 0.0f;  // degrees, clockwise
        float timeToLive = 0.0f;
        // Gravity mode.
        Vec2 dir;
        float radialAccel = 0.0f, tangentialAccel = 0.0f;
        // Radius mode.
        float angle = 0.0f;            // radians
        float degreesPerSecond = 0.0f;  // radians per second
        float radius = 0.0f, deltaRadius = 0.0f;
    };
    const std::vector<Particle>& getParticles() const { return _particles; }

protected:
    ParticleSystem();
    ~ParticleSystem() override;

    void addParticles(int count);
    void initParticle(Particle& p);
    void updateEmissionRate();
    void updateBlendFunc();
    // `blend`, or the default pair (with a log line) when GL does not take one of its factors.
    BlendFunc checkedBlendFunc(const BlendFunc& blend) const;
    void updateTexCoords();
    Texture2D* loadTexture(const ValueMap& dictionary, const std::string& dirname);

    ParticleSettings _settings;
    std::vector<Particle> _particles;  // the first _particleCount are alive
    int _particleCount = 0;
    float _emissionRate = 0.0f;
    bool _emissionRateFromFile = false;
    float _emitCounter = 0.0f;
    float _elapsed = 0.0f;
    bool _active = true;
    bool _autoRemoveOnFinish = false;
    bool _opacityModifyRGB = false;
    std::string _plistFile;

    Texture2D* _texture = nullptr;  // retained
    Rect _textureRect;              // points; zero: the whole texture
    Tex2F _texTL, _texBR;
    std::vector<V3F_C4B_T2F_Quad> _quads;
    TrianglesCommand _command;
};

}  // namespace engine
