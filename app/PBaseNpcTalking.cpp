// The scene base's pre-game dialogue: showing it and preloading its speakers.
#include <string>

#include "app/PBase.h"
#include "config/AnimeTemplate.h"
#include "config/ModelConfig.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "framework/graphics/KivSkeletonDataCache.h"
#include "framework/nodes/KivLayerJsonPreload.h"
#include "widgets/NpcTalking.h"

namespace {

const char* const kTag = "KivUtils";
// Build flag: no dialogue, play starts at once.
constexpr bool DEBUG_NO_NPC_TALKING = false;
const char* const kStarsLayout = "game/json/stars.json";

// The rooms that end with the star dialog in the scene being loaded.
bool endsWithStarDialog(int game) {
    switch (game) {
        case 1: case 3: case 5: case 6: case 7: case 8: case 9: case 10:
            return true;
        default:
            return false;
    }
}

// The room whose dialogue the loading screen preloaded, until that room is entered.
int s_talkPreloadedFor = GAME_NONE;

}  // namespace

// `done` runs when the dialogue ends or is skipped, then the more-games button shows.
void PBase::showNpcTalking(std::function<void()> done) {
    engine::WeakPtr<PBase> self(this);
    // The talk's end may come from the timer after the scene is gone: then nothing of it runs.
    auto finish = [done, self] {
        if (self.get() == nullptr) return;
        if (done) done();
        if (PBase* scene = self.get()) scene->showMinigameMoregame();
    };
    NpcTalking* prepared = preparedTalk;
    preparedTalk = nullptr;
    if (DEBUG_NO_NPC_TALKING) {
        if (prepared != nullptr) prepared->release();
        finish();
        return;
    }
    NpcTalking::show(sceneJson, GameNumber(getGameNumber()), finish, prepared);
}

// The fade into the room shows the scene for most of a second: its frames build the
// dialogue the room opens with, so that its opening frame has little left to do.
void PBase::prepareNpcTalking() {
    if (DEBUG_NO_NPC_TALKING || preparedTalk != nullptr || s_talkPreloadedFor != getGameNumber()) return;
    s_talkPreloadedFor = GAME_NONE;
    preparedTalk = NpcTalking::prepare(GameNumber(getGameNumber()));
}

void PBase::dropPreparedNpcTalking() {
    if (preparedTalk == nullptr) return;
    preparedTalk->release();
    preparedTalk = nullptr;
}

// Queues both speakers' skeletons of the dialogue this visit plays, and the
// dialogue's layout, the speakers' outfit pictures and the backdrop's program
// (else all made in the dialogue's first frame); rows that are missing are logged and skipped.
void PBase::preloadNPCTalkingSkeletonResource(int game) {
    const std::string key = NpcTalking::getConfigKey(GameNumber(game));
    AnimeTemplate row;
    if (!ConfigDataTemplate<AnimeTemplate>::copyOf(key, row)) {
        engine::Log::print(engine::LOG_ERROR, kTag, "%s: %s", "preloadNPCTalkingSkeletonResource no dialogue",
                           key.c_str());
    } else {
        for (const std::string* modelKey : {&row.Model1, &row.Model2}) {
            const ModelConfig* model = ConfigDataTemplate<ModelConfig>::find(*modelKey);
            if (model == nullptr) {
                engine::Log::print(engine::LOG_ERROR, kTag, "%s: %s", "preloadNPCTalkingSkeletonResource no model",
                                   modelKey->c_str());
                continue;
            }
            const std::string json = model->Skeleton + ".json";
            const std::string atlas = model->Skeleton + ".atlas";
            KivSkeletonDataCache::getInstance()->addSkeletonDataAsync(json.c_str(), atlas.c_str(), nullptr, nullptr);
            NpcTalking::preloadSpeaker(*modelKey);
        }
        KivLayerJsonPreload::getInstance()->asyncPreload(NpcTalking::LAYOUT_FILE, nullptr, nullptr);
        s_talkPreloadedFor = game;
    }
    if (endsWithStarDialog(game)) KivLayerJsonPreload::getInstance()->asyncPreload(kStarsLayout, nullptr, nullptr);
}
