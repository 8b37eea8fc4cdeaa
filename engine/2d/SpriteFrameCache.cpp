/*
 * Reads sprite sheets into one table of frames by name and keeps the records needed to look them
 * up, skip repeated loads and remove them again. The public load methods settle the sheet's full
 * path and its texture, then hand both to addFrames, which understands the four formats. Four
 * containers have to agree: the frames, the aliases pointing at frame names, the names each sheet
 * added, and the sheets counted as loaded. Sheets are keyed by full path, so different spellings
 * that resolve to one file count as one sheet.
 */
#include "engine/2d/SpriteFrameCache.h"

#include <cmath>

#include "engine/2d/SpriteFrame.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/math/Geometry.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

namespace {
SpriteFrameCache* g_cache = nullptr;

// Gives a reference to the shared null value when the key is absent, so callers can chain a
// conversion without testing first. Otherwise the reference points into the map, which must
// outlive it.
const Value& field(const ValueMap& m, const char* key) {
    auto it = m.find(key);
    return it == m.end() ? Value::Null : it->second;
}

// Keeps the trailing slash so that a file name can be appended directly; a path without a slash
// gives an empty string.
std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Whether a frame's rectangle (turned when stored rotated) lies inside its texture's pixels.
bool insideTexture(const Rect& r, bool rotated, Texture2D* texture) {
    // A rotated frame keeps its upright size in the rectangle but occupies the swapped size in the
    // texture: 30 x 50 covers 50 pixels across and 30 down.
    const float w = rotated ? r.size.height : r.size.width;
    const float h = rotated ? r.size.width : r.size.height;
    // Sheets write whole pixels; a little slack for numbers printed with decimals.
    const float slack = 0.01f;
    // Written as conditions that must hold, so a NaN read from a sheet fails the test and the
    // frame is refused.
    return r.origin.x >= -slack && r.origin.y >= -slack && w >= 0.0f && h >= 0.0f &&
           r.origin.x + w <= static_cast<float>(texture->getPixelsWide()) + slack &&
           r.origin.y + h <= static_cast<float>(texture->getPixelsHigh()) + slack;
}

std::string withExtension(const std::string& path, const std::string& ext) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: "a.b/sheet" becomes "a.b/sheet.png", while
    // "ui/sheet.plist" becomes "ui/sheet.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ext;
    return path.substr(0, dot) + ext;
}
}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!g_cache) {
        // The flag outlives destroyInstance, so a cache created again does not register a second
        // hook. For the same reason the hook has to cope with g_cache being null.
        static bool hooked = false;
        if (!hooked) {
            hooked = true;
            Director::addPurgeHook([] {
                if (!g_cache) return;
                g_cache->removeUnusedSpriteFrames();
                // Frames held textures: drop the ones nothing uses now, whatever the hook order.
                TextureCache::getInstance()->removeUnusedTextures();
            });
        }
        g_cache = new SpriteFrameCache();
    }
    return g_cache;
}

void SpriteFrameCache::destroyInstance() {
    delete g_cache;
    g_cache = nullptr;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    FileUtils* fu = FileUtils::getInstance();
    std::string full = fu->fullPathForFilename(plist);
    if (full.empty()) {
        Log::print(LOG_ERROR, "SpriteFrameCache", "%s: sheet not found", plist.c_str());
        return false;
    }
    // A sheet that is already loaded counts as success and is not read again.
    if (_loadedFiles.count(full)) return true;
    ValueMap dict = fu->getValueMapFromFile(full);
    std::string texturePath;
    const Value& meta = field(dict, "metadata");
    if (meta.getType() == Value::Type::MAP) {
        const ValueMap& m = meta.asValueMap();
        // The "realTextureFileName" entry wins over "textureFileName". A relative name is joined
        // to the sheet's folder: "a.png" named by "res/ui/a.plist" becomes "res/ui/a.png".
        std::string name = field(m, "realTextureFileName").asString();
        if (name.empty()) name = field(m, "textureFileName").asString();
        if (!name.empty()) texturePath = fu->isAbsolutePath(name) ? name : folderOf(full) + name;
    }
    if (texturePath.empty()) texturePath = withExtension(full, ".png");
    Texture2D* texture = TextureCache::getInstance()->addImage(texturePath);
    if (!texture) {
        Log::print(LOG_ERROR, "SpriteFrameCache", "%s: picture %s not loaded", plist.c_str(), texturePath.c_str());
        return false;
    }
    return addFrames(dict, texture, full);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    // The picture name is used as given, not joined to the sheet's folder, and it is loaded before
    // the sheet is checked.
    Texture2D* texture = TextureCache::getInstance()->addImage(textureFile);
    if (!texture) {
        Log::print(LOG_ERROR, "SpriteFrameCache", "%s: picture %s not loaded", plist.c_str(), textureFile.c_str());
        return false;
    }
    return addSpriteFramesWithFile(plist, texture);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    FileUtils* fu = FileUtils::getInstance();
    std::string full = fu->fullPathForFilename(plist);
    if (full.empty() || !texture) return false;
    // For a sheet already loaded the texture passed in is not used; its frames keep the one they
    // were made with.
    if (_loadedFiles.count(full)) return true;
    return addFrames(fu->getValueMapFromFile(full), texture, full);
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    std::string full = FileUtils::getInstance()->fullPathForFilename(plist);
    return !full.empty() && _loadedFiles.count(full) > 0;
}

// Turns one parsed sheet into frames. A missing "frames" dictionary or an unknown format fails the
// whole sheet before anything is recorded, whereas a bad single frame is skipped and the sheet
// still succeeds.
bool SpriteFrameCache::addFrames(const ValueMap& dict, Texture2D* texture, const std::string& plistKey) {
    const Value& framesValue = field(dict, "frames");
    if (framesValue.getType() != Value::Type::MAP) {
        Log::print(LOG_ERROR, "SpriteFrameCache", "%s: no \"frames\" dictionary", plistKey.c_str());
        return false;
    }
    // Stays 0, the oldest layout, when the sheet has no metadata dictionary.
    int format = 0;
    const Value& meta = field(dict, "metadata");
    if (meta.getType() == Value::Type::MAP) format = field(meta.asValueMap(), "format").asInt();
    if (format < 0 || format > 3) {
        Log::print(LOG_ERROR, "SpriteFrameCache", "%s: unsupported format %d", plistKey.c_str(), format);
        return false;
    }
    // The entry is made even if no frame gets added. The reference stays valid through the loop
    // because nothing else is put into _framesOfFile meanwhile.
    std::vector<std::string>& names = _framesOfFile[plistKey];
    for (const auto& kv : framesValue.asValueMap()) {
        if (kv.second.getType() != Value::Type::MAP) continue;
        const ValueMap& f = kv.second.asValueMap();
        if (_frames.contains(kv.first)) continue;  // the first sheet to name a frame keeps it
        SpriteFrame* frame = nullptr;
        if (format == 0) {
            // The sign is dropped, so an original width of -64 is taken as 64.
            float ow = std::fabs(field(f, "originalWidth").asFloat());
            float oh = std::fabs(field(f, "originalHeight").asFloat());
            Rect r(field(f, "x").asFloat(), field(f, "y").asFloat(), field(f, "width").asFloat(),
                   field(f, "height").asFloat());
            frame = SpriteFrame::createWithTexture(texture, r, false,
                                                   Vec2(field(f, "offsetX").asFloat(), field(f, "offsetY").asFloat()),
                                                   Size(ow, oh));
        } else if (format == 1 || format == 2) {
            Rect r = RectFromString(field(f, "frame").asString());
            // Only format 2 reads the "rotated" key; in format 1 a frame is always upright.
            bool rotated = format == 2 && field(f, "rotated").asBool();
            Size source = SizeFromString(field(f, "sourceSize").asString());
            frame = SpriteFrame::createWithTexture(texture, r, rotated, PointFromString(field(f, "offset").asString()),
                                                   source);
        } else {
            Size spriteSize = SizeFromString(field(f, "spriteSize").asString());
            Rect texRect = RectFromString(field(f, "textureRect").asString());
            // The position comes from textureRect but the size from spriteSize; the size inside
            // textureRect is ignored.
            Rect r(texRect.origin.x, texRect.origin.y, spriteSize.width, spriteSize.height);
            frame = SpriteFrame::createWithTexture(texture, r, field(f, "textureRotated").asBool(),
                                                   PointFromString(field(f, "spriteOffset").asString()),
                                                   SizeFromString(field(f, "spriteSourceSize").asString()));
            const Value& anchor = field(f, "anchor");
            if (!anchor.isNull()) frame->setAnchorPoint(PointFromString(anchor.asString()));
        }
        // This must come before the aliases and the insert, so that a refused frame leaves no
        // trace in the tables. The frame itself is autoreleased and needs no clean-up here.
        if (!insideTexture(frame->getRect(), frame->isRotated(), texture)) {
            const Rect& r = frame->getRect();
            Log::print(LOG_ERROR, "SpriteFrameCache", "%s: frame %s (%g, %g, %g x %g%s) lies outside its %dx%d picture",
                       plistKey.c_str(), kv.first.c_str(), r.origin.x, r.origin.y, r.size.width, r.size.height,
                       frame->isRotated() ? ", rotated" : "", texture->getPixelsWide(), texture->getPixelsHigh());
            continue;
        }
        if (format == 3) {
            // Each alias maps to the frame's name, not to the frame. If two frames claim the same
            // alias, the later one gets it, unlike frame names, where the first wins.
            const Value& aliases = field(f, "aliases");
            if (aliases.getType() == Value::Type::VECTOR)
                for (const Value& a : aliases.asValueVector()) _aliases[a.asString()] = kv.first;
        }
        // A sheet that gives no usable untrimmed size is treated as untrimmed.
        if (frame->getOriginalSize().width <= 0 || frame->getOriginalSize().height <= 0)
            frame->setOriginalSize(frame->getRect().size);
        _frames.insert(kv.first, frame);
        names.push_back(kv.first);
    }
    // Marked only at the end, so a sheet that failed above can be tried again.
    _loadedFiles.insert(plistKey);
    return true;
}

// The name is not noted under any sheet in _framesOfFile.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) { _frames.insert(name, frame); }

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    // Real names go before aliases. An alias whose frame has been removed finds nothing and gives
    // null.
    SpriteFrame* f = _frames.at(name);
    if (f) return f;
    auto it = _aliases.find(name);
    return it == _aliases.end() ? nullptr : _frames.at(it->second);
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    // Given an alias, this removes the frame behind it as well as the alias. The frame goes first
    // because its name is stored in the alias entry.
    auto it = _aliases.find(name);
    if (it != _aliases.end()) {
        _frames.erase(it->second);
        _aliases.erase(it);
    } else {
        _frames.erase(name);
    }
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    std::string full = FileUtils::getInstance()->fullPathForFilename(plist);
    auto it = _framesOfFile.find(full);
    if (it == _framesOfFile.end()) return;
    // The names live in the entry erased next, so the frames have to go first. Dropping the loaded
    // mark afterwards lets the sheet be read again.
    for (const std::string& n : it->second) _frames.erase(n);
    _framesOfFile.erase(it);
    _loadedFiles.erase(full);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    // Names are collected first because erasing inside the loop would disturb the iteration. A
    // count of 1 is the cache's own reference.
    std::vector<std::string> drop;
    for (const auto& kv : _frames)
        if (kv.second->getReferenceCount() == 1) drop.push_back(kv.first);
    for (const std::string& n : drop) _frames.erase(n);
    // A sheet with frames gone must be read again when asked for.
    if (!drop.empty()) _loadedFiles.clear();
}

void SpriteFrameCache::removeSpriteFrames() {
    _frames.clear();
    _aliases.clear();
    _framesOfFile.clear();
    _loadedFiles.clear();
}

}  // namespace engine
