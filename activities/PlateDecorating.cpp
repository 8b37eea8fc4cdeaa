/*
 * Returns a dragged sticker to its scroll bar and turns a decorated plate into a PNG. The picture
 * is made by moving the real plate into a render texture's frame for one extra visit and then
 * putting it back, so the changes to the plate begin and end within renderPlate. The file itself
 * follows later, as the engine writes it in the next frame.
 */
#include "activities/PlateDecorating.h"

#include "engine/2d/Node.h"
#include "engine/2d/RenderTexture.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "framework/nodes/KivBase.h"
#include "toolkit/DecorationLayer.h"
#include "toolkit/HuxActionHelper.h"
#include "toolkit/HuxUtils.h"
#include "widgets/ScrollLayer.h"

using namespace engine;

namespace {

// Gives the render texture a stencil buffer, which children that clip by stencil need in order to
// draw correctly.
constexpr unsigned int kDepth24Stencil8 = RenderTexture::DEPTH24_STENCIL8;

}  // namespace

void PlateDecorating::sendBack(Node* scene, ScrollLayer* bar, Node* item, Node* dragged) {
    if (!bar || !item) return;
    // The return takes time, so bar and item are held weakly; if either is gone by then, resuming
    // does nothing.
    WeakPtr<ScrollLayer> keptBar(bar);
    WeakPtr<Node> keptItem(item);
    auto resume = [keptBar, keptItem]() {
        if (ScrollLayer* b = keptBar.get())
            if (Node* i = keptItem.get()) b->resumeScroll(i);
    };
    // With no copy to fly back, or no scene to run the delay, the bar resumes at once.
    if (!dragged || !scene) {
        resume();
        return;
    }
    WeakPtr<Node> keptScene(scene);
    HuxActionHelper::restoreNodeToSavedProperty(dragged, 0.3f, [keptScene, resume]() {
        if (Node* s = keptScene.get()) HuxUtils::delayExecuteWithNode(s, 0.0f, CallFunc::create(resume));
    });
}

bool PlateDecorating::renderPlate(Node* plate, DecorationLayer* deco, float margin, const std::string& file,
                                  const char* logTag, const char* function) {
    if (!plate || !plate->getParent()) {
        Log::print(LOG_ERROR, logTag, "%s: %s", function, "no plate");
        return false;
    }
    const Size size = plate->getContentSize();
    // An 800 x 600 plate with margin 1.5 gives a 300 x 225 frame. Fractions are cut off below, and
    // a side under one pixel is refused.
    const Size frame(size.width * RENDER_SCALE * margin, size.height * RENDER_SCALE * margin);
    const int width = static_cast<int>(frame.width);
    const int height = static_cast<int>(frame.height);
    if (width <= 0 || height <= 0) {
        Log::print(LOG_ERROR, logTag, "%s: %s", function, "plate size");
        return false;
    }
    // From here on, every way out has to turn these stickers visible again, the failed texture
    // included.
    if (deco) deco->setDecorationsDeletingIsVisible(false);
    RenderTexture* render = RenderTexture::create(width, height, Texture2D::PixelFormat::RGBA8888, kDepth24Stencil8);
    if (!render) {
        Log::print(LOG_ERROR, logTag, "%s: %s", function, "render texture");
        if (deco) deco->setDecorationsDeletingIsVisible(true);
        return false;
    }
    if (Texture2D* texture = render->getTexture()) texture->setAntiAliasTexParameters();
    render->setContentSize(frame);
    render->setIgnoreAnchorPointForPosition(false);
    render->setAnchorPoint(Vec2(0.5f, 0.5f));
    render->setVisible(false);
    Node* parent = plate->getParent();
    const auto& siblings = parent->getChildren();
    // Being a child keeps the texture alive after this call, which the write in the next frame
    // depends on.
    parent->addChild(render, (siblings.empty() ? 0 : siblings.back()->getLocalZOrder()) + 1);

    KivBase* base = KivBase::convertToKivBase(plate);
    // Read before the plate is moved. The saved values also bring a plate caught in mid-animation
    // back to its resting place.
    const Vec2 position = base ? base->getSavedPosition() : plate->getPosition();
    const float scaleX = base ? base->getSavedScaleX() : plate->getScaleX();
    const float scaleY = base ? base->getSavedScaleY() : plate->getScaleY();
    // A hidden plate would give an empty picture.
    const bool visible = plate->isVisible();
    plate->setVisible(true);
    plate->setScale(RENDER_SCALE);
    // This places the plate's anchor point, so the plate is centred when its anchor is in its
    // middle.
    plate->setPosition(Vec2(frame.width / 2, frame.height / 2));
    render->beginWithClear(0, 0, 0, 0);
    plate->visit();
    render->end();
    // The visit queues draw commands; rendering here carries them out at once instead of at the
    // end of the frame.
    if (Renderer* renderer = Director::getInstance()->getRenderer()) renderer->render();
    plate->setPosition(position);
    plate->setScaleX(scaleX);
    plate->setScaleY(scaleY);
    plate->setVisible(visible);

    // The meal scene must never be shown a picture of an earlier visit.
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->getWritablePath() + file;
    // A failed removal is logged and the save still goes ahead.
    if (files->isFileExist(path) && !files->removeFile(path))
        Log::print(LOG_WARN, logTag, "%s: %s %s", function, "could not remove", path.c_str());
    // True means that the save was accepted; the file may not exist yet when the caller gets the
    // result.
    const bool saved = render->saveToFile(file, RenderTexture::Format::PNG, true);
    if (!saved) Log::print(LOG_ERROR, logTag, "%s: %s %s", function, "could not save", path.c_str());
    if (deco) deco->setDecorationsDeletingIsVisible(true);
    return saved;
}
