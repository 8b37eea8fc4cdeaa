/*
 * Reads an input script into a list of steps and checks their form before any is played. load()
 * hands the whole file to parse(), which takes it line by line: cut the comment, split into words,
 * look the first word up in kSteps, then check the rest. A step has one of three shapes: a name
 * followed by numbers, a single word of text, or numbers alone. The first bad line empties the
 * list and ends the parse with an error that gives the script's name and the line.
 */
#include "host/InputScript.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "host/NodeFinder.h"

namespace host {

namespace {

using Kind = InputScript::Step::Kind;

// A minNumbers of -1 marks a step that takes one word of text. Steps that start with a name do not
// use minNumbers, and for tap-node and drag-node parse() replaces the maxNumbers test with its
// own.
struct Grammar {
    const char* word;
    Kind kind;
    int minNumbers;
    int maxNumbers;
    const char* usage;
};

// A new step needs a row here and its word in the unknown-step message and in
// HostOptions::usage(). If it starts with a name and may have numbers after it, startsWithName()
// must list it too.
const Grammar kSteps[] = {
    {"wait", Kind::Wait, 1, 1, "wait SECONDS"},
    {"tap", Kind::Tap, 2, 2, "tap X Y"},
    {"drag", Kind::Drag, 4, 5, "drag X1 Y1 X2 Y2 [SECONDS]"},
    {"pinch", Kind::Pinch, 4, 6, "pinch X Y FROM TO [SECONDS] [DEGREES]"},
    {"background", Kind::Background, 0, 1, "background [SECONDS]"},
    {"resize", Kind::Resize, 2, 2, "resize WIDTH HEIGHT"},
    {"key", Kind::Key, -1, -1, "key back|menu"},
    {"screenshot", Kind::Screenshot, -1, -1, "screenshot NAME"},
    {"expect-scene", Kind::ExpectScene, -1, -1, "expect-scene NAME"},
    // A name first, then numbers (drag-node may have a second name instead of DX DY).
    {"tap-node", Kind::TapNode, 0, 2, "tap-node NODE [FX FY]"},
    {"drag-node", Kind::DragNode, 0, 3, "drag-node NODE (NODE | DX DY) [SECONDS]"},
    {"wait-node", Kind::WaitNode, 0, 1, "wait-node NODE [SECONDS]"},
    {"wait-scene", Kind::WaitScene, 0, 1, "wait-scene NAME [SECONDS]"},
    {"expect-node", Kind::ExpectNode, 0, 0, "expect-node NODE"},
};

bool startsWithName(Kind k) {
    return k == Kind::TapNode || k == Kind::DragNode || k == Kind::WaitNode || k == Kind::WaitScene ||
           k == Kind::ExpectNode;
}

// Coordinates, offsets and distances in points; anything past this is no place on a screen.
constexpr double kMaxPoints = 100000.0;
// Turns of a pinch, in degrees.
constexpr float kMaxDegrees = 3600.0f;
// A frame's side in pixels.
constexpr float kMinFramePixels = 64.0f;
// These limits equal the ones HostOptions::parse() sets for --size; keep the two in step.
constexpr float kMaxFramePixels = 8192.0f;

// Whether the word is written as a number at all (in range or not).
bool looksNumeric(const std::string& word) {
    // parse() uses this to tell a target node from an offset. In "drag-node a 200000 5" the 200000
    // counts as a number, so the user hears that it is out of range, not that a node is missing.
    const char* s = word.c_str();
    char* end = nullptr;
    std::strtod(s, &end);
    return end != s && *end == '\0';
}

bool parseNumber(const std::string& word, float& out) {
    const char* s = word.c_str();
    char* end = nullptr;
    double v = std::strtod(s, &end);
    // The range is tested on the double, before the narrowing to float. A nan compares false with
    // kMaxPoints, so it needs the isfinite() test.
    if (end == s || *end != '\0' || !std::isfinite(v) || std::fabs(v) > kMaxPoints) return false;
    out = static_cast<float>(v);
    return true;
}

std::string notANumber(const std::string& word, const char* usage) {
    return "'" + word + "' is not a number from -100000 to 100000 (" + usage + ")";
}

// A screenshot name is one plain file name: it must not reach outside the screenshot folder.
bool plainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        // The cast is needed because isalnum() is undefined for negative char values. A slash is
        // not in the set, so "a/b" is refused.
        bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
        if (!ok) return false;
    }
    return name[0] != '.';
}

}  // namespace

int InputScript::framesFor(float seconds) {
    if (seconds <= 0) return 0;
    // Rounds to the nearest frame at 60 a second: 0.5 gives 30. 0.001 would round to 0 and is
    // raised to 1, so a positive duration runs at least one frame.
    return std::max(1, static_cast<int>(std::lround(seconds * 60.0f)));
}

bool InputScript::parse(const std::string& text, const std::string& name, std::vector<Step>& steps,
                        std::string& error) {
    steps.clear();
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    std::string comment;
    while (std::getline(in, raw)) {
        ++lineNo;
        size_t hash = raw.find('#');
        // A line that is only a comment is remembered and given to every step after it until
        // another such line replaces it; a bare "#" empties it. A comment behind a step is
        // dropped.
        if (hash != std::string::npos && raw.find_first_not_of(" \t") == hash) {
            const size_t start = raw.find_first_not_of(" \t", hash + 1);
            comment = start == std::string::npos ? "" : raw.substr(start);
            while (!comment.empty() && (comment.back() == '\r' || comment.back() == ' ')) comment.pop_back();
        }
        if (hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        // Splitting on white space also drops the '\r' of Windows line endings, so it does not
        // stick to the last word.
        std::vector<std::string> w((std::istream_iterator<std::string>(words)), std::istream_iterator<std::string>());
        if (w.empty()) continue;
        // Clears the steps already read, so a caller that gets false is not left with half a
        // script.
        auto fail = [&](const std::string& why) {
            error = name + ":" + std::to_string(lineNo) + ": " + why;
            steps.clear();
            return false;
        };
        const Grammar* g = nullptr;
        for (const Grammar& candidate : kSteps)
            if (w[0] == candidate.word) g = &candidate;
        if (!g) {
            return fail("unknown step '" + w[0] +
                        "' (wait, tap, drag, pinch, key, background, resize, screenshot, expect-scene, tap-node, "
                        "drag-node, wait-node, wait-scene, expect-node)");
        }
        Step step;
        step.kind = g->kind;
        step.line = lineNo;
        step.comment = comment;
        const int args = static_cast<int>(w.size()) - 1;
        if (startsWithName(step.kind)) {
            if (args < 1) return fail(std::string("'") + g->word + "' needs " + g->usage);
            std::vector<std::string> names;
            // Checks only that the word has the form of a node path; the parts put in `names` are
            // not used. A scene's name is not a path, so wait-scene takes any word.
            auto checkNode = [&](const std::string& word) {
                return step.kind == Kind::WaitScene || NodeFinder::splitPath(word, names);
            };
            step.text = w[1];
            if (!checkNode(step.text)) return fail("'" + step.text + "' is not a node name or a path of names");
            size_t first = 2;
            // A second word that is not a number is the target node: "drag-node a b 2" has target
            // b and 2 seconds. "drag-node a 10 0 2" has no target, an offset of 10, 0 and 2
            // seconds. A node with a purely numeric name therefore cannot be a target.
            if (step.kind == Kind::DragNode && args >= 2 && !looksNumeric(w[2])) {
                step.target = w[2];
                if (!checkNode(step.target))
                    return fail("'" + step.target + "' is not a node name or a path of names");
                first = 3;
            }
            const int numbers = static_cast<int>(w.size() - first);
            bool ok = numbers <= g->maxNumbers;
            if (step.kind == Kind::DragNode) ok = step.target.empty() ? (numbers == 2 || numbers == 3) : numbers <= 1;
            if (step.kind == Kind::TapNode) ok = numbers == 0 || numbers == 2;
            if (!ok) {
                return fail(std::string("'") + g->word + "' needs " + g->usage + ", got " + std::to_string(args) +
                            (args == 1 ? " value" : " values"));
            }
            for (size_t i = first; i < w.size(); ++i) {
                float v = 0;
                if (!parseNumber(w[i], v)) return fail(notANumber(w[i], g->usage));
                step.numbers.push_back(v);
            }
            // When there is a duration it is the last number: the third after an offset, otherwise
            // the only one. The two numbers of tap-node are a place in the node's box.
            const bool hasSeconds = step.kind == Kind::TapNode ? false
                                    : step.target.empty() ? (step.kind == Kind::DragNode ? numbers == 3 : numbers == 1)
                                                          : numbers == 1;
            if (step.kind == Kind::TapNode && numbers == 2) {
                for (float f : step.numbers)
                    if (f < 0 || f > 1) return fail("a point in a node is given as fractions 0 to 1 of its box");
            }
            if (hasSeconds) {
                float s = step.numbers.back();
                if (s < 0 || s > 3600) return fail("a duration is 0 to 3600 seconds");
            }
        } else if (g->minNumbers < 0) {
            // One word of text.
            if (args != 1) return fail(std::string("'") + g->word + "' takes one word: " + g->usage);
            step.text = w[1];
            if (step.kind == Kind::Key && step.text != "back" && step.text != "menu") {
                return fail("'key' takes back or menu, not '" + step.text + "'");
            }
            if (step.kind == Kind::Screenshot) {
                if (!plainFileName(step.text)) {
                    return fail("a screenshot name is a plain file name (letters, digits, '_', '-', '.'), not '" +
                                step.text + "'");
                }
                // "shot" becomes "shot.png" and "shot.png" stays. The comparison minds case, so
                // "shot.PNG" becomes "shot.PNG.png". The length test comes first because size() -
                // 4 would wrap round for a shorter name.
                if (step.text.size() < 4 || step.text.compare(step.text.size() - 4, 4, ".png") != 0)
                    step.text += ".png";
            }
        } else {
            if (args < g->minNumbers || args > g->maxNumbers) {
                return fail(std::string("'") + g->word + "' needs " + g->usage + ", got " + std::to_string(args) +
                            (args == 1 ? " value" : " values"));
            }
            for (int i = 1; i <= args; ++i) {
                float v = 0;
                if (!parseNumber(w[i], v)) return fail(notANumber(w[i], g->usage));
                step.numbers.push_back(v);
            }
            // A pinch's degrees come after its seconds, so a turn can be given only together with
            // a duration.
            bool hasSeconds = (step.kind == Kind::Wait) || (step.kind == Kind::Drag && args == 5) ||
                              (step.kind == Kind::Pinch && args >= 5) || (step.kind == Kind::Background && args == 1);
            if (hasSeconds) {
                // wait and background have the duration as their first number, drag and pinch as
                // their fifth.
                float s = step.kind == Kind::Wait || step.kind == Kind::Background ? step.numbers[0] : step.numbers[4];
                if (s < 0 || s > 3600) return fail("a duration is 0 to 3600 seconds");
            }
            if (step.kind == Kind::Pinch && (step.numbers[2] <= 0 || step.numbers[3] <= 0)) {
                return fail("the fingers of a pinch must stay apart (FROM and TO above 0)");
            }
            if (step.kind == Kind::Pinch && args == 6 && std::fabs(step.numbers[5]) > kMaxDegrees) {
                return fail("a pinch turns -3600 to 3600 degrees");
            }
            if (step.kind == Kind::Resize) {
                // The comparison with floor() refuses fractions such as 800.5.
                for (float v : step.numbers)
                    if (v < kMinFramePixels || v > kMaxFramePixels || v != std::floor(v))
                        return fail("a frame is 64 to 8192 whole pixels a side");
            }
        }
        steps.push_back(step);
    }
    // A script that is empty or holds only comments is valid and gives no steps.
    return true;
}

bool InputScript::load(const std::string& path, std::vector<Step>& steps, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read the script";
        return false;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The path serves as the script's name, so errors read "path:line: reason".
    return parse(text, path, steps, error);
}

}  // namespace host
