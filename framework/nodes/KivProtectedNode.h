#pragma once
#include <cstdint>

#include "engine/2d/Node.h"
#include "engine/core/Director.h"
#include "framework/nodes/KivBase.h"

// An engine node class with the KivBase part and a protected node: a plain
// node owned (retained) by this one and never its child, drawn with this
// node's transform between its negative-z children and the others. The
// protected node follows the owner's lifecycle, displayed colour and opacity
// and camera mask. KivLayer and KivSprite are built on it.
template <class EngineBase>
class KivProtectedNode : public EngineBase, public KivBase {
public:
    bool hasProtectedNode() const { return _protectedNode != nullptr; }
    // Made on first use (cascades on); owned by this node, never its child.
    engine::Node* getProtectedNode() {
        if (!_protectedNode) {
            _protectedNode = engine::Node::create();
            _protectedNode->retain();
            _protectedNode->setCascadeColorEnabled(true);
            _protectedNode->setCascadeOpacityEnabled(true);
            _protectedNode->updateDisplayedOpacity(this->_displayedOpacity);
            _protectedNode->updateDisplayedColor(this->_displayedColor);
            // Made while the owner runs: it enters at once, like a child would.
            if (this->_running) {
                _protectedNode->onEnter();
                if (this->_isTransitionFinished) _protectedNode->onEnterTransitionDidFinish();
            }
        }
        return _protectedNode;
    }
    void visitProtectedNode(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) {
        if (!this->_visible || !this->isVisitableByVisitingCamera()) return;
        uint32_t flags = this->processParentFlags(parentTransform, parentFlags);
        const engine::Mat4& mv = this->_modelViewTransform;
        engine::Director* director = engine::Director::getInstance();
        director->pushMatrix(engine::MatrixStack::MODELVIEW);
        director->loadMatrix(engine::MatrixStack::MODELVIEW, mv);

        this->sortAllChildren();
        auto& children = this->_children;
        size_t i = 0;
        for (; i < children.size(); ++i) {
            engine::Node* child = children.at(i);
            if (child->getLocalZOrder() >= 0) break;
            child->visit(renderer, mv, flags);
        }
        this->draw(renderer, mv, flags);
        if (_protectedNode) _protectedNode->visit(renderer, mv, flags);
        for (; i < children.size(); ++i) children.at(i)->visit(renderer, mv, flags);

        director->popMatrix(engine::MatrixStack::MODELVIEW);
    }

    // ---- engine overrides (forwarded to the protected node) ----
    void onEnter() override {
        doOnEnter();
        EngineBase::onEnter();
        if (_protectedNode) _protectedNode->onEnter();
    }
    void onEnterTransitionDidFinish() override {
        EngineBase::onEnterTransitionDidFinish();
        if (_protectedNode) _protectedNode->onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        EngineBase::onExitTransitionDidStart();
        if (_protectedNode) _protectedNode->onExitTransitionDidStart();
    }
    void onExit() override {
        doOnExit();
        EngineBase::onExit();
        if (_protectedNode) _protectedNode->onExit();
    }
    void cleanup() override {
        EngineBase::cleanup();
        if (_protectedNode) _protectedNode->cleanup();
    }
    void update(float dt) override { EngineBase::update(dt); }
    void updateDisplayedOpacity(uint8_t parentOpacity) override {
        EngineBase::updateDisplayedOpacity(parentOpacity);
        if (_protectedNode) _protectedNode->updateDisplayedOpacity(this->_displayedOpacity);
    }
    void updateDisplayedColor(const engine::Color3B& parentColor) override {
        EngineBase::updateDisplayedColor(parentColor);
        if (_protectedNode) _protectedNode->updateDisplayedColor(this->_displayedColor);
    }
    void setCameraMask(unsigned short mask, bool applyChildren = true) override {
        EngineBase::setCameraMask(mask, applyChildren);
        if (_protectedNode) _protectedNode->setCameraMask(mask, applyChildren);
    }
    void setCascadeOpacityEnabled(bool enabled) override {
        EngineBase::setCascadeOpacityEnabled(enabled);
        if (!enabled && _protectedNode) _protectedNode->updateDisplayedOpacity(255);
    }
    void setCascadeColorEnabled(bool enabled) override {
        EngineBase::setCascadeColorEnabled(enabled);
        if (!enabled && _protectedNode) _protectedNode->updateDisplayedColor(engine::Color3B::WHITE);
    }

protected:
    KivProtectedNode() = default;
    ~KivProtectedNode() override { engine::safeRelease(_protectedNode); }

    engine::Node* _protectedNode = nullptr;  // retained
};
