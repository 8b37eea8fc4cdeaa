/*
 * Tests the loader that reads collision shapes from property-list files, keeps them as body
 * definitions by name and makes Box2D fixtures from them. A typical test writes a file into the
 * writable folder, loads it, creates a body in a fresh world, lets the loader add the named
 * fixtures and inspects them through Box2D. File coordinates are divided by the file's own ratio
 * when it is loaded. The loader is one shared instance, so the fixture clears it before and after
 * a test. Two parameterised suites cover bad input: a bad polygon is left out alone, whereas a
 * file with an unusable ratio or structure is refused whole.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "GraphicsTestSupport.h"
#include "ShapeFileSupport.h"
#include "engine/platform/FileUtils.h"
#include "framework/graphics/BodyDef.h"
#include "framework/graphics/FixtureDef.h"
#include "framework/graphics/PhysicsLoader.h"

using namespace shapefile;
using graphicstest::kivLogLinesWith;

namespace {

class PhysicsLoaderTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The loader outlives a single test, so without this a test could find names or a ratio
        // that another one had loaded.
        loader()->reset();
        world = std::make_unique<b2World>(b2Vec2(0.0f, -10.0f));
    }
    void TearDown() override {
        loader()->reset();
        // Destroying the world frees its bodies and their fixtures, so pointers from newBody() and
        // fixturesOf() are dead from here on.
        world.reset();
        EngineTest::TearDown();
    }
    static PhysicsLoader* loader() { return PhysicsLoader::getInstance(); }

    // The world owns the body, so callers must not delete it.
    b2Body* newBody() {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        return world->CreateBody(&def);
    }
    // The body's fixtures in the order they were made.
    static std::vector<b2Fixture*> fixturesOf(b2Body* body) {
        // Box2D puts a new fixture at the head of the body's list, so the walk meets the newest
        // first; the reversal restores the order of creation that the tests index by.
        std::vector<b2Fixture*> list;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) list.push_back(f);
        std::reverse(list.begin(), list.end());
        return list;
    }
    // Searches all vertices instead of comparing by index, because Box2D builds a convex hull from
    // the points and may store them in another order. The fixture must hold a polygon, since the
    // cast does not check it.
    static bool hasVertex(const b2Fixture* f, float x, float y) {
        const auto* poly = static_cast<const b2PolygonShape*>(f->GetShape());
        for (int i = 0; i < poly->m_count; ++i) {
            if (std::fabs(poly->m_vertices[i].x - x) < 1e-5f && std::fabs(poly->m_vertices[i].y - y) < 1e-5f) {
                return true;
            }
        }
        return false;
    }
    std::string path(const std::string& name) const { return writablePath() + name; }
    std::string writeShapes(const std::string& name, const ValueMap& root) { return write(path(name), root); }

    std::unique_ptr<b2World> world;
};

// A body with one polygon entry and one circle entry whose scalar values differ, so that a value
// read from the wrong entry shows. The second entry has no "userdataCbValue". "metadata" with the
// ratio stands after "bodies", yet the coordinates must come out divided by it.
const char* kEditorFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>bodies</key>
    <dict>
        <key>rock</key>
        <dict>
            <key>anchorpoint</key>
            <string>{0.5,0.25}</string>
            <key>fixtures</key>
            <array>
                <dict>
                    <key>density</key><real>2.5</real>
                    <key>friction</key><real>0.3</real>
                    <key>restitution</key><real>0.75</real>
                    <key>filter_categoryBits</key><integer>2</integer>
                    <key>filter_maskBits</key><integer>65533</integer>
                    <key>filter_groupIndex</key><integer>-3</integer>
                    <key>isSensor</key><true/>
                    <key>userdataCbValue</key><integer>7</integer>
                    <key>fixture_type</key><string>POLYGON</string>
                    <key>polygons</key>
                    <array>
                        <array>
                            <string>{0,0}</string>
                            <string>{64,-32}</string>
                            <string>{64,32}</string>
                        </array>
                    </array>
                </dict>
                <dict>
                    <key>density</key><real>1</real>
                    <key>friction</key><real>0.5</real>
                    <key>restitution</key><real>0</real>
                    <key>filter_categoryBits</key><integer>1</integer>
                    <key>filter_maskBits</key><integer>65535</integer>
                    <key>filter_groupIndex</key><integer>0</integer>
                    <key>isSensor</key><false/>
                    <key>fixture_type</key><string>CIRCLE</string>
                    <key>circle</key>
                    <dict>
                        <key>radius</key><real>16</real>
                        <key>position</key><string>{32,-64}</string>
                    </dict>
                </dict>
            </array>
        </dict>
    </dict>
    <key>metadata</key>
    <dict>
        <key>format</key><integer>1</integer>
        <key>ptm_ratio</key><real>32</real>
    </dict>
</dict>
</plist>
)";

TEST_F(PhysicsLoaderTest, EditorFileBecomesFixturesInMetres) {
    graphicstest::writeFile(path("rock.plist"), kEditorFile);
    ASSERT_TRUE(loader()->addShapesWithFile(path("rock.plist")));
    EXPECT_FLOAT_EQ(loader()->getPtmRatio(), 32.0f);
    // The anchor point is not divided by the ratio.
    EXPECT_EQ(loader()->getAnchorPointForShape("rock"), engine::Vec2(0.5f, 0.25f));

    b2Body* body = newBody();
    // Uses the filter bits stored with the definition, whereas addFixturesToBody() takes them as
    // arguments.
    loader()->addFixturesToBodyWithFilter(body, "rock");
    std::vector<b2Fixture*> made = fixturesOf(body);
    ASSERT_EQ(made.size(), 2u);

    b2Fixture* poly = made[0];
    ASSERT_EQ(poly->GetType(), b2Shape::e_polygon);
    EXPECT_EQ(static_cast<const b2PolygonShape*>(poly->GetShape())->m_count, 3);
    EXPECT_TRUE(hasVertex(poly, 0.0f, 0.0f));
    // The file's {64,-32} divided by the ratio 32.
    EXPECT_TRUE(hasVertex(poly, 2.0f, -1.0f));
    EXPECT_TRUE(hasVertex(poly, 2.0f, 1.0f));
    // Box2D gives polygons a thin skin of twice its linear slop, 2 * 0.005 = 0.01; the number does
    // not come from the file.
    EXPECT_FLOAT_EQ(poly->GetShape()->m_radius, 0.01f);
    EXPECT_FLOAT_EQ(poly->GetDensity(), 2.5f);
    EXPECT_FLOAT_EQ(poly->GetFriction(), 0.3f);
    EXPECT_FLOAT_EQ(poly->GetRestitution(), 0.75f);
    EXPECT_TRUE(poly->IsSensor());
    EXPECT_EQ(poly->GetFilterData().categoryBits, 2);
    EXPECT_EQ(poly->GetFilterData().maskBits, 65533);
    EXPECT_EQ(poly->GetFilterData().groupIndex, -3);
    // The entry's callback value 7 must not turn up in the fixture's user data.
    EXPECT_EQ(poly->GetUserData().pointer, 0u);

    b2Fixture* ball = made[1];
    ASSERT_EQ(ball->GetType(), b2Shape::e_circle);
    const auto* circle = static_cast<const b2CircleShape*>(ball->GetShape());
    // Radius and position are both scaled: 16 / 32 = 0.5, and {32,-64} becomes (1, -2).
    EXPECT_FLOAT_EQ(circle->m_radius, 0.5f);
    EXPECT_FLOAT_EQ(circle->m_p.x, 1.0f);
    EXPECT_FLOAT_EQ(circle->m_p.y, -2.0f);
    EXPECT_FALSE(ball->IsSensor());
    EXPECT_FLOAT_EQ(ball->GetFriction(), 0.5f);

    // The callback value stays with the definition.
    const BodyDef* def = loader()->getBodyDef("rock");
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->fixtures->callbackValue, 7);
    // The definitions form a list in file order, and the circle entry, which gives no callback
    // value, reads as 0.
    EXPECT_EQ(def->fixtures->next->callbackValue, 0);
}

// One entry with three polygons must give three fixtures that repeat its density, friction,
// restitution, sensor flag and filter. The polygons differ in corner count or position, so their
// order can be told from the fixtures.
TEST_F(PhysicsLoaderTest, EveryPolygonOfAnEntryIsOneFixtureWithTheEntrysMaterial) {
    ValueMap entry = fixture("POLYGON");
    entry["density"] = Value(3.0);
    entry["friction"] = Value(0.25);
    entry["restitution"] = Value(0.5);
    entry["isSensor"] = Value(true);
    entry["filter_categoryBits"] = Value(8);
    entry["filter_maskBits"] = Value(6);
    entry["filter_groupIndex"] = Value(-1);
    const Points square = {{-16, -16}, {16, -16}, {16, 16}, {-16, 16}};
    const Points right = {{16, -16}, {48, -16}, {32, 16}};
    const Points left = {{-48, -16}, {-16, -16}, {-32, 16}};
    writeShapes("three.plist", file({{"three", body({polygons({square, right, left}, entry)})}}));
    ASSERT_TRUE(loader()->addShapesWithFile(path("three.plist")));

    b2Body* body = newBody();
    loader()->addFixturesToBodyWithFilter(body, "three");
    std::vector<b2Fixture*> made = fixturesOf(body);
    ASSERT_EQ(made.size(), 3u);
    for (b2Fixture* f : made) {
        EXPECT_FLOAT_EQ(f->GetDensity(), 3.0f);
        EXPECT_FLOAT_EQ(f->GetFriction(), 0.25f);
        EXPECT_FLOAT_EQ(f->GetRestitution(), 0.5f);
        EXPECT_TRUE(f->IsSensor());
        EXPECT_EQ(f->GetFilterData().categoryBits, 8);
        EXPECT_EQ(f->GetFilterData().maskBits, 6);
        EXPECT_EQ(f->GetFilterData().groupIndex, -1);
    }
    // In file order.
    EXPECT_EQ(static_cast<const b2PolygonShape*>(made[0]->GetShape())->m_count, 4);
    // The corner {48, -16} divided by 32 occurs in the right-hand triangle alone, and its mirror
    // image below in the left-hand one.
    EXPECT_TRUE(hasVertex(made[1], 1.5f, -0.5f));
    EXPECT_TRUE(hasVertex(made[2], -1.5f, -0.5f));
}

TEST_F(PhysicsLoaderTest, AbsentScalarsReadAsZero) {
    ValueMap bare;
    bare["fixture_type"] = Value("POLYGON");
    bare["polygons"] = Value(ValueVector{polygon({{0, 0}, {32, 0}, {0, 32}})});
    writeShapes("bare.plist", file({{"bare", body({bare})}}));
    ASSERT_TRUE(loader()->addShapesWithFile(path("bare.plist")));

    b2Body* body = newBody();
    loader()->addFixturesToBodyWithFilter(body, "bare");
    ASSERT_EQ(fixturesOf(body).size(), 1u);
    // The list head is enough here, as the line above made sure that there is one fixture.
    b2Fixture* f = body->GetFixtureList();
    // Not the library's default friction of 0.2.
    EXPECT_FLOAT_EQ(f->GetFriction(), 0.0f);
    EXPECT_FLOAT_EQ(f->GetDensity(), 0.0f);
    EXPECT_FLOAT_EQ(f->GetRestitution(), 0.0f);
    EXPECT_FALSE(f->IsSensor());
    // Box2D's own defaults would be category 1 and mask 0xFFFF, so zeros show that the absent keys
    // overwrote them. With mask 0 and group 0 such a fixture collides with nothing.
    EXPECT_EQ(f->GetFilterData().categoryBits, 0);
    EXPECT_EQ(f->GetFilterData().maskBits, 0);
    EXPECT_EQ(loader()->getBodyDef("bare")->fixtures->callbackValue, 0);
}

TEST_F(PhysicsLoaderTest, WhichBodiesAreRegistered) {
    // Two bodies that yield no fixtures for different reasons: one has an empty list, the other an
    // entry of a type the loader does not build.
    ValueMap emptyBody;
    emptyBody["anchorpoint"] = point(0.5, 0.5);
    emptyBody["fixtures"] = Value(ValueVector{});
    ValueMap chain = fixture("CHAIN");
    writeShapes("kinds.plist", file({{"empty", emptyBody}, {"chain", body({chain}, 0.1, 0.9)}}));
    ASSERT_TRUE(loader()->addShapesWithFile(path("kinds.plist")));

    // An empty fixture list never registers its body.
    EXPECT_EQ(loader()->getBodyDef("empty"), nullptr);
    // Another fixture type gives no fixture, but the body is known.
    ASSERT_NE(loader()->getBodyDef("chain"), nullptr);
    EXPECT_EQ(loader()->getAnchorPointForShape("chain"), engine::Vec2(0.1f, 0.9f));
    b2Body* body = newBody();
    // The arguments after the name are category bits, mask bits and group index. The call on a
    // known body without fixtures simply adds nothing.
    loader()->addFixturesToBody(body, "chain", 1, 0xFFFF, 0);
    EXPECT_EQ(body->GetFixtureList(), nullptr);
}

TEST_F(PhysicsLoaderTest, LaterFileWinsUntilReset) {
    // Both files define "ball", with one circle here and two in the second file, so the count
    // tells replacement (2) from merging (3). "onlyA" has to survive the second load.
    writeShapes("a.plist", file({{"ball", body({circle(16, 0, 0)})}, {"onlyA", body({circle(8, 0, 0)})}}));
    writeShapes("b.plist", file({{"ball", body({circle(64, 0, 0), circle(32, 0, 0)}, 0.2, 0.2)}}, 64.0));
    ASSERT_TRUE(loader()->addShapesWithFile(path("a.plist")));
    ASSERT_TRUE(loader()->addShapesWithFile(path("b.plist")));
    EXPECT_FLOAT_EQ(loader()->getPtmRatio(), 64.0f);

    b2Body* body = newBody();
    loader()->addFixturesToBody(body, "ball", 1, 0xFFFF, 0);
    std::vector<b2Fixture*> made = fixturesOf(body);
    ASSERT_EQ(made.size(), 2u);
    // Each file's coordinates were divided by its own ratio.
    EXPECT_FLOAT_EQ(made[0]->GetShape()->m_radius, 1.0f);
    EXPECT_EQ(loader()->getAnchorPointForShape("ball"), engine::Vec2(0.2f, 0.2f));
    b2Body* other = newBody();
    loader()->addFixturesToBody(other, "onlyA", 1, 0xFFFF, 0);
    // 8 / 32 = 0.25. Had the division waited until the fixture was made, the ratio 64 now in force
    // would give 0.125.
    EXPECT_FLOAT_EQ(other->GetFixtureList()->GetShape()->m_radius, 0.25f);

    // Clears the definitions but not the world. Box2D clones a shape into its fixture, so fixtures
    // made earlier do not depend on the loader.
    loader()->reset();
    EXPECT_EQ(loader()->getBodyDef("ball"), nullptr);
    EXPECT_EQ(loader()->getBodyDef("onlyA"), nullptr);
    // Fixtures already made stay on their bodies.
    EXPECT_EQ(fixturesOf(body).size(), 2u);
}

TEST_F(PhysicsLoaderTest, FilterGivenOnceStaysForLaterBodies) {
    writeShapes("f.plist", file({{"box", body({polygons({{{-16, -16}, {16, -16}, {16, 16}, {-16, 16}}})})}}));
    ASSERT_TRUE(loader()->addShapesWithFile(path("f.plist")));

    b2Body* first = newBody();
    // The group index is a signed 16-bit number in Box2D, so 0xFFFF arrives as -1.
    loader()->addFixturesToBody(first, "box", 2, 4, 0xFFFF);
    EXPECT_EQ(first->GetFixtureList()->GetFilterData().categoryBits, 2);
    EXPECT_EQ(first->GetFixtureList()->GetFilterData().maskBits, 4);
    EXPECT_EQ(first->GetFixtureList()->GetFilterData().groupIndex, -1);

    b2Body* second = newBody();
    // No filter is passed here, so 2, 4 and -1 can come only from the definition, which the call
    // for the first body changed. A caller that needs other bits for a later body has to pass
    // them.
    loader()->addFixturesToBodyWithFilter(second, "box");
    EXPECT_EQ(second->GetFixtureList()->GetFilterData().categoryBits, 2);
    EXPECT_EQ(second->GetFixtureList()->GetFilterData().maskBits, 4);
    EXPECT_EQ(second->GetFixtureList()->GetFilterData().groupIndex, -1);
}

TEST_F(PhysicsLoaderTest, AnyFormatOrNoneIsAccepted) {
    ValueMap root = file({{"ball", body({circle(16, 0, 0)})}});
    // A string stands in for the usual number, and further down the key is erased. The same map is
    // changed and written again, so the two files differ in nothing else.
    root["metadata"].asValueMap()["format"] = Value("anything");
    writeShapes("fmt.plist", root);
    EXPECT_TRUE(loader()->addShapesWithFile(path("fmt.plist")));
    root["metadata"].asValueMap().erase("format");
    writeShapes("nofmt.plist", root);
    EXPECT_TRUE(loader()->addShapesWithFile(path("nofmt.plist")));
    EXPECT_NE(loader()->getBodyDef("ball"), nullptr);
}

TEST_F(PhysicsLoaderTest, FileIsFoundThroughTheSearchPaths) {
    // The other tests load by full path; here the bare file name has to be resolved through the
    // search path added for it.
    engine::FileUtils::getInstance()->addSearchPath(writablePath(), true);
    writeShapes("searched.plist", file({{"ball", body({circle(16, 0, 0)})}}));
    EXPECT_TRUE(loader()->addShapesWithFile("searched.plist"));
    EXPECT_NE(loader()->getBodyDef("ball"), nullptr);
}

TEST_F(PhysicsLoaderTest, UnknownNamesDoNothingAndLog) {
    writeShapes("ball.plist", file({{"ball", body({circle(16, 0, 0)})}}));
    ASSERT_TRUE(loader()->addShapesWithFile(path("ball.plist")));
    b2Body* body = newBody();

    loader()->addFixturesToBody(body, "missing", 1, 0xFFFF, 0);
    loader()->addFixturesToBodyWithFilter(body, "missing");
    // An unknown name gives a zero anchor point, which looks the same as a real anchor at the
    // origin; the log line is what tells them apart.
    EXPECT_EQ(loader()->getAnchorPointForShape("missing"), engine::Vec2(0.0f, 0.0f));
    EXPECT_EQ(body->GetFixtureList(), nullptr);
    // One line from each of the three calls above.
    EXPECT_EQ(kivLogLinesWith("unknown body missing"), 3);

    // The name is known this time, so the null body is the reason for the refusal, and the log
    // text names the shape that was asked for.
    loader()->addFixturesToBody(nullptr, "ball", 1, 0xFFFF, 0);
    loader()->addFixturesToBodyWithFilter(nullptr, "ball");
    EXPECT_EQ(kivLogLinesWith("no body for ball"), 2);
}

struct PolygonRefusal {
    std::string name;
    Points points;
};

// GoogleTest finds this overload by argument lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const PolygonRefusal& c, std::ostream* os) { *os << c.name; }

class PhysicsLoaderPolygonRefusal : public PhysicsLoaderTest, public ::testing::WithParamInterface<PolygonRefusal> {};

TEST_P(PhysicsLoaderPolygonRefusal, PolygonIsLeftOutAndTheRestKept) {
    // The bad polygon stands between two good ones, so the two fixtures at the end show that
    // loading went on after it and kept what came before.
    const Points good = {{0, 0}, {32, 0}, {0, 32}};
    writeShapes("bad.plist", file({{"body", body({polygons({good, GetParam().points, good})})}}));
    // Without the check, the library's polygon set-up aborts the program here.
    ASSERT_TRUE(loader()->addShapesWithFile(path("bad.plist")));
    EXPECT_EQ(kivLogLinesWith("polygon refused"), 1);

    b2Body* body = newBody();
    loader()->addFixturesToBodyWithFilter(body, "body");
    EXPECT_EQ(fixturesOf(body).size(), 2u);
}

// Box2D takes 3 to 8 vertices and needs a hull with an area. The nine points lie on a circle, so
// their number is the sole fault. The last case has the right count, but 0.02 / 32 = 0.0006 m is
// under the 0.0025 m within which Box2D welds points together, so a single point remains. The
// final lambda names the cases, and GoogleTest needs those names unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsLoaderPolygonRefusal,
    ::testing::Values(PolygonRefusal{"NoPoints", {}}, PolygonRefusal{"TwoPoints", {{0, 0}, {32, 0}}},
                      PolygonRefusal{"NinePoints",
                                     {{32, 0}, {25, 20}, {6, 31}, {-16, 28}, {-30, 11}, {-30, -11}, {-16, -28},
                                      {6, -31}, {25, -20}}},
                      PolygonRefusal{"Collinear", {{0, 0}, {32, 0}, {64, 0}}},
                      PolygonRefusal{"SamePointThrice", {{5, 5}, {5, 5}, {5, 5}}},
                      PolygonRefusal{"TooSmallToWeld", {{0, 0}, {0.02, 0}, {0, 0.02}}}),
    [](const ::testing::TestParamInfo<PolygonRefusal>& info) { return info.param.name; });

// A way to ruin a file that would otherwise load. `spoil` is a plain function pointer, so the
// lambdas in the table must not capture anything.
struct FileRefusal {
    std::string name;
    // Changes a good file into the refused one; false: no file at all.
    bool (*spoil)(ValueMap& root);
};

void PrintTo(const FileRefusal& c, std::ostream* os) { *os << c.name; }

class PhysicsLoaderFileRefusal : public PhysicsLoaderTest, public ::testing::WithParamInterface<FileRefusal> {};

TEST_P(PhysicsLoaderFileRefusal, FileIsRefusedWholeAndNothingChanges) {
    // Ratio 16 turns the radius 16 into 1.0. The second file gives "keep" a radius of 64 and adds
    // a name, so a partly applied load would show in the ratio, the radius or the new name.
    writeShapes("good.plist", file({{"keep", body({circle(16, 0, 0)})}}, 16.0));
    ASSERT_TRUE(loader()->addShapesWithFile(path("good.plist")));

    ValueMap root = file({{"keep", body({circle(64, 0, 0)})}, {"added", body({circle(16, 0, 0)})}});
    const bool written = GetParam().spoil(root);
    // When nothing is written, the path below names a file that does not exist, which is the last
    // case of the table.
    if (written) writeShapes("spoilt.plist", root);
    EXPECT_FALSE(loader()->addShapesWithFile(path("spoilt.plist")));
    // At least one line, as the number of messages may differ from case to case.
    EXPECT_GE(graphicstest::kivLogLinesWith("PhysicsLoader::addShapesWithFile"), 1);

    EXPECT_FLOAT_EQ(loader()->getPtmRatio(), 16.0f);
    EXPECT_EQ(loader()->getBodyDef("added"), nullptr);
    b2Body* body = newBody();
    loader()->addFixturesToBodyWithFilter(body, "keep");
    // Fatal, because the next line reads through the list head.
    ASSERT_NE(body->GetFixtureList(), nullptr);
    EXPECT_FLOAT_EQ(body->GetFixtureList()->GetShape()->m_radius, 1.0f);
}

// A file needs "metadata" with a ratio above zero, since coordinates are divided by it, and
// "bodies" as a dictionary. All but the last case break one of these and leave the rest of the
// file as it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsLoaderFileRefusal,
    ::testing::Values(
        FileRefusal{"RatioZero", [](ValueMap& r) { r["metadata"].asValueMap()["ptm_ratio"] = Value(0.0); return true; }},
        FileRefusal{"RatioNegative",
                    [](ValueMap& r) { r["metadata"].asValueMap()["ptm_ratio"] = Value(-32.0); return true; }},
        FileRefusal{"RatioAbsent", [](ValueMap& r) { r["metadata"].asValueMap().erase("ptm_ratio"); return true; }},
        FileRefusal{"NoMetadata", [](ValueMap& r) { r.erase("metadata"); return true; }},
        FileRefusal{"NoBodies", [](ValueMap& r) { r.erase("bodies"); return true; }},
        FileRefusal{"BodiesNotADictionary", [](ValueMap& r) { r["bodies"] = Value("none"); return true; }},
        FileRefusal{"NoFile", [](ValueMap&) { return false; }}),
    [](const ::testing::TestParamInfo<FileRefusal>& info) { return info.param.name; });

TEST_F(PhysicsLoaderTest, MalformedEntriesAreSkippedWithALogLine) {
    // These two entries name their type but lack the key that holds its geometry. The sound circle
    // comes after them in the list, so it also shows that a skipped entry does not end the loop.
    ValueMap noPolygons = fixture("POLYGON");
    ValueMap noCircle = fixture("CIRCLE");
    // A valid body whose list is then replaced by a string; such a body is not registered at all,
    // unlike "odd", which keeps its good entry.
    ValueMap notAList = body({});
    notAList["fixtures"] = Value("none");
    writeShapes("odd.plist", file({{"odd", body({noPolygons, noCircle, circle(16, 0, 0)})}, {"notAList", notAList}}));
    ASSERT_TRUE(loader()->addShapesWithFile(path("odd.plist")));
    // The messages name both the missing key and the body, and the exact counts show that a bad
    // entry is reported once.
    EXPECT_EQ(kivLogLinesWith("no \"polygons\" in body odd"), 1);
    EXPECT_EQ(kivLogLinesWith("no \"circle\" in body odd"), 1);
    EXPECT_EQ(kivLogLinesWith("no \"fixtures\" in body notAList"), 1);
    EXPECT_EQ(loader()->getBodyDef("notAList"), nullptr);

    b2Body* body = newBody();
    loader()->addFixturesToBodyWithFilter(body, "odd");
    EXPECT_EQ(fixturesOf(body).size(), 1u);
}

}  // namespace
