/*
 * Hands out the retained state when one is set; otherwise it looks up the shared state by name on
 * each call and does not keep it.
 */
#include "engine/renderer/ProgramSlot.h"

#include "engine/base/Ref.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"

namespace engine {

ProgramSlot::ProgramSlot(const char* defaultProgramName) : _defaultName(defaultProgramName) {}

ProgramSlot::~ProgramSlot() { safeRelease(_state); }

GLProgramState* ProgramSlot::getState() {
    if (_state) return _state;
    return GLProgramState::getOrCreateWithGLProgramName(_defaultName);
}

GLProgram* ProgramSlot::getProgram() {
    GLProgramState* s = getState();
    return s ? s->getGLProgram() : nullptr;
}

void ProgramSlot::setProgram(GLProgram* program) {
    if (!program) {
        reset();
        return;
    }
    // Setting the program already in use keeps the state, and with it the uniform values it holds.
    if (_state && _state->getGLProgram() == program) return;
    setState(GLProgramState::create(program));
}

void ProgramSlot::setState(GLProgramState* state) { assignRetained(_state, state); }

void ProgramSlot::reset() { safeRelease(_state); }

}  // namespace engine
