// The asset generator as a program: it builds the shipped recipes and a
// recipe of every kind (tests/assets/recipes), and every file it writes must
// load with the engine's own readers.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "EngineTest.h"
#include "engine/2d/FontFNT.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/audio/Mp3Decoder.h"
#include "engine/base/Value.h"
#include "engine/math/Geometry.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/platform/PropertyList.h"
#include "engine/renderer/TextureCache.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Attachment.h"
#include "engine/skeleton/Json.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonJson.h"

namespace {

namespace fs = std::filesystem;
using engine::skeleton::Json;
using engine::skeleton::JsonPtr;

// Both paths come from build-time definitions. kRecipes starts with a space so that it can follow
// the quoted --out argument directly, and its single quotes keep a source path with spaces in it
// as one argument when the shell splits the command.
const std::string kAssetgen = std::string(PEMBERLO_BINARY_DIR) + "/assetgen";
const std::string kRecipes = std::string(" --recipes '") + PEMBERLO_SOURCE_DIR + "/assets/recipes' --recipes '" +
                             PEMBERLO_SOURCE_DIR + "/tests/assets/recipes'";

// Runs assetgen with `args`; its exit status and everything it printed.
int runAssetgen(const std::string& args, std::string& output) {
    // A result of -1 means that assetgen gave no exit status of its own: it is not built, the pipe
    // could not be opened, or a signal ended it. The tests expect exactly 0 or exactly 1, so none
    // of these can pass for a proper success or a proper refusal.
    output.clear();
    if (!fs::exists(kAssetgen)) {
        output = kAssetgen + " is not built";
        return -1;
    }
    // popen hands the line to a shell, so callers must quote paths in `args` themselves. Sending
    // stderr into the same pipe lets the tests look for error messages in `output`.
    FILE* p = popen((kAssetgen + " " + args + " 2>&1").c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    // The pipe is read to its end before pclose waits for the program; a program still writing to
    // a full pipe could not finish. The append takes `n` because buf is not null-terminated.
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
    int status = pclose(p);
    // pclose returns a wait status, not the exit code: an exit with 1 has to be unpacked with
    // WEXITSTATUS, which is meaningful only when WIFEXITED holds.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, just as an empty
// file does, so a test that cares about existence has to ask inPack or fs::exists as well.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Keeps the order in which the generator listed its files, so comparing two manifests compares
// order too. A missing manifest gives an empty list, which would make a loop over it pass without
// checking a thing; hence the minimum counts in the tests.
std::vector<std::string> manifest(const std::string& dir) {
    std::vector<std::string> lines;
    std::istringstream in(readFile(fs::path(dir) / "assetgen-manifest.txt"));
    for (std::string l; std::getline(in, l);)
        if (!l.empty()) lines.push_back(l);
    return lines;
}

// The length check comes first because s.size() - suffix.size() is unsigned and would wrap round
// for a string shorter than the suffix.
bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

JsonPtr parseJson(const std::string& text) { return JsonPtr(Json::parse(text)); }

// The pack of the shipped recipes and the recipe of every kind, made once for the build's tests.
class AssetPackTest : public enginetest::EngineTest {
protected:
    // GoogleTest calls this once, before the first test of the suite, and makes a new fixture
    // object for each test. The result is therefore kept in static members, and a failure is only
    // recorded here so that SetUp can report it for each test.
    static void SetUpTestSuite() {
        pack = enginetest::generatedPackDir(std::vector<std::string>{"assets/recipes", "tests/assets/recipes"});
        status = pack.empty() ? 1 : 0;
        output = pack.empty() ? "assetgen did not make the pack" : "";
    }

    // A failed ASSERT in SetUp makes GoogleTest skip the test body, so no test runs against a pack
    // that was not made. With the pack as root path, the engine's loaders can be given names
    // relative to it, such as "t/skeleton/hero.atlas".
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_EQ(status, 0) << output;
        engine::FileUtils::getInstance()->setDefaultResourceRootPath(pack);
    }
    // Fonts and textures are dropped before the base class tears down, and FileUtils goes last.
    // Each SetUp sets the root path again, so a test must not count on anything cached by the one
    // before it.
    void TearDown() override {
        engine::FontFNT::purgeCache();
        engine::TextureCache::destroyInstance();
        EngineTest::TearDown();
        engine::FileUtils::resetInstance();
    }

    // Joins by plain concatenation, so `pack` has to end with a slash. Readers that do not go
    // through the engine's root path, such as readFile and FreeType, need the full path made here.
    static std::string path(const std::string& p) { return pack + p; }
    // An empty name gives the pack directory itself, which is not a regular file. A layout
    // reference whose path is missing, and so was collected as "", therefore fails the check
    // instead of slipping through.
    static bool inPack(const std::string& p) { return fs::is_regular_file(path(p)); }
    // Chooses from the manifest and not from the directory, so the tests cover what the generator
    // says it wrote. Names come back relative to the pack, in manifest order.
    static std::vector<std::string> filesEndingWith(const std::string& suffix) {
        std::vector<std::string> out;
        for (const std::string& f : manifest(pack))
            if (endsWith(f, suffix)) out.push_back(f);
        return out;
    }
    static engine::ValueMap plist(const std::string& p) { return engine::PropertyList::readMap(readFile(path(p)), p); }

    static std::string pack;
    static int status;
    static std::string output;
};
std::string AssetPackTest::pack;
int AssetPackTest::status = -1;
std::string AssetPackTest::output;

TEST_F(AssetPackTest, TwoRunsWriteTheSameBytes) {
    // The second pack goes into a fresh directory, so every file in it really is written anew and
    // not left over from an earlier run.
    std::string second = enginetest::makeTempDir("pemberlo-pack-");
    std::string out;
    ASSERT_EQ(runAssetgen("--out '" + second + "'" + kRecipes, out), 0) << out;
    std::vector<std::string> files = manifest(pack);
    // The lists must agree before the loop, which takes its names from the first pack only: a file
    // made by just the second run would otherwise go unseen. The minimum count keeps two empty
    // manifests from passing as equal.
    ASSERT_EQ(files, manifest(second));
    ASSERT_GT(files.size(), 100u);
    for (const std::string& f : files) {
        EXPECT_EQ(readFile(fs::path(pack) / f), readFile(fs::path(second) / f)) << f << " differs between runs";
    }
    enginetest::removeTree(second);
}

TEST_F(AssetPackTest, ARunOverAnEarlierPackRewritesNothingAndRemovesOnlyItsOwnStaleFiles) {
    std::string dir = enginetest::makeTempDir("pemberlo-pack-");
    // The temporary directory exists already, so the copy merges into it. The copied manifest
    // comes along, and that is what makes the new run treat these files as its own.
    fs::copy(pack, dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::create_directories(dir + "old");
    std::ofstream(dir + "old/gone.png") << "stale";
    std::ofstream(dir + "mine.txt") << "not the generator's";
    // Appends two entries no recipe makes: one for a stale file inside the pack and one that
    // points outside it. mine.txt is deliberately left out of the manifest.
    std::ofstream(dir + "assetgen-manifest.txt", std::ios::app) << "old/gone.png\n../outside.txt\n";
    std::string out;
    ASSERT_EQ(runAssetgen("--out '" + dir + "'" + kRecipes, out), 0) << out;
    const std::vector<std::string> files = manifest(pack);
    // For a pack of 300 files the text would be "(0 written, 300 unchanged, 1 removed)". The
    // single removal is old/gone.png; the entry that climbs out of the pack is not counted, so it
    // must have been passed over.
    EXPECT_NE(out.find("(0 written, " + std::to_string(files.size()) + " unchanged, 1 removed)"), std::string::npos)
        << out;
    EXPECT_FALSE(fs::exists(dir + "old/gone.png"));
    EXPECT_TRUE(fs::exists(dir + "mine.txt")) << "only files of the manifest are ever removed";
    // Both appended entries must be gone from the manifest as well, the one outside the pack
    // included.
    EXPECT_EQ(manifest(dir), files);
    enginetest::removeTree(dir);
}

TEST_F(AssetPackTest, EveryPictureDecodes) {
    std::vector<std::string> pictures = filesEndingWith(".png");
    // A floor, not an exact count: recipes may be added freely, but a generator that suddenly
    // lists few or no pictures is noticed.
    ASSERT_GT(pictures.size(), 50u);
    for (const std::string& p : pictures) {
        engine::Image image;
        EXPECT_TRUE(image.initWithImageFile(path(p))) << p << ": " << image.getLastError();
        EXPECT_GT(image.getWidth(), 0) << p;
    }
}

TEST_F(AssetPackTest, EverySoundDecodesAndLastsAsLongAsItsRecipeSays) {
    std::vector<std::string> sounds = filesEndingWith(".mp3");
    ASSERT_GT(sounds.size(), 100u);
    std::map<std::string, double> seconds;
    for (const std::string& s : sounds) {
        std::string data = readFile(path(s));
        engine::PcmBuffer pcm;
        std::string error;
        // ASSERT and not EXPECT, since the length checks after the loop rely on every sound having
        // been decoded and entered in `seconds`.
        ASSERT_TRUE(engine::Mp3Decoder::decode(reinterpret_cast<const unsigned char*>(data.data()), data.size(), 44100,
                                               pcm, error))
            << s << ": " << error;
        seconds[s] = pcm.durationSeconds();
        EXPECT_GT(pcm.frames(), 0u) << s;
    }
    // Looking up a name that is not in the map yields 0, so a sound missing from the pack fails
    // these checks too.
    EXPECT_NEAR(seconds["t/sound/tone.mp3"], 0.2, 0.01);
    // One beat at 120 a minute lasts 0.5 s, so 4 beats make 2.0 s.
    EXPECT_NEAR(seconds["t/sound/music.mp3"], 2.0, 0.01) << "whole bars: one bar of 4 beats at 120 a minute";
    // One beat at 96 a minute lasts 0.625 s and a bar of 4 lasts 2.5 s. The 12 s asked for are 4.8
    // bars, which come out as 5 whole bars, 12.5 s.
    EXPECT_NEAR(seconds["sound/BGM_001.mp3"], 12.5, 0.01) << "12 s asked at 96 a minute: 5 bars of 2.5 s";
}

// Every file a layout names, and whether the layout is of the older generation.
void layoutReferences(const Json* node, std::vector<std::string>& refs) {
    // Walks the tree depth first and decides by each child's key and its JSON type together, so a
    // plain string that happens to be called "FileData" is not taken for a reference. Elements of
    // arrays are reached by the same recursion.
    for (const Json* c = node->getChild(); c; c = c->getNext()) {
        const std::string& key = c->getName();
        if (c->isObject() &&
            (key == "FileData" || key == "NormalFileData" || key == "PressedFileData" || key == "DisabledFileData" ||
             key == "FontResource" || key == "LabelBMFontFile_CNB" || key == "TextureFile")) {
            refs.push_back(c->getString("Path", ""));
        } else if (c->isObject() && key == "JsonFile") {
            // A skeleton node names only its JSON file; the atlas is expected beside it under the
            // same base name. Dropping the 5 characters of ".json" turns "t/skeleton/hero.json"
            // into "t/skeleton/hero.atlas".
            std::string json = c->getString("Path", "");
            refs.push_back(json);
            refs.push_back(json.substr(0, json.size() - 5) + ".atlas");
        } else if (c->isObject() &&
                   (key == "fileNameData" || key == "normalData" || key == "pressedData" || key == "disabledData")) {
            // Older layouts can name a picture inside a sheet, which is no file of its own. The
            // "frame:sheet:name" form carries both parts through the list of strings; an empty
            // sheet part means that the name is itself a file.
            refs.push_back(std::string("frame:") + c->getString("plistFile", "") + ":" + c->getString("path", ""));
        } else if (c->isString() && key == "fontName") {
            refs.push_back(c->getValueString());
        } else if (c->isString() && key == "customProperty") {
            // The value is a string that holds JSON of its own, so the walk cannot descend into it
            // and it has to be parsed separately. `refs` keeps copies of the two names because
            // `prop` ends with this branch.
            JsonPtr prop = parseJson(c->getValueString());
            EXPECT_TRUE(prop) << "customProperty is JSON: " << c->getValueString();
            if (!prop) continue;
            refs.push_back(prop->getString("JsonFile", ""));
            refs.push_back(prop->getString("AtlasFile", ""));
        }
        // Also descends into objects that matched above, so references nested deeper in them are
        // collected too.
        if (c->isObject() || c->isArray()) layoutReferences(c, refs);
    }
}

TEST_F(AssetPackTest, EveryLayoutParsesAndNamesOnlyFilesOfThePack) {
    int newer = 0, older = 0;
    for (const std::string& f : filesEndingWith(".json")) {
        JsonPtr root = parseJson(readFile(path(f)));
        ASSERT_TRUE(root) << f << " is not JSON";
        // The two generations are told apart by their top-level key alone. A file with neither is
        // taken for a skeleton and left to the skeleton tests.
        const bool isNewer = root->getItem("Content") != nullptr;
        const bool isOlder = root->getItem("widgetTree") != nullptr;
        if (!isNewer && !isOlder) continue;  // a skeleton
        (isNewer ? newer : older)++;
        if (isNewer) {
            const Json* content = root->getItem("Content")->getItem("Content");
            ASSERT_TRUE(content && content->getItem("ObjectData") && content->getItem("Animation") &&
                        content->getItem("AnimationList"))
                << f;
        }
        // Keeps the last slash: "t/json/older.json" gives "t/json/". For a name without a slash
        // rfind returns npos, npos + 1 wraps to 0, and the directory is empty, which is right for
        // a file at the top of the pack.
        std::string dir = f.substr(0, f.rfind('/') + 1);
        std::set<std::string> frames;
        if (isOlder) {
            // The two arrays go in pairs, a sheet's property list and its picture, so their
            // lengths must match. Their names are relative to the layout's own directory, whereas
            // the references collected later are relative to the pack.
            const Json* textures = root->getItem("textures");
            const Json* pngs = root->getItem("texturesPng");
            ASSERT_TRUE(textures && pngs && textures->getSize() == pngs->getSize()) << f;
            for (const Json* t = textures->getChild(); t; t = t->getNext()) {
                ASSERT_TRUE(inPack(dir + t->getValueString())) << f << ": sheet " << t->getValueString();
                engine::ValueMap sheet = plist(dir + t->getValueString());
                // The frame names of all the layout's sheets go into one set, so a frame reference
                // is looked up among all of them together.
                for (const auto& kv : sheet["frames"].asValueMap()) frames.insert(kv.first);
            }
            for (const Json* t = pngs->getChild(); t; t = t->getNext())
                EXPECT_TRUE(inPack(dir + t->getValueString())) << f;
        }
        std::vector<std::string> refs;
        layoutReferences(root.get(), refs);
        // Every layout in the pack is expected to name at least one file. An empty list would mean
        // that layoutReferences no longer knows the keys in use, and the loop below would check
        // nothing.
        EXPECT_FALSE(refs.empty()) << f;
        for (const std::string& r : refs) {
            if (r.compare(0, 6, "frame:") == 0) {
                // The first colon after the prefix divides the two parts: "frame:a.plist:b.png"
                // has it at position 13, giving sheet "a.plist" and name "b.png". A sheet name
                // must not hold a colon itself.
                std::string sheet = r.substr(6, r.find(':', 6) - 6), name = r.substr(r.find(':', 6) + 1);
                if (sheet.empty())
                    EXPECT_TRUE(inPack(name)) << f << " names " << name;
                else
                    EXPECT_TRUE(frames.count(name)) << f << " names frame " << name << " of " << sheet;
            } else {
                EXPECT_TRUE(inPack(r)) << f << " names '" << r << "'";
            }
        }
    }
    EXPECT_GE(newer, 1);
    EXPECT_GE(older, 2);
}

TEST_F(AssetPackTest, EverySkeletonLoadsWithItsAtlasAndPages) {
    int skeletons = 0;
    for (const std::string& atlasPath : filesEndingWith(".atlas")) {
        // Removes the 6 characters of ".atlas"; the skeleton's JSON must carry the same base name.
        std::string base = atlasPath.substr(0, atlasPath.size() - 6);
        engine::skeleton::Atlas* atlas = engine::skeleton::Atlas::createFromFile(atlasPath);
        ASSERT_NE(atlas, nullptr) << atlasPath;
        for (const auto& page : atlas->getPages())
            EXPECT_TRUE(inPack(page->path)) << atlasPath << ": page " << page->path;
        engine::skeleton::SkeletonJson reader(atlas);
        engine::skeleton::SkeletonData* data = reader.readSkeletonDataFile(base + ".json");
        ASSERT_NE(data, nullptr) << base << ": " << reader.getError();
        // Data that is not null is not enough: the reader can return a skeleton and still have
        // something to report, so its error text must be empty too.
        EXPECT_EQ(reader.getError(), "") << base << ": nothing may be skipped";
        EXPECT_NE(data->findBone("root"), nullptr) << base;
        EXPECT_NE(data->getDefaultSkin(), nullptr) << base;
        for (const auto& a : data->getAnimations()) EXPECT_GT(a->getDuration(), 0) << base << " " << a->getName();
        // The skeleton data is released before the atlas it was read with. Early returns from the
        // ASSERT lines skip both releases, which matters only to a test that has failed already.
        data->release();
        atlas->release();
        ++skeletons;
    }
    EXPECT_GE(skeletons, 2);
}

TEST_F(AssetPackTest, TheSkeletonHoldsWhatItsRecipeNames) {
    engine::skeleton::Atlas* atlas = engine::skeleton::Atlas::createFromFile("t/skeleton/hero.atlas");
    ASSERT_NE(atlas, nullptr);
    engine::skeleton::SkeletonJson reader(atlas);
    engine::skeleton::SkeletonData* data = reader.readSkeletonDataFile("t/skeleton/hero.json");
    ASSERT_NE(data, nullptr) << reader.getError();
    for (const char* bone : {"root", "body", "head"}) EXPECT_NE(data->findBone(bone), nullptr) << bone;
    ASSERT_NE(data->findSlot("crown"), nullptr);
    EXPECT_EQ(data->findSlot("crown")->attachmentName, "") << "an empty slot shows nothing in the setup pose";
    EXPECT_EQ(data->findSlot("head")->attachmentName, "head");
    for (const char* skin : {"default", "hero01", "hero02"}) EXPECT_NE(data->findSkin(skin), nullptr) << skin;
    // Skins look attachments up by slot index and name together, so the slot names are turned into
    // indices first.
    const int body = data->findSlotIndex("body"), crown = data->findSlotIndex("crown");
    ASSERT_NE(data->findSkin("hero01")->getAttachment(body, "body"), nullptr) << "the skin's own body picture";
    EXPECT_NE(data->findSkin("hero02")->getAttachment(crown, "crown_b"), nullptr);
    // The hit box shares the "body" slot with the body picture and is told apart by its attachment
    // name; its type shows that it was not read as a picture.
    engine::skeleton::Attachment* box = data->getDefaultSkin()->getAttachment(body, "body_box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getType(), engine::skeleton::AttachmentType::BoundingBox);
    ASSERT_NE(data->findAnimation("aniWalk"), nullptr);
    EXPECT_FLOAT_EQ(data->findAnimation("aniWalk")->getDuration(), 0.8f);
    EXPECT_FLOAT_EQ(data->findAnimation("aniIdle")->getDuration(), 1.0f);
    ASSERT_NE(data->findEvent("step"), nullptr);
    EXPECT_EQ(data->findEvent("step")->intValue, 3);
    EXPECT_NE(atlas->findRegion("hero01_body"), nullptr);
    data->release();
    atlas->release();
}

TEST_F(AssetPackTest, EveryPropertyListParsesAndItsFilesExist) {
    int particles = 0, sheets = 0, shapes = 0, paths = 0;
    for (const std::string& f : filesEndingWith(".plist")) {
        engine::ValueMap m = plist(f);
        ASSERT_FALSE(m.empty()) << f;
        // A list's kind is recognised by a pair of keys. Sheets and shapes both have "metadata",
        // so it is "frames" or "bodies" that decides between them.
        if (m.count("textureFileName") && m.count("emitterType")) {
            ++particles;
            // A particle's texture is named relative to the pack, unlike a sheet's picture, which
            // is looked for in the sheet's own directory.
            std::string texture = m["textureFileName"].asString();
            engine::Image image;
            EXPECT_TRUE(image.initWithImageFile(path(texture))) << f << ": texture " << texture;
            EXPECT_GT(m["maxParticles"].asInt(), 0) << f;
            double d = m["duration"].asDouble();
            // A duration is either exactly -1, for a system that keeps going, or a positive time;
            // 0 and other negative values are refused.
            EXPECT_TRUE(d == -1 || d > 0) << f;
        } else if (m.count("frames") && m.count("metadata")) {
            ++sheets;
            engine::ValueMap meta = m["metadata"].asValueMap();
            engine::Image page;
            std::string picture = f.substr(0, f.rfind('/') + 1) + meta["textureFileName"].asString();
            ASSERT_TRUE(page.initWithImageFile(path(picture))) << f;
            for (const auto& [name, frame] : m["frames"].asValueMap()) {
                engine::Rect r = engine::RectFromString(frame.asValueMap().at("frame").asString());
                // A frame may touch the page's edge but not cross it: on a page 100 wide, a frame
                // at x 60 with width 40 ends at 100 and passes.
                EXPECT_LE(r.getMaxX(), page.getWidth()) << f << " " << name;
                EXPECT_LE(r.getMaxY(), page.getHeight()) << f << " " << name;
            }
        } else if (m.count("bodies") && m.count("metadata")) {
            ++shapes;
            EXPECT_GT(m["metadata"].asValueMap()["ptm_ratio"].asDouble(), 0) << f;
            for (const auto& [name, body] : m["bodies"].asValueMap()) {
                const engine::ValueMap& b = body.asValueMap();
                ASSERT_TRUE(b.count("anchorpoint") && b.count("fixtures")) << f << " " << name;
                for (const engine::Value& fx : b.at("fixtures").asValueVector()) {
                    const engine::ValueMap& fixture = fx.asValueMap();
                    // Only polygon fixtures have a "polygons" list to check. A circle keeps its
                    // data under "circle", and at() would throw on the missing key.
                    if (fixture.at("fixture_type").asString() != "POLYGON") continue;
                    for (const engine::Value& poly : fixture.at("polygons").asValueVector()) {
                        size_t n = poly.asValueVector().size();
                        EXPECT_TRUE(n >= 3 && n <= 8) << f << " " << name << ": " << n << " points";
                    }
                }
            }
        } else if (m.count("points") && m.count("curves")) {
            ++paths;
            const size_t n = m["points"].asValueVector().size();
            for (const engine::Value& p : m["points"].asValueVector()) {
                const std::string point = p.asString();
                // Two bars separate three pairs: the point, its incoming handle and its outgoing
                // handle, as in "{0,0}|{0,0}|{33,0}".
                EXPECT_EQ(std::count(point.begin(), point.end(), '|'), 2) << f << ": " << point;
            }
            for (const engine::Value& c : m["curves"].asValueVector()) {
                std::istringstream in(c.asString());
                // Each curve is a comma-separated list of indices into "points", so with 3 points
                // the largest index is 2. A negative one becomes a huge size_t in the cast and
                // fails as well.
                for (std::string i; std::getline(in, i, ',');) EXPECT_LT(static_cast<size_t>(std::stoi(i)), n) << f;
            }
        } else {
            // A new kind of property list has to get a branch of its own here, otherwise the test
            // fails on its first file.
            ADD_FAILURE() << f << " is a property list of no known kind";
        }
    }
    EXPECT_GE(particles, 17);
    EXPECT_GE(sheets, 2) << "a sheet of its own and a layout's sheet";
    EXPECT_GE(shapes, 1);
    EXPECT_GE(paths, 2);
}

TEST_F(AssetPackTest, PhysicsShapesAreWrittenInPixelsWithTheirMaterials) {
    engine::ValueMap m = plist("t/shapes/bodies.plist");
    EXPECT_EQ(m["metadata"].asValueMap()["ptm_ratio"].asDouble(), 32);
    engine::ValueMap bodies = m["bodies"].asValueMap();
    EXPECT_EQ(bodies.size(), 4u) << "bead1, bead2, box, poly";
    engine::ValueMap box = bodies["box"].asValueMap();
    EXPECT_EQ(box["anchorpoint"].asString(), "{0.5,0.25}");
    engine::ValueMap boxFixture = box["fixtures"].asValueVector()[0].asValueMap();
    EXPECT_EQ(boxFixture["density"].asDouble(), 2);
    // Coordinates are in pixels: with a ptm_ratio of 32 this corner stands for (-1, -0.5) in
    // physics units.
    EXPECT_EQ(boxFixture["polygons"].asValueVector()[0].asValueVector()[0].asString(), "{-32,-16}");
    engine::ValueVector poly = bodies["poly"].asValueMap()["fixtures"].asValueVector();
    // The body has two fixtures. The first holds two polygons that share one set of material,
    // sensor and filter values; the second is a circle.
    ASSERT_EQ(poly.size(), 2u);
    EXPECT_EQ(poly[0].asValueMap()["polygons"].asValueVector().size(), 2u);
    EXPECT_TRUE(poly[0].asValueMap()["isSensor"].asBool());
    EXPECT_EQ(poly[0].asValueMap()["filter_maskBits"].asInt(), 4);
    EXPECT_EQ(poly[0].asValueMap()["userdataCbValue"].asInt(), 7);
    EXPECT_EQ(poly[1].asValueMap()["circle"].asValueMap()["position"].asString(), "{5,6}");
}

TEST_F(AssetPackTest, PathHandlesAreMadeSmoothOrTakenAsGiven) {
    engine::ValueMap line = plist("t/paths/line.plist");
    engine::ValueVector points = line["points"].asValueVector();
    ASSERT_EQ(points.size(), 3u);
    // The middle point's handles lie along its neighbours' line, a sixth of their distance away.
    EXPECT_EQ(points[1].asString(), "{100,0}|{66.6667,-8.3333}|{133.3333,8.3333}");
    EXPECT_EQ(line["curves"].asValueVector()[0].asString(), "0,1,2");
    engine::ValueMap nodes = plist("t/paths/nodes.plist");
    // These handles come from the recipe: the incoming one sits on the point itself and the
    // outgoing one 33 to its right. Nothing is smoothed.
    EXPECT_EQ(nodes["points"].asValueVector()[0].asString(), "{0,0}|{0,0}|{33,0}");
    // The order of the indices is the direction of travel, so this curve runs from the second
    // point back to the first.
    EXPECT_EQ(nodes["curves"].asValueVector()[1].asString(), "1,0");
}

TEST_F(AssetPackTest, EveryParticleFileLoadsAsAParticleSystem) {
    int loaded = 0;
    for (const std::string& f : filesEndingWith(".plist")) {
        engine::ValueMap m = plist(f);
        if (!m.count("emitterType")) continue;
        // The system is created from the pack-relative name, so the file is found through the root
        // path that SetUp sets. Its values are then compared with the property list read
        // separately.
        engine::ParticleSystem* p = engine::ParticleSystem::create(f);
        ASSERT_NE(p, nullptr) << f;
        // The list holds a double and the system a float, so the expected value is narrowed before
        // the comparison.
        EXPECT_FLOAT_EQ(p->getDuration(), static_cast<float>(m["duration"].asDouble())) << f;
        EXPECT_EQ(p->getTotalParticles(), m["maxParticles"].asInt()) << f;
        ++loaded;
    }
    EXPECT_GE(loaded, 17);
}

TEST_F(AssetPackTest, BitmapFontsHaveTheirPageBesideThem) {
    std::vector<std::string> fonts = filesEndingWith(".fnt");
    ASSERT_FALSE(fonts.empty());
    for (const std::string& f : fonts) {
        std::string text = readFile(path(f));
        std::string page = f.substr(0, f.size() - 4) + ".png";
        // The font names its page without a directory: "fonts/a.fnt" must hold file="a.png", while
        // the picture itself is checked at "fonts/a.png".
        EXPECT_NE(text.find("page id=0 file=\"" + page.substr(page.rfind('/') + 1) + "\""), std::string::npos) << f;
        EXPECT_TRUE(inPack(page)) << f;
        // 48 is the character code of '0'. The trailing space keeps an id such as 480 from
        // matching.
        EXPECT_NE(text.find("char id=48 "), std::string::npos) << f << " holds '0'";
        engine::FontFNT* font = engine::FontFNT::getOrLoad(f);
        ASSERT_NE(font, nullptr) << f;
        EXPECT_EQ(font->getPageCount(), 1u) << f;
        EXPECT_GT(font->getLineHeight(), 0) << f;
    }
}

TEST_F(AssetPackTest, TrueTypeFontsOpen) {
    FT_Library library;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    for (const std::string& f : filesEndingWith(".ttf")) {
        // The face starts as null so that a font that failed to open is not closed. Faces that did
        // open are closed before the library they belong to.
        FT_Face face = nullptr;
        EXPECT_EQ(FT_New_Face(library, path(f).c_str(), 0, &face), 0) << f;
        if (face) FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    EXPECT_EQ(readFile(path("fonts/DejaVuSans.ttf")), readFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
}

TEST_F(AssetPackTest, TheOlderGenerationPlacesNodesFromTheirParentsAnchor) {
    JsonPtr root = parseJson(readFile(path("t/json/older.json")));
    ASSERT_TRUE(root);
    const Json* box = root->getItem("widgetTree")->getItem("children")->getItemAt(0);
    // The name is checked first, so that the numbers below are known to belong to the expected
    // node. Each default given to a getter differs from the value expected, so a missing key
    // cannot pass.
    ASSERT_STREQ(box->getItem("options")->getString("name", ""), "box");
    EXPECT_EQ(box->getItem("options")->getFloat("x", -1), 400) << "the root's anchor is (0, 0)";
    EXPECT_FALSE(box->getItem("options")->getBool("ignoreSize", true)) << "a layer takes its size";
    const Json* inside = box->getItem("children")->getItemAt(0)->getItem("options");
    // (110, 70) in a 200 x 100 parent anchored at its centre.
    EXPECT_EQ(inside->getFloat("x", -1), 10);
    EXPECT_EQ(inside->getFloat("y", -1), 20);
    EXPECT_EQ(inside->getInt("ZOrder", -1), 3);
    EXPECT_TRUE(inside->getBool("ignoreSize", false)) << "a sprite takes its picture's size";

    const Json* frames = root->getItem("animation")
                             ->getItem("actionlist")
                             ->getItemAt(0)
                             ->getItem("actionnodelist")
                             ->getItemAt(0)
                             ->getItem("actionframelist");
    ASSERT_EQ(frames->getSize(), 3);
    // Every key frame carries every value: what a key does not set stays as it was.
    const Json* f0 = frames->getItemAt(0);
    EXPECT_EQ(f0->getFloat("positionx", -1), 10);
    EXPECT_EQ(f0->getFloat("scalex", -1), 1);
    const Json* f1 = frames->getItemAt(1);
    // This key sets the scale, yet positionx must still read 10, carried over from the first key.
    // The next one changes the position and must in turn keep the scale of 1.5, which a float
    // holds exactly.
    EXPECT_EQ(f1->getFloat("scalex", -1), 1.5f);
    EXPECT_EQ(f1->getInt("tweenType", -1), 23);
    EXPECT_EQ(f1->getFloat("positionx", -1), 10);
    const Json* f2 = frames->getItemAt(2);
    EXPECT_EQ(f2->getInt("frameid", -1), 30);
    EXPECT_EQ(f2->getFloat("positionx", -1), 20);
    EXPECT_EQ(f2->getFloat("positiony", -1), 30);
    EXPECT_EQ(f2->getFloat("scalex", -1), 1.5f);
    EXPECT_EQ(f2->getInt("opacity", -1), 128);
    // Frames are counted in sixtieths of a second, so the last key, at frame 30, falls at 0.5 s.
    EXPECT_NEAR(root->getItem("animation")->getItem("actionlist")->getItemAt(0)->getFloat("unittime", 0), 1.0 / 60,
                1e-4);
}

TEST_F(AssetPackTest, TheNewerGenerationCutsItsAnimationsIntoSections) {
    JsonPtr root = parseJson(readFile(path("t/json/newer.json")));
    ASSERT_TRUE(root);
    const Json* content = root->getItem("Content")->getItem("Content");
    const Json* list = content->getItem("AnimationList");
    ASSERT_EQ(list->getSize(), 2);
    EXPECT_STREQ(list->getItemAt(0)->getString("Name", ""), "aniEnter");
    // All animations share one timeline, one after another: the first section ends at 30, the next
    // starts on the following frame, 31, and ends at 91, which is also the length of the whole
    // timeline.
    EXPECT_EQ(list->getItemAt(0)->getInt("EndIndex", -1), 30);
    EXPECT_EQ(list->getItemAt(1)->getInt("StartIndex", -1), 31);
    EXPECT_EQ(list->getItemAt(1)->getInt("EndIndex", -1), 91);
    EXPECT_EQ(content->getItem("Animation")->getInt("Duration", -1), 91);

    // Timelines find their nodes by action tag: every node has its own.
    std::map<std::string, int> tags;
    // Visits the node tree with a stack of its own. The pointers are borrowed from `root`, which
    // must outlive them, and the top node serves only as the starting point: it is not entered in
    // `tags`.
    std::vector<const Json*> stack{content->getItem("ObjectData")};
    while (!stack.empty()) {
        const Json* n = stack.back();
        stack.pop_back();
        if (const Json* children = n->getItem("Children"))
            for (const Json* c = children->getChild(); c; c = c->getNext()) {
                // Names have to be unique as well, because `tags` is keyed by name and a second
                // node of the same name would overwrite the first one's tag unseen.
                EXPECT_EQ(tags.count(c->getString("Name", "")), 0u);
                tags[c->getString("Name", "")] = c->getInt("ActionTag", 0);
                stack.push_back(c);
            }
    }
    std::set<int> distinct;
    for (const auto& kv : tags) distinct.insert(kv.second);
    // If two nodes shared a tag, the set would be smaller than the map. A missing tag reads as 0,
    // so two nodes without one are caught too.
    EXPECT_EQ(distinct.size(), tags.size());
    EXPECT_EQ(tags.count("auto3"), 1u) << "repeated nodes are expanded";
    bool starRotates = false;
    for (const Json* t = content->getItem("Animation")->getItem("Timelines")->getChild(); t; t = t->getNext()) {
        if (t->getInt("ActionTag", 0) != tags["star"]) continue;
        EXPECT_STREQ(t->getString("Property", ""), "RotationSkew");
        // Frame 31 is the start of the second section, so the key has been moved from its
        // animation's own count to the shared timeline.
        EXPECT_EQ(t->getItem("Frames")->getItemAt(0)->getInt("FrameIndex", -1), 31) << "in its own section";
        starRotates = true;
    }
    // The loop checks only timelines that match the star's tag, so without this flag a layout with
    // no such timeline would pass.
    EXPECT_TRUE(starRotates);
}

// A repeated entry's "{}" in a text takes the entry's value, as in its path: pictures drawn
// with it read like one written out, and each of the repeated ones differs.
TEST_F(AssetPackTest, ARepeatedEntryWritesItsValueIntoItsTexts) {
    // Compares decoded pixels, not file bytes. The data is copied into a string because the image
    // ends with the call, and EXPECT is used since ASSERT cannot stand in a function that returns
    // a value.
    auto pixels = [](const std::string& p) {
        engine::Image image;
        EXPECT_TRUE(image.initWithImageFile(path(p), false)) << p;
        return std::string(reinterpret_cast<const char*>(image.getData()), image.getDataLen());
    };
    struct Row {
        const char* repeated;
        const char* other;
        const char* written;
    };
    const Row rows[] = {
        {"t/pic/tile2.png", "t/pic/tile1.png", "t/pic/tile_two.png"},     // a picture entry's "text"
        {"t/pic/badge2.png", "t/pic/badge1.png", "t/pic/badge_two.png"},  // a layout node's "art" text
    };
    for (const Row& r : rows) {
        // Both checks are needed: the first shows that the entry's value reached the text, the
        // second that the text really changes the picture, since equal pictures for every value
        // would prove nothing.
        EXPECT_EQ(pixels(r.repeated), pixels(r.written)) << r.repeated;
        EXPECT_NE(pixels(r.repeated), pixels(r.other)) << r.repeated;
    }
    const std::string layout = readFile(path("t/json/newer.json"));
    EXPECT_NE(layout.find("\"line 2\""), std::string::npos) << "a repeated label's text";
    EXPECT_EQ(layout.find("line {}"), std::string::npos);
}

// Pictures a child tells things apart by read what they are: drawn with the same look and a
// misleading label (another button's word, the bare file name), each would differ. The welcome
// scene's toolbar buttons and the main map's twelve rooms.
TEST_F(AssetPackTest, PicturesThatTellThingsApartReadWhatTheyAre) {
    struct Row {
        std::string picture;
        std::string look;        // the picture's size and shape
        std::string misleading;  // the label it must not carry
    };
    // Each look is a fragment of JSON that goes into a recipe unchanged. It has to match the look
    // of the shipped picture: any difference in size, shape or colour would make the files differ
    // whatever the label, and the check would say nothing about the text.
    std::vector<Row> rows = {
        {"button/uiButton014.png", R"("size": [260, 120], "shape": "roundrect", "color": "#5cb85c")", "play"},
        {"button/uiButton014.png", R"("size": [260, 120], "shape": "roundrect", "color": "#e0b84a")", "play"},
        {"button/uiButton015.png", R"("size": [200, 80], "shape": "roundrect")", "uiButton015"},
        {"button/uiButton016.png", R"("size": [200, 80], "shape": "roundrect")", "uiButton016"},
    };
    for (int n = 1; n <= 12; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "room%03d", n);
        // Row owns its strings, so it is fine that `name` is gone after each pass. The first pass
        // gives "game/01_common/map/room001.png" with the bare "room001" as its misleading label.
        rows.push_back({std::string("game/01_common/map/") + name + ".png",
                        R"("size": [183, 108], "shape": "roundrect", "border": true)", name});
    }
    for (const Row& r : rows) {
        const std::string dir = enginetest::makeTempDir("pemberlo-label-");
        fs::create_directories(dir + "recipes");
        // The stream is a temporary, closed at the end of the statement, so the recipe is
        // completely on disk before assetgen starts. The output directory lies beside the recipes,
        // not among them.
        std::ofstream(dir + "recipes/look.json") << R"({"pictures": [{"path": ")" << r.picture << "\", " << r.look
                                                 << R"(, "text": ")" << r.misleading << "\"}]}";
        std::string out;
        ASSERT_EQ(runAssetgen("--out '" + dir + "out' --recipes '" + dir + "recipes'", out), 0) << out;
        EXPECT_NE(readFile(dir + "out/" + r.picture), readFile(path(r.picture)))
            << r.picture << " reads \"" << r.misleading << "\"";
        enginetest::removeTree(dir);
    }
}

TEST_F(AssetPackTest, TheShippedFilesAreThere) {
    engine::Image none;
    ASSERT_TRUE(none.initWithImageFile(path("base/none.png")));
    // Pixels take 4 bytes with alpha last, so index 3 is the alpha of the first pixel, a corner.
    EXPECT_EQ(none.getData()[3], 0) << "the placeholder picture is transparent";
    engine::Image brush;
    ASSERT_TRUE(brush.initWithImageFile(path("pen/solid_brush.png"), false));
    // Skips 16 rows and then 16 pixels, 4 bytes each: in a picture 32 wide that is (16 * 32 + 16)
    // * 4 = 2112. The pointer is borrowed and good only while `brush` lives.
    const unsigned char* centre = brush.getData() + (16 * brush.getWidth() + 16) * 4;
    EXPECT_EQ(centre[3], 255) << "the solid brush is an opaque dot";
    EXPECT_EQ(centre[0], 255);
    EXPECT_EQ(brush.getData()[3], 0) << "with transparent corners";
    for (const char* p : {"button/home.png",
                          "button/back.png",
                          "button/next.png",
                          "button/camera.png",
                          "button/forParents.png",
                          "button/menu.png",
                          "button/menu_opened.png",
                          "button/music_on.png",
                          "button/music_off.png",
                          "button/music_def_on.png",
                          "button/music_def_off.png",
                          "button/rate.png",
                          "button/crown.png",
                          "button/snapshot/close.png",
                          "button/snapshot/contest_selected.png",
                          "button/snapshot/photos_selected.png",
                          "button/uiButton014.png",
                          "button/privacypolicy.png",
                          "button/agetip.png",
                          "button/more.png",
                          "button/fivestar_close.png",
                          "snapshotBg.png",
                          "snapshotEffect.png",
                          "fonts/Estrangelo Edessa.ttf",
                          "sound/button.mp3",
                          "sound/popup.mp3",
                          "sound/BGM_002.mp3",
                          "shader/gray.vsh",
                          "shader/gray.fsh"}) {
        EXPECT_TRUE(inPack(p)) << p;
    }
    // The names are looked up exactly as spelled here, so a changed spelling in a recipe has to be
    // changed here too.
    for (const char* name :
         {"hint", "opennning", "commonFirework", "unlock", "unlockend", "wheel", "wandwalk", "magic002", "bgchange",
          "deco004", "play", "begin", "wingchange002", "batsmoke", "magic", "click", "deco005"}) {
        EXPECT_TRUE(inPack(std::string("particles/") + name + ".plist")) << name;
    }
    const std::string vertex = readFile(path("shader/gray.vsh"));
    // rfind with position 0 can match only at the very start, so this asks whether the shader
    // begins with that line.
    EXPECT_EQ(vertex.rfind("attribute vec4 a_position;\n", 0), 0u) << vertex;
    EXPECT_NE(vertex.find("gl_Position = u_PMatrix * a_position;\n"), std::string::npos) << vertex;
    const std::string fragment = readFile(path("shader/gray.fsh"));
    // The three weights add up to 1, so white stays white and no grey comes out brighter than its
    // source.
    EXPECT_NE(fragment.find("float g = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;\n"), std::string::npos) << fragment;
    EXPECT_TRUE(endsWith(fragment, "}\n")) << "each line ends with a line break";
    EXPECT_EQ(plist("particles/hint.plist")["duration"].asDouble(), -1) << "the hint keeps going";
    EXPECT_GT(plist("particles/play.plist")["duration"].asDouble(), 0.3) << "the play burst ends, after 0.3 s";
}

// Recipes that cannot be built: assetgen names the file and the entry, and writes nothing.
TEST(AssetgenErrors, ABadRecipeIsReportedWithItsEntryAndNothingIsWritten) {
    // Uses plain TEST because only the program itself is run: no engine and no generated pack are
    // needed.
    struct Row {
        const char* recipe;
        const char* message;
    };
    // Each message is a fragment to be found in the output, so the wording is part of the test.
    // "bad.json.pictures[0]" names the file, the list and the index from 0; for text that is not
    // JSON, as in the last row, it is the file and the line. In a raw string, \n stays two
    // characters, so the recipe holds a JSON escape and the line break appears only on parsing.
    const Row rows[] = {
        {R"({"pictures": [{"path": "a.png", "colour": "#ffffff"}]})", "bad.json.pictures[0]: unknown key 'colour'"},
        {R"({"picture": []})", "bad.json: unknown key 'picture'"},
        {R"({"pictures": [{"path": "../a.png"}]})", "path '../a.png' must not hold empty, '.' or '..' parts"},
        {R"({"pictures": [{"path": "/etc/a.png"}]})", "path '/etc/a.png' must be relative to the pack"},
        {R"({"pictures": [{"path": "a.png", "color": "red"}]})", "a colour is \"#rrggbb\""},
        {R"({"pictures": [{"path": "a{}.png"}]})", "holds \"{}\" but the entry has no 'each' or 'range'"},
        {R"({"pictures": [{"path": "a.png"}, {"path": "a.png"}]})", "picture 'a.png' is declared twice"},
        {R"({"pictures": [{"path": "a.png"}],
             "copies": [{"path": "a.png", "from": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}]})",
         "'a.png' is also made, differently, by"},
        {R"({"copies": [{"path": "x", "from": "/etc/passwd"}]})", "'from' must be a file under /usr/share/"},
        {R"({"layouts": [{"path": "l.json", "children": [{"kind": "skeleton", "name": "s", "skeleton": "none"}]}]})",
         "'none.json' is named but no recipe makes it"},
        {R"({"skeletons": [{"path": "k", "animations": ["idle"]}],
             "layouts": [{"path": "l.json", "children": [{"kind": "skeleton", "name": "s", "skeleton": "k",
                                                          "animation": "walk"}]}]})",
         "skeleton 'k' has no animation 'walk'"},
        {R"({"layouts": [{"path": "l.json", "generation": "older",
                          "children": [{"kind": "particle", "name": "p", "particle": "p.plist"}]}],
             "particles": [{"path": "p.plist"}]})",
         "the older generation has no 'particle' nodes"},
        {R"({"layouts": [{"path": "l.json", "children": [{"kind": "sprite", "name": "a"}],
                          "animations": [{"name": "x", "tracks": [{"node": "b", "keys": [{"frame": 0}]}]}]}]})",
         "node 'b' is not in the layout"},
        {R"({"shapes": [{"path": "s.plist", "bodies": [{"name": "b",
              "fixtures": [{"type": "POLYGON", "polygons": [[[0, 0], [1, 1]]]}]}]}]})",
         "a polygon has 3 to 8 points"},
        {R"({"sounds": [{"path": "s.mp3", "kind": "song"}]})", "unknown sound kind 'song'"},
        {R"({"texts": [{"path": "t.txt"}]})", "bad.json.texts[0]: 'lines' must list at least one line"},
        {R"({"texts": [{"path": "t.txt", "lines": ["a\nb"]}]})", "a line of 'lines' holds a line break"},
        {"{\n  \"pictures\": [\n    {\"path\": \"a.png\",,}\n  ]\n}", "bad.json:3: "},
    };
    for (const Row& r : rows) {
        std::string dir = enginetest::makeTempDir("pemberlo-recipe-");
        // The messages quote this file name, so it has to stay "bad.json".
        std::ofstream(dir + "bad.json") << r.recipe;
        std::string out;
        // The status must be exactly 1, a refusal by the program: -1 would mean that it never ran
        // or was ended by a signal.
        EXPECT_EQ(runAssetgen("--out '" + dir + "pack' --recipes '" + dir + "'", out), 1) << r.recipe << "\n" << out;
        EXPECT_NE(out.find(r.message), std::string::npos) << "expected: " << r.message << "\ngot: " << out;
        // Not even the output directory may appear, so a recipe has to be checked in full before
        // the first file is written.
        EXPECT_FALSE(fs::exists(dir + "pack")) << "nothing is written from a bad recipe";
        enginetest::removeTree(dir);
    }
}

}  // namespace
