#pragma once
#include <map>
#include <string>

#include "engine/base/Ref.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace engine {

class GLProgram;
class Texture2D;

// A program plus the values of its own uniforms, by name or by location
// (float, vec2, vec3, vec4, mat4, int, texture unit). A node draws with one;
// apply() makes the program current and pushes built-ins and values. Texture
// uniforms take units 1, 2, ... in the order they were first set (unit 0 is the
// node's picture). Main thread.
class GLProgramState : public Ref {
public:
    // A fresh state of its own (for uniforms that belong to one node); autoreleased.
    static GLProgramState* create(GLProgram* program);
    // One shared state per program: only for programs that need no values.
    static GLProgramState* getOrCreateWithGLProgram(GLProgram* program);
    static GLProgramState* getOrCreateWithGLProgramName(const std::string& name);
    // Drops the shared states (with the program cache).
    static void clearSharedStates();

    ~GLProgramState() override;

    GLProgram* getGLProgram() const { return _program; }
    // Keeps the uniform values (looked up again by name in the new program).
    void setGLProgram(GLProgram* program);

    void setUniformInt(const std::string& name, int value);
    void setUniformFloat(const std::string& name, float value);
    void setUniformVec2(const std::string& name, const Vec2& value);
    void setUniformVec3(const std::string& name, const Vec3& value);
    void setUniformVec4(const std::string& name, const Vec4& value);
    void setUniformMat4(const std::string& name, const Mat4& value);
    void setUniformTexture(const std::string& name, Texture2D* texture);  // retained
    void setUniformTexture(const std::string& name, unsigned int glTextureName);

    void setUniformInt(int location, int value);
    void setUniformFloat(int location, float value);
    void setUniformVec2(int location, const Vec2& value);
    void setUniformVec3(int location, const Vec3& value);
    void setUniformVec4(int location, const Vec4& value);
    void setUniformMat4(int location, const Mat4& value);
    void setUniformTexture(int location, Texture2D* texture);
    void setUniformTexture(int location, unsigned int glTextureName);

    // True once a value was set: such states never share a draw call with others.
    bool hasUniforms() const { return !_byName.empty() || !_byLocation.empty(); }
    size_t getUniformCount() const { return _byName.size() + _byLocation.size(); }

    void apply(const Mat4& modelView);
    void applyGLProgram(const Mat4& modelView);
    void applyUniforms();

private:
    explicit GLProgramState(GLProgram* program);

    struct Value {
        enum class Kind { INT, FLOAT, VEC2, VEC3, VEC4, MAT4, TEXTURE } kind = Kind::FLOAT;
        float f[16] = {0};
        int i = 0;
        unsigned int textureName = 0;
        Texture2D* texture = nullptr;  // retained
        unsigned int unit = 0;
    };
    Value& slot(std::map<std::string, Value>& m, const std::string& key);
    void setTextureValue(Value& v, Texture2D* texture, unsigned int name);
    void applyValue(int location, const Value& v);
    static void releaseValue(Value& v);

    GLProgram* _program = nullptr;
    std::map<std::string, Value> _byName;
    std::map<int, Value> _byLocation;
    unsigned int _nextUnit = 1;
};

}  // namespace engine
