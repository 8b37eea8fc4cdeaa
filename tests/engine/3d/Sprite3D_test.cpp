/*
 * Follows OBJ models from text to meshes, boxes, pixels and touch tests, and checks the default
 * camera and the animation actions that go with them. The parser test works on strings alone,
 * while the others write their files under the writable folder, which the fixture adds to the
 * search paths, and load them by relative name. Picking joins several parts: the camera turns a
 * view point into a ray, and the model's local box, carried into the world by the node's
 * transform, is tested against it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GLTest.h"
#include "engine/3d/AABB.h"
#include "engine/3d/Animate3D.h"
#include "engine/3d/Animation3D.h"
#include "engine/3d/Camera.h"
#include "engine/3d/OBB.h"
#include "engine/3d/ObjLoader.h"
#include "engine/3d/Ray.h"
#include "engine/3d/Sprite3D.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RepeatForever.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/renderer/Texture2D.h"

using namespace engine;

namespace {

// A cube of side 40 centred on the origin, in two groups (the +z face alone).
const char* const kCube = R"(# cube
v -20 -20 -20
v  20 -20 -20
v  20  20 -20
v -20  20 -20
v -20 -20  20
v  20 -20  20
v  20  20  20
v -20  20  20
g sides
f 1 2 3 4
f 5 1 4 8
f 2 6 7 3
f 1 5 6 2
f 4 3 7 8
f 5 8 7 6
g front
f 5 6 7 8
)";

class Sprite3DTest : public enginetest::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // Tests load cube.obj and other files by bare name, which works only with this folder
        // among the search paths.
        FileUtils::getInstance()->addSearchPath(writablePath(), true);
        write("cube.obj", kCube);
    }
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // next line loads it.
    void write(const std::string& name, const std::string& text) { std::ofstream(writablePath() + name) << text; }
};

::testing::AssertionResult near3(const Vec3& a, const Vec3& b, float eps) {
    // The border counts as equal, so an eps of 0 asks for exact values.
    if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

}  // namespace

TEST(ObjLoaderTest, FacesBecomeTrianglesOverSharedVertices) {
    std::vector<ObjLoader::MeshData> meshes;
    std::string error;
    // The quad's corners are four different position and texture pairs, so six indices share four
    // vertices. The triangle counts back from the four positions read so far: -4, -3 and -1 are
    // the first, second and fourth.
    ASSERT_TRUE(ObjLoader::parse("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 1\n"
                                 "o quad\nf 1/1 2/1 3/2 4/1\n"
                                 "o tri\nf -4 -3 -1\n",
                                 "", meshes, error))
        << error;
    ASSERT_EQ(meshes.size(), 2u);
    EXPECT_EQ(meshes[0].name, "quad");
    EXPECT_EQ(meshes[0].indices.size(), 6u) << "a quad is fanned into two triangles";
    EXPECT_EQ(meshes[0].vertices.size(), 4u);
    // The loader stores 1 - v: the third corner's vt 1 1 becomes 0, and the first corner's vt 0 0
    // becomes 1.
    EXPECT_FLOAT_EQ(meshes[0].vertices[2].texCoords.v, 0.0f) << "v turned to count down from the top";
    EXPECT_FLOAT_EQ(meshes[0].vertices[0].texCoords.v, 1.0f);
    EXPECT_EQ(meshes[1].name, "tri");
    ASSERT_EQ(meshes[1].vertices.size(), 3u);
    EXPECT_EQ(meshes[1].vertices[2].vertices, Vec3(0, 1, 0)) << "-1 is the last vertex so far";

    struct Bad {
        const char* name;
        const char* text;
        const char* error;
    };
    // Each text breaks a single rule; the first one names vertex 3 when only two exist.
    const Bad bad[] = {
        {"missing vertex", "v 0 0 0\nv 1 0 0\nf 1 2 3\n", "missing vertex"},
        {"short vertex", "v 0 0\n", "bad vertex"},
        {"two-point face", "v 0 0 0\nv 1 0 0\nf 1 2\n", "fewer than 3"},
        {"no faces", "v 0 0 0\n", "no faces"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        // The meshes vector still comes from the good parse, so only the return value and the
        // error text are judged here.
        EXPECT_FALSE(ObjLoader::parse(b.text, "", meshes, error));
        EXPECT_NE(error.find(b.error), std::string::npos) << error;
    }
}

TEST_F(Sprite3DTest, ModelBoxesMergeVisibleMeshesAndFollowTheNode) {
    Sprite3D* s = Sprite3D::create("cube.obj");
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->getMeshCount(), 2u);
    ASSERT_NE(s->getMeshByName("front"), nullptr);
    // A tolerance of 0 works because the local box comes straight from the file's whole numbers,
    // with no transform applied.
    EXPECT_TRUE(near3(s->getAABB()._min, Vec3(-20, -20, -20), 0));
    EXPECT_TRUE(near3(s->getAABB()._max, Vec3(20, 20, 20), 0));
    // Hidden meshes drop out of the box, which leaves the face at z 20 and so a box with no depth.
    s->getMeshByName("sides")->setVisible(false);
    EXPECT_TRUE(near3(s->getAABB()._min, Vec3(-20, -20, 20), 0)) << "only the front face counts now";
    s->getMeshByName("sides")->setVisible(true);

    s->setPosition(100, 50);
    s->setScale(2);
    // Half a side is 20 * 2 = 40, so the box starts at (100 - 40, 50 - 40) and is 80 wide and
    // high.
    EXPECT_EQ(s->getBoundingBox(), Rect(60, 10, 80, 80));
    s->setScale(1);
    // The front face alone (z = 20), turned a quarter about y: it stands across x.
    s->getMeshByName("sides")->setVisible(false);
    // The turn carries the plane z = 20 to 20 left of the node, so x is 80 at both ends, and y
    // stays at 50 plus or minus 20.
    s->setRotation3D(Vec3(0, 90, 0));
    AABB turned = s->getAABB();
    // getAABB is in the model's own space and ignores the node's position and rotation, so the
    // transform has to be applied here.
    turned.transform(s->getNodeToParentTransform());
    EXPECT_TRUE(near3(turned._min, Vec3(80, 30, -20), 1e-3f));
    EXPECT_TRUE(near3(turned._max, Vec3(80, 70, 20), 1e-3f));

    Log::clearCaptured();
    EXPECT_EQ(Sprite3D::create("missing.obj"), nullptr);
    EXPECT_TRUE(Log::capturedContains("missing.obj"));
}

TEST_F(Sprite3DTest, MaterialPicturesAndSetTextureDrawTheModel) {
    Image red;
    red.initWithColor(4, 4, 255, 0, 0, 255);
    ASSERT_TRUE(red.saveToFile(writablePath() + "red.png", false));
    Image green;
    green.initWithColor(4, 4, 0, 255, 0, 255);
    ASSERT_TRUE(green.saveToFile(writablePath() + "green.png", false));
    // A Kd of 1 1 1 is white, so the picture's colours reach the screen unchanged.
    write("flat.mtl", "newmtl paint\nKd 1 1 1\nmap_Kd red.png\n");
    write("flat.obj", "mtllib flat.mtl\nv 0 0 0\nv 50 0 0\nv 50 50 0\nv 0 50 0\nvt 0 0\nvt 1 1\n"
                      "usemtl paint\nf 1/1 2/1 3/2 4/1\n");
    Sprite3D* s = Sprite3D::create("flat.obj");
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->getMeshByIndex(0)->getTexture(), nullptr);
    EXPECT_EQ(s->getMeshByIndex(0)->getTexture()->getPixelsWide(), 4);
    // The square covers 300 to 350 on both axes, so pixel 325 is on the model and 360 beside it.
    s->setPosition(300, 300);
    scene()->addChild(s);
    drawFrame();
    EXPECT_COLOR_NEAR(pixel(325, 325), Color4B(255, 0, 0, 255), 0);
    EXPECT_COLOR_NEAR(pixel(360, 325), Color4B(0, 0, 0, 255), 0);
    s->setTexture("green.png");
    // Half opacity over black gives 255 * 128 / 255 = 128 in green; the tolerance of 1 leaves room
    // for rounding.
    s->setOpacity(128);
    drawFrame();
    EXPECT_COLOR_NEAR(pixel(325, 325), Color4B(0, 128, 0, 255), 1);
}

TEST_F(Sprite3DTest, MaterialFilesAndPicturesResolveBesideWhatNamesThem) {
    FileUtils::getInstance()->createDirectory(writablePath() + "models/mats/pics");
    Image red;
    red.initWithColor(4, 4, 255, 0, 0, 255);
    ASSERT_TRUE(red.saveToFile(writablePath() + "models/mats/pics/red.png", false));
    // A picture of this test's own beside the writable folder, outside every search path.
    const std::string writable = FileUtils::normalizePath(writablePath());
    // A writable folder /tmp/w gives w-outside, a sibling whose path starts with the same
    // characters as the folder itself.
    const std::string outsideName = writable.substr(writable.rfind('/') + 1) + "-outside";
    const std::string outside = writable + "-outside/";
    FileUtils::getInstance()->createDirectory(outside);
    ASSERT_TRUE(red.saveToFile(outside + "red.png", false));
    // The material file and its picture both exist outside, so the refusals below rest on where
    // they are, not on a missing file.
    std::ofstream(outside + "out.mtl") << "newmtl paint\nmap_Kd red.png\n";
    write("models/mats/in.mtl", "newmtl paint\nmap_Kd pics/red.png\n");
    // Three steps up lead from models/mats past the writable folder; the mtllib row below needs
    // only two, as it starts from models.
    write("models/mats/escape.mtl", "newmtl paint\nmap_Kd ../../../" + outsideName + "/red.png\n");
    write("models/mats/absolute.mtl", "newmtl paint\nmap_Kd " + outside + "red.png\n");
    const struct { const char* name; std::string mtllib; bool textured; } rows[] = {
        {"beside the model and the mtl", "mats/in.mtl", true},
        {"mtl up and out", "../../" + outsideName + "/out.mtl", false},
        {"mtl by absolute path", outside + "out.mtl", false},
        {"picture up and out", "mats/escape.mtl", false},
        {"picture by absolute path", "mats/absolute.mtl", false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // The model is rewritten for each row and only its mtllib line changes. Without usemtl the
        // face would not refer to the material at all.
        write("models/m.obj", "mtllib " + r.mtllib + "\nv 0 0 0\nv 1 0 0\nv 1 1 0\nusemtl paint\nf 1 2 3\n");
        Log::clearCaptured();
        std::vector<ObjLoader::MeshData> meshes;
        std::string error;
        // A refused material doesn't fail the load: the triangle still arrives, just with an empty
        // texture path.
        ASSERT_TRUE(ObjLoader::load("models/m.obj", meshes, error)) << error;
        ASSERT_EQ(meshes.size(), 1u);
        if (r.textured) {
            // The path is resolved from the .mtl file's folder, since pics lies under models/mats
            // and not under models.
            EXPECT_EQ(meshes[0].texturePath, writable + "/models/mats/pics/red.png");
        } else {
            EXPECT_EQ(meshes[0].texturePath, "");
            EXPECT_TRUE(Log::capturedContains("outside the asset folders"));
        }
    }
    std::filesystem::remove_all(outside);
}

TEST_F(Sprite3DTest, DefaultCameraIsTheDirectorsDefaultProjection) {
    EXPECT_EQ(Camera::getDefaultCamera(scene()), nullptr) << "a scene has no camera until one is added";
    // Creating a camera isn't enough; the scene has one only after addChild.
    Camera* camera = Camera::createDefault();
    ASSERT_NE(camera, nullptr);
    scene()->addChild(camera);
    EXPECT_EQ(Camera::getDefaultCamera(scene()), camera);
    Size win = Director::getInstance()->getWinSize();
    // The point is off centre by different amounts in x and y, so a mirrored or swapped axis would
    // show.
    Vec3 world(win.width / 2 + 200, win.height / 2 - 100, 0);
    Director::getInstance()->setProjection(Director::Projection::_3D);
    const Mat4& drawn = Director::getInstance()->getMatrix(MatrixStack::PROJECTION);
    // The camera's combined view and projection is compared with the director's projection entry
    // alone, so that entry has to include the view as well.
    Mat4 picked = camera->getViewProjectionMatrix();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(picked.m[i], drawn.m[i], 1e-5f) << "element " << i;
    // Set back only after the comparison, because drawn may refer to the director's live matrix.
    Director::getInstance()->setProjection(Director::Projection::_2D);
    // The window plane (z 0) shows (almost exactly) one point a pixel.
    Vec3 view = camera->project(win, world);
    EXPECT_NEAR(view.x, world.x, 0.5f);
    EXPECT_NEAR(view.y, win.height - world.y, 0.5f) << "view y runs down";
    // The depth from project is passed back in, because a view point without it stands for a whole
    // line of world points.
    Vec3 back = camera->unproject(win, Vec3(view.x, view.y, view.z));
    EXPECT_TRUE(near3(back, world, 0.05f));
    // Depth 0 is the near plane and 1 the far plane. Through the window's centre the line runs
    // along the view axis, so x and y stay at the centre at both ends.
    Vec3 nearPoint = camera->unproject(win, Vec3(win.width / 2, win.height / 2, 0));
    Vec3 farPoint = camera->unproject(win, Vec3(win.width / 2, win.height / 2, 1));
    EXPECT_NEAR(nearPoint.x, win.width / 2, 0.01f);
    EXPECT_NEAR(farPoint.y, win.height / 2, 0.01f);
    EXPECT_GT(nearPoint.z, farPoint.z) << "the near plane is towards the eye (+z)";
}

TEST_F(Sprite3DTest, TouchRayThroughTheCameraHitsTheModelsTurnedBox) {
    // What a touch test on a 3D node does: a ray from the camera through the
    // touch against the model's box turned into the world by the node.
    Camera* camera = Camera::createDefault();
    scene()->addChild(camera);
    Size win = Director::getInstance()->getWinSize();
    // At the window's centre, so perspective widens the box the same way on every side.
    const Vec2 at(win.width / 2, win.height / 2);
    struct Case {
        const char* name;
        float turnDegrees;
        Vec2 touch;  // world offset from the model
        bool hit;
    };
    // The cube reaches 20 from its centre, so 18 hits and 25 misses. Turned by 45 degrees its
    // corner reaches 20 * 1.414 = 28.3 along x, and 25 hits.
    const Case cases[] = {
        {"centre", 0, Vec2(0, 0), true},
        {"inside an edge", 0, Vec2(18, 0), true},
        {"beside the box", 0, Vec2(25, 0), false},
        {"turned 45: its corner reaches further", 45, Vec2(25, 0), true},
        {"far away", 45, Vec2(60, 60), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite3D* s = Sprite3D::create("cube.obj");
        ASSERT_NE(s, nullptr);
        s->setPosition(at);
        s->setRotation(c.turnDegrees);
        scene()->addChild(s);
        Vec2 touchWorld = at + c.touch;
        // World y runs up and view y runs down, so y is taken from the window's height before
        // unprojecting.
        Vec2 view(touchWorld.x, win.height - touchWorld.y);
        Camera* cam = Camera::getDefaultCamera(scene());
        Vec3 p0 = cam->unproject(win, Vec3(view.x, view.y, 0));
        Vec3 p1 = cam->unproject(win, Vec3(view.x, view.y, 1));
        // The difference of the two points isn't of length 1; Ray normalises it itself.
        Ray ray(p0, p1 - p0);
        // The box becomes an OBB before it is transformed, so it turns with the model. An AABB put
        // through the same transform would grow to enclose the turned cube and count hits in its
        // empty corners.
        OBB box(s->getAABB());
        box.transform(s->getNodeToWorldTransform());
        EXPECT_EQ(ray.intersects(box), c.hit);
        // Taken out again so that the next row's model is the only one in the scene.
        s->removeFromParent();
    }
}

TEST_F(Sprite3DTest, ModelsWithoutAnimationPlayTheirDefaultAsATimedNoOp) {
    // Asking for a name that isn't there gives null, while asking for none gives an animation of
    // length 0 without curves.
    EXPECT_EQ(Animation3D::create("cube.obj", "walk"), nullptr) << "no named animation in an OBJ model";
    EXPECT_EQ(Animation3D::create("missing.obj"), nullptr);
    Animation3D* idle = Animation3D::create("cube.obj");
    ASSERT_NE(idle, nullptr);
    RefGuard keepIdle(idle);  // autoreleased: the frames below would drop it
    EXPECT_EQ(idle->getDuration(), 0.0f);
    EXPECT_EQ(idle->getCurveCount(), 0u);
    EXPECT_EQ(Animate3D::create(nullptr), nullptr);
    // A negative play length is refused.
    EXPECT_EQ(Animate3D::create(idle, 0.0f, -1.0f), nullptr);

    Sprite3D* s = Sprite3D::create("cube.obj");
    ASSERT_NE(s, nullptr);
    s->setPosition(10, 20);
    scene()->addChild(s);
    // Playback starts at 0.5 and lasts 2 seconds, so after 1 second the current time is 1.5. The
    // length given here counts, although the animation itself has a duration of 0.
    Animate3D* play = Animate3D::create(idle, 0.5f, 2.0f);
    ASSERT_NE(play, nullptr);
    s->runAction(play);
    step(1.0f);
    EXPECT_NEAR(play->getCurrentTime(), 1.5f, 0.02f);
    EXPECT_EQ(s->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(s->getPosition(), Vec2(10, 20)) << "nothing moves";
    // This brings the total to 2.05 seconds, just past the end.
    step(1.05f);
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u) << "done after its duration";

    s->runAction(Repeat::create(Animate3D::create(idle, 0.0f, 1.0f), 3));
    // Stopping at 2.9 and then 3.1 seconds brackets the expected end at 3.
    step(2.9f);
    EXPECT_EQ(s->getNumberOfRunningActions(), 1u);
    step(0.2f);
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u) << "three times one second";
    s->runAction(RepeatForever::create(Animate3D::create(idle, 0.0f, 1.0f)));
    // Ten times the length of one round, and the action still counts as running.
    step(10.0f);
    EXPECT_EQ(s->getNumberOfRunningActions(), 1u);
}
