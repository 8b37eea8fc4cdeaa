/*
 * Builds a GL program from a vertex and a fragment source, putting off the GL work until a call
 * arrives on the GL thread. Initialising stores the sources and attribute slots, while link and
 * updateUniforms set flags that build() replays in order: compile, bind attributes, link, look up
 * uniforms. A link fills a table of active uniforms, which later answers lookups by name. The
 * uniform setters make the program current first, since GL writes uniforms to the current program.
 */
#include "engine/renderer/GLProgram.h"

#include <cstring>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLContext.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/GLTime.h"
#include "engine/renderer/VertexTypes.h"

namespace engine {

const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP = "ShaderPositionTextureColor_noMVP";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR = "ShaderPositionTextureColor";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_ALPHA_TEST_NO_MVP =
    "ShaderPositionTextureColorAlphaTest_noMVP";
const char* const GLProgram::SHADER_NAME_POSITION_GRAYSCALE_NO_MVP = "ShaderPositionTextureGray_noMVP";
const char* const GLProgram::SHADER_NAME_POSITION_COLOR = "ShaderPositionColor";
const char* const GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP = "ShaderPositionColor_noMVP";
const char* const GLProgram::SHADER_NAME_POSITION_U_COLOR = "ShaderPosition_uColor";

// Shader sources must declare their attributes under these names to get the fixed slots that
// initWithByteArrays binds.
const char* const GLProgram::ATTRIBUTE_NAME_POSITION = "a_position";
const char* const GLProgram::ATTRIBUTE_NAME_COLOR = "a_color";
const char* const GLProgram::ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";
// The uniform names are spelled again in the two shader headers below; if the spellings differ,
// the lookup in doUpdateUniforms gives -1 and the value is not uploaded.
const char* const GLProgram::UNIFORM_NAME_P_MATRIX = "u_PMatrix";
const char* const GLProgram::UNIFORM_NAME_MV_MATRIX = "u_MVMatrix";
const char* const GLProgram::UNIFORM_NAME_MVP_MATRIX = "u_MVPMatrix";
const char* const GLProgram::UNIFORM_NAME_SAMPLER0 = "u_texture";

namespace {

// Put in front of each source by compile(), so a shader uses these uniforms without declaring
// them.
const char* const kVertexHeader =
    "uniform mat4 u_PMatrix;\n"
    "uniform mat4 u_MVMatrix;\n"
    "uniform mat4 u_MVPMatrix;\n";

const char* const kFragmentHeader =
    "#ifdef GL_ES\n"
    "precision mediump float;\n"
    "#endif\n"
    "uniform sampler2D u_texture;\n";

// Keeps leading #version / #extension lines first, as GLSL requires.
std::string withHeader(const char* header, const char* source) {
    std::string src = source ? source : "";
    size_t pos = 0;
    while (true) {
        // Each pass steps over one directive line. For "#version 100\nvoid main()..." pos ends at
        // 13, and the header goes between the directive and the code. Blank lines before a
        // directive are skipped too.
        size_t start = src.find_first_not_of(" \t\r\n", pos);
        if (start == std::string::npos) break;
        if (src.compare(start, 8, "#version") != 0 && src.compare(start, 10, "#extension") != 0) break;
        size_t end = src.find('\n', start);
        pos = end == std::string::npos ? src.size() : end + 1;
    }
    std::string out = src.substr(0, pos);
    out += header;
    // Restarts the line count, so line numbers in a compile log are not shifted by the lines of
    // the header.
    out += "#line 1\n";
    out += src.substr(pos);
    return out;
}

}  // namespace

// Returns an object even when compiling or linking fails, or is still to come; isLinked() tells
// whether the program can be used.
GLProgram* GLProgram::createWithByteArrays(const char* vertexSource, const char* fragmentSource) {
    auto* p = new GLProgram();
    p->initWithByteArrays(vertexSource, fragmentSource);
    p->link();
    p->updateUniforms();
    p->autorelease();
    return p;
}

GLProgram* GLProgram::createWithFilenames(const std::string& vertexFile, const std::string& fragmentFile) {
    auto* p = new GLProgram();
    // Fails when a source is missing or empty, and on the GL thread also when a shader does not
    // compile. On another thread compile errors show only after the later build.
    if (!p->initWithFilenames(vertexFile, fragmentFile)) {
        delete p;
        return nullptr;
    }
    p->link();
    p->updateUniforms();
    p->autorelease();
    return p;
}

GLProgram::GLProgram() = default;

GLProgram::~GLProgram() {
    if (!_built) return;
    // GL names die with their context; only delete them in the one that made them.
    if (!GLContext::isGLThread() || GLContext::currentId() != _contextId) return;
    deleteShaders();
    if (_program) GLStateCache::deleteProgram(_program);
}

// Zeroing the names makes a second call harmless: doLink and the destructor both come here.
void GLProgram::deleteShaders() {
    if (_vertShader) glDeleteShader(_vertShader);
    if (_fragShader) glDeleteShader(_fragShader);
    _vertShader = _fragShader = 0;
}

unsigned int GLProgram::compile(unsigned int type, const char* source) {
    std::string full = withHeader(type == GL_VERTEX_SHADER ? kVertexHeader : kFragmentHeader, source);
    GLuint shader = glCreateShader(type);
    const char* text = full.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint len = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &len);
        // At least two zeroed bytes, so the text ends in a NUL even when the driver reports length
        // 0 and writes nothing.
        std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1) + 1, '\0');
        glGetShaderInfoLog(shader, len, nullptr, log.data());
        _log += std::string(type == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + log.data();
        Log::print(LOG_ERROR, "GLProgram", "%s program does not compile: %s",
                   type == GL_VERTEX_SHADER ? "vertex" : "fragment", log.data());
        glDeleteShader(shader);
        // 0 stands for a failed shader; build() does not attach it.
        return 0;
    }
    return shader;
}

bool GLProgram::initWithByteArrays(const char* vertexSource, const char* fragmentSource) {
    _vertSource = vertexSource ? vertexSource : "";
    _fragSource = fragmentSource ? fragmentSource : "";
    _binds.clear();
    _built = _linked = _linkAsked = _uniformsAsked = false;
    _log.clear();
    _binds.emplace_back(ATTRIBUTE_NAME_POSITION, VERTEX_ATTRIB_POSITION);
    _binds.emplace_back(ATTRIBUTE_NAME_COLOR, VERTEX_ATTRIB_COLOR);
    _binds.emplace_back(ATTRIBUTE_NAME_TEX_COORD, VERTEX_ATTRIB_TEX_COORD);
    // True here means only that the sources are stored, not that they compile.
    if (!GLContext::isGLThread()) return true;  // built on first use
    return build();
}

bool GLProgram::build() {
    GLTime::Scope timing;
    // Set before the work below: doUpdateUniforms calls getUniformLocation, which calls
    // ensureBuilt and would start build() again. It also means that a failed build is not
    // repeated.
    _built = true;
    _contextId = GLContext::currentId();
    _program = glCreateProgram();
    _vertShader = compile(GL_VERTEX_SHADER, _vertSource.c_str());
    _fragShader = compile(GL_FRAGMENT_SHADER, _fragSource.c_str());
    if (_vertShader) glAttachShader(_program, _vertShader);
    if (_fragShader) glAttachShader(_program, _fragShader);
    // Attribute slots take effect at the next link, so they are bound before doLink.
    for (const auto& b : _binds) glBindAttribLocation(_program, b.second, b.first.c_str());
    // Read before doLink, which deletes the shaders and zeroes both names. It covers compiling
    // only; the link result is in _linked.
    bool ok = _vertShader != 0 && _fragShader != 0;
    if (_linkAsked) doLink();
    if (_uniformsAsked) doUpdateUniforms();
    return ok;
}

// Const so that getters can trigger the delayed build. On another thread an unbuilt program stays
// unbuilt and the result is false. True does not say that the link succeeded.
bool GLProgram::ensureBuilt() const {
    if (_built) return true;
    if (!GLContext::isGLThread()) return false;
    return const_cast<GLProgram*>(this)->build();
}

bool GLProgram::initWithFilenames(const std::string& vertexFile, const std::string& fragmentFile) {
    FileUtils* fu = FileUtils::getInstance();
    std::string v = fu->getStringFromFile(vertexFile);
    std::string f = fu->getStringFromFile(fragmentFile);
    if (v.empty() || f.empty()) {
        Log::print(LOG_ERROR, "GLProgram", "cannot read program sources %s / %s", vertexFile.c_str(),
                   fragmentFile.c_str());
        return false;
    }
    return initWithByteArrays(v.c_str(), f.c_str());
}

// Recorded for a build still to come, and passed on at once when the program exists; there it
// counts from the next link on.
void GLProgram::bindAttribLocation(const std::string& name, unsigned int index) {
    _binds.emplace_back(name, index);
    if (_built && _program) glBindAttribLocation(_program, index, name.c_str());
}

bool GLProgram::link() {
    _linkAsked = true;
    // With _linkAsked set, build() does the link itself. Off the GL thread true means the link is
    // postponed.
    if (!_built) return ensureBuilt() ? _linked : true;
    return doLink();
}

bool GLProgram::doLink() {
    if (!_program) return false;
    GLTime::Scope timing;
    glLinkProgram(_program);
    GLint ok = GL_FALSE;
    glGetProgramiv(_program, GL_LINK_STATUS, &ok);
    // The shaders are not needed once linked. GL only marks an attached shader for deletion and
    // frees it when the program lets go of it.
    deleteShaders();
    _linked = ok == GL_TRUE;
    if (!_linked) {
        GLint len = 0;
        glGetProgramiv(_program, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1) + 1, '\0');
        glGetProgramInfoLog(_program, len, nullptr, log.data());
        _log += std::string("link: ") + log.data();
        Log::print(LOG_ERROR, "GLProgram", "program does not link: %s", log.data());
        return false;
    }
    // A new link may assign other locations, so entries of an earlier one are dropped.
    _uniforms.clear();
    GLint count = 0, maxLen = 0;
    glGetProgramiv(_program, GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(_program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &maxLen);
    std::vector<char> name(static_cast<size_t>(maxLen > 0 ? maxLen : 1) + 1, '\0');
    for (GLint i = 0; i < count; ++i) {
        GLint size = 0;
        GLenum type = 0;
        GLsizei len = 0;
        glGetActiveUniform(_program, static_cast<GLuint>(i), maxLen, &len, &size, &type, name.data());
        std::string n(name.data(), static_cast<size_t>(len));
        // Arrays are reported as "name[0]"; look them up by their plain name too.
        if (n.size() > 3 && n.compare(n.size() - 3, 3, "[0]") == 0) n.resize(n.size() - 3);
        UniformInfo info;
        // For an array the plain name gives the location of element 0. "u_lights[0]" is stored as
        // "u_lights" with its element count in size; looking up "u_lights[1]" gives -1.
        info.location = glGetUniformLocation(_program, n.c_str());
        info.type = type;
        info.size = size;
        _uniforms[n] = info;
    }
    return true;
}

void GLProgram::updateUniforms() {
    _uniformsAsked = true;
    // Only one branch runs the lookup: an unbuilt program gets it inside build(), because the flag
    // is already set.
    if (_built) doUpdateUniforms();
    else ensureBuilt();
}

// Needs a finished link: before it the uniform table is empty and all four locations become -1.
void GLProgram::doUpdateUniforms() {
    _locP = getUniformLocation(UNIFORM_NAME_P_MATRIX);
    _locMV = getUniformLocation(UNIFORM_NAME_MV_MATRIX);
    _locMVP = getUniformLocation(UNIFORM_NAME_MVP_MATRIX);
    _locSampler = getUniformLocation(UNIFORM_NAME_SAMPLER0);
    if (_locSampler >= 0) {
        // glUniform1i writes to the current program, hence the switch first. The program keeps the
        // value, so texture unit 0 is set here and not at each draw.
        GLStateCache::useProgram(_program);
        glUniform1i(_locSampler, 0);
    }
}

unsigned int GLProgram::getProgram() const {
    ensureBuilt();
    return _program;
}

bool GLProgram::isLinked() const {
    ensureBuilt();
    return _linked;
}

void GLProgram::use() {
    if (ensureBuilt()) GLStateCache::useProgram(_program);
}

void GLProgram::setUniformsForBuiltins() {
    setUniformsForBuiltins(Director::getInstance()->getMatrix(MatrixStack::MODELVIEW));
}

// Does not make the program current, unlike the single-value setters: call use() first, or the
// matrices go to another program.
void GLProgram::setUniformsForBuiltins(const Mat4& modelView) {
    if (!ensureBuilt()) return;
    if (_locP < 0 && _locMV < 0 && _locMVP < 0) return;
    const Mat4& projection = Director::getInstance()->getMatrix(MatrixStack::PROJECTION);
    if (_locP >= 0) glUniformMatrix4fv(_locP, 1, GL_FALSE, projection.m);
    if (_locMV >= 0) glUniformMatrix4fv(_locMV, 1, GL_FALSE, modelView.m);
    if (_locMVP >= 0) {
        // Multiplied only when the shader uses the combined matrix; modelView is on the right, so
        // it applies to a vertex first.
        Mat4 mvp = projection * modelView;
        glUniformMatrix4fv(_locMVP, 1, GL_FALSE, mvp.m);
    }
}

// Answered from the table without asking GL. An unknown or unused name gives -1, which the setters
// below ignore.
int GLProgram::getUniformLocation(const std::string& name) const {
    ensureBuilt();
    auto it = _uniforms.find(name);
    return it == _uniforms.end() ? -1 : it->second.location;
}

unsigned int GLProgram::getUniformType(const std::string& name) const {
    ensureBuilt();
    auto it = _uniforms.find(name);
    return it == _uniforms.end() ? 0 : it->second.type;
}

int GLProgram::getAttribLocation(const std::string& name) const {
    // Asking GL for an attribute of an unlinked program is an error, so -1 is returned first.
    if (!ensureBuilt() || !_program || !_linked) return -1;
    return glGetAttribLocation(_program, name.c_str());
}

// As in the setters that follow, a negative location is skipped without changing the current
// program; otherwise this program stays current afterwards. To be called on the GL thread.
void GLProgram::setUniformLocationWith1i(int location, int v) {
    if (location < 0) return;
    use();
    glUniform1i(location, v);
}

void GLProgram::setUniformLocationWith1f(int location, float v) {
    if (location < 0) return;
    use();
    glUniform1f(location, v);
}

void GLProgram::setUniformLocationWith2f(int location, float a, float b) {
    if (location < 0) return;
    use();
    glUniform2f(location, a, b);
}

void GLProgram::setUniformLocationWith3f(int location, float a, float b, float c) {
    if (location < 0) return;
    use();
    glUniform3f(location, a, b, c);
}

void GLProgram::setUniformLocationWith4f(int location, float a, float b, float c, float d) {
    if (location < 0) return;
    use();
    glUniform4f(location, a, b, c, d);
}

// count is in matrices, not floats: with count 2, m must hold 32 floats, column by column.
void GLProgram::setUniformLocationWithMatrix4fv(int location, const float* m, unsigned int count) {
    if (location < 0) return;
    use();
    glUniformMatrix4fv(location, static_cast<GLsizei>(count), GL_FALSE, m);
}

}  // namespace engine
