#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <rapidjson/fwd.h>

namespace engine {
namespace skeleton {

class Atlas;
struct BoneData;
class AttachmentLoader;
class Attachment;
class MeshAttachment;
class VertexAttachment;
class SkeletonData;
class Skin;
class Timeline;
class CurveTimeline;

// Reads skeleton data from the skeleton JSON format, straight from the parsed document. One
// reader serves one thread at a time; readers share nothing, so several may run on worker
// threads at once. Keys are matched without regard to ASCII case.
//
// The format, every generation of it: a root object with an optional "skeleton" block (width,
// height, "spine" version), "bones" (array, parents first: name, parent, length, x, y,
// rotation, scaleX, scaleY, shearX, shearY, "transform" or "inherit" mode, or the older
// inheritRotation / inheritScale flags), "slots" (name, bone, color "rrggbbaa", dark "rrggbb",
// attachment, blend normal/additive/multiply/screen), "ik", "transform" and "path" constraint
// arrays, "skins" (object of skin -> slot -> attachment name -> attachment; or an array of
// {name, attachments}), "events" (name -> int, float, string) and "animations" (bone, slot,
// constraint, deform ("deform", "ffd", or per attachment), draw order ("drawOrder" or
// "draworder") and event timelines). Attachment "type": region (default), mesh, skinnedmesh,
// weightedmesh, linkedmesh, weightedlinkedmesh, boundingbox, path, point or clipping (the
// oldest files' "regionsequence" is skipped with a warning, the rest of the skin read); a mesh
// whose "vertices" are longer than its "uvs" is weighted; a linked mesh's "parent" may itself
// be a linked mesh, but one that is its own parent, or a ring of parents, is refused. Keys carry
// "time" (0 when absent), values and an optional "curve": "linear", "stepped", [cx1, cy1, cx2,
// cy2] (0..1 before version 4, times and values from 4 on) or cx1 with "c2", "c3", "c4".
// Parts the runtime does not play are skipped with one warning line per file and feature.
class SkeletonJson {
public:
    // Attachments come from `loader` (retained).
    explicit SkeletonJson(AttachmentLoader* loader);
    // Attachments come from the regions of `atlas` (retained through its own loader).
    explicit SkeletonJson(Atlas* atlas);
    ~SkeletonJson();
    SkeletonJson(const SkeletonJson&) = delete;
    SkeletonJson& operator=(const SkeletonJson&) = delete;

    // Multiplies every length and position read (default 1).
    void setScale(float scale) { _scale = scale; }
    float getScale() const { return _scale; }

    // New skeleton data owned by the caller (one reference), or null with a log line. `getError()`
    // tells why; it also lists what was skipped when data did come back ("" when nothing was).
    SkeletonData* readSkeletonData(const std::string& json);
    // The same from a file read through the engine's file utilities.
    SkeletonData* readSkeletonDataFile(const std::string& path);
    const std::string& getError() const { return _error; }

private:
    struct LinkedMesh;

    using Value = rapidjson::Value;

    SkeletonData* read(const char* json, size_t length, const std::string& origin);
    bool readBones(SkeletonData& data, const Value* bones);
    bool readSlots(SkeletonData& data, const Value* slots);
    bool readConstraints(SkeletonData& data, const Value& root);
    bool readConstraintBones(SkeletonData& data, const Value& map, const char* what, std::vector<BoneData*>& out);
    bool readSkins(SkeletonData& data, const Value* skins);
    bool readSkin(SkeletonData& data, const std::string& name, const Value* slots);
    Attachment* readAttachment(SkeletonData& data, Skin* skin, int slotIndex, const char* key, const Value& map);
    bool readVertices(SkeletonData& data, const Value& map, const char* what, int vertexCount, std::vector<int>& bones,
                      std::vector<float>& vertices);
    bool resolveLinkedMeshes(SkeletonData& data);
    bool readEvents(SkeletonData& data, const Value* events);
    bool readAnimation(SkeletonData& data, const char* name, const Value& map);
    bool readBoneTimelines(SkeletonData& data, const std::string& animation, const Value& section,
                           std::vector<std::unique_ptr<Timeline>>& timelines);
    bool readSlotTimelines(SkeletonData& data, const std::string& animation, const Value& section,
                           std::vector<std::unique_ptr<Timeline>>& timelines);
    bool readConstraintTimelines(SkeletonData& data, const std::string& animation, const std::string& kind,
                                 const Value& section, std::vector<std::unique_ptr<Timeline>>& timelines);
    bool readDeformTimeline(SkeletonData& data, const std::string& animation, const std::string& skinName,
                            const std::string& slotName, const char* attachmentName, const Value& keys,
                            std::vector<std::unique_ptr<Timeline>>& timelines);
    // The key's curve to the next key. From version 4 on curves are in times and values, one per
    // keyed value: `channel` picks which, `valueName` names that value in the keys (null: the
    // values run from 0 to 1).
    bool readCurve(CurveTimeline& timeline, int frameIndex, const Value& key, const Value* nextKey,
                   const char* valueName, float valueDefault, int channel = 0);
    bool readCurveValues(CurveTimeline& timeline, int frameIndex, const Value& key, const Value* nextKey, int channel,
                         float v0, float v1);
    int boneIndex(const char* name) const;
    int slotIndex(const char* name) const;
    bool fail(const std::string& why);
    void warn(const std::string& what);
    // A part of the format the runtime does not play: warned about once per file.
    void unsupported(const std::string& feature);

    AttachmentLoader* _loader;
    float _scale = 1.0f;
    std::string _error;
    std::vector<LinkedMesh> _linkedMeshes;
    std::vector<std::string> _unsupported;
    std::vector<std::string> _skipped;  // what warn() reported, logged once the file is read
    // Names (viewing the data being read) to indices, while reading.
    std::unordered_map<std::string_view, int> _boneIndex, _slotIndex;
    bool _skipAttachment = false;  // readAttachment left one out on purpose
    int _majorVersion = 0;  // of the editor that wrote the file; 0 when the file does not say
};

}  // namespace skeleton
}  // namespace engine
