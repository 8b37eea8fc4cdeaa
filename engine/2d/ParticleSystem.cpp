/*
 * Emits, moves and draws a cloud of particles whose look comes from a settings struct, filled by
 * the caller or read from a particle file. The file route runs from initWithFile through
 * initWithDictionary, which reads and checks the values and loads the picture, to
 * initWithSettings, which sizes the particle array. After that update() emits through
 * initParticle, moves the living particles and drops the dead, and draw() turns what is left into
 * one batch of textured quads. The living particles fill slots 0 to _particleCount - 1 of
 * _particles, and the methods rely on that; removal does not keep their order.
 */
#include "engine/2d/ParticleSystem.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>

#include "engine/2d/WhiteTexture.h"
#include "engine/base/Base64.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/math/Geometry.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/platform/ZipUtils.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

namespace {

const char* const kTag = "ParticleSystem";

// Numbers of a particle file. A value that is not a finite number (inf, nan, or
// past the range of a float) marks the file bad: `bad` keeps the first such key.
struct Numbers {
    explicit Numbers(const ValueMap& map) : d(map) {}
    // Held by reference, so the map must outlive this reader.
    const ValueMap& d;
    std::string bad;

    // A missing or null key gives the fallback and does not count as bad; a bad value also gives
    // the fallback, so reading can go on and the caller checks `bad` once at the end.
    float number(const char* key, float fallback = 0.0f) {
        auto it = d.find(key);
        if (it == d.end() || it->second.isNull()) return fallback;
        double v = it->second.asDouble();
        // The range is tested on the double because converting a value past FLT_MAX to float is
        // undefined.
        if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(FLT_MAX)) {
            if (bad.empty()) bad = key;
            return fallback;
        }
        return static_cast<float>(v);
    }

    // Whole numbers are clamped to the range of an int (never converted out of range).
    int integer(const char* key, int fallback = 0) {
        auto it = d.find(key);
        if (it == d.end() || it->second.isNull()) return fallback;
        if (it->second.getType() == Value::Type::INTEGER) return it->second.asInt();
        double v = it->second.asDouble();
        if (std::isnan(v)) {
            if (bad.empty()) bad = key;
            return fallback;
        }
        // The fraction is cut off below, so 2.9 gives 2. An infinite value lands on the limits
        // here instead of marking the file bad as number() does.
        if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
        if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
        return static_cast<int>(v);
    }

    // Builds four keys from the prefix: "startColor" reads startColorRed, startColorGreen,
    // startColorBlue and startColorAlpha. A missing component is 0, alpha included.
    Color4F color(const std::string& prefix) {
        return Color4F(number((prefix + "Red").c_str()), number((prefix + "Green").c_str()),
                       number((prefix + "Blue").c_str()), number((prefix + "Alpha").c_str()));
    }
};

std::string text(const ValueMap& d, const char* key) {
    auto it = d.find(key);
    return it == d.end() ? std::string() : it->second.asString();
}

// NaN gives 0.
float clamp01(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

// Particles a second at most; past this every free slot fills in one frame anyway.
constexpr float kMaxEmissionRate = 1.0e7f;

// Value plus a uniform spread of +-var.
float spread(float value, float var) { return value + var * Random::randomMinus1To1(); }

// Ends a create call. On success the creation reference passes to the autorelease pool, so a
// caller that keeps the object must retain it; on failure that reference is dropped and the caller
// gets null.
template <class T>
T* finish(T* object, bool ok) {
    if (ok) {
        object->autorelease();
        return object;
    }
    object->release();
    return nullptr;
}

// Keeps the trailing slash so that a file name can be appended directly: "fx/fire.plist" gives
// "fx/", and a name without a slash gives an empty string.
std::string directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* p = new ParticleSystem();
    return finish(p, p->initWithFile(plistFile));
}

ParticleSystem* ParticleSystem::createWithSettings(const ParticleSettings& settings) {
    auto* p = new ParticleSystem();
    return finish(p, p->initWithSettings(settings));
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int numberOfParticles) {
    auto* p = new ParticleSystem();
    return finish(p, p->initWithTotalParticles(numberOfParticles));
}

ParticleSystem::ParticleSystem() = default;

ParticleSystem::~ParticleSystem() { safeRelease(_texture); }

bool ParticleSystem::init() { return initWithTotalParticles(150); }

bool ParticleSystem::initWithTotalParticles(int numberOfParticles) {
    ParticleSettings s;
    s.totalParticles = numberOfParticles;
    return initWithSettings(s);
}

// Common end of the init routes. A count below 1 fails before anything is changed, while a count
// above MAX_PARTICLES is cut with a warning.
bool ParticleSystem::initWithSettings(const ParticleSettings& settings) {
    if (settings.totalParticles < 1) {
        Log::print(LOG_ERROR, kTag, "a particle system needs at least one particle (got %d)", settings.totalParticles);
        return false;
    }
    if (!Node::init()) return false;
    _settings = settings;
    _settings.blendFunc = checkedBlendFunc(settings.blendFunc);
    if (_settings.totalParticles > MAX_PARTICLES) {
        Log::print(LOG_WARN, kTag, "%d particles cut to %d", _settings.totalParticles, MAX_PARTICLES);
        _settings.totalParticles = MAX_PARTICLES;
    }
    // The slots are created up front, so emitting a particle only fills an existing one. Size and
    // _settings.totalParticles must stay equal, since addParticles uses the latter as its bound.
    _particles.assign(static_cast<size_t>(_settings.totalParticles), Particle());
    _particleCount = 0;
    _emitCounter = 0.0f;
    _elapsed = 0.0f;
    _active = true;
    // Remembers whether the rate was given. If it was not, updateEmissionRate derives it and must
    // derive it again when the total or the life changes.
    _emissionRateFromFile = settings.emissionRate > 0.0f;
    updateEmissionRate();
    // The anchor has no meaning for an emitter; it sits on its position.
    setAnchorPoint(Vec2::ZERO);
    setContentSize(Size::ZERO);
    updateBlendFunc();
    return true;
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    // Set before the lookups because loadTexture and the log lines for bad values and blend
    // factors use it.
    _plistFile = plistFile;
    std::string full = FileUtils::getInstance()->fullPathForFilename(plistFile);
    if (full.empty()) {
        Log::print(LOG_ERROR, kTag, "particle file %s not found", plistFile.c_str());
        return false;
    }
    ValueMap dict = FileUtils::getInstance()->getValueMapFromFile(full);
    if (dict.empty()) {
        Log::print(LOG_ERROR, kTag, "particle file %s is damaged or empty", plistFile.c_str());
        return false;
    }
    // The picture is looked for beside the file first (relative to the name as given).
    return initWithDictionary(dict, directoryOf(plistFile));
}

bool ParticleSystem::initWithDictionary(const ValueMap& d, const std::string& dirname) {
    const char* origin = _plistFile.empty() ? "(dictionary)" : _plistFile.c_str();
    // This key doubles as the test for a particle file; the other values have fallbacks.
    if (d.find("maxParticles") == d.end()) {
        Log::print(LOG_ERROR, kTag, "%s is not a particle file (no maxParticles)", origin);
        return false;
    }
    ParticleSettings s;
    Numbers n(d);
    s.totalParticles = n.integer("maxParticles");
    s.duration = n.number("duration", ParticleSettings::DURATION_INFINITY);
    s.emissionRate = n.number("emissionRate");
    s.life = n.number("particleLifespan");
    s.lifeVar = n.number("particleLifespanVariance");
    s.angle = n.number("angle");
    s.angleVar = n.number("angleVariance");
    s.sourcePosition = Vec2(n.number("sourcePositionx"), n.number("sourcePositiony"));
    s.posVar = Vec2(n.number("sourcePositionVariancex"), n.number("sourcePositionVariancey"));
    int positionType = n.integer("positionType", 0);
    s.positionType = positionType == 1   ? ParticlePositionType::RELATIVE
                     : positionType == 2 ? ParticlePositionType::GROUPED
                                         : ParticlePositionType::FREE;
    s.blendFunc.src = static_cast<unsigned int>(n.integer("blendFuncSource", static_cast<int>(BlendFunc::ONE)));
    s.blendFunc.dst =
        static_cast<unsigned int>(n.integer("blendFuncDestination", static_cast<int>(BlendFunc::ONE_MINUS_SRC_ALPHA)));
    s.startColor = n.color("startColor");
    s.startColorVar = n.color("startColorVariance");
    s.endColor = n.color("finishColor");
    s.endColorVar = n.color("finishColorVariance");
    s.startSize = n.number("startParticleSize");
    s.startSizeVar = n.number("startParticleSizeVariance");
    s.endSize = n.number("finishParticleSize");
    s.endSizeVar = n.number("finishParticleSizeVariance");
    s.startSpin = n.number("rotationStart");
    s.startSpinVar = n.number("rotationStartVariance");
    s.endSpin = n.number("rotationEnd");
    s.endSpinVar = n.number("rotationEndVariance");
    // Only -1 flips the y axis; other values, 0 included, count as 1, so the factor used in
    // update() cannot be 0.
    s.yCoordFlipped = n.integer("yCoordFlipped", 1) == -1 ? -1 : 1;
    int mode = n.integer("emitterType", 0);
    if (mode != 0 && mode != 1) {
        Log::print(LOG_ERROR, kTag, "%s: unknown emitter type %d", origin, mode);
        return false;
    }
    s.mode = mode == 1 ? ParticleMode::RADIUS : ParticleMode::GRAVITY;
    s.gravity = Vec2(n.number("gravityx"), n.number("gravityy"));
    s.speed = n.number("speed");
    s.speedVar = n.number("speedVariance");
    s.radialAccel = n.number("radialAcceleration");
    s.radialAccelVar = n.number("radialAccelVariance");
    s.tangentialAccel = n.number("tangentialAcceleration");
    s.tangentialAccelVar = n.number("tangentialAccelVariance");
    s.rotationIsDir = n.integer("rotationIsDir", 0) != 0;
    // The larger-radius keys feed the start and the smaller ones the end: with maxRadius 100 and
    // minRadius 0 particles spiral inwards.
    s.startRadius = n.number("maxRadius");
    s.startRadiusVar = n.number("maxRadiusVariance");
    s.endRadius = n.number("minRadius");
    s.endRadiusVar = n.number("minRadiusVariance");
    s.rotatePerSecond = n.number("rotatePerSecond");
    s.rotatePerSecondVar = n.number("rotatePerSecondVariance");
    s.textureFileName = text(d, "textureFileName");
    // One check covers the reads above, and it comes before the picture is loaded or the node is
    // initialised.
    if (!n.bad.empty()) {
        Log::print(LOG_ERROR, kTag, "%s: %s is not a finite number", origin, n.bad.c_str());
        return false;
    }

    // A file that names or embeds a picture must get one, or the init fails. A file with neither
    // is valid and is drawn with the white texture.
    bool wantsTexture = !s.textureFileName.empty() || !text(d, "textureImageData").empty();
    Texture2D* texture = wantsTexture ? loadTexture(d, dirname) : nullptr;
    if (wantsTexture && !texture) {
        Log::print(LOG_ERROR, kTag, "%s: cannot load its picture '%s'", origin,
                   s.textureFileName.empty() ? "(embedded)" : s.textureFileName.c_str());
        return false;
    }
    if (!initWithSettings(s)) return false;
    // Comes after initWithSettings because setTexture adapts the blending stored there to the
    // picture's alpha, and would otherwise see the old settings.
    if (texture) setTexture(texture);
    return true;
}

// Finds the picture by name first and falls back to the embedded data when the name is empty or
// does not resolve. Returns null on failure; the caller takes its own reference through
// setTexture.
Texture2D* ParticleSystem::loadTexture(const ValueMap& d, const std::string& dirname) {
    FileUtils* files = FileUtils::getInstance();
    TextureCache* cache = TextureCache::getInstance();
    std::string name = text(d, "textureFileName");
    if (!name.empty()) {
        // Beside the particle file first, then through the search paths; never outside them.
        std::string full = !_plistFile.empty() ? files->resolveAssetReference(_plistFile, name) : std::string();
        // Without a particle file the given directory is tried first, then the bare name. An
        // absolute name is not joined to the directory.
        if (full.empty() && _plistFile.empty() && !dirname.empty() && !files->isAbsolutePath(name))
            full = files->resolveAssetReference(std::string(), dirname + name);
        if (full.empty() && _plistFile.empty()) full = files->resolveAssetReference(std::string(), name);
        // A name that resolves ends the search: if that image fails to load, the embedded data is
        // not tried.
        if (!full.empty()) return cache->addImage(full);
    }
    std::string data = text(d, "textureImageData");
    if (data.empty()) return nullptr;
    // The embedded picture is cached under its file name (or the particle file's).
    std::string key = name.empty() ? _plistFile + "#textureImageData" : name;
    // A cache hit saves decoding, inflating and parsing the picture again for another system with
    // the same key.
    if (Texture2D* cached = cache->getTextureForKey(key)) return cached;

    std::vector<unsigned char> bytes;
    if (!Base64::decode(data, bytes) || bytes.empty()) {
        Log::print(LOG_ERROR, kTag, "textureImageData is not base64");
        return nullptr;
    }
    // The decoded bytes may be a compressed picture or the picture itself. Their leading format
    // decides, so uncompressed data goes straight to the image reader.
    if (ZipUtils::isGzip(bytes.data(), bytes.size()) || ZipUtils::isZlib(bytes.data(), bytes.size())) {
        std::vector<unsigned char> inflated;
        if (!ZipUtils::inflate(bytes.data(), bytes.size(), inflated)) {
            Log::print(LOG_ERROR, kTag, "textureImageData does not inflate");
            return nullptr;
        }
        bytes.swap(inflated);
    }
    Image* image = new Image();
    Texture2D* texture = nullptr;
    if (image->initWithImageData(bytes.data(), bytes.size())) texture = cache->addImage(image, key);
    else Log::print(LOG_ERROR, kTag, "textureImageData is not a picture: %s", image->getLastError().c_str());
    // Drops the creation reference whether or not the picture was readable.
    image->release();
    return texture;
}

// ---- settings ----

void ParticleSystem::updateEmissionRate() {
    double rate = 0.0;  // particles that do not live are never emitted
    // A given rate wins. Otherwise the total is spread over one lifetime: 150 particles living 3
    // seconds give 50 a second, which keeps the system about full. With neither a rate nor a
    // positive life the result is 0 and update() emits nothing.
    if (_emissionRateFromFile && _settings.emissionRate > 0.0f) rate = _settings.emissionRate;
    else if (_settings.life > 0.0f) rate = static_cast<double>(_settings.totalParticles) / _settings.life;
    // Also a very short life, or an infinite rate: never past the cap (nor NaN).
    _emissionRate = rate > 0.0 ? static_cast<float>(std::min(rate, static_cast<double>(kMaxEmissionRate))) : 0.0f;
}

// Changes a running system without restarting it: living particles keep the values they were born
// with, as far as the new total leaves them a slot. Unlike init, a total below 1 is raised to 1.
// The texture file name is stored but no picture is loaded.
void ParticleSystem::setSettings(const ParticleSettings& settings) {
    // Copied before the settings are replaced, so the comparison at the end can tell whether the
    // blending has to be adapted again.
    BlendFunc oldBlend = _settings.blendFunc;
    int total = std::max(1, std::min(settings.totalParticles, MAX_PARTICLES));
    _settings = settings;
    _settings.blendFunc = checkedBlendFunc(settings.blendFunc);
    _settings.totalParticles = total;
    _emissionRateFromFile = settings.emissionRate > 0.0f;
    setTotalParticles(total);
    updateEmissionRate();
    if (oldBlend != _settings.blendFunc) updateBlendFunc();
}

// When shrinking, the slots at the end go: with 80 living and a new total of 50, slots 0 to 49
// survive. The count is cut along with the array so that update() and draw() do not index past its
// end.
void ParticleSystem::setTotalParticles(int total) {
    total = std::max(1, std::min(total, MAX_PARTICLES));
    _settings.totalParticles = total;
    _particles.resize(static_cast<size_t>(total));
    _particleCount = std::min(_particleCount, total);
    updateEmissionRate();
}

// Zero, a negative value or NaN withdraws the given rate, and the rate goes back to total divided
// by life.
void ParticleSystem::setEmissionRate(float perSecond) {
    _settings.emissionRate = perSecond > 0.0f ? perSecond : 0.0f;
    _emissionRateFromFile = perSecond > 0.0f;
    updateEmissionRate();
}

// Reaches particles emitted from now on; those already alive keep their timeToLive. A derived rate
// changes as well: doubling the life halves it.
void ParticleSystem::setLife(float life) {
    _settings.life = life;
    updateEmissionRate();
}

// Uses the whole picture. Null is allowed and makes draw() use the white texture.
void ParticleSystem::setTexture(Texture2D* texture) {
    Rect rect;
    if (texture) rect = Rect(0, 0, texture->getContentSize().width, texture->getContentSize().height);
    setTextureWithRect(texture, rect);
}

void ParticleSystem::setTextureWithRect(Texture2D* texture, const Rect& rect) {
    // The texture is retained until it is replaced or the system is destroyed. It and the
    // rectangle must be in place before the two updates below, which read them.
    assignRetained(_texture, texture);
    _textureRect = rect;
    updateTexCoords();
    updateBlendFunc();
}

void ParticleSystem::updateTexCoords() {
    // Without a usable size the full 0 to 1 span is used, which also avoids dividing by zero.
    if (!_texture || _texture->getPixelsWide() <= 0 || _texture->getPixelsHigh() <= 0) {
        _texTL = Tex2F(0, 0);
        _texBR = Tex2F(1, 1);
        return;
    }
    // Points and pixels are the same here (one point a pixel).
    float w = static_cast<float>(_texture->getPixelsWide()), h = static_cast<float>(_texture->getPixelsHigh());
    // Pixels become fractions of the picture: a rectangle at (32, 0) of size 32 x 32 in a 64 x 64
    // picture gives (0.5, 0) and (1, 0.5).
    _texTL = Tex2F(_textureRect.origin.x / w, _textureRect.origin.y / h);
    _texBR = Tex2F((_textureRect.origin.x + _textureRect.size.width) / w,
                   (_textureRect.origin.y + _textureRect.size.height) / h);
}

void ParticleSystem::updateBlendFunc() {
    // Cleared first, so that premultiplying is on only when the default pair is found below.
    _opacityModifyRGB = false;
    // The engine's default blending adapts to the picture: premultiplied
    // pictures get premultiplied colours, straight ones straight blending.
    if (_settings.blendFunc == BlendFunc::ALPHA_PREMULTIPLIED) {
        // Without a picture the white texel stands in: premultiplied.
        if (!_texture || _texture->hasPremultipliedAlpha()) _opacityModifyRGB = true;
        else _settings.blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    }
}

// Switching additive off does not bring back an earlier custom pair: the default pair is put in
// and then adapted to the current picture.
void ParticleSystem::setBlendAdditive(bool additive) {
    if (additive) {
        _settings.blendFunc = BlendFunc::ADDITIVE;
        _opacityModifyRGB = false;
        return;
    }
    _settings.blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    updateBlendFunc();
}

bool ParticleSystem::isBlendAdditive() const { return _settings.blendFunc == BlendFunc::ADDITIVE; }

// The same value can be valid on one side only, which is why the caller says whether it is the
// source factor.
bool ParticleSystem::isBlendFactor(unsigned int factor, bool source) {
    switch (factor) {
        case BlendFunc::ZERO:
        case BlendFunc::ONE:
        case BlendFunc::SRC_COLOR:
        case BlendFunc::ONE_MINUS_SRC_COLOR:
        case BlendFunc::SRC_ALPHA:
        case BlendFunc::ONE_MINUS_SRC_ALPHA:
        case BlendFunc::DST_ALPHA:
        case BlendFunc::ONE_MINUS_DST_ALPHA:
        case BlendFunc::DST_COLOR:
        case BlendFunc::ONE_MINUS_DST_COLOR:
        case 0x8001:  // constant colour
        case 0x8002:  // one minus constant colour
        case 0x8003:  // constant alpha
        case 0x8004:  // one minus constant alpha
            return true;
        case 0x0308:  // source alpha saturate: a source factor only in GL ES 2
            return source;
        default:
            return false;
    }
}

// The two factors stand or fall together: one bad factor replaces the whole pair. For example,
// 0x0308 passes as source, but as destination it brings in the default pair.
BlendFunc ParticleSystem::checkedBlendFunc(const BlendFunc& blend) const {
    if (isBlendFactor(blend.src, true) && isBlendFactor(blend.dst, false)) return blend;
    Log::print(LOG_WARN, kTag, "%s: blend factors (%d, %d) are not GL blend factors; the default pair is used",
               _plistFile.empty() ? "(settings)" : _plistFile.c_str(), static_cast<int>(blend.src),
               static_cast<int>(blend.dst));
    return BlendFunc::ALPHA_PREMULTIPLIED;
}

void ParticleSystem::setBlendFunc(const BlendFunc& blend) {
    const BlendFunc checked = checkedBlendFunc(blend);
    _settings.blendFunc = checked;
    // The default pair adapts to the picture, as when a file leaves it out.
    if (checked != blend) updateBlendFunc();
}

// ---- life cycle ----

void ParticleSystem::onEnter() {
    // Updates run between onEnter and onExit. The particles and counters are left alone in both,
    // so a system that enters again goes on from where it was.
    Node::onEnter();
    scheduleUpdateWithPriority(1);
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

// Starts emission afresh. The slots are not wiped: a count of 0 makes them free, and initParticle
// fills them again.
void ParticleSystem::resetSystem() {
    _active = true;
    _elapsed = 0.0f;
    _emitCounter = 0.0f;
    _particleCount = 0;
}

// Ends emission only. Living particles go on moving in update() until their time runs out;
// resetSystem() starts emission again.
void ParticleSystem::stopSystem() {
    _active = false;
    _elapsed = _settings.duration;
    _emitCounter = 0.0f;
}

// ---- simulation ----

void ParticleSystem::initParticle(Particle& p) {
    const ParticleSettings& s = _settings;
    // A spread can go below zero, so it is cut at 0. Such a particle is removed in the next pass
    // of update() without being drawn in between.
    p.timeToLive = std::max(0.0f, spread(s.life, s.lifeVar));
    // Relative to the emitter. In radius mode update() replaces this position with one computed
    // from the angle and radius.
    p.pos.x = spread(s.sourcePosition.x, s.posVar.x);
    p.pos.y = spread(s.sourcePosition.y, s.posVar.y);

    auto spreadColor = [](const Color4F& c, const Color4F& var) {
        return Color4F(clamp01(spread(c.r, var.r)), clamp01(spread(c.g, var.g)), clamp01(spread(c.b, var.b)),
                       clamp01(spread(c.a, var.a)));
    };
    Color4F start = spreadColor(s.startColor, s.startColorVar);
    Color4F end = spreadColor(s.endColor, s.endColorVar);
    // Divisor for the rates of change below; 1 stands in for a zero life to avoid dividing by
    // zero.
    float life = p.timeToLive > 0.0f ? p.timeToLive : 1.0f;
    p.color = start;
    // Change per second, so that the end colour is reached at the end of life: red going from 1 to
    // 0 over 4 seconds gives -0.25.
    p.deltaColor = Color4F((end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                           (end.a - start.a) / life);

    float startSize = std::max(0.0f, spread(s.startSize, s.startSizeVar));
    p.size = startSize;
    // This marker value means the size stays constant, so endSizeVar is not used either.
    if (s.endSize == ParticleSettings::START_SIZE_EQUAL_TO_END_SIZE) {
        p.deltaSize = 0.0f;
    } else {
        float endSize = std::max(0.0f, spread(s.endSize, s.endSizeVar));
        p.deltaSize = (endSize - startSize) / life;
    }

    float startSpin = spread(s.startSpin, s.startSpinVar);
    float endSpin = spread(s.endSpin, s.endSpinVar);
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / life;

    // Records where the emitter was at birth, in the space the position type needs: world space
    // for FREE, the parent's space for RELATIVE. draw() uses it to leave particles behind when the
    // emitter moves. GROUPED needs none, as its particles move with the node.
    if (s.positionType == ParticlePositionType::FREE) p.startPos = convertToWorldSpace(Vec2::ZERO);
    else if (s.positionType == ParticlePositionType::RELATIVE) p.startPos = _position;
    else p.startPos = Vec2::ZERO;

    float a = degreesToRadians(spread(s.angle, s.angleVar));
    if (s.mode == ParticleMode::GRAVITY) {
        // The angle runs counter-clockwise from the x axis: 90 degrees at speed 60 gives about (0,
        // 60).
        p.dir = Vec2(std::cos(a), std::sin(a)) * spread(s.speed, s.speedVar);
        p.radialAccel = spread(s.radialAccel, s.radialAccelVar);
        p.tangentialAccel = spread(s.tangentialAccel, s.tangentialAccelVar);
        // Spin clockwise: the negated counter-clockwise angle of travel.
        if (s.rotationIsDir) p.rotation = -radiansToDegrees(std::atan2(p.dir.y, p.dir.x));
    } else {
        // Here the angle computed above is the place on the circle, not a direction of travel; the
        // speed and acceleration settings play no part.
        float startRadius = spread(s.startRadius, s.startRadiusVar);
        p.radius = startRadius;
        if (s.endRadius == ParticleSettings::START_RADIUS_EQUAL_TO_END_RADIUS) {
            p.deltaRadius = 0.0f;
        } else {
            p.deltaRadius = (spread(s.endRadius, s.endRadiusVar) - startRadius) / life;
        }
        p.angle = a;
        // Despite the field's name this holds radians a second, because update() adds it to an
        // angle in radians.
        p.degreesPerSecond = degreesToRadians(spread(s.rotatePerSecond, s.rotatePerSecondVar));
    }
}

void ParticleSystem::addParticles(int count) {
    // Fills the free slots right after the living ones and stops quietly when the array is full.
    for (int i = 0; i < count && _particleCount < _settings.totalParticles; ++i) {
        initParticle(_particles[static_cast<size_t>(_particleCount)]);
        ++_particleCount;
    }
}

// Runs in this order: emit, check the duration, then age and move. New particles therefore take
// part in the same step and are aged by the full dt.
void ParticleSystem::update(float dt) {
    // Written as a negated test so that NaN fails it too. With dt 0 nothing moves, but the passes
    // below still run.
    if (!(dt > 0.0f) || !std::isfinite(dt)) dt = 0.0f;
    if (_active && _emissionRate > 0.0f) {
        // Time is not saved up while the system is full, so slots that free up later are not
        // refilled in one burst.
        if (_particleCount < _settings.totalParticles) _emitCounter += dt;
        // A small slack so that n frames of 1/rate emit n particles despite rounding.
        double due = std::floor(static_cast<double>(_emitCounter) * _emissionRate + 1e-4);
        int room = _settings.totalParticles - _particleCount;
        // Compared as doubles before converting, because the number due can exceed an int after a
        // long frame at a high rate.
        int emit = due >= static_cast<double>(room) ? room : (due > 0.0 ? static_cast<int>(due) : 0);
        if (emit > 0) {
            addParticles(emit);
            // Keeps the part of the time not yet used: 0.25 seconds at 10 a second emits 2
            // particles and leaves 0.05. The slack above can emit slightly early, hence the floor
            // at 0.
            _emitCounter = std::max(0.0f, _emitCounter - static_cast<float>(emit) / _emissionRate);
        }
        if (_particleCount >= _settings.totalParticles) _emitCounter = 0.0f;
        _elapsed += dt;
        // Tested after emitting, so the frame that passes the duration still gets its particles.
        if (_settings.duration != ParticleSettings::DURATION_INFINITY && _settings.duration < _elapsed) stopSystem();
    }

    const ParticleSettings& s = _settings;
    const float flip = static_cast<float>(s.yCoordFlipped);
    int i = 0;
    while (i < _particleCount) {
        Particle& p = _particles[static_cast<size_t>(i)];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.0f) {
            // Dead: the last living particle takes its place.
            --_particleCount;
            // The copy is skipped when the dead particle is itself the last one.
            if (i != _particleCount) p = _particles[static_cast<size_t>(_particleCount)];
            // The index stays where it is, because the slot now holds a particle that has not been
            // moved in this step.
            continue;
        }
        if (s.mode == ParticleMode::GRAVITY) {
            Vec2 radial;
            // Points away from the emitter. Exactly at the emitter there is no direction, so the
            // radial and tangential parts are zero and only gravity acts.
            if (p.pos.x != 0.0f || p.pos.y != 0.0f) radial = p.pos.getNormalized();
            // The radial direction turned a quarter counter-clockwise: (1, 0) gives (0, 1).
            Vec2 tangential(-radial.y, radial.x);
            Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + s.gravity;
            // The velocity changes before the position, so this step already moves with the new
            // velocity. The flip touches the position only; dir keeps its unflipped y.
            p.dir += accel * dt;
            p.pos.x += p.dir.x * dt;
            p.pos.y += p.dir.y * dt * flip;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // The minus signs put angle 0 on the left: a radius of 50 gives (-50, 0).
            p.pos.x = -std::cos(p.angle) * p.radius;
            p.pos.y = -std::sin(p.angle) * p.radius * flip;
        }
        // The sums may drift slightly outside 0 to 1; draw() clamps them before they become bytes.
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        // Stops at 0, since a negative size would mirror the quad.
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }

    // Removal waits until emission has stopped and the last particle is gone. A system with
    // infinite duration gets here only after stopSystem().
    if (!_active && _particleCount == 0 && _autoRemoveOnFinish && _parent) {
        unscheduleUpdate();
        // The parent's reference may be the last: stay alive until this call returns.
        RefGuard keep(this);
        _parent->removeChild(this, true);
    }
}

// ---- drawing ----

void ParticleSystem::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    // Leaving early when nothing lives also guarantees that _quads[0] exists further down.
    if (!renderer || _particleCount == 0) return;
    GLProgramState* state = getGLProgramState();
    if (!state) return;

    const ParticlePositionType type = _settings.positionType;
    Mat4 worldToNode;
    // Worked out once for the whole batch, and just for the type that needs it.
    if (type == ParticlePositionType::FREE) worldToNode = getWorldToNodeTransform();
    const float opacity = _displayedOpacity / 255.0f;
    const Color3B& tint = _displayedColor;

    _quads.resize(static_cast<size_t>(_particleCount));
    for (int i = 0; i < _particleCount; ++i) {
        const Particle& p = _particles[static_cast<size_t>(i)];
        Vec2 at = p.pos;
        // Shifts the particle back by the emitter's movement since birth. A RELATIVE particle born
        // with the node at x 100 is drawn 30 to the left once the node is at 130, so it stays put
        // in the parent's space.
        if (type == ParticlePositionType::FREE) at = at + PointApplyTransform(p.startPos, worldToNode);
        else if (type == ParticlePositionType::RELATIVE) at = at - (_position - p.startPos);

        // The node's opacity is part of this alpha, so the premultiplied colours below fade with
        // the node too.
        float a = clamp01(p.color.a) * opacity;
        float r = clamp01(p.color.r) * tint.r / 255.0f, g = clamp01(p.color.g) * tint.g / 255.0f,
              b = clamp01(p.color.b) * tint.b / 255.0f;
        if (_opacityModifyRGB) {
            r *= a;
            g *= a;
            b *= a;
        }
        // Adding 0.5 rounds to the nearest byte: 0.5 becomes 128. The clamping above keeps the
        // conversions in range.
        Color4B c(static_cast<uint8_t>(r * 255.0f + 0.5f), static_cast<uint8_t>(g * 255.0f + 0.5f),
                  static_cast<uint8_t>(b * 255.0f + 0.5f), static_cast<uint8_t>(a * 255.0f + 0.5f));

        float h = p.size * 0.5f;
        V3F_C4B_T2F_Quad& q = _quads[static_cast<size_t>(i)];
        if (p.rotation != 0.0f) {
            // The rotation is clockwise while the formula below turns counter-clockwise with y up,
            // hence the minus. At 90 degrees the corner (h, h) goes to (h, -h).
            float rad = -degreesToRadians(p.rotation);
            float cr = std::cos(rad), sr = std::sin(rad);
            auto corner = [&](float x, float y) { return Vec3(at.x + x * cr - y * sr, at.y + x * sr + y * cr, 0); };
            q.bl.vertices = corner(-h, -h);
            q.br.vertices = corner(h, -h);
            q.tl.vertices = corner(-h, h);
            q.tr.vertices = corner(h, h);
        } else {
            q.bl.vertices = Vec3(at.x - h, at.y - h, 0);
            q.br.vertices = Vec3(at.x + h, at.y - h, 0);
            q.tl.vertices = Vec3(at.x - h, at.y + h, 0);
            q.tr.vertices = Vec3(at.x + h, at.y + h, 0);
        }
        q.bl.colors = q.br.colors = q.tl.colors = q.tr.colors = c;
        // The upper corners take the smaller v, so the top of the rectangle shows at the top of an
        // unrotated quad.
        q.tl.texCoords = _texTL;
        q.bl.texCoords = Tex2F(_texTL.u, _texBR.v);
        q.tr.texCoords = Tex2F(_texBR.u, _texTL.v);
        q.br.texCoords = _texBR;
    }

    TrianglesCommand::Triangles t;
    // Treats the quads as one run of vertices, which relies on tl being first in a quad and its
    // four vertices lying back to back. The pointer leads into _quads, so that array must not be
    // resized while the command still needs it.
    t.verts = &_quads[0].tl;
    t.vertCount = _particleCount * 4;
    t.indices = TrianglesCommand::quadIndices(_particleCount);
    // Two triangles for a quad: 10 particles make 40 vertices and 60 indices.
    t.indexCount = _particleCount * 6;
    _command.init(_globalZOrder, _texture ? _texture : whiteTexture(), state, _settings.blendFunc, t, transform);
    renderer->addCommand(&_command);
}

std::string ParticleSystem::getDescription() const {
    char buf[160];
    std::snprintf(buf, sizeof buf, "<ParticleSystem | Tag = %d, Particles = %d of %d>", _tag, _particleCount,
                  _settings.totalParticles);
    return buf;
}

}  // namespace engine
