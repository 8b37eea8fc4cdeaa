/*
 * Queues commands on the renderer, runs them and checks three kinds of result: the order of labels
 * in a log, the number of batches drawn, and the pixels read back from the frame. Custom commands
 * serve as probes for order and time, and also as foreign code that changes GL state between the
 * engine's own draws. Quads come from QuadHelper. Nothing queued runs until render() or
 * renderQueue(), so commands, and whatever their callbacks capture by reference, must still exist
 * at that point. Tests that switch texture merging off turn it on again at the end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "GLTest.h"
#include "QuadHelper.h"
#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLTime.h"
#include "engine/renderer/GroupCommand.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"

using namespace engine;
using enginetest::GLTest;

namespace {

// Owns the commands it queues, since the renderer is only handed their addresses. The containers
// are deques so that a callback may queue more commands during a render without moving the ones
// already there.
class RendererTest : public GLTest {
protected:
    // Queues a custom command that appends `label` to the log when it runs.
    void mark(const std::string& label, float z = 0.0f) {
        _customs.emplace_back();
        CustomCommand& c = _customs.back();
        c.init(z);
        // The label is captured by value, because the argument is gone by the time the command
        // runs.
        c.func = [this, label] { log.push_back(label); };
        renderer()->addCommand(&c);
    }
    // Like mark(), but with any function. Captures by reference are fine as long as render() is
    // called before those variables go out of scope.
    void custom(std::function<void()> fn, float z = 0.0f) {
        _customs.emplace_back();
        _customs.back().init(z);
        _customs.back().func = std::move(fn);
        renderer()->addCommand(&_customs.back());
    }

    // Labels in the order the commands ran, not the order they were queued.
    std::vector<std::string> log;
    std::deque<CustomCommand> _customs;
    std::deque<GroupCommand> _groups;
};

const Color4F kBlack(0, 0, 0, 1);
const Color4B kWhite(255, 255, 255, 255);

}  // namespace

TEST_F(RendererTest, RunsCommandsByGlobalZThenInOrderOfAdding) {
    struct Row {
        const char* label;
        float z;
    };
    // The letters give the order of adding and the numbers the z. Equal z values are kept apart on
    // purpose, so that a sort that does not keep the order of equals would show.
    const Row rows[] = {{"a0", 0}, {"b-1", -1}, {"c2", 2}, {"d0", 0}, {"e-1", -1}, {"f2", 2}, {"g-5", -5}};
    for (const Row& r : rows) mark(r.label, r.z);
    renderer()->render();
    EXPECT_EQ(log, (std::vector<std::string>{"g-5", "b-1", "e-1", "a0", "d0", "c2", "f2"}));
    EXPECT_EQ(renderer()->getQueuedCommandCount(), 0u);
    // Nothing was queued since the first render, so a longer log would mean an old command ran
    // twice.
    renderer()->render();
    EXPECT_EQ(log.size(), 7u) << "render() empties the queues";
}

TEST_F(RendererTest, GroupsRunInPlaceSortedWithinThemselves) {
    mark("before");
    _groups.emplace_back();
    GroupCommand& g = _groups.back();
    g.init(0.0f, renderer());
    // The group has to be queued before pushGroup(): after it, addCommand() fills the group's own
    // queue, and the group would end up inside itself.
    renderer()->addCommand(&g);
    renderer()->pushGroup(g.getRenderQueueID());
    // These z values count only within the group. "in-early" at -5 still runs after "before" at 0,
    // because the group as a whole stands at 0.
    mark("in-late", 5);
    mark("in-early", -5);
    renderer()->popGroup();
    mark("after");
    // Queued last and outside the group, so its z of -10 is compared with the group's 0 and puts
    // it ahead of everything.
    mark("first-overall", -10);
    renderer()->render();
    EXPECT_EQ(log, (std::vector<std::string>{"first-overall", "before", "in-early", "in-late", "after"}));
}

TEST_F(RendererTest, CommandsQueuedByACallbackRunInTheSameRender) {
    // The callback adds to the queue that is being run. Its command comes after "next", which was
    // already waiting, but does not wait for another render().
    custom([this] {
        log.push_back("outer");
        mark("queued-by-callback");
    });
    mark("next");
    renderer()->render();
    EXPECT_EQ(log, (std::vector<std::string>{"outer", "next", "queued-by-callback"}));
}

// The frame times split a render target's drawing from the update that asked for it.
TEST_F(RendererTest, ExecutionTimeCoversEveryRenderAndQueue) {
    auto busy = [](double seconds) {
        const double until = Clock::monotonicSeconds() + seconds;
        while (Clock::monotonicSeconds() < until) {
        }
    };
    const double before = GLTime::wallSeconds();
    _groups.emplace_back();
    GroupCommand& g = _groups.back();
    g.init(0.0f, renderer());
    renderer()->addCommand(&g);
    renderer()->pushGroup(g.getRenderQueueID());
    // The only work sits inside the group, so the time has to be counted through the nested queue
    // as well.
    custom([&] { busy(0.004); });
    renderer()->popGroup();
    renderer()->render();
    const double rendered = GLTime::wallSeconds() - before;
    EXPECT_GE(rendered, 0.004) << "a command inside a group";

    // This queue has no GroupCommand in the main queue; it runs only through renderQueue(), which
    // must count its time too. `rendered` holds the first span, so the last check asks for 0.004 s
    // on top of it.
    const int detached = renderer()->pushDetachedGroup();
    custom([&] { busy(0.004); });
    renderer()->popGroup();
    renderer()->renderQueue(detached);
    EXPECT_GE(GLTime::wallSeconds() - before, rendered + 0.004) << "a render target's queue";
}

// The driver frees a texture's storage when it is deleted: that is GL work, kept apart
// from the frame's own update and visit like the upload was.
TEST_F(RendererTest, DeletingATextureCountsAsGLWork) {
    std::vector<unsigned char> pixels(512 * 512 * 4, 200);
    auto* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithData(pixels.data(), pixels.size(), Texture2D::PixelFormat::RGBA8888, 512, 512,
                                      Size(512, 512)));
    ASSERT_NE(texture->getName(), 0u);
    // Taken after the upload, so only the deletion can move the clock.
    const double before = GLTime::wallSeconds();
    // Created with new and never autoreleased, so this drops the only reference and the texture is
    // deleted here, not at some later pool drain.
    texture->release();
    EXPECT_GT(GLTime::wallSeconds(), before);
}

TEST_F(RendererTest, RenderInsideAnOpenGroupKeepsTheRestOfTheGroup) {
    _groups.emplace_back();
    GroupCommand& g = _groups.back();
    g.init(0.0f, renderer());
    renderer()->addCommand(&g);
    renderer()->pushGroup(g.getRenderQueueID());
    mark("first half");
    // Runs "first half" with the group still open. The push stays in force, so "second half" goes
    // into the group's queue and not into the main one.
    renderer()->render();
    mark("second half");
    renderer()->popGroup();
    mark("outside");
    // The first render() emptied the main queue in which the group stood, yet the group must run
    // again here, ahead of "outside" and without repeating "first half".
    renderer()->render();
    EXPECT_EQ(log, (std::vector<std::string>{"first half", "second half", "outside"}));
}

TEST_F(RendererTest, DetachedGroupDrawsOnlyWhenAskedFor) {
    mark("main");
    int id = renderer()->pushDetachedGroup();
    mark("detached");
    renderer()->popGroup();
    // Runs at once, ahead of "main", which was queued earlier but waits for render(). That
    // render() must not run the detached queue a second time.
    renderer()->renderQueue(id);
    EXPECT_EQ(log, (std::vector<std::string>{"detached"}));
    renderer()->render();
    EXPECT_EQ(log, (std::vector<std::string>{"detached", "main"}));
}

TEST_F(RendererTest, ConsecutiveQuadsOfOneMaterialShareADrawCall) {
    Texture2D* a = QuadHelper::solid(2, 2, kWhite);
    Texture2D* b = QuadHelper::solid(2, 2, kWhite);
    // Same program as the default state of QuadHelper, but a state object of its own. Setting a
    // value on it, even one named "unused", is what keeps its quads out of a batch with the shared
    // state.
    GLProgramState* own = GLProgramState::create(
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    own->setUniformFloat("unused", 1.0f);

    struct Case {
        const char* name;
        std::function<void(QuadHelper&)> queue;
        unsigned int draws;
    };
    // Two hundred quads with the same texture, blend and state make one draw. With two textures
    // taking turns, no neighbours match and each of the six quads is drawn by itself.
    const Case cases[] = {
        {"one texture", [&](QuadHelper& q) { for (int i = 0; i < 200; ++i) q.add(a, Rect(i, 0, 1, 1), kWhite); }, 1},
        {"alternating textures",
         [&](QuadHelper& q) { for (int i = 0; i < 6; ++i) q.add(i % 2 ? a : b, Rect(i, 0, 1, 1), kWhite); }, 6},
        {"blend change",
         [&](QuadHelper& q) {
             // The first quad stands alone and the two additive ones share a draw, which makes 2.
             q.add(a, Rect(0, 0, 1, 1), kWhite);
             q.add(a, Rect(1, 0, 1, 1), kWhite, BlendFunc::ADDITIVE);
             q.add(a, Rect(2, 0, 1, 1), kWhite, BlendFunc::ADDITIVE);
         },
         2},
        {"state with values of its own",
         [&](QuadHelper& q) {
             q.add(a, Rect(0, 0, 1, 1), kWhite);
             q.add(a, Rect(1, 0, 1, 1), kWhite, BlendFunc::ALPHA_PREMULTIPLIED, own);
             q.add(a, Rect(2, 0, 1, 1), kWhite, BlendFunc::ALPHA_PREMULTIPLIED, own);
         },
         2},
        {"custom command between",
         [&](QuadHelper& q) {
             q.add(a, Rect(0, 0, 1, 1), kWhite);
             // An empty command still ends the batch: the renderer cannot know what a callback
             // does to the GL state.
             custom([] {});
             q.add(a, Rect(1, 0, 1, 1), kWhite);
         },
         2},
        {"global z groups equals across the queue",
         [&](QuadHelper& q) {
             // Sorting by z gives b, a, a, so the two quads of `a` become neighbours and 2 draws
             // are enough. In the order of adding it would take 3.
             q.add(a, Rect(0, 0, 1, 1), kWhite, BlendFunc::ALPHA_PREMULTIPLIED, nullptr, 1);
             q.add(b, Rect(1, 0, 1, 1), kWhite);
             q.add(a, Rect(2, 0, 1, 1), kWhite, BlendFunc::ALPHA_PREMULTIPLIED, nullptr, 1);
         },
         2},
    };
    // Batches by material alone: draws that differ in their textures are not merged here.
    renderer()->setTextureMerging(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearFrame(kBlack);
        // One helper for each case, alive until after render(), since the queued commands are
        // inside it.
        QuadHelper q(renderer());
        c.queue(q);
        renderer()->render();
        EXPECT_EQ(renderer()->getDrawnBatches(), c.draws);
    }
    // The setting belongs to the renderer, not to a frame, so it has to be switched back.
    renderer()->setTextureMerging(true);
}

namespace {

// A w x h picture of colour stripes and an alpha ramp, different for each seed.
Texture2D* patterned(int w, int h, int seed) {
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            // Alpha climbs from 40 in the first column to 40 + 215 = 255 in the last. For a
            // picture one pixel wide the divisor is 1, which avoids dividing by zero.
            const int a = 40 + (x * 215) / (w > 1 ? w - 1 : 1);
            // Each colour is reduced to 0..255 first and then scaled by a / 255, so it cannot
            // exceed the alpha, as premultiplied pixels require. With seed 1, green at (0, 0) is
            // 53 * 40 / 255 = 8.
            p[0] = static_cast<unsigned char>(((x + seed) * 37 + y * 11) % 256 * a / 255);
            p[1] = static_cast<unsigned char>(((y + seed) * 53) % 256 * a / 255);
            p[2] = static_cast<unsigned char>((seed * 90 + x * y) % 256 * a / 255);
            p[3] = static_cast<unsigned char>(a);
        }
    Image image;
    image.initWithRawData(px.data(), px.size(), w, h, true);
    auto* t = new Texture2D();
    t->initWithImage(&image);
    t->autorelease();
    return t;
}

}  // namespace

TEST_F(RendererTest, DrawsDifferingOnlyInTextureShareACallWithTheSamePixels) {
    std::vector<Texture2D*> pictures;
    // Sizes run from 16x12 to 27x34, so a quad drawn with the wrong texture shows up in the
    // pixels.
    for (int i = 0; i < 12; ++i) pictures.push_back(patterned(16 + i, 12 + 2 * i, i));
    Texture2D* nearest = patterned(16, 16, 20);
    nearest->setAliasTexParameters();
    Texture2D* mipmapped = patterned(32, 32, 21);
    // Its minifying filter reads mipmaps; the next texture minifies and magnifies with different
    // filters. Both are expected to stay out of merged calls.
    mipmapped->setTexParameters({GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE});
    Texture2D* mixedFilters = patterned(16, 16, 22);
    mixedFilters->setTexParameters({GL_LINEAR, GL_NEAREST, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE});
    GLProgramState* own = GLProgramState::create(
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    own->setUniformFloat("unused", 1.0f);
    GLProgramState* gray =
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_GRAYSCALE_NO_MVP);

    // Overlapping quads at fractional places, magnified and minified, tinted and translucent.
    const auto place = [](int i) {
        // Quad 3, at (100.75, 63.75) and 9.5 x 6.5 in size, lies wholly inside quad 2, at (77.25,
        // 56) and 41.25 x 37.75. With translucent colours, drawing them in another order would
        // change the result.
        return Rect(30.25f + 23.5f * static_cast<float>(i), 40.5f + 7.75f * static_cast<float>(i % 5),
                    i % 3 == 0 ? 9.5f : 41.25f, i % 2 ? 6.5f : 37.75f);
    };
    const Color4B tint(230, 200, 255, 190);
    // `merged` and `separate` are the batch counts with texture merging on and off.
    struct Case {
        const char* name;
        std::function<void(QuadHelper&)> queue;
        unsigned int merged, separate;
    };
    const Case cases[] = {
        {"alternating textures",
         [&](QuadHelper& q) { for (int i = 0; i < 6; ++i) q.add(pictures[i % 2], place(i), tint); }, 1, 6},
        {"a texture met again in the run",
         [&](QuadHelper& q) { for (int i = 0; i < 9; ++i) q.add(pictures[i % 3], place(i), kWhite); }, 1, 9},
        {"more textures than units",
         [&](QuadHelper& q) { for (int i = 0; i < 12; ++i) q.add(pictures[i], place(i), tint); }, 2, 12},
        {"nearest filtering merges",
         [&](QuadHelper& q) {
             // The nearest-filtered texture sits between two others and must not split the run:
             // its filter has to hold inside the merged call too.
             q.add(pictures[0], place(0), tint);
             q.add(nearest, place(1), tint);
             q.add(pictures[1], place(2), tint);
         },
         1, 3},
        {"a blend change ends the run",
         [&](QuadHelper& q) {
             q.add(pictures[0], place(0), tint);
             q.add(pictures[1], place(1), tint);
             q.add(pictures[2], place(2), tint, BlendFunc::ADDITIVE);
             q.add(pictures[3], place(3), tint, BlendFunc::ADDITIVE);
         },
         2, 4},
        {"mipmaps and mixed filters are drawn alone",
         [&](QuadHelper& q) {
             // Each odd texture cuts the run, so no two mergeable quads are neighbours and merging
             // saves nothing: 5 draws either way.
             q.add(pictures[0], place(0), tint);
             q.add(mipmapped, place(1), tint);
             q.add(pictures[1], place(2), tint);
             q.add(mixedFilters, place(3), tint);
             q.add(pictures[2], place(4), tint);
         },
         5, 5},
        {"other programs and states with values are drawn alone",
         [&](QuadHelper& q) {
             // Only the last two quads, 4 and 5, can join. The state with a value and the
             // grayscale program each draw alone and cut off the quads beside them, which leaves 5
             // of the 6 draws.
             q.add(pictures[0], place(0), tint);
             q.add(pictures[1], place(1), tint, BlendFunc::ALPHA_PREMULTIPLIED, own);
             q.add(pictures[2], place(2), tint);
             q.add(pictures[3], place(3), tint, BlendFunc::ALPHA_PREMULTIPLIED, gray);
             q.add(pictures[4], place(4), tint);
             q.add(pictures[5], place(5), tint);
         },
         5, 6},
        {"a batch covering much of the screen is drawn alone",
         [&](QuadHelper& q) {
             q.add(pictures[0], place(0), tint);
             q.add(pictures[1], place(1), tint);
             // A quad of 300 x 200 between two pairs of small ones: each pair merges and the big
             // one does not, so 3 draws.
             q.add(pictures[2], Rect(20.5f, 10.25f, 300.0f, 200.0f), tint);
             q.add(pictures[3], place(3), tint);
             q.add(pictures[4], place(4), tint);
         },
         3, 5},
        {"a custom command ends the run",
         [&](QuadHelper& q) {
             // The callback might change GL state, so merging must not reach across it: two pairs,
             // two draws.
             q.add(pictures[0], place(0), tint);
             q.add(pictures[1], place(1), tint);
             custom([] {});
             q.add(pictures[2], place(2), tint);
             q.add(pictures[3], place(3), tint);
         },
         2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image* frames[2] = {nullptr, nullptr};
        unsigned int draws[2] = {0, 0};
        // The same quads are drawn twice, first with merging off and then on, so index 0 is the
        // reference frame and index 1 the merged one.
        for (int merging = 0; merging < 2; ++merging) {
            renderer()->setTextureMerging(merging == 1);
            clearFrame(Color4F(0.1f, 0.2f, 0.3f, 1));
            QuadHelper q(renderer());
            c.queue(q);
            renderer()->render();
            draws[merging] = renderer()->getDrawnBatches();
            // Read before the next pass clears the frame.
            frames[merging] = readFrame();
        }
        EXPECT_EQ(draws[1], c.merged);
        EXPECT_EQ(draws[0], c.separate);
        // Equal lengths have to be certain first, or memcmp could read past the shorter frame.
        ASSERT_EQ(frames[0]->getDataLen(), frames[1]->getDataLen());
        // No tolerance: merging may save calls but not change a single byte of the frame.
        EXPECT_EQ(std::memcmp(frames[0]->getData(), frames[1]->getData(), frames[0]->getDataLen()), 0)
            << "the merged frame differs";
    }
    renderer()->setTextureMerging(true);
}

TEST_F(RendererTest, DrawsTintedTexturedQuadsWhereTheyBelong) {
    clearFrame(kBlack);
    QuadHelper q(renderer());
    // White times the tint gives plain red. The quad covers x from 100 to 140 and y from 50 to 80;
    // the checks take its middle, a point just inside the lower left corner, and points just
    // beyond the left and top edges.
    q.add(QuadHelper::solid(4, 4, kWhite), Rect(100, 50, 40, 30), Color4B(255, 0, 0, 255));
    renderer()->render();
    EXPECT_COLOR_NEAR(pixel(120, 65), Color4B(255, 0, 0, 255), 1);
    EXPECT_COLOR_NEAR(pixel(101, 51), Color4B(255, 0, 0, 255), 1);
    EXPECT_COLOR_NEAR(pixel(99, 65), Color4B(0, 0, 0, 255), 0);
    EXPECT_COLOR_NEAR(pixel(120, 81), Color4B(0, 0, 0, 255), 0);
}

TEST_F(RendererTest, EngineStateIsSetAgainAfterACustomCommandChangedIt) {
    Texture2D* green = QuadHelper::solid(2, 2, Color4B(0, 255, 0, 255));
    Texture2D* red = QuadHelper::solid(2, 2, Color4B(255, 0, 0, 255));
    clearFrame(kBlack);
    QuadHelper q(renderer());
    // This draw leaves the engine remembering the program, the texture and the blending that the
    // callback then changes.
    q.add(green, Rect(0, 0, 10, 10), kWhite);
    custom([&] {
        // Everything the cache remembers, changed behind its back.
        glUseProgram(0);
        glActiveTexture(GL_TEXTURE0);
        // Red takes the place of green in the unit. If the engine trusted its memory and skipped
        // the bind, the second quad would come out red.
        glBindTexture(GL_TEXTURE_2D, red->getName());
        glBlendFunc(GL_ZERO, GL_ONE);
        glDisable(GL_BLEND);
        glDisableVertexAttribArray(1);
    });
    // Same texture as the first quad, so only a forgotten cache leads to a new bind. With GL_BLEND
    // still off the green would be 255 instead of about 128.
    q.add(green, Rect(20, 0, 10, 10), Color4B(255, 255, 255, 128), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    renderer()->render();
    EXPECT_COLOR_NEAR(pixel(5, 5), Color4B(0, 255, 0, 255), 1);
    // Green at half alpha over opaque black, with blending switched on again
    // (alpha: 0.5 * 0.5 + 1 * 0.5).
    EXPECT_COLOR_NEAR(pixel(25, 5), Color4B(0, 128, 0, 191), 2);
}

TEST_F(RendererTest, BlendEquationSetByACustomCommandCoversTheDrawsAfterIt) {
    Texture2D* white = QuadHelper::solid(2, 2, kWhite);
    clearFrame(Color4F(200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 1));
    QuadHelper q(renderer());
    // Source and destination both count in full, so the blend equation alone decides the result.
    const BlendFunc addAll{BlendFunc::ONE, BlendFunc::ONE};
    custom([] { glBlendEquation(GL_FUNC_REVERSE_SUBTRACT); });
    q.add(white, Rect(0, 0, 10, 10), Color4B(50, 80, 250, 255), addAll);  // destination minus source
    custom([] { glBlendEquation(GL_FUNC_SUBTRACT); });
    q.add(white, Rect(10, 0, 10, 10), Color4B(250, 220, 50, 255), addAll);  // source minus destination
    custom([] { glBlendEquation(GL_FUNC_ADD); });
    q.add(white, Rect(20, 0, 10, 10), Color4B(10, 20, 30, 255), addAll);
    renderer()->render();
    // 200 - 50 = 150 and 200 - 80 = 120; blue, 200 - 250, is clamped to 0, and alpha is 255 - 255
    // = 0.
    EXPECT_COLOR_NEAR(pixel(5, 5), Color4B(150, 120, 0, 0), 1);
    // The other way round: 250 - 200 = 50, 220 - 200 = 20, blue clamped to 0.
    EXPECT_COLOR_NEAR(pixel(15, 5), Color4B(50, 20, 0, 0), 1);
    // Plain sums again: 200 + 10, + 20 and + 30, with the alpha clamped at 255.
    EXPECT_COLOR_NEAR(pixel(25, 5), Color4B(210, 220, 230, 255), 1);
}

TEST_F(RendererTest, ScissorSetByACustomCommandClipsTheDrawsAfterIt) {
    Texture2D* white = QuadHelper::solid(2, 2, kWhite);
    clearFrame(kBlack);
    QuadHelper q(renderer());
    custom([] {
        glEnable(GL_SCISSOR_TEST);
        // Lets through x and y from 10 to 29. The quad below covers 0 to 100, so anything outside
        // that box stays black only because of the scissor.
        glScissor(10, 10, 20, 20);
    });
    q.add(white, Rect(0, 0, 100, 100), kWhite);
    // Queued between the quads, so it must take effect after the first is drawn and before the
    // second, which lies outside the box and would vanish otherwise.
    custom([] { glDisable(GL_SCISSOR_TEST); });
    q.add(white, Rect(200, 0, 10, 10), kWhite);
    renderer()->render();
    EXPECT_COLOR_NEAR(pixel(15, 15), kWhite, 0);
    // 29 is the last pixel inside the box; 31, checked below, is already beyond it.
    EXPECT_COLOR_NEAR(pixel(29, 29), kWhite, 0);
    EXPECT_COLOR_NEAR(pixel(5, 15), Color4B(0, 0, 0, 255), 0);
    EXPECT_COLOR_NEAR(pixel(31, 15), Color4B(0, 0, 0, 255), 0);
    EXPECT_COLOR_NEAR(pixel(205, 5), kWhite, 0) << "scissor off again";
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST_F(RendererTest, ClearStartsEveryFrameFromTheSameState) {
    glEnable(GL_SCISSOR_TEST);
    // glClear obeys the scissor. If this one-pixel box were still on, the clear would colour one
    // corner and (500, 500) would not turn blue.
    glScissor(0, 0, 1, 1);
    glBlendEquation(GL_FUNC_SUBTRACT);
    clearFrame(Color4F(0, 0, 1, 1));
    EXPECT_COLOR_NEAR(pixel(500, 500), Color4B(0, 0, 255, 255), 0);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    // Zero is not a blend equation, so a query that failed to write the value cannot pass the
    // check.
    GLint eq = 0;
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &eq);
    EXPECT_EQ(eq, GL_FUNC_ADD);
}
