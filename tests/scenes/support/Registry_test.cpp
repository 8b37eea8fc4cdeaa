// The scene registry as the game leaves it: every game number from 1 to 26 makes the
// game's own scene class (no test's stand-in, no gap), with the generated pack.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "activities/CommonEat.h"
#include "app/P013.h"
#include "app/P014.h"
#include "app/PLoader.h"
#include "scenes/P001.h"
#include "scenes/P002.h"
#include "scenes/P002_Select.h"
#include "scenes/P003.h"
#include "scenes/P004.h"
#include "scenes/P004_002.h"
#include "scenes/P004_003.h"
#include "scenes/P005.h"
#include "scenes/P006.h"
#include "scenes/P007.h"
#include "scenes/P008.h"
#include "scenes/P009.h"
#include "scenes/P010.h"
#include "scenes/P011.h"
#include "scenes/P011_002.h"
#include "scenes/P011_003.h"
#include "scenes/P011_004.h"
#include "scenes/P012.h"
#include "scenes/P012_002.h"
#include "scenes/P012_003.h"
#include "scenes/P012_004.h"
#include "scenes/P012_005.h"
#include "scenes/P012_006.h"
#include "tests/scenes/SceneTestSupport.h"

namespace {

template <class T>
bool is(engine::Node* node) {
    // The cast also succeeds for a class derived from T, and a null node gives false.
    return dynamic_cast<T*>(node) != nullptr;
}

class SceneRegistryTest : public scenetest::SceneTest {};

// The ASSERT lines end the whole test at the first row that fails them, so later rows go
// unchecked; a scene of the wrong class is an EXPECT, and the loop goes on to the next row. The
// scenes are made here without being run.
TEST_F(SceneRegistryTest, EveryGameNumberMakesTheGamesOwnScene) {
    const struct {
        GameNumber number;
        const char* scene;
        // The is<T> functions share one signature whatever T is, which lets a single table hold a
        // check for each class.
        std::function<bool(engine::Node*)> own;
    } rows[] = {
        {GAME_P001, "P001", is<P001>},
        {GAME_P002_SELECT, "P002_Select", is<P002_Select>},
        {GAME_P003, "P003", is<P003>},
        {GAME_P004, "P004", is<P004>},
        {GAME_P005, "P005", is<P005>},
        {GAME_P006, "P006", is<P006>},
        {GAME_P007, "P007", is<P007>},
        {GAME_P008, "P008", is<P008>},
        {GAME_P009, "P009", is<P009>},
        {GAME_P010, "P010", is<P010>},
        {GAME_P011, "P011", is<P011>},
        {GAME_P012, "P012", is<P012>},
        {GAME_P013, "P013", is<P013>},
        {GAME_P014, "P014", is<P014>},
        {GAME_P002, "P002", is<P002>},
        {GAME_P004_002, "P004_002", is<P004_002>},
        {GAME_P004_003, "P004_003", is<P004_003>},
        {GAME_P011_002, "P011_002", is<P011_002>},
        {GAME_P011_003, "P011_003", is<P011_003>},
        {GAME_P011_004, "P011_004", is<P011_004>},
        {GAME_P012_002, "P012_002", is<P012_002>},
        {GAME_P012_003, "P012_003", is<P012_003>},
        {GAME_P012_004, "P012_004", is<P012_004>},
        {GAME_P012_005, "P012_005", is<P012_005>},
        {GAME_P012_006, "P012_006", is<P012_006>},
        {GAME_COMMON_EAT, "CommonEat", is<CommonEat>},
    };
    for (const auto& row : rows) {
        // Puts the scene's name on failures raised in this pass; the selector check below has no
        // message of its own and relies on it.
        SCOPED_TRACE(row.scene);
        PLoader* loader = PLoader::getLoader(row.number);
        ASSERT_NE(loader, nullptr) << "game " << static_cast<int>(row.number) << " is not registered";
        ASSERT_NE(loader->getCreateSceneSelector(), nullptr);
        engine::Node* node = loader->getCreateSceneSelector()(nullptr);
        ASSERT_NE(node, nullptr) << "game " << static_cast<int>(row.number) << " made no scene";
        EXPECT_TRUE(row.own(node)) << "game " << static_cast<int>(row.number) << " is not " << row.scene;
        // An autoreleased scene lives until the pool is cleared. Clearing inside the loop lets one
        // room go before the next is made, in place of holding all 26 until the end; node must not
        // be used after this line.
        engine::AutoreleasePool::getInstance()->clear();
    }
    // The one number expected to have no loader: registering the bead designer as a scene would
    // fail here.
    EXPECT_EQ(PLoader::getLoader(GAME_DIY_BEAD), nullptr) << "the bead designer is a dialog, never a scene";
}

}  // namespace
