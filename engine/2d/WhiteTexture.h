#pragma once

namespace engine {

class Texture2D;

// One opaque white texel (premultiplied) for nodes that draw colour without a
// picture through the textured programs. Made on first use in the current GL
// context and remade when the context changes; owned here. Main thread.
Texture2D* whiteTexture();

}  // namespace engine
