#pragma once

namespace engine {

// A unit of drawing queued during visit and executed by the renderer in
// (global z, queue order). The renderer copies what it needs when the command
// is added, so a node may re-initialise and re-add the same command object.
class RenderCommand {
public:
    enum class Type { UNKNOWN, TRIANGLES, CUSTOM, GROUP };

    virtual ~RenderCommand() = default;
    Type getType() const { return _type; }
    float getGlobalZOrder() const { return _globalOrder; }

protected:
    explicit RenderCommand(Type type) : _type(type) {}
    Type _type;
    float _globalOrder = 0.0f;
};

}  // namespace engine
