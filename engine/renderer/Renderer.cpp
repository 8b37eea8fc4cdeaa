/*
 * Turns queued commands into few GL draw calls. addCommand copies triangles, already transformed,
 * into shared arenas and leaves small items with offsets in the queue of the innermost open group.
 * render() walks the main queue and the groups below it: neighbouring triangle items of one
 * material become a batch, and flushBatches uploads the batches and draws them, several textures
 * to a call where it can. Custom callbacks and group borders force a flush, so the drawing order
 * holds. Queue ids and arena offsets stay valid until recycleQueues runs at the end of a render
 * with no group open.
 */
#include "engine/renderer/Renderer.h"

#include <algorithm>
#include <cstddef>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/math/Mat4.h"
#include "engine/platform/GLContext.h"
#include "engine/platform/GLView.h"
#include "engine/platform/Image.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/GLTime.h"
#include "engine/renderer/GroupCommand.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TrianglesCommand.h"

namespace engine {

namespace {
// 16-bit indices: a batch buffer holds at most this many vertices.
constexpr size_t kMaxBatchVertices = 65535;
// The merged calls' vertex attribute: the texture unit of the vertex's picture.
constexpr unsigned int kAttribTexSlot = 3;

// The standard sprite program with the texture of each vertex chosen by its unit;
// the rest of the arithmetic is the standard program's.
const char* const kMergedVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
attribute float a_texSlot;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
varying float v_texSlot;
void main() {
    gl_Position = u_PMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
    v_texSlot = a_texSlot;
}
)";

// Its fragment program for `count` textures: only as many samplers and tests as needed
// (a software rasteriser runs every branch).
std::string mergedFragment(int count) {
    // For two textures this yields "if (v_texSlot < 0.5)" with u_texture and a plain "else" with
    // u_texture1; a third adds "else if (v_texSlot < 1.5)" between them. The limits lie halfway
    // between slot numbers, so a small interpolation error in the varying still picks the right
    // texture. The last branch needs no test.
    std::string text = "varying vec4 v_fragmentColor;\nvarying vec2 v_texCoord;\nvarying float v_texSlot;\n";
    for (int i = 1; i < count; ++i) text += "uniform sampler2D u_texture" + std::to_string(i) + ";\n";
    text += "void main() {\n    vec4 picture;\n";
    for (int i = 0; i < count; ++i) {
        const std::string sampler = i == 0 ? "u_texture" : "u_texture" + std::to_string(i);
        const std::string fetch = "picture = texture2D(" + sampler + ", v_texCoord);\n";
        if (i + 1 == count)
            text += count == 1 ? "    " + fetch : "    else " + fetch;
        else
            text += std::string(i == 0 ? "    if" : "    else if") + " (v_texSlot < " + std::to_string(i) + ".5) " + fetch;
    }
    text += "    gl_FragColor = v_fragmentColor * picture;\n}\n";
    return text;
}

// Batches larger than this on screen (square pixels) are drawn alone: merged, each of their
// pixels would pay for the tests of every texture of the call.
constexpr float kMaxMergedArea = 192.0f * 192.0f;
}  // namespace

Renderer::Renderer() {
    // Queue 0 is the main queue and the bottom entry of the group stack. popGroup and clean()
    // leave that entry in place, so _groupStack.back() is valid at any time.
    _queues.resize(1);
    _queues[0].used = true;
    _groupStack.push_back(0);
    _batchVerts.reserve(4096);
    _batchIndices.reserve(6144);
}

Renderer::~Renderer() {
    clean();
    for (GLProgram* program : _mergedPrograms)
        if (program) program->release();
    // Buffer names mean something only in the context that made them. On another thread or in a
    // newer context they are left alone, as the same number could name a different buffer there.
    if ((_vbo || _ibo) && GLContext::isGLThread() && GLContext::currentId() == _buffersContext) {
        if (_vbo) GLStateCache::deleteBuffer(_vbo);
        if (_slotVbo) GLStateCache::deleteBuffer(_slotVbo);
        if (_ibo) GLStateCache::deleteBuffer(_ibo);
    }
}

// ---- queues ----

int Renderer::createRenderQueue() {
    int id;
    // Ids given back by recycleQueues are used first, which also reuses the storage of their item
    // lists. Growing _queues can move its elements, so no Queue reference may be held across this
    // call.
    if (!_freeQueues.empty()) {
        id = _freeQueues.back();
        _freeQueues.pop_back();
    } else {
        id = static_cast<int>(_queues.size());
        _queues.emplace_back();
    }
    // A recycled queue still carries the flags of its last use, so each one is reset here.
    Queue& q = _queues[static_cast<size_t>(id)];
    q.used = true;
    q.executed = false;
    q.detached = false;
    q.sortNeeded = false;
    q.items.clear();
    return id;
}

void Renderer::pushGroup(int renderQueueID) {
    if (renderQueueID < 0 || static_cast<size_t>(renderQueueID) >= _queues.size()) {
        Log::assertion("Renderer::pushGroup", "invalid render queue");
        return;
    }
    _groupStack.push_back(renderQueueID);
}

void Renderer::popGroup() {
    if (_groupStack.size() <= 1) {
        Log::assertion("Renderer::popGroup", "no group to pop");
        return;
    }
    _groupStack.pop_back();
}

int Renderer::pushDetachedGroup() {
    int id = createRenderQueue();
    // No group item is added to the parent queue, so the main queue does not lead here: the caller
    // runs the queue with renderQueue(). The mark keeps render() from linking it to its parent.
    // popGroup() ends it like any other group.
    _queues[static_cast<size_t>(id)].detached = true;
    _groupStack.push_back(id);
    return id;
}

void Renderer::addCommand(RenderCommand* command) { addCommand(command, _groupStack.back()); }

void Renderer::addCommand(RenderCommand* command, int renderQueueID) {
    // A null command or an unknown queue id is dropped without a message.
    if (!command || renderQueueID < 0 || static_cast<size_t>(renderQueueID) >= _queues.size()) return;
    Queue& q = _queues[static_cast<size_t>(renderQueueID)];
    float z = command->getGlobalZOrder();
    switch (command->getType()) {
        case RenderCommand::Type::TRIANGLES: queueTriangles(q, command); return;
        case RenderCommand::Type::CUSTOM: {
            auto* c = static_cast<CustomCommand*>(command);
            Item item;
            item.kind = Item::Kind::CUSTOM;
            item.z = z;
            // The item keeps an index into _funcs, which holds a copy of the function, so the
            // command object may be changed or destroyed before the render. The index stays good
            // until recycleQueues clears the list.
            item.func = static_cast<uint32_t>(_funcs.size());
            _funcs.push_back(c->func);
            q.items.push_back(item);
            break;
        }
        case RenderCommand::Type::GROUP: {
            auto* g = static_cast<GroupCommand*>(command);
            // The id is negative when the group was never given a queue. A group placed in its own
            // queue would lead back to itself.
            if (g->getRenderQueueID() < 0 || g->getRenderQueueID() == renderQueueID) return;
            Item item;
            item.kind = Item::Kind::GROUP;
            item.z = z;
            item.queue = g->getRenderQueueID();
            q.items.push_back(item);
            break;
        }
        default: return;
    }
    // With every z at 0 the order of adding is already the drawing order and the sort can be
    // skipped. Triangle items returned earlier and set the flag in queueTriangles.
    if (z != 0.0f) q.sortNeeded = true;
}

void Renderer::queueTriangles(Queue& q, RenderCommand* command) {
    auto* t = static_cast<TrianglesCommand*>(command);
    const TrianglesCommand::Triangles& tri = t->getTriangles();
    if (!tri.verts || !tri.indices || tri.vertCount <= 0 || tri.indexCount <= 0 || !t->getGLProgramState()) return;
    // A larger command would not fit even into an empty batch. Refusing it here lets appendToBatch
    // rely on one flush making enough room.
    if (static_cast<size_t>(tri.vertCount) > kMaxBatchVertices) {
        Log::print(LOG_ERROR, "Renderer", "triangle command of %d vertices dropped (at most %zu)", tri.vertCount,
                   kMaxBatchVertices);
        return;
    }
    Item item;
    item.kind = Item::Kind::TRIANGLES;
    item.z = t->getGlobalZOrder();
    item.textureName = t->getTextureName();
    item.state = t->getGLProgramState();
    // The queue may outlive the node's own reference to the state. releaseItem gives this one
    // back.
    item.state->retain();
    item.blendSrc = t->getBlendFunc().src;
    item.blendDst = t->getBlendFunc().dst;
    item.scaleIndependent = t->isTextureScaleIndependent();
    // Offsets are stored instead of pointers because later commands can make the arenas
    // reallocate.
    item.vertStart = static_cast<uint32_t>(_arenaVerts.size());
    item.vertCount = static_cast<uint32_t>(tri.vertCount);
    item.indexStart = static_cast<uint32_t>(_arenaIndices.size());
    item.indexCount = static_cast<uint32_t>(tri.indexCount);

    _arenaVerts.insert(_arenaVerts.end(), tri.verts, tri.verts + tri.vertCount);
    // Moving the vertices to world space here lets nodes with different transforms share one draw
    // call. The matrix is column-major with the translation in m[12] to m[14]: with a scale of 2
    // and a translation of 10 in x, a vertex at x = 3 ends at 2 * 3 + 10 = 16.
    if (!(t->getFlags() & TrianglesCommand::FLAG_SKIP_TRANSFORM)) {
        const float* m = t->getModelView().m;
        for (size_t i = item.vertStart; i < _arenaVerts.size(); ++i) {
            Vec3& p = _arenaVerts[i].vertices;
            // The old coordinates are copied first, since each output needs all three and p is
            // overwritten in place.
            float x = p.x, y = p.y, z = p.z;
            p.x = m[0] * x + m[4] * y + m[8] * z + m[12];
            p.y = m[1] * x + m[5] * y + m[9] * z + m[13];
            p.z = m[2] * x + m[6] * y + m[10] * z + m[14];
        }
    }
    // Indices still count from the command's own first vertex; appendToBatch shifts them once the
    // place in the batch is known.
    _arenaIndices.insert(_arenaIndices.end(), tri.indices, tri.indices + tri.indexCount);
    if (item.z != 0.0f) q.sortNeeded = true;
    q.items.push_back(item);
}

size_t Renderer::getQueuedCommandCount() const {
    size_t n = 0;
    for (const Queue& q : _queues) n += q.items.size();
    return n;
}

void Renderer::releaseItem(Item& item) {
    // Clearing the pointer makes a second call on the same item harmless.
    if (item.state) {
        item.state->release();
        item.state = nullptr;
    }
}

void Renderer::clean() {
    for (Queue& q : _queues) {
        for (Item& item : q.items) releaseItem(item);
        q.items.clear();
    }
    // The stack must be cut back to the main queue first, because recycleQueues does nothing while
    // a group is open.
    _groupStack.resize(1);
    recycleQueues();
}

void Renderer::recycleQueues() {
    // Only when no group is open: every queue but the main one is then done with.
    if (_groupStack.size() != 1) return;
    _freeQueues.clear();
    // Counting down puts the lowest id at the back of the free list, where createRenderQueue takes
    // from: with four queues it pushes 3, 2, 1 and the next id handed out is 1.
    for (size_t i = _queues.size(); i-- > 1;) {
        Queue& q = _queues[i];
        for (Item& item : q.items) releaseItem(item);
        q.items.clear();
        q.used = false;
        _freeQueues.push_back(static_cast<int>(i));
    }
    // Items left in the main queue still point into the arenas by offset, so these are emptied
    // only when none remain. clear() keeps their capacity for the next frame.
    if (_queues[0].items.empty()) {
        _arenaVerts.clear();
        _arenaIndices.clear();
        _funcs.clear();
    }
}

// ---- execution ----

void Renderer::render() {
    // A nested render would recycle queues and empty the arenas while the outer loop still reads
    // items that point into them.
    if (_renderDepth > 0) {
        Log::print(LOG_WARN, "Renderer", "render() called while rendering; ignored");
        return;
    }
    if (!GLContext::isGLThread()) {
        // Without a context (logic-only runs) the frame is dropped.
        if (GLContext::getCurrent()) Log::assertion("Renderer::render", "called off the GL thread");
        // With a group still open the commands stay: cleaning would cut the stack under the code
        // that is going to pop that group.
        if (_groupStack.size() == 1) clean();
        return;
    }
    // Clears the marks of the previous render, so that the loop below sees just the queues this
    // one ran.
    for (Queue& q : _queues) q.executed = false;
    executeQueue(0);
    // A render inside an open group: what the open groups get from now on must
    // still be reached by the next render.
    for (size_t i = 1; i < _groupStack.size(); ++i) {
        int child = _groupStack[i];
        Queue& cq = _queues[static_cast<size_t>(child)];
        // A queue this render did not run needs no new link, and a detached one is left to
        // renderQueue().
        if (!cq.executed || cq.detached) continue;
        Item link;
        link.kind = Item::Kind::GROUP;
        link.queue = child;
        // Running a queue uses up the group item that led to it. With the stack at {0, 2} and
        // queue 2 already drawn, a new item for 2 goes into queue 0, so commands added to 2 later
        // are found by the next render.
        _queues[static_cast<size_t>(_groupStack[i - 1])].items.push_back(link);
    }
    recycleQueues();
}

void Renderer::renderQueue(int renderQueueID) {
    if (renderQueueID < 0 || static_cast<size_t>(renderQueueID) >= _queues.size()) return;
    if (!GLContext::isGLThread()) {
        if (GLContext::getCurrent()) Log::assertion("Renderer::renderQueue", "called off the GL thread");
        return;
    }
    // Nothing is recycled here, so the ids and arena contents of other queues that wait for
    // render() stay intact.
    executeQueue(renderQueueID);
}

void Renderer::executeQueue(int id) {
    GLTime::Scope timing;
    ++_renderDepth;
    // Done once for the outermost queue; groups nested inside it go on with the same buffers and
    // cached GL state.
    if (_renderDepth == 1) {
        Texture2D::drainDeferredDeletes();
        GLStateCache::invalidate();
        setupBuffers();
    }
    Queue* q = &_queues[static_cast<size_t>(id)];
    q->executed = true;
    // Commands added while this queue runs (by custom callbacks) run after it.
    while (!q->items.empty()) {
        std::vector<Item> items;
        // The items are moved out before the walk, because a callback may push to this same queue
        // and reallocate its list.
        items.swap(q->items);
        if (q->sortNeeded) {
            // Stability matters: items A, B, C with z 0, 1, 0 must run as A, C, B, with equal z
            // keeping the order of adding.
            std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.z < b.z; });
            q->sortNeeded = false;
        }
        for (Item& item : items) {
            switch (item.kind) {
                case Item::Kind::TRIANGLES: appendToBatch(item); break;
                case Item::Kind::CUSTOM: {
                    // Triangles gathered so far must reach GL before the callback draws, or they
                    // would cover what it draws instead of lying under it.
                    flushBatches();
                    // Copied: the callback may queue more commands.
                    std::function<void()> fn = _funcs[item.func];
                    if (fn) fn();
                    GLStateCache::invalidate();
                    break;
                }
                case Item::Kind::GROUP:
                    // The group may draw to another target or change GL state, so the parent's
                    // batches are finished first.
                    flushBatches();
                    // The main queue and the queue now running are refused, since entering either
                    // from here would recurse into a queue that is still being walked.
                    if (item.queue != id && item.queue > 0 && static_cast<size_t>(item.queue) < _queues.size())
                        executeQueue(item.queue);
                    break;
            }
        }
        flushBatches();
        for (Item& item : items) releaseItem(item);
        q = &_queues[static_cast<size_t>(id)];  // the queue list may have grown
        // Keep the storage for the next frame's commands.
        if (q->items.empty()) {
            items.clear();
            q->items.swap(items);
        }
    }
    --_renderDepth;
}

bool Renderer::sameMaterial(const Batch& b, const Item& item) {
    if (b.textureName != item.textureName || b.blendSrc != item.blendSrc || b.blendDst != item.blendDst) return false;
    if (b.state == item.state) return true;
    // States without values of their own draw alike when their programs match.
    return !b.state->hasUniforms() && !item.state->hasUniforms() &&
           b.state->getGLProgram() == item.state->getGLProgram();
}

void Renderer::appendToBatch(const Item& item) {
    // The flush comes before base is taken, so the item starts at vertex 0 of an emptied batch
    // buffer. Its highest possible index is then 65534, which fits an unsigned short.
    if (_batchVerts.size() + item.vertCount > kMaxBatchVertices) flushBatches();
    auto base = static_cast<unsigned short>(_batchVerts.size());
    _batchVerts.insert(_batchVerts.end(), _arenaVerts.begin() + item.vertStart,
                       _arenaVerts.begin() + item.vertStart + item.vertCount);
    auto indexStart = static_cast<uint32_t>(_batchIndices.size());
    // With 100 vertices already in the buffer, base is 100 and the item's index 2 becomes 102.
    for (uint32_t i = 0; i < item.indexCount; ++i)
        _batchIndices.push_back(static_cast<unsigned short>(base + _arenaIndices[item.indexStart + i]));
    const auto vertEnd = static_cast<uint32_t>(_batchVerts.size());
    // Only the last batch is a candidate, as joining an earlier one would draw the item under what
    // came between. Textures A, A, B, A therefore give three batches, which mergedRun may later
    // draw in one call.
    if (!_batches.empty() && sameMaterial(_batches.back(), item)) {
        _batches.back().indexCount += item.indexCount;
        _batches.back().vertEnd = vertEnd;
        // One item that depends on the texture scale keeps its whole batch out of merged calls.
        _batches.back().scaleIndependent = _batches.back().scaleIndependent && item.scaleIndependent;
        return;
    }
    // The batch holds its own reference to the state until the end of flushBatches.
    item.state->retain();
    _batches.push_back({item.textureName, item.state, item.blendSrc, item.blendDst, indexStart, item.indexCount, base,
                        vertEnd, item.scaleIndependent});
}

void Renderer::setupBuffers() {
    // Buffers made in an earlier context are useless in a new one, so fresh names are taken. The
    // zero capacities make the next upload allocate storage, and the slot buffer waits for the
    // first merged call.
    if (_vbo && _buffersContext == GLContext::currentId()) return;
    GLuint b[2] = {0, 0};
    glGenBuffers(2, b);
    _vbo = b[0];
    _ibo = b[1];
    _vboCapacity = _iboCapacity = 0;
    _slotVbo = 0;
    _slotVboCapacity = 0;
    _buffersContext = GLContext::currentId();
}

bool Renderer::mergeable(const Batch& b, const GLProgram* sprite) const {
    // The merged program imitates just the standard sprite program, so a batch with another
    // program or with uniforms of its own cannot use it. The null sprite passed when merging is
    // off is refused here too. The vertex check guards the read of the first vertex below.
    if (!sprite || !b.scaleIndependent || b.textureName == 0 || b.state->getGLProgram() != sprite ||
        b.state->hasUniforms() || b.vertEnd <= b.vertStart)
        return false;
    float minX = _batchVerts[b.vertStart].vertices.x, maxX = minX;
    float minY = _batchVerts[b.vertStart].vertices.y, maxY = minY;
    for (uint32_t i = b.vertStart + 1; i < b.vertEnd; ++i) {
        const Vec3& v = _batchVerts[i].vertices;
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    // The box encloses the whole batch, gaps included: 400 by 80 gives 32000 and passes the limit
    // of 36864, while two tiny sprites in opposite corners of the screen fail.
    return (maxX - minX) * (maxY - minY) <= kMaxMergedArea;
}

size_t Renderer::mergedRun(size_t first, const GLProgram* sprite, uint32_t* textures, int& textureCount) const {
    const Batch& head = _batches[first];
    textureCount = 0;
    // A head that cannot merge gives a run of one with no textures, which the caller draws the
    // ordinary way.
    if (!_textureMerging || !mergeable(head, sprite)) return first + 1;
    textures[textureCount++] = head.textureName;
    size_t end = first + 1;
    for (; end < _batches.size(); ++end) {
        const Batch& b = _batches[end];
        if (!mergeable(b, sprite) || b.blendSrc != head.blendSrc || b.blendDst != head.blendDst) break;
        bool known = false;
        // A texture seen before takes no new unit, so it can extend the run even when the list is
        // full. Small batches with textures A, B, A, C make one run of four with the list {A, B,
        // C}.
        for (int i = 0; i < textureCount && !known; ++i) known = textures[i] == b.textureName;
        if (known) continue;
        if (textureCount == MAX_MERGED_TEXTURES) break;
        textures[textureCount++] = b.textureName;
    }
    return end;
}

GLProgram* Renderer::mergedProgram(int count) {
    if (count < 2 || count > MAX_MERGED_TEXTURES) return nullptr;
    // The object is kept even when its build fails, so a failed build is not tried again every
    // frame; the null result then makes flushBatches draw the batches one by one.
    GLProgram*& program = _mergedPrograms[count - 1];
    if (!program) {
        program = new GLProgram();
        if (program->initWithByteArrays(kMergedVert, mergedFragment(count).c_str())) {
            // Attribute locations take effect at link time, so the binding must come before
            // link().
            program->bindAttribLocation("a_texSlot", kAttribTexSlot);
            program->link();
            program->updateUniforms();
        }
    }
    return program->isLinked() ? program : nullptr;
}

void Renderer::drawMerged(size_t first, size_t end, const uint32_t* textures, int textureCount) {
    GLProgram* program = mergedProgram(textureCount);
    program->use();
    program->setUniformsForBuiltins(Mat4::IDENTITY);
    static const char* const kSamplers[MAX_MERGED_TEXTURES] = {"u_texture",  "u_texture1", "u_texture2",
                                                               "u_texture3", "u_texture4", "u_texture5",
                                                               "u_texture6", "u_texture7"};
    // Texture t goes to unit t, the same number flushBatches wrote as the slot of its vertices.
    for (int unit = 0; unit < textureCount; ++unit) {
        program->setUniformLocationWith1i(program->getUniformLocation(kSamplers[unit]), unit);
        GLStateCache::bindTexture2DN(static_cast<unsigned int>(unit), textures[unit]);
    }
    GLStateCache::activeTexture(0);
    GLStateCache::blendFunc(_batches[first].blendSrc, _batches[first].blendDst);
    GLStateCache::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POS_COLOR_TEX | (1u << kAttribTexSlot));
    // appendToBatch adds indices in batch order without gaps, so one range covers the run: batches
    // starting at 6 and 12 with 6 indices each become one call of 12 indices at byte offset 12.
    const uint32_t indexStart = _batches[first].indexStart;
    const uint32_t indexEnd = _batches[end - 1].indexStart + _batches[end - 1].indexCount;
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexEnd - indexStart), GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(static_cast<uintptr_t>(indexStart) * sizeof(unsigned short)));
    ++_drawnBatches;
    // Batches drawn alone have no slot input, so the extra array is switched off again.
    GLStateCache::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
}

void Renderer::flushBatches() {
    if (_batches.empty()) {
        _batchVerts.clear();
        _batchIndices.clear();
        return;
    }
    setupBuffers();
    // The runs drawn by one call, and the texture unit of each of their vertices.
    std::vector<Run>& runs = _runs;
    runs.clear();
    bool anyMerged = false;
    GLProgramCache* programs = _textureMerging ? GLProgramCache::getInstance() : nullptr;
    const GLProgram* sprite =
        programs ? programs->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP) : nullptr;
    for (size_t first = 0; first < _batches.size();) {
        Run run;
        run.first = first;
        run.end = mergedRun(first, sprite, run.textures, run.textureCount);
        if (run.end - first > 1 && run.textureCount > 1 && mergedProgram(run.textureCount)) {
            // Slots run parallel to _batchVerts because one index picks from both buffers. Batches
            // outside merged runs keep 0.
            if (!anyMerged) _batchSlots.assign(_batchVerts.size(), 0.0f);
            anyMerged = true;
            for (size_t i = first; i < run.end; ++i) {
                const Batch& b = _batches[i];
                float slot = 0.0f;
                for (int t = 0; t < run.textureCount; ++t)
                    if (run.textures[t] == b.textureName) slot = static_cast<float>(t);
                std::fill(_batchSlots.begin() + b.vertStart, _batchSlots.begin() + b.vertEnd, slot);
            }
        } else {
            // The run shrinks to its first batch; the next turn starts at the one after it and may
            // still find a run there.
            run.end = first + 1;
            run.textureCount = 0;
        }
        runs.push_back(run);
        first = run.end;
    }

    // The buffers keep their storage and only grow: no allocation per frame.
    const size_t vertBytes = _batchVerts.size() * sizeof(V3F_C4B_T2F);
    const size_t indexBytes = _batchIndices.size() * sizeof(unsigned short);
    if (anyMerged) {
        if (!_slotVbo) {
            GLuint b = 0;
            glGenBuffers(1, &b);
            _slotVbo = b;
            _slotVboCapacity = 0;
        }
        const size_t slotBytes = _batchSlots.size() * sizeof(float);
        GLStateCache::bindArrayBuffer(_slotVbo);
        // Growing at least twofold keeps reallocations rare: with a capacity of 1000 bytes, a need
        // of 1200 gives 2000 and a need of 5000 gives 5000.
        if (slotBytes > _slotVboCapacity) {
            _slotVboCapacity = std::max(slotBytes, _slotVboCapacity * 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_slotVboCapacity), nullptr, GL_DYNAMIC_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(slotBytes), _batchSlots.data());
        // GL ties an attribute to the array buffer bound at this moment, so this must come before
        // _vbo is bound below.
        glVertexAttribPointer(kAttribTexSlot, 1, GL_FLOAT, GL_FALSE, sizeof(float), nullptr);
    }
    GLStateCache::bindArrayBuffer(_vbo);
    if (vertBytes > _vboCapacity) {
        _vboCapacity = std::max(vertBytes, _vboCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vboCapacity), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertBytes), _batchVerts.data());
    GLStateCache::bindElementBuffer(_ibo);
    if (indexBytes > _iboCapacity) {
        _iboCapacity = std::max(indexBytes, _iboCapacity * 2);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_iboCapacity), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes), _batchIndices.data());
    GLStateCache::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    const GLsizei stride = sizeof(V3F_C4B_T2F);
    // With a buffer bound, the last argument is a byte offset into it. Colour bytes are
    // normalised, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, vertices)));
    glVertexAttribPointer(VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, colors)));
    glVertexAttribPointer(VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, texCoords)));
    for (const Run& run : runs) {
        if (run.textureCount > 1) {
            drawMerged(run.first, run.end, run.textures, run.textureCount);
            continue;
        }
        Batch& b = _batches[run.first];
        GLProgram* program = b.state->getGLProgram();
        if (!program || !program->isLinked()) continue;  // a program that failed to build draws nothing
        // Vertices are already in world space: the model-view is the identity.
        b.state->apply(Mat4::IDENTITY);
        GLStateCache::bindTexture2D(b.textureName);
        GLStateCache::blendFunc(b.blendSrc, b.blendDst);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(static_cast<uintptr_t>(b.indexStart) * sizeof(unsigned short)));
        ++_drawnBatches;
    }
    // Matches the retain in appendToBatch, also for batches whose program was skipped.
    for (Batch& b : _batches) b.state->release();
    _drawnVertices += static_cast<unsigned int>(_batchVerts.size());
    _batches.clear();
    _batchVerts.clear();
    _batchIndices.clear();
    // Callbacks that follow may draw from client memory: no buffer may stay bound.
    GLStateCache::bindArrayBuffer(0);
    GLStateCache::bindElementBuffer(0);
}

// ---- frames ----

void Renderer::clear(const Color4F& color) {
    if (!GLContext::isGLThread()) return;
    GLContext* ctx = GLContext::getCurrent();
    glBindFramebuffer(GL_FRAMEBUFFER, ctx ? ctx->getDefaultFramebuffer() : 0);
    GLView* view = Director::getInstance()->getOpenGLView();
    if (view && view->getViewPortRect().size.width > 0) {
        const Rect& vp = view->getViewPortRect();
        glViewport(static_cast<GLint>(vp.origin.x), static_cast<GLint>(vp.origin.y),
                   static_cast<GLsizei>(vp.size.width), static_cast<GLsizei>(vp.size.height));
    } else if (ctx) {
        glViewport(0, 0, ctx->getFrameWidth(), ctx->getFrameHeight());
    }
    // The scissor box and the write masks limit glClear as well, so whatever earlier drawing left
    // must be undone before it.
    glDisable(GL_SCISSOR_TEST);
    glBlendEquation(GL_FUNC_ADD);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClearColor(color.r, color.g, color.b, color.a);
    glClearDepthf(1.0f);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // Brings back the setting last given to setDepthTest, including one made off the GL thread.
    if (_depthTest) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
    clearDrawStats();
}

void Renderer::setDepthTest(bool enabled) {
    _depthTest = enabled;
    if (!GLContext::isGLThread()) return;
    if (enabled) {
        glEnable(GL_DEPTH_TEST);
        // Equal depth passes, so among sprites at the same depth the later one covers the earlier.
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
}

void Renderer::requestFrameCapture(std::function<void(Image*)> callback) {
    if (callback) _captures.push_back(std::move(callback));
}

void Renderer::endFrame() {
    if (_captures.empty() || !GLContext::isGLThread()) return;
    std::vector<std::function<void(Image*)>> captures;
    // Swapped out first, so a callback that asks for another capture gets the next frame and does
    // not disturb the loop.
    captures.swap(_captures);
    GLContext* ctx = GLContext::getCurrent();
    int w = ctx ? ctx->getFrameWidth() : 0, h = ctx ? ctx->getFrameHeight() : 0;
    Image* image = nullptr;
    if (w > 0 && h > 0) {
        GLint previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        glBindFramebuffer(GL_FRAMEBUFFER, ctx->getDefaultFramebuffer());
        std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
        // Rows must follow each other without padding, since the vector holds exactly w * h * 4
        // bytes.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
        image = new Image();
        image->initWithRawData(pixels.data(), pixels.size(), w, h, true);
        // GL delivers the bottom row first, so the picture is turned over.
        image->flipVertically();
    }
    // The callbacks share one image, which is null when the frame has no size. It is released
    // right after the loop, so a callback that keeps it must retain it.
    for (auto& cb : captures) cb(image);
    safeRelease(image);
}

}  // namespace engine
