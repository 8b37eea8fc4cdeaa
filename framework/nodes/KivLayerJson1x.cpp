#include "framework/nodes/KivLayerJson1x.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/2d/Label.h"
#include "engine/2d/Node.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/skeleton/Json.h"
#include "framework/bridge/KivUtils.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/nodes/KivJsonAnimation.h"
#include "framework/nodes/KivLayerJsonPreload.h"
#include "framework/nodes/KivSprite.h"

#include "framework/nodes/KivButton.h"
#include "framework/nodes/KivScrollLayer.h"

using engine::Node;
using engine::skeleton::Json;

namespace {

// Typed reads of an options object that may be absent.
const char* optString(Json* o, const char* key) { return o ? o->getString(key, nullptr) : nullptr; }
float optFloat(Json* o, const char* key, float d) { return o ? o->getFloat(key, d) : d; }
int optInt(Json* o, const char* key, int d) { return o ? o->getInt(key, d) : d; }
bool optBool(Json* o, const char* key, bool d) { return o ? o->getBool(key, d) : d; }

uint8_t byteOf(int value) { return static_cast<uint8_t>(std::min(255, std::max(0, value))); }

engine::Color3B optColor(Json* o, const char* r, const char* g, const char* b) {
    return engine::Color3B(byteOf(optInt(o, r, 255)), byteOf(optInt(o, g, 255)), byteOf(optInt(o, b, 255)));
}

bool isScrollKind(int kind) {
    return kind == JSON_NODE_SCROLLVIEW || kind == JSON_NODE_LISTVIEW || kind == JSON_NODE_PAGEVIEW;
}

engine::TextHAlignment hAlignment(int value) {
    if (value == 0) return engine::TextHAlignment::LEFT;
    if (value == 2) return engine::TextHAlignment::RIGHT;
    return engine::TextHAlignment::CENTER;
}

engine::TextVAlignment vAlignment(int value) {
    if (value == 0) return engine::TextVAlignment::TOP;
    if (value == 2) return engine::TextVAlignment::BOTTOM;
    return engine::TextVAlignment::CENTER;
}

// The picture of a sprite item: a sprite-frame name with sprite sheets, else a file.
void setSpritePicture(Node* node, const char* path, bool spriteSheets) {
    auto* sprite = dynamic_cast<KivSprite*>(node);
    if (!sprite || !path) return;
    if (spriteSheets) {
        sprite->initWithSpriteFrameName(path);
    } else {
        sprite->initWithFile(path, true);
    }
}

// Where a child with editor offset `offset` stands in `parent`: relative to the parent's anchor.
engine::Vec2 anchorRelative(Node* parent, float x, float y) {
    if (!parent) return engine::Vec2(x, y);
    const engine::Size& size = parent->getContentSize();
    const engine::Vec2& anchor = parent->getAnchorPoint();
    return engine::Vec2(size.width * anchor.x + x, size.height * anchor.y + y);
}

void addExisting(const std::string& path, PreloadJsonResourceInfo* info) {
    if (!path.empty() && engine::FileUtils::getInstance()->isFileExist(path)) info->textureFiles.insert(path);
}

void scanNode1x(Json* node, bool skeletonsOnly, PreloadJsonResourceInfo* info) {
    if (!node || !node->isObject()) return;
    const int kind = KivLayerJson1x::getJsonNodeType(node);
    Json* options = node->getItem("options");
    auto path = [options](const char* key) {
        const char* p = KivLayerJson1x::getJsonOptionsPath(options, key);
        return std::string(p ? p : "");
    };
    if (kind == JSON_NODE_SKELETON) {
        const char* property = optString(options, "customProperty");
        Json* custom = property ? Json::parse(property) : nullptr;
        const char* json = custom ? custom->getString("JsonFile", nullptr) : nullptr;
        const char* atlas = custom ? custom->getString("AtlasFile", nullptr) : nullptr;
        if (json && atlas) {
            KivLayerJsonPreload::parseAtlasFile(atlas, info);
            info->skeletonFiles.emplace(json, atlas);
        }
        Json::dispose(custom);
    } else if (!skeletonsOnly) {
        if (kind == JSON_NODE_SPRITE) {
            addExisting(path("fileNameData"), info);
        } else if (kind == JSON_NODE_BMFONT) {
            const std::string font = path("fileNameData");
            if (!font.empty()) addExisting(KivUtils::replace(font.c_str(), ".fnt", ".png"), info);
        } else if (kind == JSON_NODE_BUTTON) {
            addExisting(path("normalData"), info);
            addExisting(path("pressedData"), info);
            addExisting(path("disabledData"), info);
        }
    }
    Json* children = node->getItem("children");
    if (children && children->isArray()) {
        for (Json* child = children->getChild(); child; child = child->getNext()) {
            scanNode1x(child, skeletonsOnly, info);
        }
    }
}

}  // namespace

// ---------------------------------------------------------------- creation

KivLayerJson1x* KivLayerJson1x::create(const char* fileName) {
    auto* layout = new KivLayerJson1x();
    if (!layout->initFromJsonFile(fileName)) {
        layout->release();
        return nullptr;
    }
    layout->autorelease();
    return layout;
}

KivLayerJson1x::~KivLayerJson1x() { clearAnimations(); }

void KivLayerJson1x::clearAnimations() {
    for (auto& entry : animations) delete entry.second;
    animations.clear();
}

bool KivLayerJson1x::initFromJsonFile(const char* fileName) {
    if (!fileName || !*fileName || isInReadChain(fileName)) return false;
    bool flag = false;
    Json* json = readJsonFromFile(fileName, flag);
    if (!json) return false;
    const bool ok = initFromJson(json, fileName);
    disposeJson(json, flag);
    return ok;
}

bool KivLayerJson1x::initFromJson(Json* json, const char* fileName) {
    if (!KivLayer::init()) return false;
    Json* tree = json ? json->getItem("widgetTree") : nullptr;
    // Not a layout of this generation.
    if (!tree) return false;
    if (fileName && isInReadChain(fileName)) return false;
    int depth = 0;
    if (!acceptJsonDepth(json, fileName, &depth)) return false;
    ReadChainEntry entry(fileName ? fileName : "", depth);

    KivLayerJson::initFromJson(json, fileName);
    clearAnimations();
    usesSpriteSheets = false;

    Json* textures = json->getItem("textures");
    Json* pictures = json->getItem("texturesPng");
    if (textures && pictures && textures->isArray() && pictures->isArray() && textures->getSize() > 0 &&
        textures->getSize() == pictures->getSize()) {
        usesSpriteSheets = true;
        const std::string folder = KivUtils::getFilePath(fileName);
        engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
        for (Json *t = textures->getChild(), *p = pictures->getChild(); t && p; t = t->getNext(), p = p->getNext()) {
            frames->addSpriteFramesWithFile(folder + t->getValueString(), folder + p->getValueString());
        }
    }

    readJsonNode(tree, this);
    readAllJsonAnimation(json->getItem("animation"));
    return true;
}

// ---------------------------------------------------------------- kinds and files

int KivLayerJson1x::getJsonNodeType(Json* json) {
    static const std::pair<const char*, int> kinds[] = {
        {"ImageView", JSON_NODE_SPRITE},      {"Panel", JSON_NODE_LAYER},           {"Button", JSON_NODE_BUTTON},
        {"Label", JSON_NODE_LABEL},           {"TovSpineView", JSON_NODE_SKELETON}, {"LabelBMFont", JSON_NODE_BMFONT},
        {"ScrollView", JSON_NODE_SCROLLVIEW}, {"ListView", JSON_NODE_LISTVIEW},     {"PageView", JSON_NODE_PAGEVIEW},
    };
    const char* name = json ? json->getString("classname", nullptr) : nullptr;
    if (!name) return JSON_NODE_NONE;
    for (const auto& k : kinds) {
        if (std::strcmp(name, k.first) == 0) return k.second;
    }
    return JSON_NODE_NONE;
}

const char* KivLayerJson1x::getJsonOptionsPath(Json* options, const char* key) {
    Json* ref = options ? options->getItem(key) : nullptr;
    if (!ref || !ref->isObject()) return nullptr;
    return ref->getString("path", nullptr);
}

void KivLayerJson1x::parseJsonPreloadRoot(Json* root, const char* fileName, PreloadJsonResourceInfo* info) {
    if (!root || !info || !KivLayerJson::acceptJsonDepth(root, fileName)) return;
    bool skeletonsOnly = false;
    Json* textures = root->getItem("textures");
    Json* pictures = root->getItem("texturesPng");
    if (textures && pictures && textures->isArray() && pictures->isArray() && textures->getSize() > 0 &&
        textures->getSize() == pictures->getSize()) {
        skeletonsOnly = true;
        const std::string folder = KivUtils::getFilePath(fileName);
        for (Json* p = pictures->getChild(); p; p = p->getNext()) addExisting(folder + p->getValueString(), info);
    }
    scanNode1x(root->getItem("widgetTree"), skeletonsOnly, info);
}

// ---------------------------------------------------------------- factory

Node* KivLayerJson1x::createJsonNodeByType(const char* name, int type, const char* file, const char* secondFile,
                                           bool horizontal) {
    Node* node = KivLayerJson::createJsonNodeByType(name, type, file, secondFile, horizontal);
    if (node) {
        node->setCascadeColorEnabled(true);
        node->setCascadeOpacityEnabled(true);
    }
    return node;
}

// ---------------------------------------------------------------- tree walk

Node* KivLayerJson1x::createAndReadJsonNode(Json* json) {
    const int kind = getJsonNodeType(json);
    if (kind == JSON_NODE_NONE) {
        warnUnreadKind("KivLayerJson1x", json ? json->getString("classname", "") : "");
        return nullptr;
    }
    const char* nameText = optString(json->getItem("options"), "name");
    const std::string name = nameText ? nameText : "";
    Node* node = nullptr;
    if (kind != JSON_NODE_SKELETON && !isScrollKind(kind)) {
        node = createJsonNodeByType(name.c_str(), kind, nullptr, nullptr, false);
        if (!node) return nullptr;
    }
    node = readJsonNode(json, node);
    if (!node) return nullptr;
    readJsonNodeCompleted(name.c_str(), node);
    return node;
}

Node* KivLayerJson1x::readJsonNode(Json* json, Node* node) {
    const int kind = getJsonNodeType(json);
    Node* result = readJsonNodeOptions(json ? json->getItem("options") : nullptr, node, kind);
    if (!result) return nullptr;

    std::vector<Node*> added;
    Json* children = json->getItem("children");
    if (children && children->isArray()) {
        for (Json* item = children->getChild(); item; item = item->getNext()) {
            Node* child = createAndReadJsonNode(item);
            if (!child) continue;
            const engine::Vec2 offset = child->getPosition();
            result->addChild(child, child->getLocalZOrder());
            child->setPosition(anchorRelative(result, offset.x, offset.y));
            if (KivBase* base = KivBase::convertToKivBase(child)) base->saveCurrentPosition();
            if (auto* scroll = dynamic_cast<KivScrollLayer*>(child)) scroll->initWithSubNodes(scroll->isClipAreaEnabled());
            added.push_back(child);
        }
    }

    // A vertical list whose first item reaches above its top: every item moves down.
    auto* list = dynamic_cast<KivScrollLayer*>(result);
    if (kind == JSON_NODE_LISTVIEW && list && !list->isHScrollbox() && !added.empty()) {
        Node* first = added.front();
        const float overshoot = first->getPositionY() +
                                first->getContentSize().height * (1.0f - first->getAnchorPoint().y) -
                                result->getContentSize().height;
        if (overshoot > 0.0f) {
            for (Node* child : added) {
                child->setPositionY(child->getPositionY() - overshoot);
                if (KivBase* base = KivBase::convertToKivBase(child)) base->saveCurrentPosition();
            }
        }
    }
    return result;
}

Node* KivLayerJson1x::readJsonNodeOptions(Json* options, Node* node, int kind) {
    const bool isRoot = node == this;
    const char* nameText = optString(options, "name");
    const std::string name = nameText ? nameText : "";
    const bool flipX = optBool(options, "flipX", false);
    const bool flipY = optBool(options, "flipY", false);
    const bool ignoreSize = optBool(options, "ignoreSize", true);
    const float width = optFloat(options, "width", 0.0f);
    const float height = optFloat(options, "height", 0.0f);

    // ---- the kind's options ----
    switch (kind) {
        case JSON_NODE_LAYER:
            if (auto* layer = dynamic_cast<KivLayer*>(node)) {
                layer->setContentSize(engine::Size(width, height));
                if (optBool(options, "clipAble", false)) layer->setClipArea(engine::Rect(0, 0, width, height), false);
            }
            break;
        case JSON_NODE_SPRITE:
            setSpritePicture(node, getJsonOptionsPath(options, "fileNameData"), usesSpriteSheets);
            if (!isRoot) {
                node->setColor(optColor(options, "colorR", "colorG", "colorB"));
                node->setOpacity(byteOf(optInt(options, "opacity", 255)));
            }
            break;
        case JSON_NODE_BUTTON: {
            KivBase* base = KivBase::convertToKivBase(node);
            if (const char* normal = getJsonOptionsPath(options, "normalData")) {
                if (base) base->setNormalFileName(normal);
                setSpritePicture(node, normal, usesSpriteSheets);
            }
            if (const char* pressed = getJsonOptionsPath(options, "pressedData")) {
                if (base) {
                    base->setSelectedFileName(pressed);
                    base->noClickMoveEffect();
                }
            }
            if (const char* disabled = getJsonOptionsPath(options, "disabledData")) {
                if (base) base->setDisabledFileName(disabled);
            }
            const char* text = optString(options, "text");
            const char* font = optString(options, "fontName");
            auto* button = dynamic_cast<KivButton*>(node);
            if (button && text && font) {
                button->setTitle(text, font, optFloat(options, "fontSize", 20.0f),
                                 optColor(options, "textColorR", "textColorG", "textColorB"));
            }
            if (!isRoot) {
                node->setColor(optColor(options, "colorR", "colorG", "colorB"));
                node->setOpacity(byteOf(optInt(options, "opacity", 255)));
            }
            break;
        }
        case JSON_NODE_LABEL:
            if (auto* label = dynamic_cast<engine::Label*>(node)) {
                engine::TTFConfig config = label->getTTFConfig();
                const float areaWidth = optFloat(options, "areaWidth", 0.0f);
                const float areaHeight = optFloat(options, "areaHeight", 0.0f);
                if (areaWidth != 0.0f && areaHeight != 0.0f) {
                    label->setDimensions(std::max(0.0f, std::trunc(areaWidth)), std::max(0.0f, std::trunc(areaHeight)));
                }
                const engine::Color3B text = optColor(options, "colorR", "colorG", "colorB");
                label->setTextColor(engine::Color4B(text.r, text.g, text.b, 255));
                label->setOpacity(byteOf(optInt(options, "opacity", 255)));
                config.fontSize = std::trunc(optFloat(options, "fontSize", 20.0f));
                if (const char* font = optString(options, "fontName")) config.fontFilePath = font;
                label->setHorizontalAlignment(hAlignment(optInt(options, "hAlignment", 1)));
                label->setVerticalAlignment(vAlignment(optInt(options, "vAlignment", 1)));
                if (const char* text = optString(options, "text")) label->setString(text);
                if (engine::Label::isFontFile(config.fontFilePath)) {
                    label->setTTFConfig(config);
                } else {
                    // A font name that is no file (a system font's, or none) takes the system
                    // font at the size asked.
                    if (!config.fontFilePath.empty()) {
                        if (config.fontFilePath.find_first_of("./") != std::string::npos) {
                            engine::Log::print(engine::LOG_WARN, "KivLayerJson1x",
                                               "%s: font file %s not found; the system font stands in",
                                               jsonFileName.c_str(), config.fontFilePath.c_str());
                        }
                        label->setSystemFontName(config.fontFilePath);
                    }
                    label->setSystemFontSize(config.fontSize);
                }
            }
            break;
        case JSON_NODE_SKELETON: {
            if (isRoot) break;
            const char* property = optString(options, "customProperty");
            Json* custom = property ? Json::parse(property) : nullptr;
            const char* json = custom ? custom->getString("JsonFile", nullptr) : nullptr;
            const char* atlas = custom ? custom->getString("AtlasFile", nullptr) : nullptr;
            if (json && atlas) node = createJsonNodeByType(name.c_str(), JSON_NODE_SKELETON, json, atlas, false);
            if (auto* skeleton = dynamic_cast<KivSkeletonAnimation*>(node)) {
                if (const char* skin = custom->getString("Skin", nullptr)) skeleton->setSkin(skin);
                if (const char* animation = custom->getString("Animation", nullptr)) {
                    skeleton->playAnimation(animation, custom->getBool("AniLoop", false), 0);
                }
            }
            Json::dispose(custom);
            if (!node) return nullptr;
            break;
        }
        case JSON_NODE_BMFONT:
            if (auto* label = dynamic_cast<engine::Label*>(node)) {
                label->setColor(optColor(options, "colorR", "colorG", "colorB"));
                label->setOpacity(byteOf(optInt(options, "opacity", 255)));
                if (const char* font = getJsonOptionsPath(options, "fileNameData")) {
                    label->setBMFontFilePath(font, engine::Vec2(0.0f, 0.0f));
                }
                if (const char* text = optString(options, "text")) label->setString(text);
            }
            break;
        case JSON_NODE_SCROLLVIEW:
        case JSON_NODE_LISTVIEW:
        case JSON_NODE_PAGEVIEW: {
            if (isRoot) break;
            const bool horizontal = optInt(options, "direction", 2) != 1;
            node = createJsonNodeByType(name.c_str(), kind, nullptr, nullptr, horizontal);
            if (!node) return nullptr;
            node->setContentSize(engine::Size(width, height));
            if (optBool(options, "editorClipAble", false)) {
                if (auto* layer = dynamic_cast<KivLayer*>(node)) layer->setClipArea(engine::Rect(0, 0, 0, 0), false);
            }
            if (auto* scroll = dynamic_cast<KivScrollLayer*>(node)) scroll->setPageView(kind == JSON_NODE_PAGEVIEW);
            break;
        }
        default:
            break;
    }
    if (!node) return nullptr;

    // ---- options of every node ----
    node->setLocalZOrder(optInt(options, "ZOrder", 0));
    node->setPosition(optFloat(options, "x", 0.0f), optFloat(options, "y", 0.0f));
    node->setScaleX(optFloat(options, "scaleX", 1.0f));
    node->setScaleY(optFloat(options, "scaleY", 1.0f));
    node->setAnchorPoint(engine::Vec2(optFloat(options, "anchorPointX", 0.5f), optFloat(options, "anchorPointY", 0.5f)));
    node->setRotation(optFloat(options, "rotation", 0.0f));
    node->setTag(optInt(options, "tag", 0));
    node->setVisible(optBool(options, "visible", true));
    const bool takesPictureSize =
        kind == JSON_NODE_SPRITE || kind == JSON_NODE_BUTTON || kind == JSON_NODE_BMFONT;
    if (!ignoreSize && takesPictureSize && !isRoot) node->setContentSize(engine::Size(width, height));
    if (kind == JSON_NODE_SPRITE || kind == JSON_NODE_BUTTON) {
        if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) {
            sprite->setFlippedX(flipX);
            sprite->setFlippedY(flipY);
        }
    }
    if (!ignoreSize && kind == JSON_NODE_SKELETON) {
        if (auto* skeleton = dynamic_cast<KivSkeletonAnimation*>(node)) {
            skeleton->setTouchAbleSize(engine::Size(width, height));
        }
    }

    if (KivBase* base = KivBase::convertToKivBase(node)) base->saveCurrentProperties();
    if (!isRoot) {
        addSubNode(name.c_str(), node);
        node->setName(name);
    }
    return node;
}

// ---------------------------------------------------------------- animations

void KivLayerJson1x::readAllJsonAnimation(Json* animation) {
    Json* list = animation ? animation->getItem("actionlist") : nullptr;
    if (!list || !list->isArray()) return;
    for (Json* item = list->getChild(); item; item = item->getNext()) readJsonAnimation(item);
}

void KivLayerJson1x::readJsonAnimation(Json* item) {
    const char* name = item ? item->getString("name", nullptr) : nullptr;
    if (!name) return;
    Json* entries = item->getItem("actionnodelist");
    if (!entries || !entries->isArray() || entries->getSize() == 0) return;
    const bool loop = item->getBool("loop", false);
    const float unitTime = item->getFloat("unittime", 0.1f);

    auto* animation = new KivJsonAnimation();
    float duration = 0.0f;
    for (Json* entry = entries->getChild(); entry; entry = entry->getNext()) {
        const char* nodeName = entry->getString("name", nullptr);
        Node* node = nodeName ? getSubNode(nodeName) : nullptr;
        if (!node) continue;
        if (engine::ActionInterval* action = readJsonNodeAnimation(node, entry, loop, unitTime, duration)) {
            animation->addNodeAction(node, action);
        }
    }
    animation->setDuration(duration);
    animation->setLoop(loop);

    auto found = animations.find(name);
    if (found != animations.end()) {
        delete found->second;
        found->second = animation;
    } else {
        animations.emplace(name, animation);
    }
}

engine::ActionInterval* KivLayerJson1x::readJsonNodeAnimation(Node* node, Json* entry, bool loop, float unitTime,
                                                              float& longest) {
    Json* frames = entry ? entry->getItem("actionframelist") : nullptr;
    if (!frames || !frames->isArray()) return nullptr;
    engine::Vector<engine::FiniteTimeAction*> steps;
    int previous = 0;
    float endTime = 0.0f;
    for (Json* frame = frames->getChild(); frame; frame = frame->getNext()) {
        const int frameId = frame->getInt("frameid", 0);
        // A key frame before the previous one takes no time.
        const float duration = std::max(0.0f, static_cast<float>(frameId - previous) * unitTime);
        if (engine::ActionInterval* step = readJsonNodeAnimationFrame(node, frame, duration)) steps.pushBack(step);
        endTime = static_cast<float>(frameId) * unitTime;
        previous = frameId;
    }
    if (steps.empty()) return nullptr;
    engine::ActionInterval* action = engine::Sequence::create(steps);
    if (!action) return nullptr;
    if (loop) action = engine::RepeatForever::create(action);
    if (!action) return nullptr;
    longest = std::max(longest, endTime);
    action->setTag(entry->getInt("ActionTag", 0));
    return action;
}

engine::ActionInterval* KivLayerJson1x::readJsonNodeAnimationFrame(Node* node, Json* frame, float duration) {
    const engine::Vec2 position =
        anchorRelative(node ? node->getParent() : nullptr, frame->getFloat("positionx", 0.0f),
                       frame->getFloat("positiony", 0.0f));
    // Each of the four carries the easing: with one duration that is the same curve as easing
    // them together, and the elastic and back curves keep their swing past the ends (a
    // group clips its eased time to the step).
    const int tweenType = frame->getInt("tweenType", 0);
    auto eased = [tweenType](engine::ActionInterval* action) -> engine::FiniteTimeAction* {
        return action ? easeByTweenType(action, tweenType) : nullptr;
    };
    engine::FiniteTimeAction* move = eased(engine::MoveTo::create(duration, position));
    engine::FiniteTimeAction* rotate = eased(engine::RotateTo::create(duration, frame->getFloat("rotation", 0.0f)));
    engine::FiniteTimeAction* scale =
        eased(engine::ScaleTo::create(duration, frame->getFloat("scalex", 1.0f), frame->getFloat("scaley", 1.0f)));
    engine::FiniteTimeAction* fade = eased(engine::FadeTo::create(duration, byteOf(frame->getInt("opacity", 255))));
    if (!move || !rotate || !scale || !fade) return nullptr;
    return engine::Spawn::create(move, rotate, scale, fade);
}

engine::ActionInterval* KivLayerJson1x::easeByTweenType(engine::ActionInterval* a, int tweenType) {
    using namespace engine;
    switch (tweenType) {
        case 1: return EaseSineIn::create(a);
        case 2: return EaseSineOut::create(a);
        case 3: return EaseSineInOut::create(a);
        case 4: return EaseQuadraticActionIn::create(a);
        case 5: return EaseQuadraticActionOut::create(a);
        case 6: return EaseQuadraticActionInOut::create(a);
        case 7: return EaseCubicActionIn::create(a);
        case 8: return EaseCubicActionOut::create(a);
        case 9: return EaseCubicActionInOut::create(a);
        case 10: return EaseQuarticActionIn::create(a);
        case 11: return EaseQuarticActionOut::create(a);
        case 12: return EaseQuarticActionInOut::create(a);
        case 13: return EaseQuinticActionIn::create(a);
        case 14: return EaseQuinticActionOut::create(a);
        case 15: return EaseQuinticActionInOut::create(a);
        case 16: return EaseExponentialIn::create(a);
        case 17: return EaseExponentialOut::create(a);
        case 18: return EaseExponentialInOut::create(a);
        case 19: return EaseCircleActionIn::create(a);
        case 20: return EaseCircleActionOut::create(a);
        case 21: return EaseCircleActionInOut::create(a);
        case 22: return EaseElasticIn::create(a, 0.3f);
        // The editor's table goes on with back out here, not elastic out.
        case 23: return EaseBackOut::create(a);
        case 24: return EaseBackInOut::create(a);
        case 25: return EaseBounceIn::create(a);
        case 26: return EaseBounceOut::create(a);
        case 27: return EaseBounceInOut::create(a);
        default: return a;
    }
}

// ---------------------------------------------------------------- animation operations

KivJsonAnimation* KivLayerJson1x::getJsonAnimation(const char* name) const {
    if (!name) return nullptr;
    auto found = animations.find(name);
    return found == animations.end() ? nullptr : found->second;
}

KivActionTimeline* KivLayerJson1x::playAllAnimation(bool stopOthers, bool, Node*, const KivTimelineStartCallback&) {
    // Names first: a callback of a started action may not change the map under the walk.
    std::vector<std::string> names;
    for (const auto& entry : animations) names.push_back(entry.first);
    for (const std::string& name : names) playAnimation(name.c_str(), stopOthers, true, nullptr, KivTimelineStartCallback());
    return nullptr;
}

KivActionTimeline* KivLayerJson1x::playAnimation(const char* name, bool stopOthers, bool, Node*,
                                                 const KivTimelineStartCallback&) {
    if (KivJsonAnimation* animation = getJsonAnimation(name)) animation->playAnimation(stopOthers);
    return nullptr;
}

void KivLayerJson1x::stopAnimation(const char* name) {
    if (KivJsonAnimation* animation = getJsonAnimation(name)) animation->stopAnimation();
}

void KivLayerJson1x::stopAllAnimation() {
    for (const auto& entry : animations) entry.second->stopAnimation();
}

bool KivLayerJson1x::isAnimationPlaying(const char* name) {
    KivJsonAnimation* animation = getJsonAnimation(name);
    return animation && animation->isAnimationPlaying();
}

bool KivLayerJson1x::isAnimationLoop(const char* name) {
    KivJsonAnimation* animation = getJsonAnimation(name);
    return animation && animation->isLoop();
}

float KivLayerJson1x::getAnimationDuration(const char* name) {
    KivJsonAnimation* animation = getJsonAnimation(name);
    return animation ? animation->getDuration() : 0.0f;
}
