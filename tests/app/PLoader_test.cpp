/*
 * Checks the lookup from a game number to the functions that build and preload its scene, and the
 * conversion between game numbers and scene names. Constructing a PLoader is what registers it, so
 * the file-scope loaders are in the map before a test body looks them up through getLoader. That
 * map is shared by the whole process, so the tests use numbers of their own and either leave their
 * entries in place or take them out again through a scoped helper.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/GameNumber.h"
#include "app/PLoader.h"
#include "tests/app/AppTestSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/2d/Node.h"

namespace {

// Numbers no scene of the game uses.
constexpr GameNumber kFirstTestGame = GameNumber(201);
constexpr GameNumber kSecondTestGame = GameNumber(202);

// A small scene registered the way every scene's source file registers itself.
template <int N>
class TestScene : public engine::Node {
public:
    // The scene belongs to the autorelease pool on return, so a caller must not delete it and has
    // to clear the pool to let it go.
    static engine::Node* createSceneNode(void* userData) {
        auto* scene = new TestScene();
        scene->userData = userData;
        scene->autorelease();
        return scene;
    }
    static void asyncLoadSceneResource() { ++preloads; }

    void* userData = nullptr;
    // Static members exist once per template argument, so TestScene<1> and TestScene<2> count
    // separately, and their function addresses tell which registration a lookup found.
    static int preloads;
};
template <int N>
int TestScene<N>::preloads = 0;

// Objects at file scope in one source file are constructed in the order they are written, so this
// loader must stay above s_duplicateLoader, which claims the same number.
PLoader s_firstLoader(kFirstTestGame, &TestScene<1>::createSceneNode, &TestScene<1>::asyncLoadSceneResource);
PLoader s_secondLoader(kSecondTestGame, &TestScene<2>::createSceneNode, &TestScene<2>::asyncLoadSceneResource);
// A second registration of a number: the first one stays.
PLoader s_duplicateLoader(kFirstTestGame, &TestScene<3>::createSceneNode, &TestScene<3>::asyncLoadSceneResource);

TEST(PLoaderTest, RegisteredNumbersGiveTheirSceneFunctions) {
    struct Row {
        GameNumber number;
        const PLoader* loader;
        PLoader::CreateSceneSelector create;
        PLoader::AsyncLoadSceneSelector preload;
    } rows[] = {
        {kFirstTestGame, &s_firstLoader, &TestScene<1>::createSceneNode, &TestScene<1>::asyncLoadSceneResource},
        {kSecondTestGame, &s_secondLoader, &TestScene<2>::createSceneNode, &TestScene<2>::asyncLoadSceneResource},
    };
    for (const Row& row : rows) {
        PLoader* loader = PLoader::getLoader(row.number);
        // Stops the test on a mismatch, null included, before the lines below dereference the
        // loader.
        ASSERT_EQ(loader, row.loader) << row.number;
        EXPECT_EQ(loader->getGameNumber(), row.number);
        EXPECT_EQ(loader->getCreateSceneSelector(), row.create) << row.number;
        EXPECT_EQ(loader->getAsyncLoadSceneSelector(), row.preload) << row.number;
    }
}

TEST(PLoaderTest, TheFunctionsBuildTheSceneWithItsUserDataAndQueueItsPreload) {
    PLoader* loader = PLoader::getLoader(kSecondTestGame);
    ASSERT_NE(loader, nullptr);
    int data = 7;
    auto* scene = static_cast<TestScene<2>*>(loader->getCreateSceneSelector()(&data));
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->userData, &data);
    // The counter lives as long as the process, so the check is on the difference and not on an
    // absolute count.
    const int before = TestScene<2>::preloads;
    loader->getAsyncLoadSceneSelector()();
    EXPECT_EQ(TestScene<2>::preloads, before + 1);
    // The scene still points at the local data, so it is released before that variable goes out of
    // scope; scene must not be used after this.
    engine::AutoreleasePool::getInstance()->clear();
}

TEST(PLoaderTest, ASecondRegistrationOfANumberIsIgnored) {
    EXPECT_EQ(PLoader::getLoader(kFirstTestGame), &s_firstLoader);
    // Made after start-up: the map is the same one, so a new number joins it.
    static PLoader late(GameNumber(203), &TestScene<4>::createSceneNode, &TestScene<4>::asyncLoadSceneResource);
    // Function-local statics are constructed as control reaches them, so this one comes second and
    // loses. Being static, both outlive the test, and 203 stays registered for later tests.
    static PLoader lateAgain(GameNumber(203), &TestScene<5>::createSceneNode, &TestScene<5>::asyncLoadSceneResource);
    EXPECT_EQ(PLoader::getLoader(GameNumber(203)), &late);
    ASSERT_NE(PLoader::s_loaderMap, nullptr);
    EXPECT_EQ(PLoader::s_loaderMap->count(203), 1u);
}

// Tests put their own scene over a number the game registers, and give it back.
TEST(PLoaderTest, ATestSceneTakesANumberOverForItsLifeOnly) {
    {
        // Unlike a plain second PLoader, which is ignored, this helper replaces the existing entry
        // until the block ends.
        apptest::TestSceneLoader over(kFirstTestGame, &TestScene<6>::createSceneNode, nullptr);
        EXPECT_EQ(PLoader::getLoader(kFirstTestGame), over.loader());
        EXPECT_EQ(PLoader::getLoader(kFirstTestGame)->getCreateSceneSelector(), &TestScene<6>::createSceneNode);
    }
    EXPECT_EQ(PLoader::getLoader(kFirstTestGame), &s_firstLoader);
    {
        apptest::TestSceneLoader fresh(GameNumber(204), &TestScene<7>::createSceneNode, nullptr);
        EXPECT_EQ(PLoader::getLoader(GameNumber(204)), fresh.loader());
    }
    // With no earlier loader to restore, the entry itself must be gone; counting in the map shows
    // that directly.
    EXPECT_EQ(PLoader::s_loaderMap->count(204), 0u);
}

TEST(PLoaderTest, UnregisteredNumbersAreRefusedWithALogLine) {
    // 27, the bead designer, is never registered.
    for (int n : {0, -1, 27, 28, 200, 1000}) {
        // Emptied on each pass so that a line logged for an earlier number can't satisfy this one.
        engine::Log::clearCaptured();
        EXPECT_EQ(PLoader::getLoader(GameNumber(n)), nullptr) << n;
        EXPECT_TRUE(engine::Log::capturedContains("PLoader::getLoader: no scene registered under game number " +
                                                  std::to_string(n)))
            << n;
    }
}

TEST(PLoaderTest, RegisteredNumbersLogNothing) {
    engine::Log::clearCaptured();
    ASSERT_NE(PLoader::getLoader(kFirstTestGame), nullptr);
    EXPECT_FALSE(engine::Log::capturedContains("PLoader::getLoader"));
}

// The digits in a name need not equal its game number: 18 is P011Pancake2 and 15 is
// P002GuestDress.
TEST(GameNumberTest, EveryNumberHasItsSceneName) {
    struct Row {
        int number;
        const char* name;
    } rows[] = {
        {1, "P001QuennaDress"}, {2, "P002Select"},    {3, "P003Bracelet"},  {4, "P004Ring"},
        {5, "P005Camera"},      {6, "P006Fizzamo"},   {7, "P007Monster"},   {8, "P008Spa"},
        {9, "P009Dessert"},     {10, "P010HairSalon"}, {11, "P011Pancake"}, {12, "P012Dumpling"},
        {13, "P013Welcome"},    {14, "P014"},          {15, "P002GuestDress"}, {16, "P004Ring002"},
        {17, "P004Ring003"},    {18, "P011Pancake2"},  {19, "P011Pancake3"}, {20, "P011Pancake4"},
        {21, "P012Dumpling2"},  {22, "P012Dumpling3"}, {23, "P012Dumpling4"}, {24, "P012Dumpling5"},
        {25, "P012Dumpling6"},  {26, "CommonEat"},     {27, "P027"},          {0, "P000"},
        {28, "P028"},
    };
    for (const Row& row : rows) EXPECT_EQ(gameNumberName(GameNumber(row.number)), row.name) << row.number;
}

// A known name wins over its digits: P011Pancake2 gives 18, not 11. Otherwise the first character
// is skipped, whatever it is, and digits are read up to the first other character, so X12abc gives
// 12. With no digits there the result is 0, which is also the number of P000.
TEST(GameNumberTest, NamesGiveTheirNumbers) {
    struct Row {
        const char* name;
        int number;
    } rows[] = {
        {"P011Pancake2", 18},
        {"CommonEat", 26},
        {"P001QuennaDress", 1},
        {"P014", 14},            // no name: the digits after the first character
        {"P027", 27},
        {"p001quennadress", 1},  // names match case-sensitively; the digits still read
        {"commoneat", 0},
        {"", 0},
        {"P", 0},
        {"P-3", 0},              // a sign is no digit
        {"P 5", 0},
        {"X12abc", 12},
    };
    for (const Row& row : rows) EXPECT_EQ(gameNumberOfName(row.name), row.number) << row.name;
}

}  // namespace
