#pragma once

namespace assetgen {

class Generator;
class RecipeObject;

// Particle property lists in the engine's format (see assets/README.md for
// the keys), from a style ("sparkle", "burst", "firework", "fountain",
// "smoke", "swirl", "trail") and a few overrides, with their texture: a soft
// dot drawn into the pack unless the recipe names a declared picture.
class ParticleMaker {
public:
    static void build(const RecipeObject& entry, Generator& gen);
};

}  // namespace assetgen
