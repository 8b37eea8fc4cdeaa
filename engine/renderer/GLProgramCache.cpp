/*
 * Keeps programs by name and builds the built-in ones on demand from a fixed table of shader
 * sources. A lookup searches the map first and falls back to the table, storing what it builds, so
 * later lookups return the same program. The map owns one reference per entry and hands out
 * borrowed pointers, so a caller that keeps a program must retain it.
 */
#include "engine/renderer/GLProgramCache.h"

#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Shaders.h"

namespace engine {

namespace {
GLProgramCache* g_cache = nullptr;

struct BuiltIn {
    const char* name;
    const char* const* vert;
    const char* const* frag;
};

const BuiltIn kBuiltIns[] = {
    {GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP, &shaders::positionTextureColorNoMvpVert,
     &shaders::positionTextureColorFrag},
    {GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR, &shaders::positionTextureColorVert,
     &shaders::positionTextureColorFrag},
    {GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_ALPHA_TEST_NO_MVP, &shaders::positionTextureColorNoMvpVert,
     &shaders::positionTextureColorAlphaTestFrag},
    {GLProgram::SHADER_NAME_POSITION_GRAYSCALE_NO_MVP, &shaders::positionTextureColorNoMvpVert,
     &shaders::positionTextureColorGrayFrag},
    {GLProgram::SHADER_NAME_POSITION_COLOR, &shaders::positionColorVert, &shaders::positionColorFrag},
    {GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP, &shaders::positionColorNoMvpVert, &shaders::positionColorFrag},
    {GLProgram::SHADER_NAME_POSITION_U_COLOR, &shaders::positionUColorVert, &shaders::positionColorFrag},
};
}  // namespace

GLProgramCache* GLProgramCache::getInstance() {
    if (!g_cache) g_cache = new GLProgramCache();
    return g_cache;
}

void GLProgramCache::destroyInstance() {
    // Shared states hold their own references to programs, so deleting the cache alone would leave
    // those programs alive.
    GLProgramState::clearSharedStates();
    delete g_cache;
    g_cache = nullptr;
}

GLProgramCache::~GLProgramCache() {
    for (auto& kv : _programs) kv.second->release();
}

bool GLProgramCache::isBuiltIn(const std::string& name) const {
    for (const BuiltIn& b : kBuiltIns)
        if (name == b.name) return true;
    return false;
}

GLProgram* GLProgramCache::buildBuiltIn(const std::string& name) {
    for (const BuiltIn& b : kBuiltIns) {
        if (name != b.name) continue;
        GLProgram* p = GLProgram::createWithByteArrays(*b.vert, *b.frag);
        // The new program is autoreleased; without this retain the map would keep a dangling
        // pointer once the pool drains.
        p->retain();
        _programs[name] = p;
        return p;
    }
    return nullptr;
}

GLProgram* GLProgramCache::getGLProgram(const std::string& name) {
    auto it = _programs.find(name);
    // A program added under a built-in name is found here first, so it stands in for the built-in
    // one.
    if (it != _programs.end()) return it->second;
    return buildBuiltIn(name);
}

void GLProgramCache::addGLProgram(GLProgram* program, const std::string& name) {
    if (!program) return;
    auto it = _programs.find(name);
    if (it != _programs.end()) {
        // Storing the same program again must not add a reference, because the destructor releases
        // each entry just once.
        if (it->second == program) return;
        program->retain();
        it->second->release();
        it->second = program;
        return;
    }
    program->retain();
    _programs[name] = program;
}

void GLProgramCache::loadDefaultGLPrograms() {
    for (const BuiltIn& b : kBuiltIns) getGLProgram(b.name);
}

}  // namespace engine
