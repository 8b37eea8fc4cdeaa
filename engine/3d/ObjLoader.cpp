/*
 * Reads OBJ text in one pass: positions and texture coordinates collect for the whole file, while
 * faces fill one part at a time. load and parse both end in parseNamed and differ in whether the
 * model has a full path to resolve its mtllib against. A part goes to the result once a group, an
 * object or a change of picture ends it, and only if it has faces. When parsing fails, `meshes`
 * may already hold the parts finished before the bad line.
 */
#include "engine/3d/ObjLoader.h"

#include <cstdlib>
#include <map>
#include <sstream>
#include <utility>

#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

// Keeps the slash so that a name can be appended directly: "models/ship.obj" gives "models/", and
// "ship.obj" gives "".
std::string directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The remainder of the line, trimmed, so names may contain spaces. '\r' is trimmed too, since
// getline leaves it on lines with Windows endings.
std::string rest(std::istringstream& in) {
    std::string s;
    std::getline(in, s);
    size_t a = s.find_first_not_of(" \t\r");
    size_t b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// A file named by the model (or its .mtl): beside `namingFile` first, then through
// the search paths, never outside them; "" (and a log line) otherwise. Without a
// naming file, a relative name is taken in `dir`.
std::string resolveReference(const std::string& namingFile, const std::string& dir, const std::string& name) {
    if (name.empty()) return std::string();
    FileUtils* files = FileUtils::getInstance();
    if (!namingFile.empty()) return files->resolveAssetReference(namingFile, name);
    return files->resolveAssetReference(std::string(), files->isAbsolutePath(name) ? name : dir + name);
}

// Material name -> diffuse picture (full path, "" when not found), from the .mtl file `mtlPath`.
std::map<std::string, std::string> readMaterials(const std::string& text, const std::string& mtlPath) {
    std::map<std::string, std::string> out;
    std::istringstream lines(text);
    std::string line, current;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::string key;
        in >> key;
        // The name stays current for the lines below it; a map_Kd before the first newmtl has no
        // material to belong to and is skipped.
        if (key == "newmtl") current = rest(in);
        else if (key == "map_Kd" && !current.empty()) {
            std::string file = rest(in);
            // Options before the file name are not supported: the last word is the file.
            size_t space = file.find_last_of(" \t");
            // "-s 2 2 hull.png" leaves "hull.png".
            if (space != std::string::npos) file = file.substr(space + 1);
            out[current] = resolveReference(mtlPath, std::string(), file);
        }
    }
    return out;
}

// Index of an OBJ reference (1-based, or negative from the end) into a list of `count`; -1 when outside.
long resolve(long ref, size_t count) {
    // With 8 entries, 1 gives 0, -1 gives 7 and -8 gives 0. A reference of 0 gives 8, which is
    // outside, so a position that strtol cannot read is refused as well.
    long i = ref > 0 ? ref - 1 : static_cast<long>(count) + ref;
    return i >= 0 && static_cast<size_t>(i) < count ? i : -1;
}

}  // namespace

bool ObjLoader::load(const std::string& path, std::vector<MeshData>& meshes, std::string& error) {
    FileUtils* files = FileUtils::getInstance();
    std::string full = files->fullPathForFilename(path);
    if (full.empty()) {
        error = "model " + path + " not found";
        return false;
    }
    return parseNamed(files->getStringFromFile(full), full, directoryOf(path), meshes, error);
}

bool ObjLoader::parse(const std::string& text, const std::string& dir, std::vector<MeshData>& meshes,
                      std::string& error) {
    return parseNamed(text, std::string(), dir, meshes, error);
}

bool ObjLoader::parseNamed(const std::string& text, const std::string& modelPath, const std::string& dir,
                           std::vector<MeshData>& meshes, std::string& error) {
    meshes.clear();
    std::vector<Vec3> positions;
    std::vector<Tex2F> uvs;
    std::map<std::string, std::string> materials;
    std::map<std::pair<long, long>, unsigned short> seen;  // (position, uv) -> vertex of the current part
    MeshData current;
    std::string pendingName = "default";
    int lineNo = 0;

    // Stores the part being built if it has triangles and begins an empty one. `seen` is cleared
    // along with it, because its values index the vertices of the part just ended.
    auto startPart = [&](const std::string& name) {
        if (!current.indices.empty()) meshes.push_back(std::move(current));
        current = MeshData();
        current.name = name;
        seen.clear();
    };
    current.name = pendingName;

    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        ++lineNo;
        std::istringstream in(line);
        std::string key;
        in >> key;
        if (key.empty() || key[0] == '#') continue;
        if (key == "v") {
            float x = 0, y = 0, z = 0;
            // Further numbers on the line, such as a w, are left unread.
            if (!(in >> x >> y >> z)) {
                error = "line " + std::to_string(lineNo) + ": bad vertex";
                return false;
            }
            positions.emplace_back(x, y, z);
        } else if (key == "vt") {
            float u = 0, v = 0;
            if (!(in >> u)) {
                error = "line " + std::to_string(lineNo) + ": bad texture coordinate";
                return false;
            }
            in >> v;
            // OBJ counts v from the bottom, so 0.25 becomes 0.75. A missing v counts as 0 and is
            // stored as 1.
            uvs.emplace_back(u, 1.0f - v);
        } else if (key == "o" || key == "g") {
            std::string name = rest(in);
            // A usemtl stays in force across groups, but startPart clears the picture, so it is
            // saved here and put back.
            std::string texture = current.texturePath;
            startPart(name.empty() ? "default" : name);
            current.texturePath = texture;
        } else if (key == "mtllib") {
            std::string file = resolveReference(modelPath, dir, rest(in));
            if (file.empty()) continue;  // missing or refused (logged): no pictures from it
            std::string mtl = FileUtils::getInstance()->getStringFromFile(file);
            auto more = readMaterials(mtl, file);
            // insert leaves existing keys alone: a material defined in two libraries keeps the
            // picture read first.
            materials.insert(more.begin(), more.end());
        } else if (key == "usemtl") {
            std::string name = rest(in);
            auto it = materials.find(name);
            // Parts are divided by picture and not by material, so materials that share a picture
            // can share a part. An unknown material counts as having none.
            std::string texture = it == materials.end() ? std::string() : it->second;
            if (texture != current.texturePath && !current.indices.empty()) startPart(current.name);
            current.texturePath = texture;
        } else if (key == "f") {
            std::vector<unsigned short> face;
            std::string token;
            while (in >> token) {
                long p = std::strtol(token.c_str(), nullptr, 10);
                long t = 0;
                size_t slash = token.find('/');
                // "7/3/5" gives t = 3, while "7//5" and "7" leave it at 0 for no texture
                // coordinate.
                if (slash != std::string::npos && slash + 1 < token.size() && token[slash + 1] != '/')
                    t = std::strtol(token.c_str() + slash + 1, nullptr, 10);
                // Resolved against the positions read so far, which is where negative numbers
                // count back from; a face must therefore follow its vertices.
                long pi = resolve(p, positions.size());
                // -2 marks a corner without a texture coordinate and must differ from the -1 that
                // resolve returns for a bad reference.
                long ti = t == 0 ? -2 : resolve(t, uvs.size());
                if (pi < 0 || ti == -1) {
                    error = "line " + std::to_string(lineNo) + ": face refers to a missing vertex";
                    return false;
                }
                // Position and texture coordinate together identify a vertex: one position used
                // with two coordinates makes two vertices, and a repeated pair reuses the first.
                auto key2 = std::make_pair(pi, ti);
                auto found = seen.find(key2);
                if (found == seen.end()) {
                    // Checked before adding, so the highest index is 65534 and the cast to
                    // unsigned short cannot wrap.
                    if (current.vertices.size() >= 65535) {
                        error = "part '" + current.name + "' has more than 65535 vertices";
                        return false;
                    }
                    V3F_C4B_T2F v;
                    v.vertices = positions[static_cast<size_t>(pi)];
                    v.colors = Color4B(255, 255, 255, 255);
                    v.texCoords = ti >= 0 ? uvs[static_cast<size_t>(ti)] : Tex2F(0, 0);
                    current.vertices.push_back(v);
                    found = seen.emplace(key2, static_cast<unsigned short>(current.vertices.size() - 1)).first;
                }
                face.push_back(found->second);
            }
            if (face.size() < 3) {
                error = "line " + std::to_string(lineNo) + ": face of fewer than 3 vertices";
                return false;
            }
            // A fan around the first corner: the face 0 1 2 3 becomes 0 1 2 and 0 2 3.
            for (size_t i = 1; i + 1 < face.size(); ++i)
                current.indices.insert(current.indices.end(), {face[0], face[i], face[i + 1]});
        }
    }
    // No later line ends the last part, so it is stored here.
    if (!current.indices.empty()) meshes.push_back(std::move(current));
    if (meshes.empty()) {
        error = "no faces";
        return false;
    }
    return true;
}

}  // namespace engine
