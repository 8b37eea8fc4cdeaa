/*
 * Leaves loading to HuxUtils, then moves the effect; the null check also covers a null parent,
 * which yields no effect.
 */
#include "scenes/YorUtils.h"

#include "engine/2d/Node.h"
#include "engine/2d/ParticleSystem.h"
#include "toolkit/HuxUtils.h"

engine::ParticleSystem* YorUtils::playParticle(const char* name, engine::Node* parent, int z) {
    engine::ParticleSystem* particle = HuxUtils::playParticle(name, parent, z);
    if (particle) particle->setPosition(engine::Vec2(LEFT, parent->getContentSize().height - BELOW_TOP));
    return particle;
}
