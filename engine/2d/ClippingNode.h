#pragma once
#include "engine/2d/Node.h"
#include "engine/renderer/CustomCommand.h"

namespace engine {

// Draws its children only where its stencil node draws (or only where it does
// not, when inverted), through the stencil buffer; clipping nodes nest (up to
// the buffer's 8 bits). With an alpha threshold below 1 the stencil's sprites
// only count where their alpha is above it. The stencil node is not a child: it
// is drawn into the stencil buffer only, and enters and exits with this node.
// Drawing into a target without a stencil buffer does not clip.
class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);

    bool init() override;
    virtual bool init(Node* stencil);

    Node* getStencil() const { return _stencil; }
    void setStencil(Node* stencil);
    float getAlphaThreshold() const { return _alphaThreshold; }
    void setAlphaThreshold(float threshold) { _alphaThreshold = threshold; }
    bool isInverted() const { return _inverted; }
    void setInverted(bool inverted) { _inverted = inverted; }
    bool hasContent() const { return !_children.empty(); }

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;

protected:
    ClippingNode() = default;
    ~ClippingNode() override;

    void onBeforeVisit();
    void onAfterDrawStencil();
    void onAfterVisit();

    Node* _stencil = nullptr;  // retained
    float _alphaThreshold = 1.0f;
    bool _inverted = false;

    // GL state saved by onBeforeVisit.
    bool _active = false;
    bool _savedStencilEnabled = false;
    int _savedWriteMask = 0, _savedFunc = 0, _savedRef = 0, _savedValueMask = 0;
    int _savedFail = 0, _savedPassDepthFail = 0, _savedPassDepthPass = 0;
    unsigned char _savedDepthMask = 1;
    unsigned int _maskLayer = 0;

    CustomCommand _beforeVisitCommand;
    CustomCommand _afterDrawStencilCommand;
    CustomCommand _afterVisitCommand;
};

}  // namespace engine
