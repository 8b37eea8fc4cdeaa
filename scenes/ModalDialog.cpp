#include "scenes/ModalDialog.h"

#include "engine/2d/LayerColor.h"
#include "framework/bridge/KivUtils.h"
#include "framework/nodes/KivBase.h"
#include "scenes/P009.h"

using engine::Node;

ModalDialog* ModalDialog::create(KivBase* content, bool removeWhenClosed) {
    auto* dialog = new ModalDialog();
    if (!dialog->init(content, removeWhenClosed)) {
        dialog->release();
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

ModalDialog::~ModalDialog() = default;

bool ModalDialog::init(KivBase* content, bool removeWhenClosed) { return TovModalDialog::init(content, removeWhenClosed); }

namespace {

// Disables a framework node found by name under `parent` (and its framework children).
void disableChild(Node* parent, const std::string& name) {
    if (parent == nullptr) return;
    if (KivBase* base = KivBase::convertToKivBase(parent->getChildByName(name))) base->setEnabled(false, true);
}

}  // namespace

void ModalDialog::show(TovModalDialogAnimationType type) {
    // Asked for again while it is still closing (its hide pending): it opens now rather
    // than ignoring the request, which would leave the machines waiting for it.
    if (isVisible() && getContent() != nullptr && !getContent()->isEnabled()) {
        stopAllActions();
        setVisible(false);
    }
    if (getMaskLayer() != nullptr) getMaskLayer()->setPosition(engine::Vec2(0, 0));
    TovModalDialog::show(type);
    if (!P009::s_bNoviceTips) return;
    Node* content = getContentNode();
    if (content == nullptr) return;
    Node* cakes = content->getChildByName("cakepoplayer");
    for (int n = 1; n <= 3; ++n) disableChild(cakes, KivUtils::stringAddInt("menu", n, 3));
    Node* drinks = content->getChildByName("drinkpoplayer");
    for (int n = 4; n <= 5; ++n) disableChild(drinks, KivUtils::stringAddInt("menu", n, 3));
    disableChild(content, "close");
}
