/*
 * Keeps a process-wide map from game number to scene loader, filled by the loaders' own
 * constructors and searched by number afterwards.
 */
#include "app/PLoader.h"

#include <string>

#include "engine/base/Log.h"

std::map<int, PLoader*>* PLoader::s_loaderMap = nullptr;

PLoader::PLoader(GameNumber gameNumber, CreateSceneSelector createSceneSelector,
                 AsyncLoadSceneSelector asyncLoadSceneSelector)
    : gameNumber(gameNumber), createSceneSelector(createSceneSelector), asyncLoadSceneSelector(asyncLoadSceneSelector) {
    // Runs during static initialisation: no logging here, the log's own statics may not exist yet.
    if (!s_loaderMap) s_loaderMap = new std::map<int, PLoader*>();
    s_loaderMap->emplace(gameNumber, this);
}

PLoader* PLoader::getLoader(GameNumber gameNumber) {
    // The map is still null when nothing has registered. That case and an unknown number both fall
    // through to the log line and the null result.
    if (s_loaderMap) {
        auto it = s_loaderMap->find(gameNumber);
        if (it != s_loaderMap->end()) return it->second;
    }
    const std::string message = "no scene registered under game number " + std::to_string(gameNumber);
    engine::Log::print(engine::LOG_ERROR, KIV_LOG_TAG, "%s: %s", "PLoader::getLoader", message.c_str());
    return nullptr;
}
