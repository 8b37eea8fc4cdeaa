#pragma once
#include "framework/bridge/TovModalDialog.h"

// The dessert shop's food menu: a modal dialog whose mask starts at the window's corner and
// whose menu items and close button stay disabled while the shop's tutorial is pending (the
// tutorial enables the item it points at). Autoreleased by create; main thread only.
class ModalDialog : public TovModalDialog {
public:
    // Null (nothing kept) when the dialog cannot be built, e.g. for a null content.
    static ModalDialog* create(KivBase* content, bool removeWhenClosed);

    ~ModalDialog() override;
    using TovModalDialog::init;
    bool init(KivBase* content, bool removeWhenClosed) override;
    using TovModalDialog::show;
    void show(TovModalDialogAnimationType type) override;

protected:
    ModalDialog() = default;
};
