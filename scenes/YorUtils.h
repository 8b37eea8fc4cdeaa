#pragma once

namespace engine {
class Node;
class ParticleSystem;
}  // namespace engine

// The spa's particle helper: like HuxUtils::playParticle, but the effect
// stands near the top-left corner of its parent.
class YorUtils {
public:
    YorUtils() = delete;

    // Offset of the effect from the parent's top-left corner, in its space.
    static constexpr float LEFT = 65.0f;
    static constexpr float BELOW_TOP = 10.0f;

    // "particles/<name>.plist" (folder and extension added when missing) on
    // `parent` at `z`, at (65, content height - 10); it removes itself when
    // finished. Null for a null name or parent or a file that cannot load.
    static engine::ParticleSystem* playParticle(const char* name, engine::Node* parent, int z);
};
