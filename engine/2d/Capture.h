#pragma once
#include <functional>

namespace engine {

class Image;
class Node;

// Pictures of what is drawn, read back at once (rows from the top, RGBA8888,
// premultiplied). Main thread.
class Capture {
public:
    // The frame's framebuffer as it stands now: after a frame was drawn and
    // before it is shown (always, headless). The caller releases the image;
    // null without a GL context.
    static Image* captureFrame();
    // The next drawn frame, before it is shown: `afterCaptured` gets whether
    // it worked and the image, valid during the call.
    static void captureScreen(const std::function<void(bool, Image*)>& afterCaptured);
    // `node` and its children drawn alone, at once (the frame's queue is not
    // touched): the picture covers the node's content rectangle at `scale`
    // pixels a point, whatever the node's position, rotation and scale; it is
    // transparent where nothing is drawn. Null for a node of zero size. The
    // caller releases the image.
    static Image* captureNode(Node* node, float scale = 1.0f);
};

}  // namespace engine
