/*
 * Turns a recipe entry into one particle property list per path, together with a texture for it.
 * Values build up in layers in one map of numeric keys: the style's table, the colours, the named
 * overrides and last the "raw" object, so a later layer wins over an earlier one. The finished map
 * is checked, the texture is requested from the generator, and the map goes into the pack as text.
 * A bad value throws through RecipeObject::fail, so nothing after the failing check runs.
 */
#include "assets/ParticleMaker.h"

#include <map>
#include <string>

#include "assets/Generator.h"
#include "assets/RecipeObject.h"
#include "engine/base/Value.h"
#include "engine/platform/PropertyList.h"

namespace assetgen {

namespace {

using Keys = std::map<std::string, double>;

// Every numeric key of the format with the style's values.
Keys styleKeys(const std::string& style, bool& ok) {
    // The base that the styles change in places. A key missing here could not be set through "raw"
    // either, because build accepts there just the names already in the map.
    Keys k = {
        {"emitterType", 0},
        {"duration", -1},
        {"maxParticles", 60},
        {"particleLifespan", 1.0},
        {"particleLifespanVariance", 0.3},
        {"angle", 90},
        {"angleVariance", 30},
        {"speed", 80},
        {"speedVariance", 20},
        {"gravityx", 0},
        {"gravityy", 0},
        {"radialAcceleration", 0},
        {"radialAccelVariance", 0},
        {"tangentialAcceleration", 0},
        {"tangentialAccelVariance", 0},
        {"sourcePositionx", 0},
        {"sourcePositiony", 0},
        {"sourcePositionVariancex", 10},
        {"sourcePositionVariancey", 10},
        {"startParticleSize", 24},
        {"startParticleSizeVariance", 8},
        {"finishParticleSize", 6},
        {"finishParticleSizeVariance", 2},
        {"rotationStart", 0},
        {"rotationStartVariance", 0},
        {"rotationEnd", 0},
        {"rotationEndVariance", 0},
        {"maxRadius", 100},
        {"maxRadiusVariance", 0},
        {"minRadius", 0},
        {"minRadiusVariance", 0},
        {"rotatePerSecond", 0},
        {"rotatePerSecondVariance", 0},
        {"blendFuncSource", 770},
        {"blendFuncDestination", 1},
        {"positionType", 0},
    };
    // Stays true for the names below and turns false in the last branch. The caller must test it,
    // since an unknown style still returns the unchanged base table.
    ok = true;
    if (style == "sparkle") {
        k["maxParticles"] = 40;
        k["speed"] = 20;
        k["angleVariance"] = 180;
        k["sourcePositionVariancex"] = 40;
        k["sourcePositionVariancey"] = 40;
        k["startParticleSize"] = 20;
        k["finishParticleSize"] = 0;
        k["rotationEnd"] = 180;
    } else if (style == "burst") {
        // Replaces the endless -1 of the base table, so this style stops emitting after 0.3
        // seconds.
        k["duration"] = 0.3;
        k["maxParticles"] = 80;
        k["particleLifespan"] = 0.7;
        k["angleVariance"] = 180;
        k["speed"] = 220;
        k["speedVariance"] = 60;
        k["sourcePositionVariancex"] = 4;
        k["sourcePositionVariancey"] = 4;
    } else if (style == "firework") {
        k["duration"] = 0.6;
        k["maxParticles"] = 120;
        k["particleLifespan"] = 1.2;
        k["angleVariance"] = 180;
        k["speed"] = 260;
        k["gravityy"] = -250;
        k["sourcePositionVariancex"] = 2;
        k["sourcePositionVariancey"] = 2;
    } else if (style == "fountain") {
        k["maxParticles"] = 100;
        k["angleVariance"] = 15;
        k["speed"] = 300;
        k["gravityy"] = -400;
        k["sourcePositionVariancey"] = 0;
    } else if (style == "smoke") {
        k["maxParticles"] = 30;
        k["particleLifespan"] = 1.6;
        k["speed"] = 40;
        k["startParticleSize"] = 40;
        k["finishParticleSize"] = 90;
        k["blendFuncDestination"] = 771;
    } else if (style == "swirl") {
        k["emitterType"] = 1;
        k["maxParticles"] = 60;
        k["maxRadius"] = 80;
        k["minRadius"] = 10;
        k["rotatePerSecond"] = 180;
        k["rotatePerSecondVariance"] = 30;
    } else if (style == "trail") {
        k["maxParticles"] = 50;
        k["particleLifespan"] = 0.6;
        k["speed"] = 10;
        k["angleVariance"] = 180;
        k["positionType"] = 0;
        k["sourcePositionVariancex"] = 2;
        k["sourcePositionVariancey"] = 2;
    } else {
        ok = false;
    }
    return k;
}

// Scales 0..255 channels to the format's 0..1 and joins prefix and channel into the key:
// "startColorVariance" with a red of 30 sets "startColorVarianceRed" to about 0.118.
void setColor(Keys& k, const char* prefix, const Rgba& c) {
    std::string p(prefix);
    k[p + "Red"] = c.r / 255.0;
    k[p + "Green"] = c.g / 255.0;
    k[p + "Blue"] = c.b / 255.0;
    k[p + "Alpha"] = c.a / 255.0;
}

}  // namespace

void ParticleMaker::build(const RecipeObject& entry, Generator& gen) {
    for (const std::string& path : Generator::expandPaths(entry)) {
        const std::string where = entry.where() + " (" + path + ")";
        std::string style = entry.str("style", "sparkle");
        bool ok = false;
        // Built anew for each path, so colours derived from one path don't carry over to the next.
        Keys k = styleKeys(style, ok);
        if (!ok)
            entry.fail("unknown particle style '" + style +
                       "' (sparkle, burst, firework, fountain, smoke, swirl, trail)");

        Rgba start = entry.color("color", PictureMaker::colorFor(path));
        // Without "color2" the particles keep their hue and fade out, as the end colour is the
        // start colour with alpha 0.
        Rgba end = entry.color("color2", Rgba(start.r, start.g, start.b, 0));
        setColor(k, "startColor", start);
        setColor(k, "finishColor", end);
        setColor(k, "startColorVariance", Rgba(30, 30, 30, 0));
        setColor(k, "finishColorVariance", Rgba(0, 0, 0, 0));
        // The style's own value is the fallback here and below, so an entry that leaves a key out
        // keeps what its style set.
        k["duration"] = entry.num("duration", k["duration"]);
        k["maxParticles"] = entry.integer("maxParticles", static_cast<int>(k["maxParticles"]));
        k["particleLifespan"] = entry.num("life", k["particleLifespan"]);
        k["speed"] = entry.num("speed", k["speed"]);
        k["startParticleSize"] = entry.num("size", k["startParticleSize"]);
        k["finishParticleSize"] = entry.num("endSize", k["finishParticleSize"]);
        std::vector<double> spread =
            entry.nums("area", 2, {k["sourcePositionVariancex"], k["sourcePositionVariancey"]});
        k["sourcePositionVariancex"] = spread[0];
        k["sourcePositionVariancey"] = spread[1];
        // Comes after the colours and the named overrides: the colour channels are then known
        // keys, and "raw" has the last word. With "speed" 50 in the entry and 70 in "raw", 70 is
        // written.
        if (const rapidjson::Value* raw = entry.raw("raw")) {
            RecipeObject r(*raw, entry.where() + ".raw");
            for (const std::string& key : r.keys()) {
                // Looked up with count, because k[key] would insert the name and make it look
                // known.
                if (!k.count(key)) r.fail("'" + key + "' is not a numeric key of the particle format");
                k[key] = r.num(key.c_str(), 0);
            }
        }
        // Tested on the merged map, so values from "raw" are held to the same limits as the named
        // overrides.
        if (k["duration"] == 0 || k["duration"] < -1) entry.fail("'duration' is -1 (endless) or above 0 seconds");
        if (k["maxParticles"] < 1) entry.fail("'maxParticles' must be at least 1");

        std::string texture = entry.str("texture", "");
        if (texture.empty()) {
            // The plist's own name with ".png".
            size_t dot = path.rfind('.');
            // "fx/star.plist" gives "fx/star.png"; a path without a dot just gets the ending
            // added.
            texture = (dot == std::string::npos ? path : path.substr(0, dot)) + ".png";
        }
        PictureLook dot = PictureMaker::defaults(texture);
        // Starts from the picture defaults but drops the label and the edge, which would show up
        // in each particle. White leaves the tint to the particle colours.
        dot.width = dot.height = 32;
        dot.shape = Shape::Glow;
        dot.color = Rgba(255, 255, 255);
        dot.text.clear();
        dot.border = false;
        gen.usePicture(texture, dot, where);

        engine::ValueMap map;
        for (const auto& [key, value] : k) {
            // These keys are written as integers and the cast cuts off fractions: a "raw"
            // maxParticles of 1.5 passes the check above and is written as 1.
            bool whole = key == "emitterType" || key == "maxParticles" || key == "blendFuncSource" ||
                         key == "blendFuncDestination" || key == "positionType";
            map[key] = whole ? engine::Value(static_cast<int>(value)) : engine::Value(value);
        }
        map["textureFileName"] = engine::Value(texture);
        map["configName"] = engine::Value(PictureMaker::labelFor(path));
        gen.pack().addText(path, engine::PropertyList::write(engine::Value(map)), where);
    }
    // Waits until the loop has read the entry's keys, since keys not read by then are reported as
    // unknown. The keys inside "raw" were checked in their own loop.
    entry.finish();
}

}  // namespace assetgen
