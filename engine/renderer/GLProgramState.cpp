/*
 * Stores uniform values for a program and sends them to GL when the state is applied. The setters
 * only fill slots in two maps, one keyed by name and one by location; apply() then makes the
 * program current, sets the built-in matrices and pushes every slot. Names are resolved to
 * locations at each apply, which lets the same values follow a change of program. Shared states
 * live in a separate map keyed by program, and setting a value on one of them affects everyone who
 * draws with it.
 */
#include "engine/renderer/GLProgramState.h"

#include <cstring>
#include <unordered_map>

#include "engine/renderer/GL.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Texture2D.h"

namespace engine {

namespace {
std::unordered_map<GLProgram*, GLProgramState*>& sharedStates() {
    static std::unordered_map<GLProgram*, GLProgramState*> m;
    return m;
}
}  // namespace

GLProgramState* GLProgramState::create(GLProgram* program) {
    if (!program) return nullptr;
    auto* s = new GLProgramState(program);
    s->autorelease();
    return s;
}

GLProgramState* GLProgramState::getOrCreateWithGLProgram(GLProgram* program) {
    if (!program) return nullptr;
    auto& m = sharedStates();
    auto it = m.find(program);
    if (it != m.end()) return it->second;
    auto* s = new GLProgramState(program);
    // The map keeps the reference that came with new, so there is no autorelease here and the
    // state lives until clearSharedStates(). Callers get a borrowed pointer.
    m[program] = s;
    return s;
}

GLProgramState* GLProgramState::getOrCreateWithGLProgramName(const std::string& name) {
    return getOrCreateWithGLProgram(GLProgramCache::getInstance()->getGLProgram(name));
}

void GLProgramState::clearSharedStates() {
    auto& m = sharedStates();
    // The entries are moved out before any release, so code that runs from a destructor sees an
    // empty map and never a state that is already released.
    auto old = std::move(m);
    m.clear();
    for (auto& kv : old) kv.second->release();
}

GLProgramState::GLProgramState(GLProgram* program) : _program(program) { safeRetain(_program); }

GLProgramState::~GLProgramState() {
    for (auto& kv : _byName) releaseValue(kv.second);
    for (auto& kv : _byLocation) releaseValue(kv.second);
    safeRelease(_program);
}

void GLProgramState::releaseValue(Value& v) { safeRelease(v.texture); }

// Null is ignored, so a state never loses its program this way. Values set by location keep their
// numbers, and in the new program a number may belong to a different uniform; values set by name
// do not have this problem.
void GLProgramState::setGLProgram(GLProgram* program) {
    if (program == _program || !program) return;
    assignRetained(_program, program);
}

// Creates the slot on first use. A std::map never moves its elements, so the reference stays valid
// while other slots are added.
GLProgramState::Value& GLProgramState::slot(std::map<std::string, Value>& m, const std::string& key) {
    return m[key];
}

// A slot gets its unit the first time it holds a texture and keeps it while only the texture
// changes. With two samplers set in turn the units are 1 and 2, and setting the first again leaves
// it on 1. Both maps draw from the same counter, so a sampler set by name and one set by location
// do not collide. Passing a raw GL name comes with a null texture, which drops the reference to
// the earlier one.
void GLProgramState::setTextureValue(Value& v, Texture2D* texture, unsigned int name) {
    if (v.kind != Value::Kind::TEXTURE || v.unit == 0) {
        v.kind = Value::Kind::TEXTURE;
        v.unit = _nextUnit++;
    }
    assignRetained(v.texture, texture);
    v.textureName = name;
}

// ---- by name ----

void GLProgramState::setUniformInt(const std::string& name, int value) {
    Value& v = slot(_byName, name);
    v.kind = Value::Kind::INT;
    v.i = value;
}
void GLProgramState::setUniformFloat(const std::string& name, float value) {
    Value& v = slot(_byName, name);
    v.kind = Value::Kind::FLOAT;
    v.f[0] = value;
}
void GLProgramState::setUniformVec2(const std::string& name, const Vec2& value) {
    Value& v = slot(_byName, name);
    v.kind = Value::Kind::VEC2;
    v.f[0] = value.x;
    v.f[1] = value.y;
}
void GLProgramState::setUniformVec3(const std::string& name, const Vec3& value) {
    Value& v = slot(_byName, name);
    v.kind = Value::Kind::VEC3;
    v.f[0] = value.x;
    v.f[1] = value.y;
    v.f[2] = value.z;
}
void GLProgramState::setUniformVec4(const std::string& name, const Vec4& value) {
    Value& v = slot(_byName, name);
    v.kind = Value::Kind::VEC4;
    v.f[0] = value.x;
    v.f[1] = value.y;
    v.f[2] = value.z;
    v.f[3] = value.w;
}
void GLProgramState::setUniformMat4(const std::string& name, const Mat4& value) {
    Value& v = slot(_byName, name);
    v.kind = Value::Kind::MAT4;
    // f is an array member, so sizeof covers all 16 floats.
    std::memcpy(v.f, value.m, sizeof v.f);
}
void GLProgramState::setUniformTexture(const std::string& name, Texture2D* texture) {
    setTextureValue(slot(_byName, name), texture, 0);
}
void GLProgramState::setUniformTexture(const std::string& name, unsigned int glTextureName) {
    setTextureValue(slot(_byName, name), nullptr, glTextureName);
}

// ---- by location ----

void GLProgramState::setUniformInt(int location, int value) {
    Value& v = _byLocation[location];
    v.kind = Value::Kind::INT;
    v.i = value;
}
void GLProgramState::setUniformFloat(int location, float value) {
    Value& v = _byLocation[location];
    v.kind = Value::Kind::FLOAT;
    v.f[0] = value;
}
void GLProgramState::setUniformVec2(int location, const Vec2& value) {
    Value& v = _byLocation[location];
    v.kind = Value::Kind::VEC2;
    v.f[0] = value.x;
    v.f[1] = value.y;
}
void GLProgramState::setUniformVec3(int location, const Vec3& value) {
    Value& v = _byLocation[location];
    v.kind = Value::Kind::VEC3;
    v.f[0] = value.x;
    v.f[1] = value.y;
    v.f[2] = value.z;
}
void GLProgramState::setUniformVec4(int location, const Vec4& value) {
    Value& v = _byLocation[location];
    v.kind = Value::Kind::VEC4;
    v.f[0] = value.x;
    v.f[1] = value.y;
    v.f[2] = value.z;
    v.f[3] = value.w;
}
void GLProgramState::setUniformMat4(int location, const Mat4& value) {
    Value& v = _byLocation[location];
    v.kind = Value::Kind::MAT4;
    std::memcpy(v.f, value.m, sizeof v.f);
}
void GLProgramState::setUniformTexture(int location, Texture2D* texture) {
    setTextureValue(_byLocation[location], texture, 0);
}
void GLProgramState::setUniformTexture(int location, unsigned int glTextureName) {
    setTextureValue(_byLocation[location], nullptr, glTextureName);
}

// ---- applying ----

void GLProgramState::apply(const Mat4& modelView) {
    applyGLProgram(modelView);
    applyUniforms();
}

void GLProgramState::applyGLProgram(const Mat4& modelView) {
    if (!_program) return;
    _program->use();
    _program->setUniformsForBuiltins(modelView);
}

void GLProgramState::applyValue(int location, const Value& v) {
    // An inactive uniform has location -1. Leaving early also skips the texture bind, which GL
    // would otherwise carry out for a sampler nobody reads.
    if (location < 0) return;
    switch (v.kind) {
        case Value::Kind::INT: glUniform1i(location, v.i); break;
        case Value::Kind::FLOAT: glUniform1f(location, v.f[0]); break;
        case Value::Kind::VEC2: glUniform2f(location, v.f[0], v.f[1]); break;
        case Value::Kind::VEC3: glUniform3f(location, v.f[0], v.f[1], v.f[2]); break;
        case Value::Kind::VEC4: glUniform4f(location, v.f[0], v.f[1], v.f[2], v.f[3]); break;
        // GL_FALSE sends the floats untransposed, so they must already be in column-major order.
        case Value::Kind::MAT4: glUniformMatrix4fv(location, 1, GL_FALSE, v.f); break;
        case Value::Kind::TEXTURE: {
            // A Texture2D is asked for its GL name at each apply; the stored name counts only when
            // no texture object is held.
            unsigned int name = v.texture ? v.texture->getName() : v.textureName;
            GLStateCache::bindTexture2DN(v.unit, name);
            // A sampler uniform takes the unit number, not the texture name: a texture on unit 2
            // is passed as 2.
            glUniform1i(location, static_cast<GLint>(v.unit));
            // Later binds of the picture go to unit 0 again.
            GLStateCache::activeTexture(0);
            break;
        }
    }
}

void GLProgramState::applyUniforms() {
    if (!_program) return;
    // glUniform* writes to the current program, so it must be made current even when this is
    // called without applyGLProgram().
    _program->use();
    for (auto& kv : _byName) applyValue(_program->getUniformLocation(kv.first), kv.second);
    // Locations are applied last, so if a name and a location address the same uniform, the value
    // set by location wins.
    for (auto& kv : _byLocation) applyValue(kv.first, kv.second);
}

}  // namespace engine
