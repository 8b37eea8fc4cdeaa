#pragma once
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Map.h"
#include "engine/base/Value.h"

namespace engine {

class SpriteFrame;
class Texture2D;

// Sprite frames by name, loaded from sprite-sheet property lists: a "frames"
// dictionary of frame name to frame (formats 0 to 3 of the usual layout:
// x/y/width/height/offsetX/offsetY/originalWidth/originalHeight; frame/offset/
// rotated/sourceSize; textureRect/spriteOffset/spriteSourceSize/textureRotated/
// aliases) and a "metadata" dictionary with "format" and "textureFileName"
// (relative to the sheet). Holds one reference of each frame. Main thread.
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // The picture is the metadata's texture file, or the sheet's name with ".png".
    // False when the sheet or its picture cannot be read.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    SpriteFrame* getSpriteFrameByName(const std::string& name) const;

    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& plist);
    // Frames nothing but the cache holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();
    size_t getSpriteFrameCount() const { return _frames.size(); }

private:
    SpriteFrameCache() = default;
    bool addFrames(const ValueMap& dict, Texture2D* texture, const std::string& plistKey);

    Map<std::string, SpriteFrame*> _frames;
    std::unordered_map<std::string, std::string> _aliases;
    std::unordered_map<std::string, std::vector<std::string>> _framesOfFile;  // by sheet full path
    std::set<std::string> _loadedFiles;
};

}  // namespace engine
