/*
 * Clips by queueing three callbacks around the stencil's and the children's draw commands. visit()
 * runs while the scene is walked and only fills the queue; the callbacks change GL state later,
 * when the renderer executes them. The first claims a stencil bit and has stencil drawing mark it,
 * the second switches to testing it for the children, and the third puts back the state the first
 * saved in the node's fields. g_layer is shared by all clipping nodes and counts the claimed bits,
 * so the callbacks must run in this order, with nested nodes wholly inside the outer one's.
 */
#include "engine/2d/ClippingNode.h"

#include <memory>
#include <vector>

#include "engine/2d/Sprite.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"

namespace engine {

namespace {
// Stencil bits used by the clipping nodes being drawn (execution time, main thread).
int g_layer = -1;

// Depth first, with the root itself included. The order of `out` matters to visit(), which pairs
// saved program states with it by index.
void collectSprites(Node* node, std::vector<Sprite*>& out) {
    if (auto* s = dynamic_cast<Sprite*>(node)) out.push_back(s);
    for (Node* c : node->getChildren()) collectSprites(c, out);
}
}  // namespace

ClippingNode* ClippingNode::create() {
    auto* c = new ClippingNode();
    if (c->init()) {
        c->autorelease();
        return c;
    }
    c->release();
    return nullptr;
}

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* c = new ClippingNode();
    if (c->init(stencil)) {
        c->autorelease();
        return c;
    }
    c->release();
    return nullptr;
}

ClippingNode::~ClippingNode() {
    if (_stencil) {
        if (_stencil->isRunning()) _stencil->onExit();
        _stencil->release();
    }
}

bool ClippingNode::init() { return init(nullptr); }

bool ClippingNode::init(Node* stencil) {
    if (!Node::init()) return false;
    setStencil(stencil);
    _alphaThreshold = 1.0f;
    _inverted = false;
    return true;
}

// Catches the stencil up with this node's own lifecycle: the old one gets its exit calls while
// still held, and the new one gets only the enter calls this node has already had. Calls still to
// come reach it through the overrides below. Setting the same stencil again returns early, so it
// is not exited and entered twice.
void ClippingNode::setStencil(Node* stencil) {
    if (stencil == _stencil) return;
    if (_stencil && _stencil->isRunning()) {
        _stencil->onExitTransitionDidStart();
        _stencil->onExit();
    }
    assignRetained(_stencil, stencil);
    if (_stencil && _running) {
        _stencil->onEnter();
        if (_isTransitionFinished) _stencil->onEnterTransitionDidFinish();
    }
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (_stencil) _stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (_stencil) _stencil->onEnterTransitionDidFinish();
}

// Leaving runs in the reverse order of entering: the stencil first, then the node and its
// children.
void ClippingNode::onExitTransitionDidStart() {
    if (_stencil) _stencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (_stencil) _stencil->onExit();
    Node::onExit();
}

void ClippingNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible || !hasContent()) return;
    if (!_stencil || !_stencil->isVisible()) {
        // Nothing to clip with: an inverted node shows everything, a plain one nothing.
        if (_inverted) Node::visit(renderer, parentTransform, parentFlags);
        return;
    }
    if (!renderer) return;
    uint32_t flags = processParentFlags(parentTransform, parentFlags);
    Director* director = Director::getInstance();
    director->pushMatrix(MatrixStack::MODELVIEW);
    director->loadMatrix(MatrixStack::MODELVIEW, _modelViewTransform);

    // Queued commands hold the node until the renderer drops them (run or not).
    retain();
    // The shared_ptr's deleter does the release that pairs with the retain() above. The three
    // lambdas copy `keep`, so together they hold one reference, given up when the last copy goes.
    std::shared_ptr<void> keep(this, [](void* p) { static_cast<ClippingNode*>(p)->release(); });
    _beforeVisitCommand.init(_globalZOrder);
    _beforeVisitCommand.func = [this, keep] { onBeforeVisit(); };
    renderer->addCommand(&_beforeVisitCommand);
    _beforeVisitCommand.func = nullptr;  // the renderer has its copy; ours would keep this node alive

    // Alpha test: the stencil's sprites draw through the discarding program while queued.
    std::vector<Sprite*> sprites;
    std::vector<GLProgramState*> saved;
    if (_alphaThreshold < 1.0f) {
        collectSprites(_stencil, sprites);
        GLProgram* test =
            GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_ALPHA_TEST_NO_MVP);
        GLProgramState* state = test ? GLProgramState::create(test) : nullptr;
        if (state) state->setUniformFloat("u_alphaValue", _alphaThreshold);
        for (Sprite* s : sprites) {
            // The old state is retained because replacing it on the sprite may drop its last
            // reference; saved[i] belongs to sprites[i]. Without a test program the sprites keep
            // their own state, and the loop after the visit sets the same one back.
            GLProgramState* old = s->getGLProgramState();
            safeRetain(old);
            saved.push_back(old);
            if (state) s->setGLProgramState(state);
        }
    }
    // The stencil is no child, so it is visited by hand with this node's matrix as its parent. The
    // dirty flag is forced on to report that matrix as changed.
    _stencil->visit(renderer, _modelViewTransform, flags | FLAGS_TRANSFORM_DIRTY);
    for (size_t i = 0; i < sprites.size(); ++i) {
        sprites[i]->setGLProgramState(saved[i]);
        safeRelease(saved[i]);
    }

    _afterDrawStencilCommand.init(_globalZOrder);
    _afterDrawStencilCommand.func = [this, keep] { onAfterDrawStencil(); };
    renderer->addCommand(&_afterDrawStencilCommand);
    _afterDrawStencilCommand.func = nullptr;  // the renderer has its copy; ours would keep this node alive

    sortAllChildren();
    size_t i = 0;
    // `i` carries over between the loops, which relies on the children being sorted. With local
    // orders -2, -1, 0, 3 the first loop visits two and stops at index 2, this node draws, and the
    // second loop visits the rest.
    for (; i < _children.size(); ++i) {
        if (_children[i]->getLocalZOrder() >= 0) break;
        _children[i]->visit(renderer, _modelViewTransform, flags);
    }
    if (isVisitableByVisitingCamera()) draw(renderer, _modelViewTransform, flags);
    for (; i < _children.size(); ++i) _children[i]->visit(renderer, _modelViewTransform, flags);

    _afterVisitCommand.init(_globalZOrder);
    _afterVisitCommand.func = [this, keep] { onAfterVisit(); };
    renderer->addCommand(&_afterVisitCommand);
    _afterVisitCommand.func = nullptr;  // the renderer has its copy; ours would keep this node alive

    director->popMatrix(MatrixStack::MODELVIEW);
}

void ClippingNode::onBeforeVisit() {
    GLint bits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    // g_layer is -1 outside any clipping node. With 8 stencil bits, eight nested nodes take layers
    // 0 to 7; a ninth finds 8 < 8 false, stays inactive and adds no clipping of its own.
    _active = bits > 0 && g_layer + 1 < bits;
    if (!_active) {
        // The stencil must not show: draw it nowhere.
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        return;
    }
    ++g_layer;
    _maskLayer = 1u << g_layer;
    _savedStencilEnabled = glIsEnabled(GL_STENCIL_TEST) == GL_TRUE;
    glGetIntegerv(GL_STENCIL_WRITEMASK, &_savedWriteMask);
    glGetIntegerv(GL_STENCIL_FUNC, &_savedFunc);
    glGetIntegerv(GL_STENCIL_REF, &_savedRef);
    glGetIntegerv(GL_STENCIL_VALUE_MASK, &_savedValueMask);
    glGetIntegerv(GL_STENCIL_FAIL, &_savedFail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &_savedPassDepthFail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &_savedPassDepthPass);
    GLboolean depthMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    _savedDepthMask = depthMask;

    glEnable(GL_STENCIL_TEST);
    // The write mask confines the clear and the stencil operations below to this node's bit, so
    // the bits of enclosing nodes survive.
    glStencilMask(_maskLayer);
    // This node's bit means "visible": cleared to 0 (1 when inverted), then the
    // stencil's pixels set it (clear it when inverted).
    glClearStencil(_inverted ? 0xFF : 0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glDepthMask(GL_FALSE);
    // GL_NEVER fails every fragment, so the stencil leaves no colour, and the fail operation alone
    // records where it was drawn. The reference is the bit itself, which is what GL_REPLACE
    // writes.
    glStencilFunc(GL_NEVER, static_cast<GLint>(_maskLayer), _maskLayer);
    glStencilOp(_inverted ? GL_ZERO : GL_REPLACE, GL_KEEP, GL_KEEP);
}

void ClippingNode::onAfterDrawStencil() {
    if (!_active) {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        return;
    }
    glDepthMask(_savedDepthMask);
    // Visible where this bit and those of every enclosing clipping node are set.
    GLuint le = _maskLayer | (_maskLayer - 1);
    // For a third nested node _maskLayer is 4, so `le` is 4 | 3 = 7, and a pixel passes only if
    // its low three bits are all set.
    glStencilFunc(GL_EQUAL, static_cast<GLint>(le), le);
    // Drawing the children must not alter the bits they are tested against.
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void ClippingNode::onAfterVisit() {
    // An inactive node claimed no layer and saved nothing, so it must neither restore state nor
    // lower g_layer.
    if (!_active) return;
    glStencilFunc(static_cast<GLenum>(_savedFunc), _savedRef, static_cast<GLuint>(_savedValueMask));
    glStencilOp(static_cast<GLenum>(_savedFail), static_cast<GLenum>(_savedPassDepthFail),
                static_cast<GLenum>(_savedPassDepthPass));
    glStencilMask(static_cast<GLuint>(_savedWriteMask));
    // Inside another clipping node the test was already on and stays on, so that node's remaining
    // children are still clipped by the function restored above.
    if (!_savedStencilEnabled) glDisable(GL_STENCIL_TEST);
    glClearStencil(0);
    // Frees the bit for the next sibling, which clears it before use.
    --g_layer;
}

}  // namespace engine
