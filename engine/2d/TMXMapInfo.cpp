/*
 * Parses TMX tile maps, and the tileset files they name, into plain records of tilesets, layers
 * and properties. initWithTMXFile finds and reads the file, then initWithXML walks the map
 * element's children and passes each to a reader that reports failure through an error string. The
 * first error ends the parse with one log line, and records read up to then stay in place.
 * Tilesets are sorted at the end because tilesetForGID depends on their order. Tile ids keep their
 * flip bits, which the lookup methods mask off.
 */
#include "engine/2d/TMXMapInfo.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "engine/base/Base64.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/ZipUtils.h"
#include "engine/renderer/VertexTypes.h"

namespace engine {

namespace {

const char* const kTag = "TMXMapInfo";

using tinyxml2::XMLElement;

// The slash is kept so that names can be appended: "maps/a.tmx" gives "maps/", and "a.tmx" gives
// an empty string.
std::string directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A file named by the map (or by a tileset file): beside `namingFile` first, then
// through the search paths, never outside them; "" (and a log line) otherwise.
// Without a naming file, `dir` (the resource path) is put before a relative name.
std::string resolveReference(const std::string& namingFile, const std::string& dir, const std::string& name) {
    if (name.empty()) return std::string();
    FileUtils* files = FileUtils::getInstance();
    if (!namingFile.empty()) return files->resolveAssetReference(namingFile, name);
    // An absolute name must not get the directory put before it.
    return files->resolveAssetReference(std::string(), files->isAbsolutePath(name) ? name : dir + name);
}

int intAttr(const XMLElement* e, const char* name, int fallback = 0) {
    // The fallback also applies when the attribute is there but is not a number.
    return e->IntAttribute(name, fallback);
}

std::string strAttr(const XMLElement* e, const char* name) {
    const char* v = e->Attribute(name);
    // An absent attribute and an empty one look the same to callers.
    return v ? v : "";
}

ValueMap readProperties(const XMLElement* owner) {
    ValueMap map;
    const XMLElement* props = owner->FirstChildElement("properties");
    if (!props) return map;
    for (const XMLElement* p = props->FirstChildElement("property"); p; p = p->NextSiblingElement("property")) {
        std::string name = strAttr(p, "name");
        if (name.empty()) continue;
        const char* value = p->Attribute("value");
        // A property may carry its value as element text instead of an attribute. With neither, it
        // is stored as an empty string. Every value is kept as text, and a repeated name
        // overwrites the earlier one.
        if (!value) value = p->GetText();
        map[name] = Value(std::string(value ? value : ""));
    }
    return map;
}

// The tileset's own attributes and picture, named relative to `namingFile` (or `dir` without one).
bool readTileset(const XMLElement* e, const std::string& namingFile, const std::string& dir, TMXTilesetInfo& ts,
                 std::string& error) {
    // The first id is not read here, because it belongs to the map's own element and a separate
    // tileset file does not have it.
    ts.name = strAttr(e, "name");
    ts.tileSize = Size(static_cast<float>(intAttr(e, "tilewidth")), static_cast<float>(intAttr(e, "tileheight")));
    // Negative values are raised to 0, which keeps the divisor in columns() positive.
    ts.spacing = std::max(0, intAttr(e, "spacing"));
    ts.margin = std::max(0, intAttr(e, "margin"));
    if (ts.tileSize.width <= 0 || ts.tileSize.height <= 0) {
        error = "tileset '" + ts.name + "' has no tile size";
        return false;
    }
    const XMLElement* image = e->FirstChildElement("image");
    // A tileset made of one picture per tile has no image element of its own and is refused here.
    if (!image || strAttr(image, "source").empty()) {
        error = "tileset '" + ts.name + "' has no single picture";
        return false;
    }
    ts.imageName = strAttr(image, "source");
    // May come back empty when the picture cannot be found. That does not fail the map; a layer
    // fails later, when it meets a tile of this tileset.
    ts.imageSource = resolveReference(namingFile, dir, ts.imageName);
    // A size absent from the file becomes 0, and TMXLayer then takes it from the loaded texture.
    ts.imageSize = Size(static_cast<float>(intAttr(image, "width")), static_cast<float>(intAttr(image, "height")));
    return true;
}

// Commas and white space are both plain separators, so a trailing comma or a line break adds no
// tile. "1,,2" gives two ids, and a wrong total is caught by the count check in readLayer.
bool parseCSV(const char* text, std::vector<uint32_t>& out, std::string& error) {
    out.clear();
    const char* p = text ? text : "";
    while (*p) {
        while (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t' || *p == ',') ++p;
        if (!*p) break;
        // Checked before strtoul, which would accept a minus sign and wrap the number around.
        if (*p < '0' || *p > '9') {
            error = "CSV layer data holds something that is not a tile id";
            return false;
        }
        char* end = nullptr;
        // strtoul sets errno on overflow but does not clear it on success, so an old value would
        // look like an error.
        errno = 0;
        unsigned long v = std::strtoul(p, &end, 10);
        // Where unsigned long has 64 bits, a number too large for an id raises no ERANGE, hence
        // the second test.
        if (errno == ERANGE || v > 0xFFFFFFFFul) {
            error = "CSV tile id out of range";
            return false;
        }
        out.push_back(static_cast<uint32_t>(v));
        p = end;
    }
    return true;
}

bool parseBase64(const char* text, const std::string& compression, size_t expected, std::vector<uint32_t>& out,
                 std::string& error) {
    std::vector<unsigned char> bytes;
    if (!Base64::decode(text ? text : "", bytes)) {
        error = "base64 layer data is damaged";
        return false;
    }
    if (compression == "zlib" || compression == "gzip") {
        std::vector<unsigned char> inflated;
        // Each id takes four bytes, so a 100 x 100 layer is expected to inflate to 40000.
        if (!ZipUtils::inflate(bytes.data(), bytes.size(), inflated, expected * 4)) {
            error = "compressed layer data does not inflate";
            return false;
        }
        bytes.swap(inflated);
    } else if (!compression.empty()) {
        error = "layer compression '" + compression + "' is not supported";
        return false;
    }
    if (bytes.size() % 4 != 0) {
        error = "layer data is not a whole number of tile ids";
        return false;
    }
    out.resize(bytes.size() / 4);
    for (size_t i = 0; i < out.size(); ++i) {
        const unsigned char* b = &bytes[i * 4];
        // The ids are stored with the low byte first and are put together byte by byte, so the
        // machine's own byte order does not matter: 01 02 00 00 gives 513. The casts keep the top
        // byte from being shifted into a sign bit.
        out[i] = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
                 static_cast<uint32_t>(b[3]) << 24;
    }
    return true;
}

// Reads one layer and makes sure that its tile list is complete.
bool readLayer(const XMLElement* e, TMXLayerInfo& layer, std::string& error) {
    layer.name = strAttr(e, "name");
    int w = intAttr(e, "width"), h = intAttr(e, "height");
    if (w <= 0 || h <= 0) {
        error = "layer '" + layer.name + "' has a bad size";
        return false;
    }
    // Widened before multiplying, because the product of two large ints would overflow.
    const uint64_t count = static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
    const uint64_t bytes = count * TMXMapInfo::LAYER_BYTES_PER_TILE;
    // Refused before the layer's data is decoded, so an oversized layer never gets to allocate its
    // tile list.
    if (count > TMXMapInfo::MAX_LAYER_TILES || bytes > TMXMapInfo::MAX_LAYER_BYTES) {
        error = "layer '" + layer.name + "' of " + std::to_string(w) + " x " + std::to_string(h) + " tiles would take " +
                std::to_string(bytes >> 20) + " MB, more than " + std::to_string(TMXMapInfo::MAX_LAYER_BYTES >> 20) +
                " MB";
        return false;
    }
    layer.layerSize = Size(static_cast<float>(w), static_cast<float>(h));
    layer.visible = intAttr(e, "visible", 1) != 0;
    // TMXLayer scales this to a byte and counts on the 0..1 range.
    layer.opacity = std::max(0.0f, std::min(1.0f, e->FloatAttribute("opacity", 1.0f)));
    layer.offset = Vec2(e->FloatAttribute("offsetx", 0.0f), e->FloatAttribute("offsety", 0.0f));
    layer.properties = readProperties(e);

    const size_t expected = static_cast<size_t>(w) * static_cast<size_t>(h);
    const XMLElement* data = e->FirstChildElement("data");
    if (!data) {
        error = "layer '" + layer.name + "' has no data";
        return false;
    }
    if (data->FirstChildElement("chunk")) {
        error = "layer '" + layer.name + "' is stored in chunks (infinite maps are not supported)";
        return false;
    }
    std::string encoding = strAttr(data, "encoding");
    bool ok;
    if (encoding == "csv") {
        ok = parseCSV(data->GetText(), layer.tiles, error);
    } else if (encoding == "base64") {
        ok = parseBase64(data->GetText(), strAttr(data, "compression"), expected, layer.tiles, error);
    } else if (encoding.empty()) {
        layer.tiles.clear();
        // Without an encoding each tile is an element of its own; one without a gid counts as
        // empty.
        for (const XMLElement* t = data->FirstChildElement("tile"); t; t = t->NextSiblingElement("tile"))
            layer.tiles.push_back(t->UnsignedAttribute("gid", 0));
        ok = true;
    } else {
        error = "layer encoding '" + encoding + "' is not supported";
        ok = false;
    }
    if (!ok) {
        // The parsers do not know which layer they work on, so its name is added here.
        error = "layer '" + layer.name + "': " + error;
        return false;
    }
    // The exact count is what lets TMXLayer index the list by row and column without checks.
    if (layer.tiles.size() != expected) {
        error = "layer '" + layer.name + "' holds " + std::to_string(layer.tiles.size()) + " tiles, not " +
                std::to_string(expected);
        return false;
    }
    return true;
}

}  // namespace

// The quad drawn, and the id kept by the map info and by the layer node.
const uint64_t TMXMapInfo::LAYER_BYTES_PER_TILE = sizeof(V3F_C4B_T2F_Quad) + 2 * sizeof(uint32_t);

int TMXTilesetInfo::columns() const {
    // The last column has no gap after it, so one spacing is added to make each column equally
    // wide. With width 133, margin 1, spacing 1 and 32-pixel tiles this is 132 / 33 = 4 columns.
    float usable = imageSize.width - 2.0f * static_cast<float>(margin) + static_cast<float>(spacing);
    int c = static_cast<int>(usable / (tileSize.width + static_cast<float>(spacing)));
    // At least 1, since getRectForGID divides by the result.
    return c > 0 ? c : 1;
}

Rect TMXTilesetInfo::getRectForGID(uint32_t gid) const {
    gid &= TMX_TILE_GID_MASK;
    // An id below the tileset's first one falls back to its first tile.
    uint32_t id = gid >= firstGid ? gid - firstGid : 0;
    auto cols = static_cast<uint32_t>(columns());
    const float m = static_cast<float>(margin), gap = static_cast<float>(spacing);
    // With first id 1, four columns, 32-pixel tiles, margin 1 and spacing 1, id 7 is tile 6:
    // column 2, row 1, so x = 67 and y = 34.
    float x = m + static_cast<float>(id % cols) * (tileSize.width + gap);
    float y = m + static_cast<float>(id / cols) * (tileSize.height + gap);
    return Rect(x, y, tileSize.width, tileSize.height);
}

const TMXTilesetInfo* TMXMapInfo::tilesetForGID(uint32_t gid) const {
    gid &= TMX_TILE_GID_MASK;
    if (gid == 0) return nullptr;
    const TMXTilesetInfo* found = nullptr;
    // Takes the last tileset starting at or before the id, which needs the list in ascending
    // order. With first ids 1 and 65, id 64 belongs to the first and 70 to the second. There is no
    // upper limit for the last one. The result points into the tilesets vector and is valid only
    // while that is unchanged.
    for (const TMXTilesetInfo& ts : tilesets)
        if (ts.firstGid <= gid) found = &ts;
    return found;
}

bool TMXMapInfo::initWithTMXFile(const std::string& file) {
    // Set before parsing, because initWithXML uses it in its messages and to resolve the files the
    // map names.
    tmxFile = file;
    FileUtils* files = FileUtils::getInstance();
    std::string full = files->fullPathForFilename(file);
    if (full.empty()) {
        Log::print(LOG_ERROR, kTag, "tile map %s not found", file.c_str());
        return false;
    }
    std::string xml = files->getStringFromFile(full);
    // Relative files are looked up beside the map, through the search paths like the map itself.
    return initWithXML(xml, directoryOf(file));
}

bool TMXMapInfo::initWithXML(const std::string& xml, const std::string& path) {
    resourcePath = path;
    tilesets.clear();
    layers.clear();
    properties.clear();
    const char* origin = tmxFile.empty() ? "(tile map)" : tmxFile.c_str();
    std::string error;
    // Logs and returns false, so each check below can end the parse in one statement.
    auto fail = [&](const std::string& why) {
        Log::print(LOG_ERROR, kTag, "%s: %s", origin, why.c_str());
        return false;
    };

    tinyxml2::XMLDocument doc;
    if (xml.empty() || doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS)
        return fail("not a readable XML file");
    const XMLElement* map = doc.FirstChildElement("map");
    if (!map) return fail("no <map> element");
    std::string orient = strAttr(map, "orientation");
    if (orient == "isometric") orientation = Orientation::ISOMETRIC;
    else if (orient == "hexagonal") orientation = Orientation::HEXAGONAL;
    else if (orient == "staggered") orientation = Orientation::STAGGERED;
    else if (orient == "orthogonal" || orient.empty()) orientation = Orientation::ORTHOGONAL;
    else return fail("unknown orientation '" + orient + "'");
    // Known but unsupported orientations get this far so that the message can tell them from an
    // unknown word.
    if (orientation != Orientation::ORTHOGONAL) return fail("only orthogonal maps are supported (got " + orient + ")");
    if (intAttr(map, "infinite", 0) != 0) return fail("infinite maps are not supported");

    int w = intAttr(map, "width"), h = intAttr(map, "height");
    int tw = intAttr(map, "tilewidth"), th = intAttr(map, "tileheight");
    if (w <= 0 || h <= 0 || tw <= 0 || th <= 0) return fail("map or tile size missing");
    mapSize = Size(static_cast<float>(w), static_cast<float>(h));
    tileSize = Size(static_cast<float>(tw), static_cast<float>(th));
    properties = readProperties(map);

    // What the map has that is not read, for one line at the end.
    int objectGroups = 0, otherLayers = 0, tilesWithProperties = 0;
    auto countTileProperties = [&tilesWithProperties](const XMLElement* tileset) {
        for (const XMLElement* t = tileset->FirstChildElement("tile"); t; t = t->NextSiblingElement("tile"))
            if (t->FirstChildElement("properties")) ++tilesWithProperties;
    };
    for (const XMLElement* e = map->FirstChildElement(); e; e = e->NextSiblingElement()) {
        std::string kind = e->Name();
        if (kind == "objectgroup") ++objectGroups;
        if (kind == "imagelayer" || kind == "group") ++otherLayers;
        if (kind == "tileset") {
            TMXTilesetInfo ts;
            ts.firstGid = e->UnsignedAttribute("firstgid", 1);
            // Id 0 means an empty cell, and bits outside the mask are flip flags, so neither can
            // be part of a first id.
            if (ts.firstGid == 0 || (ts.firstGid & ~TMX_TILE_GID_MASK)) return fail("tileset with a bad first id");
            std::string source = strAttr(e, "source");
            if (!source.empty()) {
                // An external tileset: its picture is relative to the .tsx file.
                std::string tsxPath = resolveReference(tmxFile, resourcePath, source);
                std::string tsx = tsxPath.empty() ? std::string() : FileUtils::getInstance()->getStringFromFile(tsxPath);
                // Only for the message below: an unresolved path leaves tsx empty, which always
                // fails there.
                if (tsxPath.empty()) tsxPath = source;
                tinyxml2::XMLDocument tsxDoc;
                if (tsx.empty() || tsxDoc.Parse(tsx.data(), tsx.size()) != tinyxml2::XML_SUCCESS)
                    return fail("tileset file " + tsxPath + " missing or damaged");
                const XMLElement* root = tsxDoc.FirstChildElement("tileset");
                if (!root) return fail("tileset file " + tsxPath + " has no <tileset>");
                // The first id read from the map stays in ts; the rest comes from the tileset
                // file.
                if (!readTileset(root, tsxPath, directoryOf(tsxPath), ts, error)) return fail(error);
                countTileProperties(root);
            } else if (!readTileset(e, tmxFile, resourcePath, ts, error)) {
                return fail(error);
            } else {
                countTileProperties(e);
            }
            tilesets.push_back(ts);
        } else if (kind == "layer") {
            TMXLayerInfo layer;
            if (!readLayer(e, layer, error)) return fail(error);
            layers.push_back(std::move(layer));
        }
    }
    // tilesetForGID relies on this order; tilesets with equal first ids keep their order in the
    // file.
    std::stable_sort(tilesets.begin(), tilesets.end(),
                     [](const TMXTilesetInfo& a, const TMXTilesetInfo& b) { return a.firstGid < b.firstGid; });
    // Content that is skipped does not fail the map; it is only counted and reported.
    if (objectGroups + otherLayers + tilesWithProperties > 0) {
        Log::print(LOG_INFO, kTag, "%s: not read: %d object groups, %d image layers or groups, %d tiles' properties",
                   origin, objectGroups, otherLayers, tilesWithProperties);
    }
    return true;
}

}  // namespace engine
