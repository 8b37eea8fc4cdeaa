#pragma once
#include <map>

#include "app/GameNumber.h"

namespace engine {
class Node;
}  // namespace engine

// One entry of the scene registry. Each scene's source file defines one static PLoader
// with its class's two static functions; the constructor enters it under its number.
// The map does not own the entries: they live as long as the process.
class PLoader {
public:
    // Builds the scene node with the given user data.
    typedef engine::Node* (*CreateSceneSelector)(void* userData);
    // Queues the scene's layout (and skeletons) in the background preloader and returns at once.
    typedef void (*AsyncLoadSceneSelector)();

    // A number registered before keeps its first entry.
    PLoader(GameNumber gameNumber, CreateSceneSelector createSceneSelector,
            AsyncLoadSceneSelector asyncLoadSceneSelector);
    PLoader(const PLoader&) = delete;
    PLoader& operator=(const PLoader&) = delete;

    GameNumber getGameNumber() const { return gameNumber; }
    CreateSceneSelector getCreateSceneSelector() const { return createSceneSelector; }
    AsyncLoadSceneSelector getAsyncLoadSceneSelector() const { return asyncLoadSceneSelector; }

    // The entry of `gameNumber`; null (and a log line) when the number has none.
    static PLoader* getLoader(GameNumber gameNumber);

    // Created by the first registration and never freed. A plain pointer, so it is
    // null before any static constructor runs, whatever the order of the files.
    static std::map<int, PLoader*>* s_loaderMap;

private:
    GameNumber gameNumber;
    CreateSceneSelector createSceneSelector;
    AsyncLoadSceneSelector asyncLoadSceneSelector;
};
