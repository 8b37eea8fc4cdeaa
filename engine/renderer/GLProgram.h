#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Mat4.h"

namespace engine {

// A linked GL program (vertex + fragment). The builder puts ahead of every
// source a default precision (mediump floats in fragment programs) and the
// built-in uniforms:
//   vertex:   uniform mat4 u_PMatrix, u_MVMatrix, u_MVPMatrix;
//   fragment: uniform sampler2D u_texture;   (the picture, texture unit 0)
// The standard attribute names a_position, a_color and a_texCoord are bound to
// locations 0, 1 and 2 before linking. Compile and link errors are logged
// (tag "GLProgram") and leave a program that draws nothing. Made while no GL
// context is current (logic-only runs), a program keeps its sources and
// builds itself the first time it is used with one.
class GLProgram : public Ref {
public:
    // Names of the built-in programs in GLProgramCache.
    static const char* const SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP;  // "ShaderPositionTextureColor_noMVP"
    static const char* const SHADER_NAME_POSITION_TEXTURE_COLOR;
    static const char* const SHADER_NAME_POSITION_TEXTURE_COLOR_ALPHA_TEST_NO_MVP;
    static const char* const SHADER_NAME_POSITION_GRAYSCALE_NO_MVP;
    static const char* const SHADER_NAME_POSITION_COLOR;
    static const char* const SHADER_NAME_POSITION_COLOR_NO_MVP;
    static const char* const SHADER_NAME_POSITION_U_COLOR;

    // Attribute locations (the same as engine::VERTEX_ATTRIB_*).
    static constexpr unsigned int VERTEX_ATTRIB_POSITION = 0;
    static constexpr unsigned int VERTEX_ATTRIB_COLOR = 1;
    static constexpr unsigned int VERTEX_ATTRIB_TEX_COORD = 2;

    static const char* const ATTRIBUTE_NAME_POSITION;   // "a_position"
    static const char* const ATTRIBUTE_NAME_COLOR;      // "a_color"
    static const char* const ATTRIBUTE_NAME_TEX_COORD;  // "a_texCoord"
    static const char* const UNIFORM_NAME_P_MATRIX;     // "u_PMatrix"
    static const char* const UNIFORM_NAME_MV_MATRIX;    // "u_MVMatrix"
    static const char* const UNIFORM_NAME_MVP_MATRIX;   // "u_MVPMatrix"
    static const char* const UNIFORM_NAME_SAMPLER0;     // "u_texture"

    // Compiled, standard attributes bound, linked, uniforms looked up; autoreleased.
    static GLProgram* createWithByteArrays(const char* vertexSource, const char* fragmentSource);
    // Sources read through the file search paths; null when a file is missing.
    static GLProgram* createWithFilenames(const std::string& vertexFile, const std::string& fragmentFile);

    GLProgram();
    ~GLProgram() override;

    // Compiles both programs and binds the standard attributes; link() follows.
    bool initWithByteArrays(const char* vertexSource, const char* fragmentSource);
    bool initWithFilenames(const std::string& vertexFile, const std::string& fragmentFile);
    void bindAttribLocation(const std::string& name, unsigned int index);
    bool link();
    // Looks up the built-in uniforms and points u_texture at unit 0.
    void updateUniforms();
    void use();

    // Sets the built-in matrices from the director's projection and the given
    // (or the director's current) model-view matrix.
    void setUniformsForBuiltins();
    void setUniformsForBuiltins(const Mat4& modelView);

    // -1 when the program has no such active uniform / attribute.
    int getUniformLocation(const std::string& name) const;
    int getAttribLocation(const std::string& name) const;
    // GL type (GL_FLOAT_VEC2, GL_SAMPLER_2D, ...) of an active uniform, 0 when none.
    unsigned int getUniformType(const std::string& name) const;

    void setUniformLocationWith1i(int location, int v);
    void setUniformLocationWith1f(int location, float v);
    void setUniformLocationWith2f(int location, float a, float b);
    void setUniformLocationWith3f(int location, float a, float b, float c);
    void setUniformLocationWith4f(int location, float a, float b, float c, float d);
    void setUniformLocationWithMatrix4fv(int location, const float* m, unsigned int count = 1);

    unsigned int getProgram() const;
    bool isLinked() const;
    const std::string& getLog() const { return _log; }

private:
    unsigned int compile(unsigned int type, const char* source);
    void deleteShaders();
    // Compiles (and links, when asked before) once a GL context is current.
    bool ensureBuilt() const;
    bool build();
    bool doLink();
    void doUpdateUniforms();

    struct UniformInfo {
        int location = -1;
        unsigned int type = 0;
        int size = 0;
    };

    std::string _vertSource;
    std::string _fragSource;
    std::vector<std::pair<std::string, unsigned int>> _binds;
    bool _built = false;
    bool _linkAsked = false;
    bool _uniformsAsked = false;
    unsigned int _program = 0;
    unsigned int _vertShader = 0;
    unsigned int _fragShader = 0;
    uint64_t _contextId = 0;
    bool _linked = false;
    std::string _log;
    std::unordered_map<std::string, UniformInfo> _uniforms;
    int _locP = -1, _locMV = -1, _locMVP = -1, _locSampler = -1;
};

}  // namespace engine
