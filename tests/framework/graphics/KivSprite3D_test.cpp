/*
 * Checks a clickable 3D model sprite and the line-drawing node that serves as its debug box. The
 * sprite tests load a small cube written to disk by the fixture, tap at window positions and count
 * clicks, or compare boxes, reference counts and running actions. The line tests look at the
 * vertex buffer directly, then at drawn pixels and GL state. Both halves rely on the corner order
 * of AABB::getCorners, which decides how the twelve edges of a box are joined.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "GLTest.h"
#include "engine/2d/Node.h"
#include "engine/3d/AABB.h"
#include "engine/3d/Camera.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/Renderer.h"
#include "framework/graphics/DrawNode3D.h"
#include "framework/graphics/KivSprite3D.h"

using engine::AABB;
using engine::Camera;
using engine::Color4B;
using engine::Color4F;
using engine::Director;
using engine::Rect;
using engine::Size;
using engine::Vec2;
using engine::Vec3;

namespace {

// A cube of side 40 centred on its origin, in two parts (the +z face alone).
const char* const kCube = R"(v -20 -20 -20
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
g front
f 5 6 7 8
)";

class KivSprite3DTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // With the writable directory among the search paths, the tests can name the model as
        // plain "cube.obj".
        engine::FileUtils::getInstance()->addSearchPath(writablePath(), true);
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before a test loads it.
        std::ofstream(writablePath() + "cube.obj") << kCube;
    }
    Vec2 centre() const {
        const Size win = Director::getInstance()->getWinSize();
        return Vec2(win.width / 2, win.height / 2);
    }
    // A clickable cube at the window's centre, counting its clicks.
    KivSprite3D* clickableCube(Camera* camera, int* clicks) {
        KivSprite3D* s = KivSprite3D::create("cube.obj", camera);
        EXPECT_NE(s, nullptr);
        if (!s) return nullptr;
        s->setPosition(centre());
        // The callback keeps the bare pointer, so the counter has to live as long as the sprite
        // can still be tapped.
        s->setOnClick([clicks](engine::Node*, KivTouchEvent*) { ++*clicks; });
        scene()->addChild(s);
        return s;
    }
};

TEST_F(KivSprite3DTest, TouchesAreRaysFromTheCameraAgainstTheTurnedBox) {
    struct Case {
        const char* name;
        float turnDegrees;
        Vec2 offset;  // world offset of the touch from the model
        bool hit;
    };
    // The cube reaches 20 from its centre along each axis. Turned by 45 degrees, its corner points
    // along x and reaches 20 * 1.414 = 28.3, so 25 becomes a hit. The point (19, 19) is 26.9 away
    // along the diagonal, where the turned cube now has a face at 20, so it becomes a miss.
    const Case cases[] = {
        {"centre", 0, Vec2(0, 0), true},
        {"inside an edge", 0, Vec2(18, -18), true},
        {"beside the box", 0, Vec2(25, 0), false},
        {"turned 45 degrees: its corner reaches further", 45, Vec2(25, 0), true},
        {"turned 45 degrees: the old corner is outside", 45, Vec2(19, 19), false},
        {"far away", 0, Vec2(200, 100), false},
    };
    Camera* camera = Camera::createDefault();
    engine::RefGuard keepCamera(camera);  // outlives the sprites that share it
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int clicks = 0;
        KivSprite3D* s = clickableCube(camera, &clicks);
        ASSERT_NE(s, nullptr);
        s->setRotation(c.turnDegrees);
        tap(centre() + c.offset);
        EXPECT_EQ(clicks, c.hit ? 1 : 0);
        // Removed before its counter goes out of scope, and before the next cube is placed in the
        // same spot.
        s->removeFromParent();
    }
}

TEST_F(KivSprite3DTest, TouchTestUsesTheWindowsUnitsWhateverTheFrameSize) {
    // A frame of twice the window's pixels: view locations are frame pixels, the camera's are the window's.
    engine::GLView* view = enginetest::createTestView("Pemberlo Test 2x", 2726, 1536);
    view->setDesignResolutionSize(1363, 768, engine::ResolutionPolicy::FIXED_HEIGHT);
    Director::getInstance()->setOpenGLView(view);
    ASSERT_EQ(Director::getInstance()->getWinSize(), Size(1363, 768));
    int clicks = 0;
    KivSprite3D* s = clickableCube(Camera::createDefault(), &clicks);
    ASSERT_NE(s, nullptr);
    // Away from the centre, a mix-up of units moves the touch off the cube. The tap at (310, 210)
    // lies at (620, 420) in frame pixels, a miss if left unconverted. The tap at (600, 400) would
    // land on the cube if it were halved once too often.
    s->setPosition(Vec2(300, 200));
    const struct {
        Vec2 at;
        bool hit;
    } taps[] = {{Vec2(310, 210), true}, {Vec2(600, 400), false}, {Vec2(400, 200), false}};
    for (const auto& t : taps) {
        SCOPED_TRACE(testing::Message() << t.at.x << ", " << t.at.y);
        clicks = 0;
        tap(t.at);
        EXPECT_EQ(clicks, t.hit ? 1 : 0);
    }
}

TEST_F(KivSprite3DTest, WithoutItsOwnCameraTheScenesDefaultCameraIsUsed) {
    int clicks = 0;
    KivSprite3D* s = clickableCube(nullptr, &clicks);
    ASSERT_NE(s, nullptr);
    tap(centre());
    EXPECT_EQ(clicks, 0) << "no camera at all: no touch";
    // The default camera joins the scene after the sprite, and the next tap already uses it, so
    // the camera has to be looked up at the time of the touch and not when the sprite is created.
    scene()->addChild(Camera::createDefault());
    tap(centre());
    EXPECT_EQ(clicks, 1);
}

TEST_F(KivSprite3DTest, CustomTouchBoxReplacesTheMeasuredOneUntilCancelled) {
    int clicks = 0;
    KivSprite3D* s = clickableCube(Camera::createDefault(), &clicks);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getTouchAABB()._min, Vec3(-20, -20, -20));
    EXPECT_EQ(s->getTouchAABB()._max, Vec3(20, 20, 20));

    s->setCustomizeTouchAABB(AABB(Vec3(-60, -10, -10), Vec3(60, 10, 10)));
    // Hiding these faces would shrink a measured box to the front face, so an unchanged maximum of
    // 60 shows that the custom box is in force.
    s->getMeshByName("sides")->setVisible(false);
    EXPECT_EQ(s->getTouchAABB()._max, Vec3(60, 10, 10)) << "the meshes are not measured";
    tap(centre() + Vec2(50, 0));
    EXPECT_EQ(clicks, 1);
    // 15 up is inside the cube, which reaches 20, but outside the custom box, which reaches 10.
    // The count stays at 1 because the custom box replaces the measured one instead of being added
    // to it.
    tap(centre() + Vec2(0, 15));
    EXPECT_EQ(clicks, 1);

    s->cancelCustomizeTouchAABB();
    // The front face lies in the plane z = 20, so the measured box is flat and its minimum z is 20
    // as well.
    EXPECT_EQ(s->getTouchAABB()._min, Vec3(-20, -20, 20)) << "measured again: only the front face is visible";
    tap(centre() + Vec2(50, 0));
    EXPECT_EQ(clicks, 1);
}

TEST_F(KivSprite3DTest, CreateRemembersItsFilesAndItsCamera) {
    engine::Log::clearCaptured();
    EXPECT_EQ(KivSprite3D::create("missing.obj", nullptr), nullptr);
    EXPECT_TRUE(engine::Log::capturedContains("missing.obj"));

    Camera* camera = Camera::createDefault();
    const unsigned int cameraRefs = camera->getReferenceCount();
    // The fixture writes no "skin.png"; creation still has to succeed and the name has to be
    // remembered.
    KivSprite3D* s = KivSprite3D::create("cube.obj", "skin.png", camera);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getKivInstanceType(), KivBase::KIV_TYPE_SPRITE3D);
    EXPECT_EQ(s->getModelFileName(), "cube.obj");
    EXPECT_EQ(s->getModelTextureFileName(), "skin.png");
    EXPECT_EQ(s->getContentSize(), Size(40, 40)) << "the model's bounding box";
    EXPECT_EQ(s->getCamera3d(), camera);
    EXPECT_EQ(camera->getReferenceCount(), cameraRefs + 1);
    s->setCamera3d(camera);
    // Setting the same camera again must neither add a second reference nor drop the one already
    // held. Setting null afterwards gives that one back.
    EXPECT_EQ(camera->getReferenceCount(), cameraRefs + 1) << "the same camera again";
    s->setCamera3d(nullptr);
    EXPECT_EQ(camera->getReferenceCount(), cameraRefs);
}

TEST_F(KivSprite3DTest, ContentRectsWithAndWithoutAParent) {
    KivSprite3D* s = KivSprite3D::create("cube.obj", nullptr);
    ASSERT_NE(s, nullptr);
    // The sprite has no parent for the first half of the test, so the guard holds it until it is
    // added to one.
    engine::RefGuard keep(s);
    s->setPosition(100, 50);
    // The content is centred on the position: 100 - 20 = 80 and 50 - 20 = 30.
    EXPECT_EQ(s->getContentRectInWorld(), Rect(80, 30, 40, 40)) << "no parent: its own space is the world";
    EXPECT_EQ(s->getContentScaleSize(), Size(40, 40));

    engine::Node* parent = engine::Node::create();
    parent->setPosition(200, 100);
    parent->setScale(2);
    scene()->addChild(parent);
    parent->addChild(s);
    // The parent doubles the rectangle and then moves it: 200 + 2 * 80 = 360 and 100 + 2 * 30 =
    // 160, with sides of 80. The rectangle in the node's own space ignores both the parent and the
    // position.
    EXPECT_EQ(s->getContentRectInWorld(), Rect(360, 160, 80, 80));
    EXPECT_EQ(s->getContentRectInNode(), Rect(-20, -20, 40, 40));
}

TEST_F(KivSprite3DTest, AnimationsRepeatAsAskedAndUnknownOnesLeaveActionsAlone) {
    KivSprite3D* s = KivSprite3D::create("cube.obj", nullptr);
    ASSERT_NE(s, nullptr);
    scene()->addChild(s);
    // A long action that has to survive the failed calls. They ask for the other actions to be
    // stopped, which may happen only once an animation has been found.
    s->runAction(engine::DelayTime::create(100));
    EXPECT_EQ(s->playAnimation("", "walk", 0, 1, 1, true), nullptr) << "the model has no such animation";
    EXPECT_EQ(s->playAnimation("missing.obj", "", 0, 1, 1, true), nullptr);
    EXPECT_EQ(s->getNumberOfRunningActions(), 1u) << "nothing stopped";

    ASSERT_NE(s->playAnimation(0, 1, 3, true), nullptr);
    EXPECT_EQ(s->getNumberOfRunningActions(), 1u) << "the others were stopped";
    // Three rounds of one second: still running after 2.9 seconds, finished after 3.1.
    step(2.9f);
    EXPECT_EQ(s->getNumberOfRunningActions(), 1u);
    step(0.2f);
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u) << "three times one second";

    ASSERT_NE(s->playAnimation("cube.obj", "", 0, 1, 0, false), nullptr);
    // Neither of these calls stops other actions, so both animations run side by side. Repeat
    // counts of 0 and -2 both mean endless, and 20 seconds would be far more than a few rounds.
    ASSERT_NE(s->playAnimation(0, 0.5f, -2, false), nullptr);
    step(20);
    EXPECT_EQ(s->getNumberOfRunningActions(), 2u) << "below 1: forever";
}

TEST_F(KivSprite3DTest, DebugBoxIsAGreenCubeRedrawnEachFrame) {
    KivSprite3D* s = KivSprite3D::create("cube.obj", nullptr);
    ASSERT_NE(s, nullptr);
    scene()->addChild(s);
    s->setDebugDrawEnabled(true);
    DrawNode3D* box = s->getDebugDrawNode();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getParent(), s);
    stepFrames(1);
    ASSERT_EQ(box->getBufferCount(), 24) << "12 edges";
    Vec3 corners[8];
    s->getTouchAABB().getCorners(corners);
    // The first vertex is corner 0 and the last is corner 4, because the edge list ends with the
    // pair 3 to 4.
    EXPECT_EQ(box->getBuffer()[0].vertices, corners[0]);
    EXPECT_EQ(box->getBuffer()[23].vertices, corners[4]);
    EXPECT_EQ(box->getBuffer()[0].colors, Color4B(0, 255, 0, 255));

    s->setCustomizeTouchAABB(AABB(Vec3(-1, -1, -1), Vec3(1, 1, 1)));
    stepFrames(1);
    EXPECT_EQ(box->getBufferCount(), 24) << "cleared, then drawn again";
    // Corner 0 of a box combines the smallest x with the largest y and z, which gives (-1, 1, 1)
    // here.
    EXPECT_EQ(box->getBuffer()[0].vertices, Vec3(-1, 1, 1));

    // Keeps the old box alive after it is switched off. Its address therefore can't be reused, and
    // the comparison of pointers below proves that a new node was made.
    engine::RefGuard keep(box);
    s->setDebugDrawEnabled(false);
    EXPECT_EQ(box->getParent(), nullptr);
    EXPECT_EQ(s->getDebugDrawNode(), nullptr);
    stepFrames(1);
    s->setDebugDrawEnabled(true);
    EXPECT_NE(s->getDebugDrawNode(), nullptr);
    EXPECT_NE(s->getDebugDrawNode(), box) << "a new one";
}

TEST_F(KivSprite3DTest, CloneIsTheSameModelWithoutTheCamera) {
    KivSprite3D* s = KivSprite3D::create("cube.obj", "skin.png", Camera::createDefault());
    ASSERT_NE(s, nullptr);
    scene()->addChild(s);
    s->setOpacity(120);
    s->setColor(engine::Color3B(10, 20, 30));
    s->setOnClick([](engine::Node*, KivTouchEvent*) {});
    // A plain engine node as a child, beside a sprite of the framework. Copying children takes
    // only the second, so the clone is expected to have one child.
    engine::Node* child = engine::Node::create();
    s->addChild(child);
    KivSprite3D* plain = KivSprite3D::create("cube.obj", nullptr);
    s->addChild(plain);

    auto* copy = dynamic_cast<KivSprite3D*>(s->clone(true, false));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getModelFileName(), "cube.obj");
    EXPECT_EQ(copy->getModelTextureFileName(), "skin.png");
    EXPECT_EQ(copy->getCamera3d(), nullptr);
    EXPECT_EQ(copy->getOpacity(), 120);
    EXPECT_EQ(copy->getColor(), engine::Color3B(10, 20, 30));
    EXPECT_TRUE(copy->isClickAble()) << "touch settings copied";
    ASSERT_EQ(copy->getChildrenCount(), 1u) << "the framework child only";
    EXPECT_NE(dynamic_cast<KivSprite3D*>(copy->getChildren().at(0)), nullptr);
}

// ---------------------------------------------------------------- DrawNode3D

class DrawNode3DTest : public enginetest::GLTest {};

TEST_F(DrawNode3DTest, BufferGrowsByDoublingAndKeepsLinesUntilCleared) {
    DrawNode3D* lines = DrawNode3D::create();
    ASSERT_NE(lines, nullptr);
    engine::RefGuard keep(lines);
    EXPECT_EQ(lines->getBufferCapacity(), 512);
    EXPECT_EQ(lines->getBlendFunc(), engine::BlendFunc::ALPHA_PREMULTIPLIED);
    for (int i = 0; i < 3; ++i) lines->drawLine(Vec3(0, 0, 0), Vec3(1, 1, 1), Color4F(1, 0.5f, 0, 1));
    EXPECT_EQ(lines->getBufferCount(), 6);
    EXPECT_EQ(lines->getBuffer()[1].vertices, Vec3(1, 1, 1));
    // Colours are stored as bytes with the fraction cut off: 0.5 * 255 = 127.5 becomes 127.
    EXPECT_EQ(lines->getBuffer()[1].colors, Color4B(255, 127, 0, 255));
    // Brings the total to 256 lines, or 512 vertices, which fills the buffer exactly without
    // making it grow.
    for (int i = 3; i < 256; ++i) lines->drawLine(Vec3(0, 0, 0), Vec3(1, 1, 1), Color4F(1, 1, 1, 1));
    EXPECT_EQ(lines->getBufferCapacity(), 512);
    lines->drawLine(Vec3(0, 0, 0), Vec3(2, 2, 2), Color4F(1, 1, 1, 1));
    EXPECT_EQ(lines->getBufferCapacity(), 1024) << "the 257th line";
    EXPECT_EQ(lines->getBufferCount(), 514);
    EXPECT_EQ(lines->getBuffer()[513].vertices, Vec3(2, 2, 2));
    lines->clear();
    EXPECT_EQ(lines->getBufferCount(), 0);
    // Clearing resets the count but keeps the memory, so lines drawn afterwards do not have to
    // grow the buffer again.
    EXPECT_EQ(lines->getBufferCapacity(), 1024);
}

TEST_F(DrawNode3DTest, CubeEdgesFollowTheBoxCornerOrder) {
    DrawNode3D* lines = DrawNode3D::create();
    ASSERT_NE(lines, nullptr);
    engine::RefGuard keep(lines);
    Vec3 corners[8];
    // Each corner carries its own index as x, so the buffer shows directly which corners an edge
    // joins.
    for (int i = 0; i < 8; ++i) corners[i] = Vec3(static_cast<float>(i), 0, 0);
    lines->drawCube(corners, Color4F(0, 1, 0, 1));
    // Four edges around one face, four around the opposite one, and four joining them. The joining
    // pairs each add up to 7, because the second face is numbered so that corner 7 lies across
    // from corner 0 and corner 4 across from corner 3.
    const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 7}, {1, 6}, {2, 5}, {3, 4}};
    ASSERT_EQ(lines->getBufferCount(), 24);
    for (int e = 0; e < 12; ++e) {
        SCOPED_TRACE(e);
        EXPECT_EQ(lines->getBuffer()[2 * e].vertices.x, edges[e][0]);
        EXPECT_EQ(lines->getBuffer()[2 * e + 1].vertices.x, edges[e][1]);
    }
}

TEST_F(DrawNode3DTest, LinesReachTheFrameAndSurviveComingBackToTheForeground) {
    DrawNode3D* lines = DrawNode3D::create();
    ASSERT_NE(lines, nullptr);
    scene()->addChild(lines);
    // The half puts the line through the middle of pixel row 100, so it doesn't fall on the border
    // between two rows.
    lines->drawLine(Vec3(100, 100.5f, 0), Vec3(300, 100.5f, 0), Color4F(1, 0, 0, 1));
    lines->drawLine(Vec3(200.5f, 300, 0), Vec3(200.5f, 500, 0), Color4F(0, 0, 1, 1));
    const unsigned int before = renderer()->getDrawnBatches();
    drawFrame();
    EXPECT_EQ(pixel(200, 100), Color4B(255, 0, 0, 255));
    EXPECT_EQ(pixel(200, 400), Color4B(0, 0, 255, 255));
    EXPECT_EQ(pixel(200, 200), Color4B(0, 0, 0, 255));
    EXPECT_GE(renderer()->getDrawnBatches(), before + 1);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST)) << "depth testing only for the lines";
    // Starts as 1 so that the check below passes only if the query really wrote GL_FALSE.
    GLint texCoordsOn = 1;
    glGetVertexAttribiv(engine::GLProgram::VERTEX_ATTRIB_TEX_COORD, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &texCoordsOn);
    EXPECT_EQ(texCoordsOn, GL_FALSE) << "lines have no texture coordinates to read";

    engine::EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    const size_t listeners = events->getListenerCount();
    // Sent several times, because a handler that registered itself again on each event would raise
    // the listener count.
    for (int i = 0; i < 3; ++i) events->dispatchCustomEvent(engine::Application::EVENT_COME_TO_FOREGROUND);
    EXPECT_EQ(events->getListenerCount(), listeners) << "one foreground listener, however often it comes";
    // A line added after the events must appear together with the earlier red one, so the vertices
    // kept in memory have to reach the newly made buffer too.
    lines->drawLine(Vec3(100, 600.5f, 0), Vec3(300, 600.5f, 0), Color4F(0, 1, 0, 1));
    drawFrame();
    EXPECT_EQ(pixel(200, 100), Color4B(255, 0, 0, 255)) << "the buffer was made again";
    EXPECT_EQ(pixel(200, 600), Color4B(0, 255, 0, 255));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
