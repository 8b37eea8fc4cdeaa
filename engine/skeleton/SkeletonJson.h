#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace skeleton {

class Atlas;
class AttachmentLoader;
class Attachment;
class Json;
class MeshAttachment;
class SkeletonData;
class Skin;
class Timeline;
class CurveTimeline;

// Reads skeleton data from the skeleton JSON format. One reader serves one thread at a time;
// readers share nothing, so several may run on worker threads at once.
//
// The format: a root object with "skeleton" (width, height), "bones" (array, parents first:
// name, parent, length, x, y, rotation, scaleX, scaleY, shearX, shearY, inheritRotation,
// inheritScale), "slots" (array: name, bone, color "rrggbbaa", attachment, blend
// normal/additive/multiply/screen), "skins" (object of skin -> slot -> attachment name ->
// attachment; or an array of {name, attachments}), "events" (name -> int, float, string) and
// "animations" (name -> bones/slots/drawOrder/events timelines). Attachment "type" is region
// (default), mesh, weightedmesh, linkedmesh or boundingbox; a mesh whose "vertices" are longer
// than its "uvs" is weighted; a linked mesh's "parent" may itself be a linked mesh, but one
// that is its own parent, or a ring of parents, is refused. Keys carry "time", values and an
// optional "curve": "linear", "stepped" or [cx1, cy1, cx2, cy2].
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

    SkeletonData* read(const std::string& json, const std::string& origin);
    bool readBones(SkeletonData& data, Json* bones);
    bool readSlots(SkeletonData& data, Json* slots);
    bool readSkins(SkeletonData& data, Json* skins);
    bool readSkin(SkeletonData& data, const std::string& name, Json* slots);
    Attachment* readAttachment(SkeletonData& data, Skin* skin, int slotIndex, Json* map);
    bool readVertices(SkeletonData& data, Json* map, const char* what, int vertexCount, std::vector<int>& bones,
                      std::vector<float>& vertices);
    bool resolveLinkedMeshes(SkeletonData& data);
    bool readEvents(SkeletonData& data, Json* events);
    bool readAnimation(SkeletonData& data, Json* map);
    bool readCurve(CurveTimeline& timeline, int frameIndex, Json* key);
    bool fail(const std::string& why);
    void warn(const std::string& what);

    AttachmentLoader* _loader;
    float _scale = 1.0f;
    std::string _error;
    std::vector<LinkedMesh> _linkedMeshes;
};

}  // namespace skeleton
}  // namespace engine
