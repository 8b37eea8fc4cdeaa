// The progress store through its public calls: a sequence of star changes, items
// owned and waiting, collected pictures, own beads, photo moves, counters and groups
// of them with random keys and values. After each input the store read again as at
// the next launch is not damaged and holds what was last flushed, and the star total
// never went below zero.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/DataManager.h"
#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"

using engine::UserDefault;

namespace {

// A directory that cannot be opened gives an empty loop, and a failed removal is passed over,
// because errors go into ec.
void clearScratch() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(fuzz::scratch(), ec))
        std::filesystem::remove_all(entry.path(), ec);
}

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "progress store: %s\n", what);
    std::abort();
}

// Keys as the game makes them, or any text.
std::string key(fuzz::Bytes& in) {
    static const char* const known[] = {"quenna_dress_12", "stars1_5", "p003_pattern_2", "monster001",
                                        "torvi_hair_3", "p008_gem", "", "#", "a#b"};
    // Byte values below 200 pick one of the nine listed keys, so that operations often meet on the
    // same key: 13 gives 13 % 9 = 4, "torvi_hair_3". The values from 200 up take free text from
    // the input.
    const uint8_t b = in.byte();
    if (b < 200) return known[b % (sizeof known / sizeof known[0])];
    return in.text(24);
}

int game(fuzz::Bytes& in) {
    static const int games[] = {3, 4, 1, 12, 0, -1, 27, 1000};
    return games[in.byte() % (sizeof games / sizeof games[0])];
}

void one(fuzz::Bytes& in, int depth) {
    // The remainder runs from 0 to 13, so default is reached by 13 alone, and it calls only
    // getters.
    switch (in.byte() % 14) {
        // The remainder keeps the sign of a negative number, so the amount lies between -19999 and
        // 19999 and can try to push the total below zero.
        case 0: DataManager::addStars(in.int32() % 20000, in.byte() & 1); break;
        case 1: DataManager::setItemGetted(key(in)); break;
        case 2: DataManager::setItemWaitGet(key(in), in.byte() & 1); break;
        case 3: {
            const int g = game(in);
            const std::string file = in.byte() & 1 ? DataManager::getCollectFile(g) : in.text(20);
            // An empty name or one with a slash is replaced by x.png for the written file only;
            // saveCollect() still gets the name as it was drawn.
            fuzz::writeScratch(file.empty() || file.find('/') != std::string::npos ? "x.png" : file, "png");
            DataManager::saveCollect(file, g);
            break;
        }
        case 4: {
            DiyInfo info{in.byte() & 1 ? DataManager::getDiyFile(game(in)) : in.text(20), in.int32()};
            DataManager::saveDiy(info, game(in));
            break;
        }
        case 5: DataManager::setCurrentGiftDate(); break;
        case 6: DataManager::removePhoto(in.text(20), in.byte() & 1); break;
        // The second argument runs from -1 to 6.
        case 7: DataManager::setAlterAsAlbum(in.text(20), static_cast<int>(in.byte() % 8) - 1); break;
        case 8: DataManager::minigameFinish(static_cast<GameNumber>(game(in))); break;
        case 9: DataManager::playStartAnimation(); break;
        case 10: DataManager::skipStartAnimation(); break;
        case 11: {
            std::vector<std::string> list;
            for (int n = in.byte() % 4; n > 0; --n) list.push_back(in.text(12));
            DataManager::saveVectorValue(list, key(in));
            break;
        }
        case 12:
            // A player action of several changes, written once.
            if (depth < 3) {
                // Calls start at depth 0, so groups nest at most three deep; at depth 3 this case
                // does nothing. A group holds one to four operations, fewer when the input runs
                // out.
                UserDefault::Group group(UserDefault::getInstance());
                for (int n = 1 + in.byte() % 4; n > 0 && !in.empty(); --n) one(in, depth + 1);
                group.end();
            }
            break;
        default:
            DataManager::getTotalStars();
            DataManager::getWaitGetItems();
            DataManager::getSavedCollects(game(in));
            DataManager::getSavedDiys(game(in));
            DataManager::getPhotos(in.byte() & 1);
            DataManager::getGiftLastDate();
            break;
    }
    // Checked after each operation, including those inside a group that is still open.
    check(DataManager::getTotalStars() >= 0, "negative star total");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::initEngine(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    clearScratch();
    // Without this, values held in memory from the previous input would carry over into this one.
    UserDefault::destroyInstance();
    fuzz::Bytes in(data, size);
    // The limit counts outer operations only; those run inside groups come on top.
    for (int ops = 0; !in.empty() && ops < 48; ++ops) one(in, 0);
    UserDefault* ud = UserDefault::getInstance();
    // Both values are taken from the live store before the flush, to be compared with what the
    // reloaded store gives.
    const int stars = DataManager::getTotalStars();
    const std::vector<std::string> waiting = DataManager::getWaitGetItems();
    ud->flush();
    // The next launch.
    engine::Log::clearCaptured();
    // The captured log was emptied just before, so a damage message found below belongs to this
    // reload.
    UserDefault::destroyInstance();
    check(!engine::Log::capturedContains("damaged settings file"), "the store's own file reads as damaged");
    check(DataManager::getTotalStars() == stars, "the star total changed over a launch");
    check(DataManager::getWaitGetItems() == waiting, "the waiting items changed over a launch");
    // Searched again because the first search came before the two reads above, and a message
    // logged during them would be missed.
    check(!engine::Log::capturedContains("damaged settings file"), "the store's own file reads as damaged");
    UserDefault::destroyInstance();
    fuzz::endParse();
    return 0;
}
