/*
 * Loads JSON recipes and turns their entries into files of an asset pack. Adding a recipe only
 * parses it and checks its top level; files are made by build, so recipes have to be added before
 * it runs. Build walks one section at a time across the recipes and hands each entry to a builder
 * here or to another maker class. Pictures are recorded as looks and queued as makers, so later
 * sections can learn a picture's size before it is drawn. The queue runs last, followed by the
 * check of references.
 */
#include "assets/Generator.h"

#include <rapidjson/error/en.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "assets/FontMaker.h"
#include "assets/LayoutMaker.h"
#include "assets/ParticleMaker.h"
#include "assets/PathMaker.h"
#include "assets/RecipeError.h"
#include "assets/RecipeObject.h"
#include "assets/ShapeMaker.h"
#include "assets/SheetMaker.h"
#include "assets/SkeletonMaker.h"
#include "assets/SoundMaker.h"

namespace assetgen {

namespace fs = std::filesystem;

namespace {

// In build order: what later sections use is made first.
const char* const kSections[] = {"pictures", "copies", "texts",  "sounds",    "fonts",  "particles",
                                 "shapes",   "paths",  "sheets", "skeletons", "layouts"};

bool readFile(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

Generator::Generator() = default;
Generator::~Generator() = default;

void Generator::addRecipeFolder(const std::string& folder) {
    std::error_code ec;
    // With an error code passed in, a failed lookup counts as "not a directory" and ends in the
    // RecipeError instead of a filesystem exception.
    if (!fs::is_directory(folder, ec)) throw RecipeError("recipe folder '" + folder + "' does not exist");
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    }
    // Directory order is unspecified, so sorting is what makes the build order repeatable.
    // Subfolders are not searched.
    std::sort(files.begin(), files.end());
    if (files.empty()) throw RecipeError("recipe folder '" + folder + "' holds no .json recipes");
    for (const fs::path& f : files) {
        std::string text;
        if (!readFile(f, text)) throw RecipeError("cannot read '" + f.string() + "'");
        addRecipeText(text, f.string());
    }
}

void Generator::addRecipeText(const std::string& text, const std::string& origin) {
    auto doc = std::make_unique<rapidjson::Document>();
    doc->Parse<rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag>(text.c_str(), text.size());
    if (doc->HasParseError()) {
        size_t offset = doc->GetErrorOffset();
        int line = 1 + static_cast<int>(std::count(
                           text.begin(), text.begin() + static_cast<long>(std::min(offset, text.size())), '\n'));
        throw RecipeError(origin + ":" + std::to_string(line) + ": " +
                          rapidjson::GetParseError_En(doc->GetParseError()));
    }
    RecipeObject top(*doc, origin);
    for (const char* section : kSections) {
        const rapidjson::Value* v = top.raw(section);
        if (v && !v->IsArray()) top.fail(std::string("'") + section + "' must be a list of entries");
    }
    top.str("about", "");
    top.finish();
    // The raw pointer is taken before the move. It stays good because the document lives on the
    // heap and _documents keeps it; growing either vector does not move it.
    _recipes.emplace_back(origin, doc.get());
    _documents.push_back(std::move(doc));
}

void Generator::build() {
    // Sections are the outer loop so that a picture declared in the last recipe is known before a
    // layout in the first one is built. Swapping the loops would make the result depend on file
    // names.
    for (const char* section : kSections) {
        for (const auto& [origin, doc] : _recipes) {
            RecipeObject top(*doc, origin);
            for (const RecipeObject& entry : top.objects(section)) buildSection(section, entry);
        }
    }
    // hardware_concurrency may return 0 when the count is unknown, hence the minimum of one
    // thread.
    _pack.makePending(std::max(1u, std::thread::hardware_concurrency()));
    _pack.verifyReferences();
}

// The look is captured by value because the maker runs long after the caller's local look is gone.
AssetPack::Maker Generator::drawn(const PictureLook& look) {
    return [look] { return PictureMaker::draw(look).encodePNG(); };
}

AssetPack::Maker Generator::drawnPage(int width, int height, Placed placed) {
    return [width, height, placed = std::move(placed)] {
        Canvas page(width, height);
        page.clear(Rgba(0, 0, 0, 0));
        // Blitting replaces pixels without blending, so where pictures overlap, the later one in
        // the list wins, its clear pixels included.
        for (const auto& [look, at] : placed) page.blit(PictureMaker::draw(look), at.first, at.second);
        return page.encodePNG();
    };
}

// The names here must match kSections. A name without a branch falls through and its entries build
// nothing.
void Generator::buildSection(const std::string& section, const RecipeObject& entry) {
    if (section == "pictures")
        buildPictures(entry);
    else if (section == "copies")
        buildCopies(entry);
    else if (section == "texts")
        buildTexts(entry);
    else if (section == "sounds")
        buildSounds(entry);
    else if (section == "fonts")
        FontMaker::build(entry, *this);
    else if (section == "particles")
        ParticleMaker::build(entry, *this);
    else if (section == "shapes")
        ShapeMaker::build(entry, *this);
    else if (section == "paths")
        PathMaker::build(entry, *this);
    else if (section == "sheets")
        SheetMaker::build(entry, *this);
    else if (section == "skeletons")
        SkeletonMaker::build(entry, *this);
    else if (section == "layouts")
        LayoutMaker::build(entry, *this);
}

// Returns an empty list when the entry has neither key; expandPattern and buildPictures test for
// that to tell a single item from a repeated one.
std::vector<std::string> Generator::patternValues(const RecipeObject& entry) {
    std::vector<std::string> values;
    if (entry.has("each") && entry.has("range")) entry.fail("use 'each' or 'range', not both");
    if (entry.has("each")) {
        values = entry.strList("each");
        if (values.empty()) entry.fail("'each' must list at least one value");
    } else if (entry.has("range")) {
        std::vector<int> r = entry.intList("range");
        if (r.size() != 2 && r.size() != 3) entry.fail("'range' is [first, last] or [first, last, digits]");
        // Both ends are included, so first == last gives one value and the widest range gives
        // 10001.
        if (r[0] > r[1] || r[1] - r[0] > 10000) entry.fail("'range' must rise, by at most 10000 values");
        int digits = r.size() == 3 ? r[2] : 0;
        if (digits < 0 || digits > 9) entry.fail("'range' digits must be 0..9");
        for (int i = r[0]; i <= r[1]; ++i) {
            std::string s = std::to_string(i);
            // Digits is a minimum width: [8, 10, 2] gives "08", "09", "10", while a longer number
            // is kept whole.
            if (static_cast<int>(s.size()) < digits) s.insert(0, static_cast<size_t>(digits) - s.size(), '0');
            values.push_back(s);
        }
    }
    return values;
}

// Works in one pass and does not rescan the inserted value, so a value that itself holds "{}" is
// not expanded again. "a{}_{}" with "7" gives "a7_7"; a lone brace is copied as it is.
std::string Generator::substitute(const std::string& pattern, const std::string& value) {
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{' && i + 1 < pattern.size() && pattern[i + 1] == '}') {
            out += value;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

// The slot and the values must come together: a slot without values would stay in the name, and
// values without a slot would give the same name several times. The result keeps the order and
// length of patternValues, which buildPictures relies on to pair the two by index.
std::vector<std::string> Generator::expandPattern(const RecipeObject& entry, const std::string& pattern) {
    std::vector<std::string> values = patternValues(entry);
    bool hasSlot = pattern.find("{}") != std::string::npos;
    if (values.empty()) {
        if (hasSlot) entry.fail("'" + pattern + "' holds \"{}\" but the entry has no 'each' or 'range'");
        return {pattern};
    }
    if (!hasSlot) entry.fail("'" + pattern + "' needs a \"{}\" for the values of 'each' or 'range'");
    std::vector<std::string> out;
    for (const std::string& v : values) out.push_back(substitute(pattern, v));
    return out;
}

std::vector<std::string> Generator::expandPaths(const RecipeObject& entry, const char* key) {
    std::vector<std::string> paths = expandPattern(entry, entry.requiredStr(key));
    for (const std::string& p : paths) AssetPack::checkPath(p, entry.where());
    return paths;
}

const PictureLook* Generator::declaredPicture(const std::string& path) const {
    auto it = _declared.find(path);
    return it == _declared.end() ? nullptr : &it->second;
}

// Declared looks take precedence over those drawn on demand by usePicture.
const PictureLook* Generator::knownPicture(const std::string& path) const {
    if (const PictureLook* d = declaredPicture(path)) return d;
    auto it = _made.find(path);
    return it == _made.end() ? nullptr : &it->second;
}

const Generator::SkeletonInfo* Generator::skeleton(const std::string& base) const {
    auto it = _skeletons.find(base);
    return it == _skeletons.end() ? nullptr : &it->second;
}

// The first request for an undeclared picture fixes its look; later callers get that look back
// even if their own fallback differs, so they should use the returned size, not the one they
// passed.
PictureLook Generator::usePicture(const std::string& path, const PictureLook& fallback, const std::string& origin) {
    if (const PictureLook* known = knownPicture(path)) return *known;
    if (_pack.has(path)) {
        // Made by another section (a bitmap font page, a skeleton page): its size is not needed here.
        return fallback;
    }
    PictureLook look = fallback;
    look.path = path;
    _pack.addDeferred(path, drawn(look), origin + " (drawn for it)");
    // Remembering the look makes the next call return early instead of queueing the same path
    // again.
    _made.emplace(path, look);
    return look;
}

void Generator::buildPictures(const RecipeObject& entry) {
    std::vector<std::string> variants = entry.strList("variants");
    const std::vector<std::string> values = patternValues(entry);
    const std::vector<std::string> paths = expandPaths(entry);
    for (size_t i = 0; i < paths.size(); ++i) {
        const std::string& path = paths[i];
        if (_declared.count(path)) entry.fail("picture '" + path + "' is declared twice");
        PictureLook look = PictureMaker::read(entry, PictureMaker::defaults(path));
        // A repeated picture's text carries its own value, as its path does.
        if (!values.empty()) look.text = substitute(look.text, values[i]);
        look.path = path;
        _pack.addDeferred(path, drawn(look), entry.where() + " (" + path + ")");
        _declared.emplace(path, look);
        // Variants ("_selected", "_opened", "_s"): the same picture, darker, with its own name.
        for (const std::string& suffix : variants) {
            PictureLook v = look;
            v.path = PictureMaker::addSuffix(path, suffix);
            // Three quarters of each RGB channel: (200, 100, 40) becomes (150, 75, 30), with alpha
            // kept.
            v.color = look.color.shaded(0.75f);
            v.color2 = look.color2.shaded(0.75f);
            // A variant takes its label from its own path, replacing any text the entry gave; a
            // picture without text has variants without text.
            if (!v.text.empty()) v.text = PictureMaker::labelFor(v.path);
            // Variants share the declared set with plain pictures, so a clash is caught whichever
            // of the two comes first.
            if (_declared.count(v.path)) entry.fail("picture '" + v.path + "' is declared twice");
            _pack.addDeferred(v.path, drawn(v), entry.where() + " (" + v.path + ")");
            _declared.emplace(v.path, v);
        }
    }
    entry.finish();
}

void Generator::buildCopies(const RecipeObject& entry) {
    std::string from = entry.requiredStr("from");
    // System files (fonts) by absolute path under /usr/share only; nothing else leaves the tree.
    if (from.compare(0, 11, "/usr/share/") != 0 || from.find("/../") != std::string::npos) {
        entry.fail("'from' must be a file under /usr/share/");
    }
    std::string data;
    if (!readFile(from, data)) entry.fail("cannot read '" + from + "'");
    // The source is read once and "from" takes no "{}", so each path of a repeated entry receives
    // the same bytes.
    for (const std::string& path : expandPaths(entry)) {
        _pack.addFile(path, std::vector<unsigned char>(data.begin(), data.end()), entry.where() + " (" + path + ")");
    }
    entry.finish();
}

void Generator::buildTexts(const RecipeObject& entry) {
    std::vector<std::string> lines = entry.strList("lines");
    if (lines.empty()) entry.fail("'lines' must list at least one line");
    std::string text;
    for (const std::string& line : lines) {
        if (line.find('\n') != std::string::npos) entry.fail("a line of 'lines' holds a line break");
        // The last line gets a line break too: "a", "b" gives "a\nb\n". An empty string gives a
        // blank line.
        text += line + "\n";
    }
    for (const std::string& path : expandPaths(entry)) _pack.addText(path, text, entry.where() + " (" + path + ")");
    entry.finish();
}

void Generator::buildSounds(const RecipeObject& entry) {
    for (const std::string& path : expandPaths(entry)) {
        if (path.size() < 5 || path.compare(path.size() - 4, 4, ".mp3") != 0)
            entry.fail("a sound path ends in \".mp3\"");
        SoundDesign design = SoundMaker::read(entry, path);
        // Sounds are encoded right here, unlike pictures, so an encoder failure, seen as an empty
        // result, can be reported against its entry.
        std::vector<unsigned char> mp3 = SoundMaker::make(design);
        if (mp3.empty()) entry.fail("the MP3 encoder failed for '" + path + "'");
        _pack.addFile(path, std::move(mp3), entry.where() + " (" + path + ")");
    }
    entry.finish();
}

}  // namespace assetgen
