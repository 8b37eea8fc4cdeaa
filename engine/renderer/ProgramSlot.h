#pragma once
#include <string>

namespace engine {

class GLProgram;
class GLProgramState;

// The program state a drawing node draws with, retained. Until one is set it
// is the shared state of a built-in program (made on first use, so nodes can
// be made before there is a GL context).
class ProgramSlot {
public:
    explicit ProgramSlot(const char* defaultProgramName);
    ~ProgramSlot();
    ProgramSlot(const ProgramSlot&) = delete;
    ProgramSlot& operator=(const ProgramSlot&) = delete;

    GLProgramState* getState();
    GLProgram* getProgram();
    // A fresh state of the program (its uniforms belong to this node alone).
    void setProgram(GLProgram* program);
    // Null goes back to the default.
    void setState(GLProgramState* state);
    // Back to the shared state of the built-in default program.
    void reset();
    // The built-in program used until a state is set.
    void setDefaultName(const char* defaultProgramName) { _defaultName = defaultProgramName; }
    bool isDefault() const { return _state == nullptr; }

private:
    std::string _defaultName;
    GLProgramState* _state = nullptr;
};

}  // namespace engine
