#pragma once
#include <cstdint>
#include <functional>

#include "engine/math/Mat4.h"
#include "engine/renderer/RenderCommand.h"

namespace engine {

// Runs `func` when the renderer reaches it. The callback may call GL directly;
// the renderer forgets its cached GL state afterwards and sets it again.
class CustomCommand : public RenderCommand {
public:
    CustomCommand() : RenderCommand(Type::CUSTOM) {}

    void init(float globalZOrder) { _globalOrder = globalZOrder; }
    void init(float globalZOrder, const Mat4& transform, uint32_t flags) {
        _globalOrder = globalZOrder;
        _transform = transform;
        _flags = flags;
    }
    const Mat4& getTransform() const { return _transform; }
    uint32_t getFlags() const { return _flags; }

    std::function<void()> func;

private:
    Mat4 _transform;
    uint32_t _flags = 0;
};

}  // namespace engine
