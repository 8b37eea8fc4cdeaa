// assetgen: builds the placeholder asset pack from the recipes.
//   assetgen --out DIR [--recipes DIR]...
// Without --recipes it reads the recipes folder beside this source file.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "assets/Generator.h"
#include "assets/RecipeError.h"

namespace {

// The source tree's recipes, as the build knows them (not from __FILE__, which a
// compiler launcher may have made relative).
std::string defaultRecipeFolder() { return PEMBERLO_RECIPE_DIR; }

int usage(const char* why) {
    std::fprintf(stderr, "assetgen: %s\nusage: assetgen --out DIR [--recipes DIR]...\n", why);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out;
    std::vector<std::string> recipes;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (arg == "--recipes" && i + 1 < argc) {
            recipes.push_back(argv[++i]);
        } else if (arg == "--help" || arg == "-h") {
            usage("builds the asset pack");
            return 0;
        } else {
            return usage(("unknown argument '" + arg + "'").c_str());
        }
    }
    if (out.empty()) return usage("--out DIR is required");
    if (recipes.empty()) recipes.push_back(defaultRecipeFolder());
    try {
        assetgen::Generator gen;
        for (const std::string& r : recipes) gen.addRecipeFolder(r);
        gen.build();
        assetgen::AssetPack::WriteStats stats = gen.pack().write(out);
        std::printf("assetgen: %zu files in %s (%d written, %d unchanged, %d removed)\n", gen.pack().files().size(),
                    out.c_str(), stats.written, stats.unchanged, stats.removed);
    } catch (const assetgen::RecipeError& e) {
        std::fprintf(stderr, "assetgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
