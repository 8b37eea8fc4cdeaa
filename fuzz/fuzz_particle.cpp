// Particle lists: any property list makes a particle system or fails without
// fault; a system made runs and draws a few frames.
#include <string>

#include "FuzzSupport.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/Scene.h"
#include "engine/platform/FileUtils.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::initEngine(true);
    fuzz::writePicture("fire.png", 8, 8);
    // The pictures of the asset pack's particle lists (the seeds).
    engine::FileUtils::getInstance()->addSearchPath(std::string(PEMBERLO_BINARY_DIR) + "/assets/", false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::writeScratch("fx/particle.plist", data, size);
    if (engine::ParticleSystem* system = engine::ParticleSystem::create(path)) {
        system->setPosition(engine::Vec2(300, 200));
        fuzz::scene()->addChild(system);
        fuzz::stepFrames(4);
        system->resetSystem();
        fuzz::stepFrames(2);
        system->stopSystem();
        fuzz::stepFrames(1);
    }
    fuzz::endInput();
    return 0;
}
