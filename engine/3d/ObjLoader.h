#pragma once
#include <string>
#include <vector>

#include "engine/renderer/VertexTypes.h"

namespace engine {

// Reads a Wavefront OBJ model: positions (v), texture coordinates (vt),
// faces (f, any polygon, fanned into triangles; negative indices count back),
// groups and objects (g, o) and materials (usemtl, with the diffuse picture
// map_Kd of the mtllib file). Normals and the rest are skipped. The mtllib is
// found beside the model and its pictures beside the mtllib (else through the
// search paths); a file named outside the search paths is refused (logged) and
// its part is left without a picture.
class ObjLoader {
public:
    // One part of the model: white vertices (position, texture coordinates
    // with v down as the engine's textures take them), three indices a triangle.
    struct MeshData {
        std::string name;
        std::string texturePath;  // full path; "" without, or when missing or refused
        std::vector<V3F_C4B_T2F> vertices;
        std::vector<unsigned short> indices;
    };

    // False, with the reason in `error`, for a missing file, a face that
    // points at a missing vertex, a part of more than 65535 vertices, or a
    // model without faces.
    static bool load(const std::string& path, std::vector<MeshData>& meshes, std::string& error);
    // From the text of the file; `dir` ("" or ending in '/') is where the mtllib is looked up.
    static bool parse(const std::string& text, const std::string& dir, std::vector<MeshData>& meshes,
                      std::string& error);

private:
    // `modelPath`: the model's full path, what its mtllib is relative to ("": `dir` is).
    static bool parseNamed(const std::string& text, const std::string& modelPath, const std::string& dir,
                           std::vector<MeshData>& meshes, std::string& error);
};

}  // namespace engine
