/*
 * Builds shader programs from the cache and from inline fragment sources, then judges them by
 * their link state and by pixels read back. In the drawing tests, a GLProgramState ties a program
 * to its uniform values, QuadHelper queues quads with that state, and the render call draws them
 * before pixels are read. Quads sit side by side in 10-pixel squares, so one frame compares
 * several programs or states. The last test splits the work between threads: sources are given on
 * a worker, and the build happens on the test's own thread.
 */
#include <gtest/gtest.h>

#include <thread>

#include "GLTest.h"
#include "QuadHelper.h"
#include "engine/base/Log.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Shaders.h"

using namespace engine;
using enginetest::GLTest;

namespace {

const Color4B kWhite(255, 255, 255, 255);

// A fragment program over the standard sprite vertex program, as game effects are made.
GLProgram* effect(const char* fragment) {
    GLProgram* p = GLProgram::createWithByteArrays(shaders::positionTextureColorNoMvpVert, fragment);
    return p;
}

// Adds nothing to GLTest but a suite name of its own.
class GLProgramTest : public GLTest {};

}  // namespace

TEST_F(GLProgramTest, BuiltInProgramsAreCachedByName) {
    GLProgramCache* cache = GLProgramCache::getInstance();
    const char* names[] = {GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP,
                           GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR,
                           GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_ALPHA_TEST_NO_MVP,
                           GLProgram::SHADER_NAME_POSITION_GRAYSCALE_NO_MVP,
                           GLProgram::SHADER_NAME_POSITION_COLOR,
                           GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP,
                           GLProgram::SHADER_NAME_POSITION_U_COLOR};
    for (const char* n : names) {
        SCOPED_TRACE(n);
        GLProgram* p = cache->getGLProgram(n);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->isLinked()) << p->getLog();
        // The same pointer must come back, which shows a lookup reuses the program and doesn't
        // build another.
        EXPECT_EQ(cache->getGLProgram(n), p);
    }
    // The text of the key is pinned here, since the loop above would pass with any spelling of the
    // constant.
    EXPECT_STREQ(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP, "ShaderPositionTextureColor_noMVP");
    GLProgram* uColor = cache->getGLProgram(GLProgram::SHADER_NAME_POSITION_U_COLOR);
    EXPECT_GE(uColor->getUniformLocation("u_color"), 0);
    EXPECT_GE(uColor->getUniformLocation("u_pointSize"), 0);
    EXPECT_EQ(cache->getGLProgram("no such program"), nullptr);

    GLProgram* mine = effect("varying vec4 v_fragmentColor; void main() { gl_FragColor = v_fragmentColor; }");
    cache->addGLProgram(mine, "mine");
    EXPECT_EQ(cache->getGLProgram("mine"), mine);
    // A linker left to itself may number attributes in any order, so location 0 has to be fixed
    // for custom programs too.
    EXPECT_EQ(mine->getAttribLocation("a_position"), 0);
}

TEST_F(GLProgramTest, GreyProgramOnTheStandardVertexProgram) {
    // The source uses u_texture without declaring it and relies on GLProgram to supply the
    // declaration.
    GLProgram* grey = effect(R"(
        varying vec4 v_fragmentColor;
        varying vec2 v_texCoord;
        void main() {
            vec4 c = v_fragmentColor * texture2D(u_texture, v_texCoord);
            float g = dot(c.rgb, vec3(0.299, 0.587, 0.114));
            gl_FragColor = vec4(g, g, g, c.a);
        })");
    ASSERT_TRUE(grey->isLinked()) << grey->getLog();
    clearFrame(Color4F(0, 0, 0, 1));
    QuadHelper q(renderer());
    Texture2D* white = QuadHelper::solid(2, 2, kWhite);
    // Both quads are opaque red on white, one through the custom program and one through the
    // cached grey one, so they must match: 0.299 * 255 = 76.2. With alpha 1 the premultiplied
    // blend keeps nothing of the background.
    q.add(white, Rect(0, 0, 10, 10), Color4B(255, 0, 0, 255), BlendFunc::ALPHA_PREMULTIPLIED,
          GLProgramState::create(grey));
    q.add(white, Rect(10, 0, 10, 10), Color4B(255, 0, 0, 255), BlendFunc::ALPHA_PREMULTIPLIED,
          GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_GRAYSCALE_NO_MVP));
    renderer()->render();
    // 0.299 of full red.
    EXPECT_COLOR_NEAR(pixel(5, 5), Color4B(76, 76, 76, 255), 1);
    EXPECT_COLOR_NEAR(pixel(15, 5), Color4B(76, 76, 76, 255), 1);
}

TEST_F(GLProgramTest, UniformsByNameAndByLocation) {
    GLProgram* tinted = effect(R"(
        varying vec4 v_fragmentColor;
        varying vec2 v_texCoord;
        uniform vec4 u_tint;
        uniform vec2 u_scale;
        uniform float u_gain;
        uniform sampler2D u_mask;
        void main() {
            vec4 m = texture2D(u_mask, v_texCoord);
            gl_FragColor = vec4(u_tint.rgb * vec3(u_scale, 1.0) * u_gain * m.g, 1.0);
        })");
    ASSERT_TRUE(tinted->isLinked()) << tinted->getLog();
    ASSERT_GE(tinted->getUniformLocation("u_tint"), 0);
    EXPECT_EQ(tinted->getUniformType("u_tint"), static_cast<unsigned>(GL_FLOAT_VEC4));
    // An unknown uniform gives -1, the value GL itself uses, so 0 remains a valid location.
    EXPECT_EQ(tinted->getUniformLocation("u_missing"), -1);

    Texture2D* white = QuadHelper::solid(2, 2, kWhite);
    Texture2D* mask = QuadHelper::solid(2, 2, Color4B(0, 128, 0, 255));
    GLProgramState* byName = GLProgramState::create(tinted);
    byName->setUniformVec4("u_tint", Vec4(1.0f, 0.5f, 0.25f, 1.0f));
    byName->setUniformVec2("u_scale", Vec2(1.0f, 1.0f));
    byName->setUniformFloat("u_gain", 1.0f);
    byName->setUniformTexture("u_mask", mask);
    // A second state on the same program. Both are filled before anything is drawn, so each must
    // keep its own values until its quad is rendered; values written straight into the program
    // would let this one overwrite byName.
    GLProgramState* byLocation = GLProgramState::create(tinted);
    byLocation->setUniformVec4(tinted->getUniformLocation("u_tint"), Vec4(0.0f, 1.0f, 1.0f, 1.0f));
    byLocation->setUniformVec2(tinted->getUniformLocation("u_scale"), Vec2(1.0f, 0.5f));
    byLocation->setUniformFloat(tinted->getUniformLocation("u_gain"), 2.0f);
    // By location the mask is passed as a GL texture name, while the call by name above takes the
    // Texture2D.
    byLocation->setUniformTexture(tinted->getUniformLocation("u_mask"), mask->getName());
    EXPECT_TRUE(byName->hasUniforms());

    clearFrame(Color4F(0, 0, 0, 1));
    QuadHelper q(renderer());
    q.add(white, Rect(0, 0, 10, 10), kWhite, BlendFunc::ALPHA_PREMULTIPLIED, byName);
    q.add(white, Rect(10, 0, 10, 10), kWhite, BlendFunc::ALPHA_PREMULTIPLIED, byLocation);
    // The picture (unit 0) is still the right one after a mask on unit 1.
    q.add(QuadHelper::solid(2, 2, Color4B(0, 0, 255, 255)), Rect(20, 0, 10, 10), kWhite);
    renderer()->render();
    // Mask green is 128/255.
    EXPECT_COLOR_NEAR(pixel(5, 5), Color4B(128, 64, 32, 255), 2);
    // Green is 1.0 * 0.5 * 2.0 * 128/255, which gives 128. Blue is 1.0 * 1.0 * 2.0 * 128/255, just
    // above 1, and is clamped to 255. Red stays 0 because its tint is 0.
    EXPECT_COLOR_NEAR(pixel(15, 5), Color4B(0, 128, 255, 255), 2);
    EXPECT_COLOR_NEAR(pixel(25, 5), Color4B(0, 0, 255, 255), 1);
}

TEST_F(GLProgramTest, BrokenSourcesAreLoggedAndDrawNothing) {
    // Emptied first, so a message captured by an earlier test can't satisfy the check below.
    Log::clearCaptured();
    GLProgram* broken = effect("void main() { gl_FragColor = this is not glsl; }");
    EXPECT_FALSE(broken->isLinked());
    EXPECT_TRUE(Log::capturedContains("E/GLProgram: fragment program does not compile"));
    EXPECT_NE(broken->getLog().find("fragment"), std::string::npos);

    clearFrame(Color4F(0, 0, 0, 1));
    QuadHelper q(renderer());
    q.add(QuadHelper::solid(2, 2, kWhite), Rect(0, 0, 10, 10), kWhite, BlendFunc::ALPHA_PREMULTIPLIED,
          GLProgramState::create(broken));
    // A sound quad follows the broken one in the same frame: its white pixel proves that the
    // failed program is skipped without stopping the rest of the queue.
    q.add(QuadHelper::solid(2, 2, kWhite), Rect(10, 0, 10, 10), kWhite);
    renderer()->render();
    EXPECT_COLOR_NEAR(pixel(5, 5), Color4B(0, 0, 0, 255), 0);
    EXPECT_COLOR_NEAR(pixel(15, 5), kWhite, 0);
}

TEST_F(GLProgramTest, ExtensionLinesStayAheadOfTheBuiltInDeclarations) {
    // The directive starts right after the raw string opens. GLSL wants #extension ahead of any
    // ordinary code, so declarations added by GLProgram must go below this line, not at the top of
    // the source.
    GLProgram* p = effect(R"(#extension GL_OES_standard_derivatives : enable
        varying vec4 v_fragmentColor;
        void main() { gl_FragColor = v_fragmentColor + vec4(dFdx(v_fragmentColor.r)); })");
    EXPECT_TRUE(p->isLinked()) << p->getLog();
}

TEST_F(GLProgramTest, ProgramMadeWithoutTheContextBuildsOnFirstUse) {
    // Off the GL thread nothing may reach GL: the program keeps its sources.
    GLProgram* p = nullptr;
    // The join makes p safe to read afterwards and ends the worker before the first GL use. Link
    // and updateUniforms are called there too, and must cope with having no context.
    std::thread([&p] {
        p = new GLProgram();
        p->initWithByteArrays(shaders::positionTextureColorNoMvpVert, shaders::positionTextureColorGrayFrag);
        p->link();
        p->updateUniforms();
    }).join();
    ASSERT_NE(p, nullptr);
    // This is the first call on the thread that owns the context, so the kept sources have to be
    // compiled and linked by the time it answers.
    EXPECT_TRUE(p->isLinked()) << p->getLog();
    EXPECT_NE(p->getProgram(), 0u);

    clearFrame(Color4F(0, 0, 0, 1));
    QuadHelper q(renderer());
    q.add(QuadHelper::solid(2, 2, kWhite), Rect(0, 0, 10, 10), Color4B(255, 0, 0, 255), BlendFunc::ALPHA_PREMULTIPLIED,
          GLProgramState::create(p));
    renderer()->render();
    EXPECT_COLOR_NEAR(pixel(5, 5), Color4B(76, 76, 76, 255), 1);
    // Made with new, so the test holds this reference itself; it lets go after render, when the
    // queued quad has been drawn.
    p->release();
}
