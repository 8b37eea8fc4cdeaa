/*
 * Checks that an XML tile map gives the same tile ids and screen pixels however its layer data is
 * packed, and that damaged, oversized or out-of-folder input gives a null map and a log line. The
 * fixture paints a small tileset picture, string helpers build map text around it, and writeMap
 * stores that text under the writable folder for create to read back by relative name. Tests that
 * look at pixels pass the map through shown first, because tilePixel reads the frame drawn there.
 * Tests that look for a log line clear the captured log just before the load, since one capture
 * serves them all.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Deflate.h"
#include "RenderFixtures.h"
#include "engine/2d/TMXLayer.h"
#include "engine/2d/TMXTiledMap.h"
#include "engine/base/Base64.h"
#include "engine/base/Log.h"
#include "engine/renderer/Renderer.h"

using namespace engine;

namespace {

// Each channel is 0 or 255 and alpha is full, so lossless PNG storage and opaque drawing leave the
// values unchanged and the pixel checks can ask for a tolerance of 0.
const Color4B kBlack(0, 0, 0, 255);
const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kWhite(255, 255, 255, 255);
const Color4B kYellow(255, 255, 0, 255);

// The 3 x 2 map of the tests, row by row from the top.
const std::vector<uint32_t> kGids = {1, 2, 3, 4, 0, 1};

class TMXTest : public RenderTest {
protected:
    // The picture goes into the same folder as the .tmx files because the tileset names it as
    // plain tiles.png, which is looked up beside the map.
    void SetUp() override {
        RenderTest::SetUp();
        FileUtils::getInstance()->createDirectory(writablePath() + "maps");
        // 32 x 32 tileset of four 16 x 16 tiles: 1 red|green (left|right), 2 blue over
        // white, 3 yellow, 4 white.
        writePicture("maps/tiles.png", 32, 32, [](int x, int y) {
            // Here y counts down from the top of the picture. Pixel (20, 3) gives lx 4 and ly 3,
            // which is the top half of tile 2, so blue.
            int lx = x % 16, ly = y % 16;
            // Tile 1 changes only from left to right and tile 2 only from top to bottom, so a
            // horizontal and a vertical flip each have a tile on which they show.
            if (y < 16 && x < 16) return lx < 8 ? kRed : kGreen;
            if (y < 16) return ly < 8 ? kBlue : kWhite;
            return x < 16 ? kYellow : kWhite;
        });
    }

    // With firstgid 1 the four tiles take ids 1 to 4, which leaves 0 for a cell without a tile.
    static std::string tilesetXml() {
        return R"(<tileset firstgid="1" name="tiles" tilewidth="16" tileheight="16">)"
               R"(<image source="tiles.png" width="32" height="32"/></tileset>)";
    }

    // The size is fixed at 3 x 2, so data must hold six ids unless the test wants the layer
    // refused. The later parameters let a test swap the tileset or the orientation and keep the
    // rest valid.
    static std::string mapXml(const std::string& data, const std::string& tileset = tilesetXml(),
                              const std::string& attrs = R"(orientation="orthogonal")") {
        return R"(<?xml version="1.0"?><map version="1.0" )" + attrs +
               R"( width="3" height="2" tilewidth="16" tileheight="16">)"
               R"(<properties><property name="music" value="forest"/></properties>)" +
               tileset + R"(<layer name="ground" width="3" height="2">)" +
               R"(<properties><property name="solid" value="yes"/></properties>)" + data + "</layer></map>";
    }

    // An empty compression string means plain base64 with no compression attribute.
    static std::string base64Data(const std::vector<uint32_t>& gids, const char* compression) {
        std::vector<unsigned char> bytes;
        // Each id becomes four bytes, lowest first, by shifting, so the result doesn't depend on
        // the machine's byte order: 0x00000104 gives 04 01 00 00.
        for (uint32_t g : gids)
            for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(g >> (8 * i)));
        std::string attr;
        // The flag picks the wrapper: false for zlib, true for gzip. The strings are compared by
        // content, as comparing the char pointers would test addresses.
        if (std::string(compression) == "zlib") bytes = deflatetest::compress(bytes, false);
        if (std::string(compression) == "gzip") bytes = deflatetest::compress(bytes, true);
        if (*compression) attr = std::string(R"( compression=")") + compression + "\"";
        // The line breaks and spaces round the text are part of the check: the loader has to skip
        // them before decoding.
        return R"(<data encoding="base64")" + attr + ">\n   " + Base64::encode(bytes.data(), bytes.size()) +
               "\n  </data>";
    }

    // A map of one empty w x h layer, zlib-packed.
    static std::string emptyMapXml(int w, int h) {
        // Both sides are widened before the product, so it isn't computed in int. A 1000 x 1000
        // layer makes 4,000,000 zero bytes, which pack into a small file.
        std::vector<unsigned char> zeros(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
        std::vector<unsigned char> packed = deflatetest::compress(zeros, false);
        // One string serves both the map and the layer element, so their sizes can't disagree.
        std::string size = "width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\"";
        return R"(<?xml version="1.0"?><map orientation="orthogonal" )" + size + R"( tilewidth="16" tileheight="16">)" +
               tilesetXml() + R"(<layer name="big" )" + size + R"(><data encoding="base64" compression="zlib">)" +
               Base64::encode(packed.data(), packed.size()) + "</data></layer></map>";
    }

    // The temporary stream closes at the end of its statement, so the text is on disk before the
    // name is returned. The name comes back so that the call can sit inside create. An existing
    // file of that name is overwritten.
    std::string writeMap(const std::string& name, const std::string& xml) {
        std::ofstream(writablePath() + name) << xml;
        return name;
    }

    // A null map passes straight through, so the caller's ASSERT_NE reports the failed load
    // instead of this helper crashing on it.
    TMXTiledMap* shown(TMXTiledMap* map) {
        if (map) {
            // tilePixel has the same 100, 100 built in; the two must change together.
            map->setPosition(100, 100);
            scene()->addChild(map);
            drawFrame();
        }
        return map;
    }

    // Colour at (x, y) of tile (col, row) (x, y in 0..15 from the tile's bottom-left) of the map at (100, 100).
    Color4B tilePixel(int col, int row, int x, int y) { return pixel(100 + col * 16 + x, 100 + (1 - row) * 16 + y); }
};

}  // namespace

// Each row packs the ids of kGids in another way, so one set of expectations fits them all. In the
// plain form a tile element without a gid stands for the empty cell.
TEST_F(TMXTest, EveryLayerEncodingLoadsTheSameTiles) {
    struct Case {
        const char* name;
        std::string data;
    };
    const Case cases[] = {
        {"csv", R"(<data encoding="csv">
1,2,3,
4,0,1
</data>)"},
        {"plain tiles",
         R"(<data><tile gid="1"/><tile gid="2"/><tile gid="3"/><tile gid="4"/><tile/><tile gid="1"/></data>)"},
        {"base64", base64Data(kGids, "")},
        {"base64 zlib", base64Data(kGids, "zlib")},
        {"base64 gzip", base64Data(kGids, "gzip")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous round's map must go first, or its tiles would still be drawn and would
        // spoil the pixel and batch checks.
        scene()->removeAllChildren();
        TMXTiledMap* map = shown(TMXTiledMap::create(writeMap("maps/m.tmx", mapXml(c.data))));
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->getMapSize(), Size(3, 2));
        EXPECT_EQ(map->getTileSize(), Size(16, 16));
        // Three columns of 16 make 48, two rows of 16 make 32.
        EXPECT_EQ(map->getContentSize(), Size(48, 32));
        EXPECT_EQ(map->getProperty("music").asString(), "forest");
        TMXLayer* layer = map->getLayer("ground");
        ASSERT_NE(layer, nullptr);
        // An unknown layer name gives null, not some other layer.
        EXPECT_EQ(map->getLayer("sky"), nullptr);
        EXPECT_EQ(layer->getProperty("solid").asString(), "yes");
        // Cells are addressed by column and row from the top: i = 3 becomes (0, 1), which holds id
        // 4.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(layer->getTileGIDAt(Vec2(static_cast<float>(i % 3), static_cast<float>(i / 3))), kGids[i]);
        EXPECT_EQ(layer->getTileGIDAt(Vec2(3, 0)), 0u) << "outside the layer";
        // Six cells, one of them 0: empty cells aren't counted.
        EXPECT_EQ(layer->getTileCount(), 5u);
        // Row 0 is the upper row, so tilePixel lifts it by 16: this probe reads window pixel (104,
        // 124).
        EXPECT_COLOR_NEAR(tilePixel(0, 0, 4, 8), kRed, 0);
        EXPECT_COLOR_NEAR(tilePixel(0, 0, 12, 8), kGreen, 0);
        // Probe y runs up while the painting function's y runs down, so 12 lands in the half
        // painted with ly below 8.
        EXPECT_COLOR_NEAR(tilePixel(1, 0, 8, 12), kBlue, 0) << "tile 2's top half";
        EXPECT_COLOR_NEAR(tilePixel(1, 0, 8, 4), kWhite, 0);
        EXPECT_COLOR_NEAR(tilePixel(2, 0, 8, 8), kYellow, 0);
        EXPECT_COLOR_NEAR(tilePixel(0, 1, 8, 8), kWhite, 0);
        // The empty cell lets the background through, so black here shows that nothing was drawn,
        // not that a black tile was.
        EXPECT_COLOR_NEAR(tilePixel(1, 1, 8, 8), kBlack, 0) << "no tile";
        EXPECT_COLOR_NEAR(tilePixel(2, 1, 4, 8), kRed, 0);
        EXPECT_EQ(renderer()->getDrawnBatches(), 1u) << "one tileset picture: one draw";
    }
}

TEST_F(TMXTest, FlipBitsTurnTheTilePicture) {
    struct Case {
        const char* name;
        uint32_t gid;
        // The probes sit in opposite halves of the tile, so a flip swaps the two colours read.
        Vec2 probeA, probeB;  // inside the tile, y up
        Color4B a, b;
    };
    // The unflipped rows give the baseline for the flipped ones. The diagonal flag swaps x and y:
    // the blue upper half of tile 2 ends up on the left, so (4, 8) reads blue and (12, 8) white.
    const Case cases[] = {
        {"tile 1 as it is", 1, Vec2(4, 8), Vec2(12, 8), kRed, kGreen},
        {"horizontal", 1u | TMX_TILE_HORIZONTAL_FLAG, Vec2(4, 8), Vec2(12, 8), kGreen, kRed},
        {"tile 2 as it is", 2, Vec2(8, 12), Vec2(8, 4), kBlue, kWhite},
        {"vertical", 2u | TMX_TILE_VERTICAL_FLAG, Vec2(8, 12), Vec2(8, 4), kWhite, kBlue},
        {"diagonal: top row becomes the left column", 2u | TMX_TILE_DIAGONAL_FLAG, Vec2(4, 8), Vec2(12, 8), kBlue,
         kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene()->removeAllChildren();
        // Only the first cell is filled; the five zeros are there because the layer must hold six
        // ids.
        std::vector<uint32_t> gids = {c.gid, 0, 0, 0, 0, 0};
        // The file name is the same in each round while the ids differ, so the expectations hold
        // only if create reads the file afresh.
        TMXTiledMap* map = shown(TMXTiledMap::create(writeMap("maps/flip.tmx", mapXml(base64Data(gids, "zlib")))));
        ASSERT_NE(map, nullptr);
        uint32_t flags = 0;
        // The call splits the stored value: the return has the flag bits masked off and the out
        // parameter gets only those bits. Tile 1 flipped horizontally returns 1, with the
        // horizontal flag in flags.
        EXPECT_EQ(map->getLayer("ground")->getTileGIDAt(Vec2(0, 0), &flags), c.gid & TMX_TILE_GID_MASK);
        EXPECT_EQ(flags, c.gid & TMX_TILE_FLIPPED_ALL);
        EXPECT_COLOR_NEAR(tilePixel(0, 0, static_cast<int>(c.probeA.x), static_cast<int>(c.probeA.y)), c.a, 0);
        EXPECT_COLOR_NEAR(tilePixel(0, 0, static_cast<int>(c.probeB.x), static_cast<int>(c.probeB.y)), c.b, 0);
    }
}

TEST_F(TMXTest, ExternalTilesetsAndTheirPicturesAreFoundBesideTheirFiles) {
    FileUtils::getInstance()->createDirectory(writablePath() + "maps/sets");
    // Plain yellow sets this sheet apart from maps/tiles.png, whose tile 1 is red and green.
    writePicture("maps/sets/sheet.png", 32, 32, [](int, int) { return kYellow; });
    writeMap("maps/sets/sheet.tsx", R"(<?xml version="1.0"?><tileset name="sheet" tilewidth="16" tileheight="16">)"
                                    R"(<image source="sheet.png" width="32" height="32"/></tileset>)");
    std::string xml = mapXml(base64Data(kGids, "gzip"), R"(<tileset firstgid="1" source="sets/sheet.tsx"/>)");
    TMXTiledMap* map = shown(TMXTiledMap::create(writeMap("maps/ext.tmx", xml)));
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->getMapInfo().tilesets.size(), 1u);
    // The stored source is the full normalised path, no longer the bare name written in the .tsx
    // file.
    EXPECT_EQ(map->getMapInfo().tilesets[0].imageSource, FileUtils::normalizePath(writablePath() + "maps/sets/sheet.png"));
    EXPECT_COLOR_NEAR(tilePixel(0, 0, 8, 8), kYellow, 0);
}

TEST_F(TMXTest, ALayerJustUnderTheMemoryBudgetLoads) {
    const uint64_t fits = TMXMapInfo::MAX_LAYER_BYTES / TMXMapInfo::LAYER_BYTES_PER_TILE;
    // Cutting the root down to a whole number keeps side * side at or below the limit: if 10 tiles
    // fitted, the side would be 3 and the layer 9 tiles.
    const int side = static_cast<int>(std::sqrt(static_cast<double>(fits)));
    // The cells are all empty, yet they count in full: the same kind of layer at 1000 x 1000 is
    // refused further down.
    TMXTiledMap* map = TMXTiledMap::create(writeMap("maps/big.tmx", emptyMapXml(side, side)));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getMapInfo().layers[0].tiles.size(), static_cast<size_t>(side) * static_cast<size_t>(side));
}

TEST_F(TMXTest, PicturesAndTilesetsNamedOutsideTheAssetFoldersAreRefused) {
    // Files of this test's own beside the writable folder (the search path here).
    const std::string writable = FileUtils::normalizePath(writablePath());
    // For a writable folder /tmp/w this gives ../../w-outside/, which climbs from /tmp/w/maps to
    // /tmp and down into the sibling.
    const std::string out = "../../" + writable.substr(writable.rfind('/') + 1) + "-outside/";
    // The sibling's path begins with the writable folder's own path, so a check that merely
    // compared leading characters would take it for an inside path.
    const std::string outside = writable + "-outside/";
    FileUtils::getInstance()->createDirectory(outside);
    writePicture("maps/../../" + writable.substr(writable.rfind('/') + 1) + "-outside/tiles.png", 32, 32,
                 [](int, int) { return kYellow; });
    // The tileset and its picture both exist out here, so a refusal can't be put down to a missing
    // file.
    std::ofstream(outside + "sheet.tsx") << R"(<?xml version="1.0"?><tileset name="s" tilewidth="16" tileheight="16">)"
                                            R"(<image source="tiles.png" width="32" height="32"/></tileset>)";
    FileUtils::getInstance()->createDirectory(writablePath() + "maps/sets");
    // This file lies one folder deeper than the map, hence one more ../ in front of the same
    // climb.
    std::ofstream(writablePath() + "maps/sets/escape.tsx")
        << R"(<?xml version="1.0"?><tileset name="s" tilewidth="16" tileheight="16">)"
           R"(<image source="../)" + out + R"(tiles.png" width="32" height="32"/></tileset>)";
    auto inlineSet = [](const std::string& source) {
        return R"(<tileset firstgid="1" name="t" tilewidth="16" tileheight="16"><image source=")" + source +
               R"(" width="32" height="32"/></tileset>)";
    };
    // A refused picture or tileset logs the same message as a missing one, so the loop also looks
    // for the line about the asset folders to tell the two apart.
    const struct { const char* name; std::string tileset; const char* logged; } rows[] = {
        {"picture up and out", inlineSet(out + "tiles.png"), "cannot be loaded"},
        {"picture by absolute path", inlineSet(outside + "tiles.png"), "cannot be loaded"},
        {"tileset file up and out", R"(<tileset firstgid="1" source=")" + out + R"(sheet.tsx"/>)", "missing or damaged"},
        {"tileset file by absolute path", R"(<tileset firstgid="1" source=")" + outside + R"(sheet.tsx"/>)",
         "missing or damaged"},
        {"tileset file naming a picture outside", R"(<tileset firstgid="1" source="sets/escape.tsx"/>)",
         "cannot be loaded"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Cleared in each round, or a line from the row before could satisfy the checks.
        Log::clearCaptured();
        EXPECT_EQ(TMXTiledMap::create(writeMap("maps/escape.tmx", mapXml(base64Data(kGids, ""), r.tileset))), nullptr);
        EXPECT_TRUE(Log::capturedContains(r.logged));
        EXPECT_TRUE(Log::capturedContains("outside the asset folders"));
    }
    // The folder lies outside the writable one, so the test removes it itself. The rows use
    // EXPECT, so a failing row still gets this far.
    std::filesystem::remove_all(outside);
}

// What the map holds and the reader leaves out is said once, in one line naming the map.
TEST_F(TMXTest, WhatIsNotReadIsSaidOnceForTheMap) {
    // Two tiles carry properties, which is where the 2 in the expected line comes from.
    const std::string tileset =
        R"(<tileset firstgid="1" name="tiles" tilewidth="16" tileheight="16">)"
        R"(<image source="tiles.png" width="32" height="32"/>)"
        R"(<tile id="0"><properties><property name="solid" value="yes"/></properties></tile>)"
        R"(<tile id="1"><properties><property name="water" value="yes"/></properties></tile></tileset>)";
    std::string xml = mapXml("<data encoding=\"csv\">1,2,3,4,0,1</data>", tileset);
    // The additions go in just before the closing tag, after the layer, so the XML stays well
    // formed.
    xml.insert(xml.rfind("</map>"), R"(<objectgroup name="spawns"><object id="1" x="8" y="8"/></objectgroup>)"
                                    R"(<imagelayer name="sky"/>)");
    Log::clearCaptured();
    ASSERT_NE(TMXTiledMap::create(writeMap("maps/extra.tmx", xml)), nullptr);
    EXPECT_TRUE(Log::capturedContains(
        "maps/extra.tmx: not read: 1 object groups, 1 image layers or groups, 2 tiles' properties"));
    int lines = 0;
    // The comparison yields 0 or 1, so the sum is the number of matching lines.
    for (const std::string& line : Log::captured()) lines += line.find("not read:") != std::string::npos;
    EXPECT_EQ(lines, 1);

    // A map with nothing left out says nothing.
    Log::clearCaptured();
    // This map still has properties on the map and on the layer; those are read, so they must not
    // bring up the line.
    ASSERT_NE(TMXTiledMap::create(writeMap("maps/plain.tmx", mapXml("<data encoding=\"csv\">1,2,3,4,0,1</data>"))),
              nullptr);
    EXPECT_FALSE(Log::capturedContains("not read:"));
}

TEST_F(TMXTest, TilesetRectanglesHonourMarginAndSpacing) {
    TMXTilesetInfo ts;
    // Starting at 5 shows that the rectangle depends on the id less firstGid: id 5 is the first
    // tile.
    ts.firstGid = 5;
    ts.tileSize = Size(16, 16);
    ts.margin = 1;
    ts.spacing = 2;
    // The width is 54: two margins of 1, three tiles of 16 and two gaps of 2.
    ts.imageSize = Size(1 + 16 + 2 + 16 + 2 + 16 + 1, 64);  // three columns
    EXPECT_EQ(ts.columns(), 3);
    EXPECT_EQ(ts.getRectForGID(5), Rect(1, 1, 16, 16));
    // Id 7 is index 2, so x is 1 + 2 * (16 + 2) = 37. Id 8 is index 3, which wraps to the second
    // row at y 1 + 18 = 19.
    EXPECT_EQ(ts.getRectForGID(7), Rect(37, 1, 16, 16));
    EXPECT_EQ(ts.getRectForGID(8 | TMX_TILE_HORIZONTAL_FLAG), Rect(1, 19, 16, 16)) << "flip bits are ignored";
}

TEST_F(TMXTest, DamagedOrUnsupportedMapsGiveNoMapAndALogLine) {
    struct Case {
        const char* name;
        std::string xml;  // empty: no file at all
        const char* logged;
    };
    // Each row has one thing wrong, so the message names the step that refused it. The junk CSV
    // still has six entries, so the count isn't what fails, and the damaged zlib text is valid
    // base64, so it gets as far as inflating.
    const Case cases[] = {
        {"missing file", "", "not found"},
        {"not XML", "<map width=", "not a readable XML file"},
        {"no map element", "<tileset/>", "no <map> element"},
        {"isometric", mapXml(base64Data(kGids, ""), tilesetXml(), R"(orientation="isometric")"), "only orthogonal"},
        {"too few tiles", mapXml(R"(<data encoding="csv">1,2,3</data>)"), "holds 3 tiles, not 6"},
        {"CSV with junk", mapXml(R"(<data encoding="csv">1,x,3,4,5,6</data>)"), "not a tile id"},
        {"damaged base64", mapXml(R"(<data encoding="base64">@@@@</data>)"), "base64 layer data is damaged"},
        {"damaged zlib", mapXml(R"(<data encoding="base64" compression="zlib">AAAAAAAA</data>)"), "does not inflate"},
        {"unknown compression", mapXml(R"(<data encoding="base64" compression="zstd">AAAA</data>)"),
         "compression 'zstd' is not supported"},
        {"tileset without a picture",
         mapXml(base64Data(kGids, ""), R"(<tileset firstgid="1" tilewidth="16" tileheight="16"/>)"),
         "has no single picture"},
        {"tileset picture missing",
         mapXml(base64Data(kGids, ""),
                R"(<tileset firstgid="1" tilewidth="16" tileheight="16"><image source="gone.png"/></tileset>)"),
         "cannot be loaded"},
        {"missing external tileset", mapXml(base64Data(kGids, ""), R"(<tileset firstgid="1" source="gone.tsx"/>)"),
         "missing or damaged"},
        // A million tiles: under the tile limit, but about 100 MB of quads.
        {"layer past the memory budget", emptyMapXml(1000, 1000), "more than 64 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty text picks a name that isn't written here, while the other rows overwrite one
        // shared file.
        std::string file = c.xml.empty() ? "maps/none.tmx" : writeMap("maps/bad.tmx", c.xml);
        Log::clearCaptured();
        EXPECT_EQ(TMXTiledMap::create(file), nullptr);
        EXPECT_TRUE(Log::capturedContains(c.logged));
    }
}
