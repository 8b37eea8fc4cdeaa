/*
 * Opens the test menu dialog on the test scene, then checks its list of scenes and what choosing
 * an entry does. SetUp builds the dialog through showOn() and digs the menu, its items and its
 * title out of the child lists, so each test starts from found pointers. Tests activate items
 * directly and read the outcome from Loading::s_isLoading, the factory's counter or the dialog's
 * parent. The loader registry and the loading flag are static, so the fixture puts them in a known
 * state around each test.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/Common.h"
#include "app/Loading.h"
#include "app/PLoader.h"
#include "app/TestGameMenu.h"
#include "engine/2d/Label.h"
#include "engine/2d/Menu.h"
#include "engine/2d/MenuItemFont.h"
#include "engine/2d/Node.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "framework/bridge/TovModalDialog.h"
#include "tests/app/AppTestSupport.h"

namespace {

int s_menuRoomCreated = 0;
engine::Node* createMenuRoom(void*) {
    ++s_menuRoomCreated;
    return engine::Node::create();
}
// Number 7 stands in for a registered room; 9 is made unregistered where a test needs it.

// Takes whatever is registered under a number out of the registry for its life.
class Unregistered {
public:
    // When nothing is registered, _saved stays null and the destructor leaves the registry alone.
    // Otherwise the entry goes back even if an ASSERT ends the test early.
    explicit Unregistered(GameNumber number) : _number(number) {
        std::map<int, PLoader*>& loaders = *PLoader::s_loaderMap;
        auto found = loaders.find(number);
        if (found != loaders.end()) {
            _saved = found->second;
            loaders.erase(found);
        }
    }
    ~Unregistered() {
        if (_saved) (*PLoader::s_loaderMap)[_number] = _saved;
    }

private:
    GameNumber _number;
    PLoader* _saved = nullptr;
};

constexpr const char* kLoadingLayout = R"({"Content": {"Content": {
    "ObjectData": {"Name": "root", "ctype": "GameLayerObjectData", "Size": {"X": 1363, "Y": 768}}}}})";

class TestGameMenuTest : public apptest::AppTest {
    // Stand-ins for the game's own scenes, registered only while each test of this fixture runs.
    apptest::TestSceneLoader _menuRoomStandIn{GAME_P007, &createMenuRoom, nullptr};

protected:
    void SetUp() override {
        AppTest::SetUp();
        writeFile(Loading::LAYOUT_FILE, kLoadingLayout);
        Loading::s_isLoading = false;
        s_menuRoomCreated = 0;
        dialog = TestGameMenu::showOn(scene());
        ASSERT_NE(dialog, nullptr);
        for (engine::Node* child : dialog->getChildren())
            if (auto* m = dynamic_cast<TestGameMenu*>(child)) menu = m;
        ASSERT_NE(menu, nullptr);
        for (engine::Node* child : menu->getChildren()) {
            if (auto* m = dynamic_cast<engine::Menu*>(child)) items = m;
            if (auto* l = dynamic_cast<engine::Label*>(child)) title = l;
        }
        ASSERT_NE(items, nullptr);
        step(1.0f);
    }
    void TearDown() override {
        // Lets a scene change that a test body began run on before the flag is cleared and the
        // base fixture is taken down.
        step(3.0f);
        Loading::s_isLoading = false;
        AppTest::TearDown();
    }
    // Keeps the order of the child list, which ListsEveryScene relies on: index 0 is scene 1 and
    // index 26 is Back.
    std::vector<engine::MenuItemFont*> menuItems() const {
        std::vector<engine::MenuItemFont*> out;
        for (engine::Node* child : items->getChildren())
            if (auto* item = dynamic_cast<engine::MenuItemFont*>(child)) out.push_back(item);
        return out;
    }
    engine::MenuItemFont* itemNamed(const std::string& name) const {
        for (engine::MenuItemFont* item : menuItems())
            if (item->getString() == name) return item;
        return nullptr;
    }

    TovModalDialog* dialog = nullptr;
    TestGameMenu* menu = nullptr;
    engine::Menu* items = nullptr;
    engine::Label* title = nullptr;
};

TEST_F(TestGameMenuTest, ListsEveryScene) {
    const std::vector<engine::MenuItemFont*> all = menuItems();
    ASSERT_EQ(all.size(), 27u);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // Works out to half the window height plus 210. Entries fill rows of four: scene 14 has index
    // 13, so it sits in column 1, row 3, at left + 250 and top - 180.
    const float top = win.height - (win.height - 420.0f) / 2.0f;
    const float left = (win.width - 1000.0f) / 2.0f + 125.0f;
    for (int i = 1; i <= 26; ++i) {
        SCOPED_TRACE(i);
        engine::MenuItemFont* item = all[i - 1];
        EXPECT_EQ(item->getString(), Common::getGameName(static_cast<GameNumber>(i)));
        EXPECT_FLOAT_EQ(item->getPositionX(), left + 250.0f * ((i - 1) % 4));
        EXPECT_FLOAT_EQ(item->getPositionY(), top - 60.0f * ((i - 1) / 4));
    }
    // The loop compares with getGameName() itself, so one literal name pins what that function
    // returns.
    EXPECT_EQ(all[13]->getString(), "P014");
    EXPECT_EQ(all[26]->getString(), "Back");
    EXPECT_FLOAT_EQ(all[26]->getPositionY(), all[25]->getPositionY() - 100.0f);
    EXPECT_EQ(itemNamed(Common::getGameName(GAME_DIY_BEAD)), nullptr);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "Test Menu");
}

TEST_F(TestGameMenuTest, ChoosingARegisteredSceneOpensIt) {
    engine::MenuItemFont* item = itemNamed(Common::getGameName(GAME_P007));
    ASSERT_NE(item, nullptr);
    item->activate();
    // The flag goes up within activate(), while the factory's run is checked only after time has
    // passed.
    EXPECT_TRUE(Loading::s_isLoading);
    step(3.0f);
    EXPECT_EQ(s_menuRoomCreated, 1);
}

TEST_F(TestGameMenuTest, ChoosingAnUnregisteredSceneDoesNothing) {
    Unregistered none(GAME_P009);
    ASSERT_EQ(PLoader::getLoader(GAME_P009), nullptr);
    engine::MenuItemFont* item = itemNamed(Common::getGameName(GAME_P009));
    ASSERT_NE(item, nullptr);
    item->activate();
    EXPECT_FALSE(Loading::s_isLoading);
    EXPECT_TRUE(dialog->isShown());
}

TEST_F(TestGameMenuTest, BackClosesTheDialog) {
    ASSERT_TRUE(dialog->isShown());
    // Closing takes the dialog off its parent, so the test holds a reference of its own to read
    // getParent() afterwards.
    dialog->retain();
    itemNamed("Back")->activate();
    step(1.0f);
    EXPECT_EQ(dialog->getParent(), nullptr);
    dialog->release();
}

}  // namespace
