#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Color.h"
#include "engine/renderer/VertexTypes.h"

namespace engine {

class GLProgram;
class GLProgramState;
class Image;
class RenderCommand;

// The command queue of a frame. Nodes add commands while they are visited;
// render() executes them at once (at any time on the main thread), in order
// of (global z, order of adding), groups in place, and empties the queues.
// Consecutive triangle commands with the same texture, program state and
// blend function become one draw call. Runs of such draws that use the standard
// sprite program (no values of their own) and one blend function and differ only
// in their textures are drawn by one call as well, sampling up to
// MAX_MERGED_TEXTURES textures (the least number of units GLES2 offers), each on
// a unit of its own: the pixels are those of the separate calls (the same
// coordinates, filters and order). Textures whose sampling depends on the scale
// (mipmaps, different filters) and batches covering much of the screen are not
// merged. After every custom command the GL
// state cache is invalidated, so state set directly by the callback does not
// confuse the engine's next draw (state the engine does not cache, such as the
// blend equation or the scissor, stays as the callback left it).
class Renderer : public Ref {
public:
    Renderer();
    ~Renderer() override;

    // Queues to the current group (the top of the group stack).
    void addCommand(RenderCommand* command);
    void addCommand(RenderCommand* command, int renderQueueID);
    void pushGroup(int renderQueueID);
    void popGroup();
    int getCurrentRenderQueueID() const { return _groupStack.back(); }
    // A fresh queue for a group command.
    int createRenderQueue();
    // Opens a queue that no command refers to: what is added until popGroup()
    // is drawn only by renderQueue() (a render target in immediate mode).
    int pushDetachedGroup();
    // Executes one queue (and the groups in it) now.
    void renderQueue(int renderQueueID);

    // Executes everything queued so far.
    void render();
    // Drops everything queued without drawing.
    void clean();
    bool isRendering() const { return _renderDepth > 0; }

    // Starts a frame: binds the frame's framebuffer and the view's viewport,
    // resets blending and scissor, clears colour, depth and stencil, and resets
    // the draw statistics.
    void clear(const Color4F& color);
    // Ends a frame: runs the frame capture requests (before the swap).
    void endFrame();
    // `callback` gets the frame's pixels (rows from the top) at the end of the
    // next frame; the image is only valid during the call.
    void requestFrameCapture(std::function<void(Image*)> callback);
    bool hasFrameCaptureRequest() const { return !_captures.empty(); }

    static constexpr int MAX_MERGED_TEXTURES = 8;
    // Merging of draws that differ only in their textures (on by default).
    void setTextureMerging(bool enabled) { _textureMerging = enabled; }
    bool getTextureMerging() const { return _textureMerging; }

    void setDepthTest(bool enabled);
    bool getDepthTest() const { return _depthTest; }

    // Draw statistics since the last clear().
    unsigned int getDrawnBatches() const { return _drawnBatches; }
    unsigned int getDrawnVertices() const { return _drawnVertices; }
    void addDrawnBatches(unsigned int n) { _drawnBatches += n; }
    void addDrawnVertices(unsigned int n) { _drawnVertices += n; }
    void clearDrawStats() { _drawnBatches = _drawnVertices = 0; }
    // Commands waiting in every queue.
    size_t getQueuedCommandCount() const;

private:
    struct Item {
        enum class Kind : uint8_t { TRIANGLES, CUSTOM, GROUP } kind = Kind::TRIANGLES;
        float z = 0.0f;
        uint32_t textureName = 0;
        GLProgramState* state = nullptr;  // retained while queued
        uint32_t blendSrc = 0, blendDst = 0;
        uint32_t vertStart = 0, vertCount = 0;
        uint32_t indexStart = 0, indexCount = 0;
        uint32_t func = 0;   // CUSTOM: index into _funcs
        int queue = -1;      // GROUP
        bool scaleIndependent = false;  // TRIANGLES: the texture may share a call
    };
    struct Queue {
        std::vector<Item> items;
        bool used = false;
        bool executed = false;
        bool detached = false;
        bool sortNeeded = false;
    };
    struct Batch {
        uint32_t textureName;
        GLProgramState* state;
        uint32_t blendSrc, blendDst;
        uint32_t indexStart, indexCount;
        uint32_t vertStart, vertEnd;
        bool scaleIndependent;
    };

    void executeQueue(int id);
    void queueTriangles(Queue& q, RenderCommand* command);
    void appendToBatch(const Item& item);
    void flushBatches();
    // The batch may share a call with batches of other textures (see the class comment).
    bool mergeable(const Batch& b, const GLProgram* sprite) const;
    // The end of the run of batches from `first` drawn by one merged call, and its textures.
    size_t mergedRun(size_t first, const GLProgram* sprite, uint32_t* textures, int& textureCount) const;
    void drawMerged(size_t first, size_t end, const uint32_t* textures, int textureCount);
    // The program of a merged call of `count` textures (2 and more); null when it failed to build.
    GLProgram* mergedProgram(int count);
    void releaseItem(Item& item);
    void recycleQueues();
    void setupBuffers();
    static bool sameMaterial(const Batch& b, const Item& item);

    std::vector<Queue> _queues;
    std::vector<int> _groupStack;
    std::vector<int> _freeQueues;

    // Data of queued triangle commands (already transformed).
    std::vector<V3F_C4B_T2F> _arenaVerts;
    std::vector<unsigned short> _arenaIndices;
    std::vector<std::function<void()>> _funcs;

    // Batch being built while executing.
    std::vector<V3F_C4B_T2F> _batchVerts;
    std::vector<unsigned short> _batchIndices;
    std::vector<Batch> _batches;
    std::vector<float> _batchSlots;  // texture unit of each batch vertex, for merged calls
    // Batches [first, end) drawn by one call; textureCount 0 for a batch drawn alone.
    struct Run {
        size_t first, end;
        uint32_t textures[MAX_MERGED_TEXTURES];
        int textureCount;
    };
    std::vector<Run> _runs;

    bool _textureMerging = true;
    GLProgram* _mergedPrograms[MAX_MERGED_TEXTURES] = {};
    unsigned int _slotVbo = 0;
    size_t _slotVboCapacity = 0;

    unsigned int _vbo = 0;
    unsigned int _ibo = 0;
    size_t _vboCapacity = 0;
    size_t _iboCapacity = 0;
    uint64_t _buffersContext = 0;
    int _renderDepth = 0;
    bool _depthTest = false;
    unsigned int _drawnBatches = 0;
    unsigned int _drawnVertices = 0;
    std::vector<std::function<void(Image*)>> _captures;
};

}  // namespace engine
