// OBJ models: any text (and any material file beside it) reads or fails
// without fault; a model that reads gives in-range indices.
// Input: the OBJ text, then optionally "\n#mtl\n" and the text of model.mtl.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/3d/ObjLoader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::initEngine(false);
    return 0;
}

namespace {

void fuzzOne(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    const size_t split = text.find("\n#mtl\n");
    std::string mtl;
    if (split != std::string::npos) {
        mtl = text.substr(split + 6);
        text.resize(split);
    }
    fuzz::writeScratch("model.mtl", mtl);
    std::vector<engine::ObjLoader::MeshData> meshes;
    std::string error;
    if (engine::ObjLoader::parse(text, fuzz::scratch(), meshes, error)) {
        for (const auto& mesh : meshes) {
            if (mesh.indices.size() % 3 != 0) __builtin_trap();
            for (unsigned short i : mesh.indices)
                if (i >= mesh.vertices.size()) __builtin_trap();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzOne(data, size);
    fuzz::endParse();
    return 0;
}
