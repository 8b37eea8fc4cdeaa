#pragma once
#include <string>
#include <unordered_map>

#include "engine/base/Ref.h"

namespace engine {

class GLProgram;

// The programs by name: the built-in ones (GLProgram::SHADER_NAME_*, built on
// first use) and any the game adds. Holds one reference of each. Main thread.
class GLProgramCache {
public:
    static GLProgramCache* getInstance();
    // Drops every program and every shared program state (the context is going away).
    static void destroyInstance();

    // Null when the name is neither built in nor added.
    GLProgram* getGLProgram(const std::string& name);
    // Replaces (and releases) a program already stored under the name.
    void addGLProgram(GLProgram* program, const std::string& name);
    bool isBuiltIn(const std::string& name) const;
    // Builds every built-in program now.
    void loadDefaultGLPrograms();

private:
    GLProgramCache() = default;
    ~GLProgramCache();
    GLProgram* buildBuiltIn(const std::string& name);

    std::unordered_map<std::string, GLProgram*> _programs;
};

}  // namespace engine
