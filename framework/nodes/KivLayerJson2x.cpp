#include "framework/nodes/KivLayerJson2x.h"

#include <cmath>
#include <cstring>
#include <string>

#include "engine/2d/Label.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Node.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/TMXTiledMap.h"
#include "engine/base/Log.h"
#include "engine/skeleton/Json.h"
#include "engine/timeline/TimelineAction.h"
#include "framework/bridge/KivUtils.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/nodes/KivActionTimeline.h"
#include "framework/nodes/KivButton.h"
#include "framework/nodes/KivScrollLayer.h"
#include "framework/nodes/KivSprite.h"
#include "framework/nodes/KivSpriteImageView.h"

using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;
using engine::skeleton::Json;

namespace {

bool nonEmpty(const char* s) { return s && *s; }

float floatOf(Json* json, const char* key, float defaultValue) {
    return json ? json->getFloat(key, defaultValue) : defaultValue;
}

engine::Color4B withAlpha(const engine::Color3B& c, int alpha) {
    return engine::Color4B(c, static_cast<uint8_t>(alpha));
}

bool isScrollKind(int type) {
    return type == JSON_NODE_SCROLLVIEW || type == JSON_NODE_LISTVIEW || type == JSON_NODE_PAGEVIEW;
}

// Cap insets (x, y, width, height) of the "Scale9..." keys.
Rect capInsetsOf(Json* json) {
    return Rect(json->getFloat("Scale9OriginX", 0.0f), json->getFloat("Scale9OriginY", 0.0f),
                json->getFloat("Scale9Width", 0.0f), json->getFloat("Scale9Height", 0.0f));
}

// Background nodes of a layer stand centred in its protected node.
void addBackground(KivLayer* layer, Node* background, const Size& size) {
    background->setPosition(Vec2(size.width / 2.0f, size.height / 2.0f));
    layer->getProtectedNode()->addChild(background, 0, KivLayerJson::BACKGROUND_TAG);
}

}  // namespace

// ---------------------------------------------------------------- creation

KivLayerJson2x* KivLayerJson2x::create(const char* fileName) {
    auto* layout = new KivLayerJson2x();
    if (!layout->initFromJsonFile(fileName)) {
        layout->release();
        return nullptr;
    }
    layout->autorelease();
    return layout;
}

KivLayerJson2x::~KivLayerJson2x() { engine::safeRelease(actionTimeline); }

bool KivLayerJson2x::initFromJsonFile(const char* fileName) {
    if (!nonEmpty(fileName)) return false;
    if (isInReadChain(fileName)) {
        KIVLOG("%s: %s %s", "KivLayerJson2x::initFromJsonFile", "nested layout already being read:", fileName);
        return false;
    }
    bool flag = false;
    Json* json = readJsonFromFile(fileName, flag);
    if (!json) return false;
    const bool ok = initFromJson(json, fileName);
    disposeJson(json, flag);
    return ok;
}

bool KivLayerJson2x::initFromJson(Json* json, const char* fileName) {
    if (!KivLayer::init()) return false;
    if (isInReadChain(fileName)) return false;
    int depth = 0;
    if (!acceptJsonDepth(json, fileName, &depth)) return false;
    ReadChainEntry entry(fileName, depth);

    KivLayerJson::initFromJson(json, fileName);
    engine::safeRelease(actionTimeline);
    // Without content the layout is an empty layer.
    Json* outer = json ? json->getItem("Content") : nullptr;
    Json* content = outer ? outer->getItem("Content") : nullptr;
    if (content) readJsonNode(content->getItem("ObjectData"), this);

    actionTimeline = KivActionTimeline::createActionTimeline(content);
    if (actionTimeline) {
        actionTimeline->setTag(ANIMATION_ACTION_TAG);
        actionTimeline->retain();
        actionTimeline->gotoFrame(this, 0);
    }
    return true;
}

// ---------------------------------------------------------------- parse helpers

float KivLayerJson2x::twoDecimals(float value) {
    // In float, as the reader holds numbers: 0.29 stays 0.29.
    return std::trunc(value * 100.0f) / 100.0f;
}

Vec2 KivLayerJson2x::parseJsonPosition(Json* json) {
    return Vec2(twoDecimals(floatOf(json, "X", 0.0f)), twoDecimals(floatOf(json, "Y", 0.0f)));
}

Size KivLayerJson2x::parseJsonSize(Json* json, bool* present) {
    if (present) *present = json != nullptr;
    return Size(twoDecimals(floatOf(json, "X", 0.0f)), twoDecimals(floatOf(json, "Y", 0.0f)));
}

Vec2 KivLayerJson2x::parseJsonScale(Json* json) {
    return Vec2(twoDecimals(floatOf(json, "ScaleX", 1.0f)), twoDecimals(floatOf(json, "ScaleY", 1.0f)));
}

Vec2 KivLayerJson2x::parseJsonAnchorPoint(Json* json) {
    return Vec2(twoDecimals(floatOf(json, "ScaleX", 0.0f)), twoDecimals(floatOf(json, "ScaleY", 0.0f)));
}

engine::Color3B KivLayerJson2x::parseJsonColor(Json* json) {
    if (!json) return engine::Color3B::WHITE;
    return engine::Color3B(static_cast<uint8_t>(json->getInt("R", 255)), static_cast<uint8_t>(json->getInt("G", 255)),
                           static_cast<uint8_t>(json->getInt("B", 255)));
}

const char* KivLayerJson2x::parseJsonFilePath(Json* json) {
    if (!json) return nullptr;
    Json* path = json->getItem("Path");
    return path && path->isString() ? path->getValueString().c_str() : nullptr;
}

engine::BlendFunc KivLayerJson2x::parseJsonBlendFunc(Json* json) {
    if (!json) return engine::BlendFunc::ALPHA_PREMULTIPLIED;
    engine::BlendFunc blend;
    blend.src = static_cast<unsigned int>(json->getInt("Src", 1));
    blend.dst = static_cast<unsigned int>(json->getInt("Dst", 771));
    return blend;
}

engine::TextHAlignment KivLayerJson2x::parseJsonTextHAlignment(Json* json) {
    if (!json) return engine::TextHAlignment::LEFT;
    return json->getValueString() == "HT_Center" ? engine::TextHAlignment::CENTER : engine::TextHAlignment::RIGHT;
}

engine::TextVAlignment KivLayerJson2x::parseJsonTextVAlignment(Json* json) {
    if (!json) return engine::TextVAlignment::TOP;
    return json->getValueString() == "VT_Center" ? engine::TextVAlignment::CENTER : engine::TextVAlignment::BOTTOM;
}

int KivLayerJson2x::getJsonNodeType(Json* json) {
    if (!json) return JSON_NODE_NONE;
    static const struct {
        const char* ctype;
        int type;
    } kTypes[] = {
        {"SpriteObjectData", JSON_NODE_SPRITE},
        {"TovSpriteObjectData", JSON_NODE_SPRITE},
        {"ImageViewObjectData", JSON_NODE_IMAGEVIEW},
        {"PanelObjectData", JSON_NODE_LAYER},
        {"LayerObjectData", JSON_NODE_LAYER},
        {"SingleNodeObjectData", JSON_NODE_LAYER},
        {"TovSpineObjectData", JSON_NODE_SKELETON},
        {"ButtonObjectData", JSON_NODE_BUTTON},
        {"TextObjectData", JSON_NODE_LABEL},
        {"TextBMFontObjectData", JSON_NODE_BMFONT},
        {"ListViewObjectData", JSON_NODE_LISTVIEW},
        {"ScrollViewObjectData", JSON_NODE_SCROLLVIEW},
        {"PageViewObjectData", JSON_NODE_PAGEVIEW},
        {"ParticleObjectData", JSON_NODE_PARTICLE},
        {"ProjectNodeObjectData", JSON_NODE_LAYERJSON},
        {"GameMapObjectData", JSON_NODE_TMXMAP},
    };
    Json* ctype = json->getItem("ctype");
    if (!ctype || !ctype->isString()) return JSON_NODE_NONE;
    for (const auto& t : kTypes) {
        if (ctype->getValueString() == t.ctype) return t.type;
    }
    return JSON_NODE_NONE;
}

// ---------------------------------------------------------------- factory

Node* KivLayerJson2x::createJsonNodeByType(const char* name, int type, const char* file, const char* secondFile,
                                           bool horizontal) {
    Node* node = nullptr;
    switch (type) {
        case JSON_NODE_IMAGEVIEW:
            node = KivSpriteImageView::create();
            break;
        case JSON_NODE_PARTICLE:
            if (nonEmpty(file)) node = engine::ParticleSystem::create(file);
            break;
        case JSON_NODE_LAYERJSON: {
            auto* nested = new KivLayerJson2x();
            if (nested->init()) {
                nested->autorelease();
                node = nested;
            } else {
                nested->release();
            }
            break;
        }
        case JSON_NODE_TMXMAP:
            if (nonEmpty(file)) node = engine::TMXTiledMap::create(file);
            break;
        default:
            node = KivLayerJson::createJsonNodeByType(name, type, file, secondFile, horizontal);
            break;
    }
    if (node) {
        node->setCascadeColorEnabled(true);
        node->setCascadeOpacityEnabled(true);
    }
    return node;
}

// ---------------------------------------------------------------- tree walk

Node* KivLayerJson2x::createAndReadJsonNode(Json* json, int& type) {
    type = getJsonNodeType(json);
    if (type == JSON_NODE_NONE) {
        warnUnreadKind("KivLayerJson2x", json ? json->getString("ctype", "") : "");
        return nullptr;
    }
    const char* name = json->getString("Name", "");
    Node* node = nullptr;
    const bool madeByReader = type == JSON_NODE_SKELETON || isScrollKind(type) || type == JSON_NODE_PARTICLE ||
                              type == JSON_NODE_TMXMAP;
    if (!madeByReader) {
        node = createJsonNodeByType(name, type, nullptr, nullptr, false);
        if (!node) return nullptr;
    }
    node = readJsonNode(json, node);
    if (!node) return nullptr;
    readJsonNodeCompleted(name, node);
    return node;
}

Node* KivLayerJson2x::readJsonNode(Json* json, Node* node) {
    if (!json) return node;
    int type = JSON_NODE_NONE;
    Node* result = readJsonNodeOptions(json, node, type);
    if (!result) return nullptr;

    if (Json* children = json->getItem("Children")) {
        int z = 10;
        for (Json* item = children->getChild(); item; item = item->getNext()) {
            int childType = JSON_NODE_NONE;
            Node* child = createAndReadJsonNode(item, childType);
            if (!child) continue;
            result->addChild(child, z);
            z += 10;
            if (KivBase* base = KivBase::convertToKivBase(child)) base->saveCurrentProperties();
            if (isScrollKind(childType)) {
                auto* scroll = dynamic_cast<KivScrollLayer*>(child);
                if (scroll) scroll->initWithSubNodes(scroll->isClipAreaEnabled());
            }
        }
    }

    if (type == JSON_NODE_LISTVIEW) {
        auto* list = dynamic_cast<KivScrollLayer*>(result);
        if (list && !list->isHScrollbox() && !list->getChildren().empty()) {
            Node* first = list->getChildren().at(0);
            const float overshoot = first->getPositionY() +
                                    first->getContentSize().height * (1.0f - first->getAnchorPoint().y) -
                                    list->getContentSize().height;
            if (overshoot > 0.0f) {
                for (Node* child : list->getChildren()) {
                    child->setPositionY(child->getPositionY() - overshoot);
                    if (KivBase* base = KivBase::convertToKivBase(child)) base->saveCurrentPosition();
                }
            }
        }
    }
    return result;
}

Node* KivLayerJson2x::readJsonNodeOptions(Json* json, Node* node, int& type) {
    type = getJsonNodeType(json);
    if (type == JSON_NODE_NONE) return node;
    const char* name = json->getString("Name", "");
    Node* result = nullptr;
    switch (type) {
        case JSON_NODE_LAYER: result = readJsonNodeOptionsLayer(json, node); break;
        case JSON_NODE_SPRITE: result = readJsonNodeOptionsSprite(json, node); break;
        case JSON_NODE_BUTTON: result = readJsonNodeOptionsButton(json, node); break;
        case JSON_NODE_LABEL: result = readJsonNodeOptionsLabel(json, node); break;
        case JSON_NODE_SKELETON: result = readJsonNodeOptionsSpine(json, name); break;
        case JSON_NODE_BMFONT: result = readJsonNodeOptionsBMFont(json, node); break;
        case JSON_NODE_SCROLLVIEW:
        case JSON_NODE_LISTVIEW:
        case JSON_NODE_PAGEVIEW: result = readJsonNodeOptionsScrollLayer(json, name, type); break;
        case JSON_NODE_IMAGEVIEW: result = readJsonNodeOptionsImageView(json, node); break;
        case JSON_NODE_PARTICLE: result = readJsonNodeOptionsParticle(json, name); break;
        case JSON_NODE_LAYERJSON: result = readJsonNodeOptionsLayerJson(json, node); break;
        case JSON_NODE_TMXMAP: result = readJsonNodeOptionsTMXTiledMap(json, name); break;
        default: break;
    }
    if (!result) return nullptr;
    result->setName(name);
    readJsonNodeOptionsGeneral(json, result, type);
    if (result != this) addSubNode(name, result);
    return result;
}

// ---------------------------------------------------------------- option readers

Node* KivLayerJson2x::readJsonNodeOptionsGeneral(Json* json, Node* node, int type) {
    if (!node) return nullptr;
    node->setTag(json->getInt("Tag", -1));

    const Vec2 anchor = parseJsonAnchorPoint(json->getItem("AnchorPoint"));
    node->setAnchorPoint(anchor);
    if (type == JSON_NODE_LAYER && (anchor.x != 0.0f || anchor.y != 0.0f)) node->setIgnoreAnchorPointForPosition(false);
    node->setPosition(parseJsonPosition(json->getItem("Position")));
    const Vec2 scale = parseJsonScale(json->getItem("Scale"));
    node->setScaleX(scale.x);
    node->setScaleY(scale.y);

    node->setRotation(twoDecimals(json->getFloat("Rotation", 0.0f)));
    const float skewX = twoDecimals(json->getFloat("RotationSkewX", 0.0f));
    float skewY = twoDecimals(json->getFloat("RotationSkewY", 0.0f));
    // Nearly equal skews are one rotation.
    if (std::fabs(skewX - skewY) < 0.25f) skewY = skewX;
    node->setRotationSkewX(skewX);
    node->setRotationSkewY(skewY);

    if (type != JSON_NODE_LABEL) node->setColor(parseJsonColor(json->getItem("CColor")));
    node->setVisible(json->getBool("VisibleForFrame", true));
    node->setOpacity(static_cast<uint8_t>(json->getInt("Alpha", 255)));

    const int actionTag = json->getInt("ActionTag", 0);
    if (KivBase* base = KivBase::convertToKivBase(node)) {
        base->setUserString(json->getString("UserData", ""));
        base->setAnimationActionTag(actionTag);
        if (json->getItem("CallBackName")) {
            base->setTouchSwallowsTouches(true);
            base->setClickAble(true);
            base->noClickMoveEffect();
            const Size& size = node->getContentSize();
            base->setCustomizeTouchRect(Rect(0.0f, 0.0f, size.width, size.height), true);
        }
    } else {
        engine::TimelineAction::setNodeActionTag(node, actionTag);
    }
    return node;
}

Node* KivLayerJson2x::readJsonNodeOptionsLayer(Json* json, Node* node) {
    auto* layer = dynamic_cast<KivLayer*>(node);
    if (!layer) return node;
    bool hasSize = false;
    const Size size = parseJsonSize(json->getItem("Size"), &hasSize);
    if (hasSize) layer->setContentSize(size);
    if (json->getBool("ClipAble", false)) layer->setClipArea(Rect(0.0f, 0.0f, size.width, size.height), false);

    const int alpha = json->getInt("BackColorAlpha", 255);
    switch (json->getInt("ComboBoxIndex", 0)) {
        case 1: {
            const engine::Color3B color = parseJsonColor(json->getItem("SingleColor"));
            engine::LayerColor* background =
                engine::LayerColor::create(withAlpha(color, alpha), size.width, size.height);
            background->setIgnoreAnchorPointForPosition(false);
            background->setAnchorPoint(Vec2(0.5f, 0.5f));
            addBackground(layer, background, size);
            break;
        }
        case 2: {
            const engine::Color3B first = parseJsonColor(json->getItem("FirstColor"));
            const engine::Color3B end = parseJsonColor(json->getItem("EndColor"));
            engine::LayerGradient* background = engine::LayerGradient::create(
                withAlpha(first, alpha), withAlpha(end, alpha), parseJsonScale(json->getItem("ColorVector")));
            background->setContentSize(size);
            background->setIgnoreAnchorPointForPosition(false);
            background->setAnchorPoint(Vec2(0.5f, 0.5f));
            addBackground(layer, background, size);
            break;
        }
        default:
            break;
    }

    const char* picture = parseJsonFilePath(json->getItem("FileData"));
    if (nonEmpty(picture)) {
        Node* background = nullptr;
        if (json->getBool("Scale9Enable", false)) {
            if (engine::Scale9Sprite* nine = engine::Scale9Sprite::create(picture)) {
                nine->setScale9Enabled(true);
                nine->setContentSize(size);
                nine->setCapInsets(capInsetsOf(json));
                nine->setAnchorPoint(Vec2(0.5f, 0.5f));
                background = nine;
            }
        } else {
            background = engine::Sprite::create(picture);
        }
        // A picture that cannot be loaded leaves the background out.
        if (background) addBackground(layer, background, size);
    }
    return node;
}

Node* KivLayerJson2x::readJsonNodeOptionsSprite(Json* json, Node* node) {
    if (json->getBool("EditorOnly", false)) return nullptr;
    if (json->getBool("LayoutOnly", false)) return Node::create();
    auto* sprite = dynamic_cast<KivSprite*>(node);
    if (!sprite) return node;
    const char* picture = parseJsonFilePath(json->getItem("FileData"));
    if (nonEmpty(picture)) sprite->initWithFile(picture, true);
    sprite->setFlippedX(json->getBool("FlipX", false));
    sprite->setFlippedY(json->getBool("FlipY", false));
    sprite->setBlendFunc(parseJsonBlendFunc(json->getItem("BlendFunc")));
    return node;
}

Node* KivLayerJson2x::readJsonNodeOptionsImageView(Json* json, Node* node) {
    Node* result = readJsonNodeOptionsSprite(json, node);
    if (!result) return nullptr;
    if (auto* view = dynamic_cast<KivSpriteImageView*>(result)) {
        bool hasSize = false;
        const Size size = parseJsonSize(json->getItem("Size"), &hasSize);
        if (hasSize) view->setContentSize(size);
        if (json->getBool("Scale9Enable", false)) {
            view->setCapInsets(capInsetsOf(json));
            view->setScale9Enabled(true);
        }
    }
    return result;
}

Node* KivLayerJson2x::readJsonNodeOptionsButton(Json* json, Node* node) {
    Node* result = readJsonNodeOptionsImageView(json, node);
    if (!result) return nullptr;
    auto* button = dynamic_cast<KivButton*>(result);
    if (!button) return result;
    const char* normal = parseJsonFilePath(json->getItem("NormalFileData"));
    const char* pressed = parseJsonFilePath(json->getItem("PressedFileData"));
    const char* disabled = parseJsonFilePath(json->getItem("DisabledFileData"));
    if (nonEmpty(normal)) {
        button->initWithFile(normal, true);
        button->setNormalFileName(normal);
    }
    if (nonEmpty(disabled)) button->setDisabledFileName(disabled);
    if (nonEmpty(pressed)) {
        button->setSelectedFileName(pressed);
        if (nonEmpty(normal) && std::strcmp(pressed, normal) != 0) button->noClickMoveEffect();
    }
    const std::string text = json->getString("ButtonText", "");
    const char* font = parseJsonFilePath(json->getItem("FontResource"));
    const int fontSize = json->getInt("FontSize", 14);
    const engine::Color3B color = parseJsonColor(json->getItem("TextColor"));
    if (nonEmpty(font)) {
        button->setTitle(text.c_str(), font, static_cast<float>(fontSize), color);
    } else {
        button->setTitle(text.c_str());
        button->setTitleFontSize(static_cast<float>(fontSize));
        button->setTitleColor(color);
    }
    button->setEnabled(json->getBool("DisplayState", true), true);
    return result;
}

Node* KivLayerJson2x::readJsonNodeOptionsLabel(Json* json, Node* node) {
    auto* label = dynamic_cast<engine::Label*>(node);
    if (!label) return node;
    bool hasSize = false;
    const Size size = parseJsonSize(json->getItem("Size"), &hasSize);
    if (json->getBool("IsCustomSize", false) && hasSize) label->setDimensions(size.width, size.height);
    label->setHorizontalAlignment(parseJsonTextHAlignment(json->getItem("HorizontalAlignmentType")));
    label->setVerticalAlignment(parseJsonTextVAlignment(json->getItem("VerticalAlignmentType")));

    const int fontSize = json->getInt("FontSize", 14);
    const char* font = parseJsonFilePath(json->getItem("FontResource"));
    if (nonEmpty(font)) {
        engine::TTFConfig config = label->getTTFConfig();
        config.fontFilePath = font;
        config.fontSize = static_cast<float>(fontSize);
        // A font file that cannot be had leaves the system font, at the size asked.
        if (!label->setTTFConfig(config)) {
            label->setSystemFontSize(static_cast<float>(fontSize));
        } else if (json->getBool("OutlineEnabled", false)) {
            label->enableOutline(withAlpha(parseJsonColor(json->getItem("OutlineColor")), 255),
                                 json->getInt("OutlineSize", 1));
        }
    } else {
        label->setSystemFontSize(static_cast<float>(fontSize));
    }
    if (json->getBool("ShadowEnabled", false)) {
        const Size offset(static_cast<float>(json->getInt("ShadowOffsetX", 2)),
                          static_cast<float>(json->getInt("ShadowOffsetY", -2)));
        label->enableShadow(withAlpha(parseJsonColor(json->getItem("ShadowColor")), 255), offset, 0);
    }
    label->setTextColor(withAlpha(parseJsonColor(json->getItem("CColor")), 255));
    if (Json* text = json->getItem("LabelText")) label->setString(text->getValueString());
    return node;
}

Node* KivLayerJson2x::readJsonNodeOptionsBMFont(Json* json, Node* node) {
    auto* label = dynamic_cast<engine::Label*>(node);
    if (!label) return node;
    const char* font = parseJsonFilePath(json->getItem("LabelBMFontFile_CNB"));
    // Without a font file the label stays empty.
    if (nonEmpty(font)) label->setBMFontFilePath(font, Vec2::ZERO);
    if (Json* text = json->getItem("LabelText")) label->setString(text->getValueString());
    return node;
}

Node* KivLayerJson2x::readJsonNodeOptionsSpine(Json* json, const char* name) {
    if (json->getBool("EditorOnly", false)) return nullptr;
    if (json->getBool("LayoutOnly", false)) return Node::create();
    const char* jsonFile = parseJsonFilePath(json->getItem("JsonFile"));
    // A skeleton node without its file is left out.
    if (!nonEmpty(jsonFile)) return nullptr;
    const std::string atlasFile = KivUtils::replace(jsonFile, ".json", ".atlas");
    Node* node = createJsonNodeByType(name, JSON_NODE_SKELETON, jsonFile, atlasFile.c_str(), false);
    auto* skeleton = dynamic_cast<KivSkeletonAnimation*>(node);
    if (!skeleton) return node;
    const char* skin = json->getString("Skin", "");
    if (nonEmpty(skin)) skeleton->setSkin(skin);
    const std::string animation = json->getString("Animation", "");
    if (json->getBool("AutoPlay", true) && !animation.empty())
        skeleton->playAnimation(animation.c_str(), json->getBool("Loop", true), 0);
    return node;
}

Node* KivLayerJson2x::readJsonNodeOptionsScrollLayer(Json* json, const char* name, int type) {
    const char* key = type == JSON_NODE_SCROLLVIEW ? "ScrollDirectionType" : "DirectionType";
    const bool horizontal = std::strcmp(json->getString(key, ""), "Vertical") != 0;
    Node* node = createJsonNodeByType(name, type, nullptr, nullptr, horizontal);
    if (!node) return nullptr;
    readJsonNodeOptionsLayer(json, node);
    if (auto* scroll = dynamic_cast<KivScrollLayer*>(node)) {
        if (scroll->hasProtectedNode()) scroll->lockLayerJsonBackground();
        scroll->setPageView(type == JSON_NODE_PAGEVIEW);
    }
    return node;
}

Node* KivLayerJson2x::readJsonNodeOptionsParticle(Json* json, const char* name) {
    const char* file = parseJsonFilePath(json->getItem("FileData"));
    Node* node = createJsonNodeByType(name, JSON_NODE_PARTICLE, file, nullptr, false);
    // A particle file that cannot be loaded leaves the item out.
    if (!node) return nullptr;
    if (auto* particle = dynamic_cast<engine::ParticleSystem*>(node))
        particle->setBlendFunc(parseJsonBlendFunc(json->getItem("BlendFunc")));
    return node;
}

Node* KivLayerJson2x::readJsonNodeOptionsLayerJson(Json* json, Node* node) {
    auto* nested = dynamic_cast<KivLayerJson2x*>(node);
    if (!nested || nested == this) return node;
    const char* file = parseJsonFilePath(json->getItem("FileData"));
    // The result is not looked at: a file that cannot be read (or one already
    // being read further out) leaves an empty nested layout.
    if (nonEmpty(file)) nested->initFromJsonFile(file);
    return node;
}

Node* KivLayerJson2x::readJsonNodeOptionsTMXTiledMap(Json* json, const char* name) {
    const char* file = parseJsonFilePath(json->getItem("FileData"));
    return createJsonNodeByType(name, JSON_NODE_TMXMAP, file, nullptr, false);
}

// ---------------------------------------------------------------- animations

KivActionTimeline* KivLayerJson2x::runMasterClone(Node* target) {
    if (!actionTimeline) return nullptr;
    KivActionTimeline* clone = actionTimeline->clone();
    clone->setTag(ANIMATION_ACTION_TAG);
    if (target) {
        clone->setAnimationTarget(target);
        target->runAction(clone);
    } else {
        runAction(clone);
    }
    return clone;
}

KivActionTimeline* KivLayerJson2x::playAllAnimation(bool stopOthers, bool loop, Node* target,
                                                    const KivTimelineStartCallback& onStart) {
    if (!actionTimeline) return nullptr;
    if (stopOthers) {
        stopAllAnimation();
        actionTimeline->stopAllNodeAction(this);
    }
    KivActionTimeline* clone = runMasterClone(target);
    engine::RefGuard guard(clone);
    if (onStart) onStart(clone);
    clone->gotoFrameAndPlay(0, loop);
    return clone;
}

KivActionTimeline* KivLayerJson2x::playAnimation(const char* name, bool stopOthers, bool loop, Node* target,
                                                 const KivTimelineStartCallback& onStart) {
    if (!nonEmpty(name)) return playAllAnimation(stopOthers, loop, target, KivTimelineStartCallback());
    if (!actionTimeline) return nullptr;
    if (stopOthers) {
        stopAllAnimation();
        actionTimeline->stopAllNodeAction(this);
    }
    KivActionTimeline* clone = runMasterClone(target);
    engine::RefGuard guard(clone);
    if (onStart) onStart(clone);
    clone->play(name, loop);
    return clone;
}

KivActionTimeline* KivLayerJson2x::playAnimationOnly(const char* name, bool stopOthers, bool loop, Node* target,
                                                     const KivTimelineStartCallback& onStart) {
    return playAnimationFramesOnly(name, stopOthers, loop, target, onStart, false);
}

KivActionTimeline* KivLayerJson2x::playAnimationFramesOnly(const char* name, bool stopOthers, bool loop, Node* target,
                                                           const KivTimelineStartCallback& onStart) {
    return playAnimationFramesOnly(name, stopOthers, loop, target, onStart, true);
}

KivActionTimeline* KivLayerJson2x::playAnimationFramesOnly(const char* name, bool stopOthers, bool loop, Node* target,
                                                           const KivTimelineStartCallback& onStart, bool cutFrames) {
    if (!actionTimeline) return nullptr;
    if (stopOthers) {
        stopAllAnimation();
        actionTimeline->stopAllNodeAction(this);
    }
    KivActionTimeline* clone = actionTimeline->clone();
    clone->setTag(ANIMATION_ACTION_TAG);
    clone->removeOtherAnimationTimeline(name, cutFrames);
    engine::RefGuard guard(clone);
    if (target) {
        clone->setAnimationTarget(target);
        target->runAction(clone);
    } else {
        runAction(clone);
    }
    if (onStart) onStart(clone);
    if (nonEmpty(name)) {
        clone->play(name, loop);
    } else {
        clone->gotoFrameAndPlay(0, loop);
    }
    return clone;
}

KivActionTimeline* KivLayerJson2x::playAnimationRelative(Node* target, const char* name, bool stopOthers, bool loop,
                                                         const KivTimelineStartCallback& onStart) {
    // The play moves the target relative to itself: there is nothing to move without one.
    if (!actionTimeline || !target) return nullptr;
    if (stopOthers) target->stopAllActions();
    KivActionTimeline* clone = actionTimeline->clone();
    clone->setTag(ANIMATION_ACTION_TAG);
    engine::RefGuard guard(clone);
    if (name) clone->removeOtherAnimationTimeline(name, true);
    clone->setAnimationTarget(target);
    clone->setPositionFrameRelative(target);
    target->runAction(clone);
    if (onStart) onStart(clone);
    if (name) {
        clone->play(name, loop);
    } else {
        clone->gotoFrameAndPlay(0, loop);
    }
    return clone;
}

void KivLayerJson2x::stopAllAnimation() { stopAllActionsByTag(ANIMATION_ACTION_TAG); }

float KivLayerJson2x::getAnimationDuration(const char* name) {
    return actionTimeline ? actionTimeline->getAnimationDuration(name) : 0.0f;
}
