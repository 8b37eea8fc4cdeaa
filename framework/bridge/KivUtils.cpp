/*
 * Gathers helpers for text, files, time, geometry, nodes and scenes, plus a click throttle that
 * remembers a time per key. deleteFile and copyFile get their target from getOwnWritePath, which
 * answers "" for a path outside the writable and temporary folders, and that empty string is the
 * sign to refuse. The position, colour and integer list parsers read their numbers through readInt
 * and readFloat, so a number out of range becomes a fallback value. Conversions between design
 * units and pixels ask the director's view afresh on each call and hold no copy of its scale.
 */
#include "framework/bridge/KivUtils.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>

#include "engine/2d/Node.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/Scene.h"
#include "engine/2d/TransitionScene.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "framework/bridge/KivUtilsTimer.h"
#include "framework/nodes/KivBase.h"

using engine::Node;
using engine::Rect;
using engine::Vec2;

bool KivUtils::s_isCaptureScreen = false;
bool KivUtils::s_isCaptureScreenFrameSize = false;
Vec2 KivUtils::s_isCaptureScreenOffset = Vec2(0.0f, 0.0f);
// Time in milliseconds of the last accepted click for each key; canClick adds a key at its first
// use.
std::map<std::string, int64_t> KivUtils::s_canClickLastTimeMap;

namespace {

const char* orEmpty(const char* s) { return s ? s : ""; }

// `n` in decimal, zero-padded to `width` digits; at most 19 characters.
std::string paddedNumber(int n, int width) {
    // The clamp keeps the padding inside the 32-byte buffer. Width is a minimum, not a cut: 7 with
    // width 3 gives "007", 1234 with width 2 stays "1234", and a minus sign counts as one of the
    // characters.
    if (width < 1) width = 1;
    if (width > 19) width = 19;
    char buf[32];
    snprintf(buf, sizeof(buf), "%0*d", width, n);
    return buf;
}

// The app's private storage, listed directly (the writable folder lies inside it).
bool isPrivateStorage(const std::string& folder) {
    if (engine::FileUtils::isPathInside("/data/data", folder)) return true;
    const std::string writable = engine::FileUtils::getInstance()->getWritablePath();
    return engine::FileUtils::isPathInside(writable, folder);
}

// A file the helpers may read: one they may write, or a file of the asset pack (an absolute
// path inside its root or a search path, or a relative name found through the search paths
// without climbing out). "" when there is none.
std::string readablePathOf(const char* path) {
    if (!path || !*path) return std::string();
    engine::FileUtils* fu = engine::FileUtils::getInstance();
    // The app's own copy wins over a file of the same relative name in the asset pack.
    const std::string own = KivUtils::getOwnWritePath(path);
    if (!own.empty() && fu->isFileExist(own)) return own;
    if (path[0] != '/') {
        // The name is folded before the check, so a ".." in the middle that climbs out shows up at
        // the front, where it is refused.
        const std::string folded = engine::FileUtils::normalizePath(path);
        if (folded.empty() || folded.compare(0, 2, "..") == 0) return std::string();
        return fu->fullPathForFilename(folded);
    }
    // An absolute path is accepted only by where it lies; whether the file exists is not tested
    // here, so the copy itself has to find that out.
    std::vector<std::string> roots = fu->getSearchPaths();
    roots.push_back(fu->getDefaultResourceRootPath());
    for (const std::string& root : roots) {
        if (engine::FileUtils::isPathInside(root, path)) return engine::FileUtils::normalizePath(path);
    }
    return std::string();
}

}  // namespace

// Relative paths are tried against the writable folder only; an absolute one gets a second chance
// in the temporary folder. Callers must treat "" as a refusal and not pass it on as a path.
std::string KivUtils::getOwnWritePath(const char* path) {
    if (!path || !*path) return std::string();
    engine::FileUtils* fu = engine::FileUtils::getInstance();
    std::string inside = engine::FileUtils::resolveInside(fu->getWritablePath(), path);
    if (inside.empty() && path[0] == '/') inside = engine::FileUtils::resolveInside(fu->getTemporaryPath(), path);
    return inside;
}

// ---- text helpers ----

void KivUtils::split(const std::string& text, const char* separators, std::vector<std::string>& out) {
    const char* seps = orEmpty(separators);
    // Without separators the whole text is one piece.
    if (!*seps) {
        out.push_back(text);
        return;
    }
    size_t pos = 0;
    for (;;) {
        size_t found = text.find_first_of(seps, pos);
        if (found == std::string::npos) {
            out.push_back(text.substr(pos));
            return;
        }
        out.push_back(text.substr(pos, found - pos));
        // A run of separators counts as one, and separators at the end add no piece, while one at
        // the start gives an empty first piece: ",a,,b," split at "," appends "", "a" and "b".
        // Pieces are added to whatever `out` already holds.
        pos = text.find_first_not_of(seps, found);
        if (pos == std::string::npos) return;
    }
}

void KivUtils::split(const char* text, const char* separators, std::vector<std::string>& out) {
    split(std::string(orEmpty(text)), separators, out);
}

// Changes the first match only and tells whether there was one. An empty `from` matches at
// position 0, so `to` is then put in front of the text.
bool KivUtils::replace(std::string& text, const char* from, const char* to) {
    if (!from) return false;
    size_t pos = text.find(from);
    if (pos == std::string::npos) return false;
    text.replace(pos, strlen(from), orEmpty(to));
    return true;
}

std::string KivUtils::replace(const char* text, const char* from, const char* to) {
    std::string s(orEmpty(text));
    replace(s, from, to);
    return s;
}

bool KivUtils::replaceAll(std::string& text, const char* from, const char* to) {
    // The result is true even when nothing matched. An empty `from` has to leave here, since it
    // would match at every position and the loop would not end.
    if (!from || !*from) return true;
    const size_t fromLen = strlen(from);
    const std::string replacement(orEmpty(to));
    // Search on after each inserted text, so a replacement holding `from` ends.
    size_t pos = text.find(from);
    while (pos != std::string::npos) {
        text.replace(pos, fromLen, replacement);
        pos = text.find(from, pos + replacement.size());
    }
    return true;
}

std::string KivUtils::replaceAll(const char* text, const char* from, const char* to) {
    std::string s(orEmpty(text));
    replaceAll(s, from, to);
    return s;
}

// A null or empty prefix matches every text.
bool KivUtils::startWith(const std::string& text, const char* prefix) {
    const char* p = orEmpty(prefix);
    size_t n = strlen(p);
    return text.size() >= n && text.compare(0, n, p) == 0;
}

bool KivUtils::startWith(const char* text, const char* prefix) { return startWith(std::string(orEmpty(text)), prefix); }

bool KivUtils::endWith(const std::string& text, const char* suffix) {
    const char* s = orEmpty(suffix);
    size_t n = strlen(s);
    // The length test comes first because the unsigned size() - n would wrap round for a suffix
    // longer than the text.
    return text.size() >= n && text.compare(text.size() - n, n, s) == 0;
}

bool KivUtils::endWith(const char* text, const char* suffix) { return endWith(std::string(orEmpty(text)), suffix); }

// A null `b` equals nothing here, not even an empty string; in the overload for two C strings,
// null equals null.
bool KivUtils::equals(const std::string& a, const char* b) { return b && a == b; }

bool KivUtils::equals(const char* a, const char* b) {
    if (!a || !b) return a == b;
    return strcmp(a, b) == 0;
}

void KivUtils::stringAddInt(std::string& text, int n, int width) { text += paddedNumber(n, width); }

std::string KivUtils::stringAddInt(const char* text, int n, int width) {
    std::string s(orEmpty(text));
    stringAddInt(s, n, width);
    return s;
}

// Reads the leading number and ignores what follows, so "12abc" gives 12. The range is tested on
// the 64-bit value before it is narrowed to int. A text without a number gives 0 if 0 lies within
// lo..hi, otherwise the fallback, and is not logged.
int KivUtils::readInt(const std::string& text, int lo, int hi, int fallback, const char* where) {
    // strtoll sets errno only on failure, so a value left by an earlier call would look like an
    // overflow.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str()) return lo <= 0 && 0 <= hi ? 0 : fallback;  // no number: atoi's 0
    if (errno == ERANGE || v < lo || v > hi) {
        KIVLOG("%s: %s %s", where ? where : "readInt", "number out of range", text.c_str());
        return fallback;
    }
    return static_cast<int>(v);
}

float KivUtils::readFloat(const std::string& text, float lo, float hi, float fallback, const char* where) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return lo <= 0.0f && 0.0f <= hi ? 0.0f : fallback;  // no number: atof's 0
    // The finite test also catches "nan", which would pass both range comparisons, and "inf".
    if (!std::isfinite(v) || v < static_cast<double>(lo) || v > static_cast<double>(hi)) {
        KIVLOG("%s: %s %s", where ? where : "readFloat", "number out of range", text.c_str());
        return fallback;
    }
    return static_cast<float>(v);
}

void KivUtils::parsePositionCString(const char* text, float& x, float& y) {
    if (!text) return;
    const std::string s(text);
    size_t comma = s.find(',');
    // Without a comma neither output is written, so callers should give x and y their defaults
    // first.
    if (comma == std::string::npos) return;
    // The first and the last character are the braces, whatever they are.
    const float big = std::numeric_limits<float>::max();
    // For "{12,34}" the comma is at 3: x is read from the 2 characters after the brace, and y from
    // the 2 characters between the comma and the last character. An empty half gives 0.
    x = comma > 1 ? readFloat(s.substr(1, comma - 1), -big, big, 0.0f, "parsePositionCString") : 0.0f;
    size_t yStart = comma + 1;
    y = s.size() > yStart + 1
            ? readFloat(s.substr(yStart, s.size() - 1 - yStart), -big, big, 0.0f, "parsePositionCString")
            : 0.0f;
}

void KivUtils::parsePositionString(const std::string& text, float& x, float& y) {
    parsePositionCString(text.c_str(), x, y);
}

// Expects "r|g|b", for example "255|128|0"; with fewer than two bars the colour is black. Only the
// low 8 bits of each number are kept, so 256 becomes 0 and -1 becomes 255.
engine::Color3B KivUtils::parseColorString(const std::string& text) {
    size_t first = text.find('|');
    if (first == std::string::npos) return engine::Color3B(0, 0, 0);
    size_t second = text.find('|', first + 1);
    if (second == std::string::npos) return engine::Color3B(0, 0, 0);
    const int r = readInt(text.substr(0, first), INT_MIN, INT_MAX, 0, "parseColorString");
    const int g = readInt(text.substr(first + 1, second - first - 1), INT_MIN, INT_MAX, 0, "parseColorString");
    const int b = readInt(text.substr(second + 1), INT_MIN, INT_MAX, 0, "parseColorString");
    return engine::Color3B(static_cast<uint8_t>(r & 0xff), static_cast<uint8_t>(g & 0xff),
                           static_cast<uint8_t>(b & 0xff));
}

void KivUtils::parseIntString(const char* text, std::vector<int>& out) {
    const std::string s(orEmpty(text));
    size_t pos = 0;
    while (pos < s.size()) {
        // A field's own first character is never its end.
        size_t end = s.find(',', pos + 1);
        if (end == std::string::npos) end = s.size();
        // "3,-4," appends 3 and -4: a comma at the end adds no value. A field that does not start
        // with a number, or is out of int range, is appended as 0, which keeps the later fields in
        // their places.
        out.push_back(readInt(s.substr(pos, end - pos), INT_MIN, INT_MAX, 0, "parseIntString"));
        pos = end + 1;
    }
}

// ---- files and folders ----

bool KivUtils::fileExists(const char* path) {
    return path && *path && engine::FileUtils::getInstance()->isFileExist(path);
}

// Returns the folder with its levels created, the writable folder itself for an empty `sub`, or ""
// when `sub` leads outside.
std::string KivUtils::getWritableFolderPath(const char* sub) {
    engine::FileUtils* fu = engine::FileUtils::getInstance();
    const std::string writable = fu->getWritablePath();
    if (!sub || !*sub) return writable;
    // `sub` is always below the writable folder, even with a leading '/'.
    std::string rest(sub);
    // For a text of slashes only, find_first_not_of gives npos and the erase empties it, which the
    // next line takes as the writable folder.
    rest.erase(0, rest.find_first_not_of('/'));
    if (rest.empty()) return writable;
    // The loop below makes one folder per '/', so the last level needs its closing one.
    if (rest.back() != '/') rest += '/';
    const std::string folder = engine::FileUtils::resolveInside(writable, rest);
    if (folder.empty()) {
        KIVLOG("%s: %s %s", "getWritableFolderPath", "refused folder outside the writable folder:", sub);
        return std::string();
    }
    // Each level below the writable folder, made when missing.
    std::string base = engine::FileUtils::normalizePath(writable);
    // With the closing '/' on base, the search for slashes starts below the writable folder and no
    // level above it is touched.
    if (base.back() != '/') base += '/';
    // mkdir makes a single level, so parents must come first: for "a/b" the loop makes "a/" and
    // then "a/b/".
    for (size_t slash = folder.find('/', base.size()); slash != std::string::npos;
         slash = folder.find('/', slash + 1)) {
        const std::string level = folder.substr(0, slash + 1);
        if (!fu->isDirectoryExist(level)) ::mkdir(level.c_str(), 0755);
    }
    return folder;
}

std::string KivUtils::getCachesFolderPath(const char* sub) { return getWritableFolderPath(sub); }

// Gives 0 when the file was removed and -1 for every other outcome, a refused path included.
int KivUtils::deleteFile(const char* path) {
    if (!path || !*path) return -1;
    const std::string target = KivUtils::getOwnWritePath(path);
    if (target.empty()) {
        KIVLOG("%s: %s %s", "deleteFile", "refused path outside the writable folder:", path);
        return -1;
    }
    return engine::FileUtils::getInstance()->removeFile(target) ? 0 : -1;
}

bool KivUtils::copyFile(const char* from, const char* to) {
    if (!from || !to || !*from || !*to) return false;
    // Target and source follow different rules: the target must be in a folder the app may write,
    // while the source may also be a file of the asset pack.
    const std::string target = KivUtils::getOwnWritePath(to);
    if (target.empty()) {
        KIVLOG("%s: %s %s", "copyFile", "refused target outside the writable folder:", to);
        return false;
    }
    const std::string source = readablePathOf(from);
    if (source.empty()) {
        KIVLOG("%s: %s %s", "copyFile", "refused or missing source:", from);
        return false;
    }
    // A missing source leaves the target as it was.
    return engine::FileUtils::getInstance()->copyFile(source, target);
}

std::string KivUtils::getFilePath(const char* path) {
    const std::string s(orEmpty(path));
    size_t slash = s.rfind('/');
    // The slash is kept, so "a/b.png" gives "a/", and getFilePath followed by getFileName adds up
    // to the input again.
    return slash == std::string::npos ? std::string() : s.substr(0, slash + 1);
}

std::string KivUtils::getFileName(const char* path) {
    const std::string s(orEmpty(path));
    size_t slash = s.rfind('/');
    return slash == std::string::npos ? s : s.substr(slash + 1);
}

// Reads the number at the start of the file name: "img/012.png" gives 12, and a name without
// leading digits gives 0. A path without a slash or without a dot gives -1.
int KivUtils::getFileNameNo(const char* path) {
    const std::string s(orEmpty(path));
    size_t slash = s.rfind('/');
    size_t dot = s.rfind('.');
    if (slash == std::string::npos || dot == std::string::npos) return -1;
    std::string name = s.substr(slash + 1);
    size_t nameDot = name.rfind('.');
    if (nameDot != std::string::npos) name.resize(nameDot);
    return atoi(name.c_str());
}

std::string KivUtils::removeFileSuffix(const char* name, const char* suffix) {
    const std::string s(orEmpty(name));
    if (!suffix) return s;
    size_t r = s.rfind(suffix);
    size_t dot = s.rfind('.');
    if (r == std::string::npos || dot == std::string::npos) return s;
    // A match that lies in the folder part is not the file's suffix, so the name stays as it is.
    size_t slash = s.rfind('/');
    if (slash != std::string::npos && slash > r) return s;
    std::string out = s;
    // Everything from the suffix to the dot goes, so a number added behind the suffix goes with
    // it: both "btn_n.png" and "btn_n2.png" with "_n" become "btn.png".
    if (dot >= r) out.erase(r, dot - r);
    else out.erase(r);
    return out;
}

std::string KivUtils::addFileSuffix(const char* name, const char* suffix, const char* addition) {
    // The old suffix is taken off first, so repeated calls do not pile up: "btn_n2.png" with "_n"
    // and 3 becomes "btn_n3.png". A name without a dot comes back without any addition.
    std::string s = removeFileSuffix(name, suffix);
    size_t dot = s.rfind('.');
    if (dot == std::string::npos) return s;
    s.insert(dot, std::string(orEmpty(suffix)) + orEmpty(addition));
    return s;
}

std::string KivUtils::addFileSuffix(const char* name, const char* suffix, int n) {
    return addFileSuffix(name, suffix, std::to_string(n).c_str());
}

// Builds names such as run_01.png to run_03.png from "run_", count 3, first 1 and width 2. The
// caller owns the array and each string and gives them back through deleteFileList with the same
// count; a count of 0 or less yields null.
const char** KivUtils::createFileList(const char* prefix, int count, int first, int width) {
    if (count <= 0) return nullptr;
    const char** list = new const char*[count];
    for (int i = 0; i < count; ++i) {
        std::string name = createFileName(prefix, first + i, width, nullptr);
        char* buf = new char[name.size() + 1];
        memcpy(buf, name.c_str(), name.size() + 1);
        list[i] = buf;
    }
    return list;
}

void KivUtils::deleteFileList(const char** list, int count) {
    if (!list) return;
    for (int i = 0; i < count; ++i) delete[] list[i];
    delete[] list;
}

std::string KivUtils::createFileName(const char* prefix, int n, int width, const char* ext) {
    // A null `ext` stands for ".png", while an empty one adds no extension at all.
    return std::string(orEmpty(prefix)) + paddedNumber(n, width) + (ext ? ext : ".png");
}

std::string KivUtils::createFileNameSuffix(const char* prefix, int a, int b, int width) {
    return std::string(orEmpty(prefix)) + paddedNumber(a, width) + "-" + paddedNumber(b, width) + ".png";
}

void KivUtils::getFolderFiles(const char* folder, std::vector<std::string>& out, const char* suffix, int order) {
    const std::string dir(orEmpty(folder));
    const char* suf = orEmpty(suffix);
    // The app's own storage is listed through the file system; for other folders the bridge is
    // asked. Both ways append full paths to `out`.
    if (isPrivateStorage(dir)) {
        struct stat st;
        if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
        for (const std::string& name : engine::FileUtils::getInstance()->listFiles(dir)) {
            if (name.empty() || name[0] == '.') continue;
            std::string full = dir + "/" + name;
            // Sub-folders are left out; an entry whose stat fails is not taken for a folder and
            // stays.
            if (::stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
            if (!endWith(name, suf)) continue;
            out.push_back(full);
        }
    } else {
        // '|' divides the two fields of the request, so it is stripped from both first; a bar
        // inside a folder name would shift the suffix.
        std::string request = stripSeparators(dir, "|") + "|" + stripSeparators(suf, "|");
        std::string answer = callaction_retstr(28, request.c_str());
        size_t pos = 0;
        // Each name in the answer ends with a '|'; text after the last bar is not taken.
        for (size_t bar = answer.find('|'); bar != std::string::npos; bar = answer.find('|', pos)) {
            std::string name = answer.substr(pos, bar - pos);
            pos = bar + 1;
            // Only plain names of that folder: nothing that leads elsewhere.
            if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
                KIVLOG("%s: %s %s", "getFolderFiles", "refused file name", name.c_str());
                continue;
            }
            out.push_back(dir + "/" + name);
        }
    }
    // The ordering covers all of `out`, including entries the caller had there before. Order 2
    // only reverses the present sequence, so it is a descending order only if the listing came in
    // ascending.
    if (order == 1) std::sort(out.begin(), out.end());
    else if (order == 2) std::reverse(out.begin(), out.end());
}

// ---- time and random numbers ----

int64_t KivUtils::millisecond() { return engine::Clock::nowMs(); }

std::string KivUtils::getSystemYMD() {
    std::tm t = engine::Clock::localTime();
    char buf[32];
    strftime(buf, sizeof(buf), "%Y%m%d", &t);
    return buf;
}

std::string KivUtils::getSystemYMDHMS() {
    std::tm t = engine::Clock::localTime();
    char buf[32];
    // Fixed-width fields from the year down to the second, in local time, make these texts compare
    // in time order while the clock runs forward.
    strftime(buf, sizeof(buf), "%Y%m%d%H%M%S", &t);
    return buf;
}

void KivUtils::randomize() { engine::Random::seedFromEntropy(); }

int KivUtils::randomInt(int n) {
    // A remainder by 0 is undefined, hence the early return. A positive n gives 0 to n - 1; a
    // negative one gives the range of its absolute value, as the remainder takes the sign of
    // rand().
    if (n == 0) return 0;
    return rand() % n;
}

// ---- design units and screen pixels ----

namespace {
// The defaults make every conversion an identity while the director has no view.
struct ViewMetrics {
    float scaleX = 1.0f, scaleY = 1.0f, originX = 0.0f, originY = 0.0f;
};
ViewMetrics viewMetrics() {
    ViewMetrics m;
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    if (view) {
        m.scaleX = view->getScaleX();
        m.scaleY = view->getScaleY();
        m.originX = view->getViewPortRect().origin.x;
        m.originY = view->getViewPortRect().origin.y;
    }
    return m;
}
// For an origin of 40 the three cases add 0, 80 or 40 pixels.
float alignedOrigin(float origin, KivAlignment a) {
    switch (a) {
        case KivAlignmentNoOrigin: return 0.0f;
        case KivAlignmentDoubleOrigin: return 2.0f * origin;
        default: return origin;
    }
}
}  // namespace

int KivUtils::design2RuntimeX(int x, KivAlignment alignment) {
    ViewMetrics m = viewMetrics();
    // With scale 1.5 and origin 40, x = 100 becomes 190, or 150 with KivAlignmentNoOrigin. The
    // cast cuts the fraction off toward zero instead of rounding.
    return static_cast<int>(static_cast<float>(x) * m.scaleX + alignedOrigin(m.originX, alignment));
}

int KivUtils::design2RuntimeY(int y, KivAlignment alignment) {
    ViewMetrics m = viewMetrics();
    return static_cast<int>(static_cast<float>(y) * m.scaleY + alignedOrigin(m.originY, alignment));
}

// A width is a distance, so the viewport's origin plays no part; the same holds for heights and
// for the two conversions back.
int KivUtils::design2RuntimeW(int w) { return static_cast<int>(static_cast<float>(w) * viewMetrics().scaleX); }

int KivUtils::design2RuntimeH(int h) { return static_cast<int>(static_cast<float>(h) * viewMetrics().scaleY); }

float KivUtils::runtime2DesignW(int w) { return static_cast<float>(w) / viewMetrics().scaleX; }

float KivUtils::runtime2DesignH(int h) { return static_cast<float>(h) / viewMetrics().scaleY; }

// ---- angles and geometry ----

float KivUtils::radianToDegree(float r) { return r * 57.29578f; }

float KivUtils::degreeToRadian(float d) { return d * 0.017453292f; }

// Angle of the line through both points, from -pi/2 to pi/2. Swapping the points gives the same
// result, so it tells the slope but not the direction.
float KivUtils::twoPointRadian(const Vec2* a, const Vec2* b) {
    if (!a || !b) return 0.0f;
    float dy = a->y - b->y;
    float dx = a->x - b->x;
    if (dy == 0.0f) return 0.0f;
    if (dx == 0.0f) return 1.5707964f;
    return std::atan(dy / dx);
}

// Direction from b to a, from 0 up to 2 pi. For a = (0, 0) and b = (1, 1), atan2 gives -3/4 pi,
// which becomes 5/4 pi, where twoPointRadian would give pi/4. Equal points take the dy == 0 branch
// and give pi.
float KivUtils::twoPointRadianNormal(const Vec2* a, const Vec2* b) {
    if (!a || !b) return 0.0f;
    const float pi = 3.14159265f;
    float dx = a->x - b->x;
    float dy = a->y - b->y;
    if (dy == 0.0f) return dx > 0.0f ? 0.0f : pi;
    if (dx == 0.0f) return dy > 0.0f ? pi / 2.0f : 3.0f * pi / 2.0f;
    float r = std::atan2(dy, dx);
    return r < 0.0f ? r + 2.0f * pi : r;
}

float KivUtils::twoPointDegreeNormal(const Vec2* a, const Vec2* b) { return twoPointRadianNormal(a, b) * 57.29578f; }

// Smaller angle between two directions, without sign, for inputs in 0..360: 10 and 350 differ by
// -340, which becomes 20, and so do 350 and 10.
float KivUtils::subDegree(float a, float b) {
    float d = a - b;
    if (d < -180.0f) return d + 360.0f;
    if (d < 0.0f) return -d;
    if (d > 180.0f) return 360.0f - d;
    return d;
}

// Scales about the centre: a width of 100 at x = 0 with k = 1.2 becomes 120 at x = -10. Both
// origin shifts need the old size, so it is read first.
void KivUtils::zoomRect(Rect& r, float k) {
    float w = r.size.width;
    float h = r.size.height;
    r.origin.x -= w * (k - 1.0f) / 2.0f;
    r.origin.y -= h * (k - 1.0f) / 2.0f;
    r.size.width = w * k;
    r.size.height = h * k;
}

Rect KivUtils::calculateAABBInWorld(Node* node) {
    if (!node) return Rect::ZERO;
    // The bounding box already includes the node's own transform and is in the parent's space, so
    // only the parent's transform is applied; using the node's would count its own twice.
    Rect box = node->getBoundingBox();
    Node* parent = node->getParent();
    return parent ? engine::RectApplyAffineTransform(box, parent->getNodeToWorldAffineTransform()) : box;
}

Rect KivUtils::combineAABBInWorld(const Rect& r, Node* node) {
    if (!node) return r;
    return r.unionWithRect(calculateAABBInWorld(node));
}

// The argument list must end with a null Node pointer, because that is the loop's only stop. Every
// argument is read as a Node*, so pass that type. A null first argument gives an empty rectangle.
Rect KivUtils::combineAABBInWorld(Node* first, ...) {
    if (!first) return Rect::ZERO;
    Rect box = calculateAABBInWorld(first);
    va_list args;
    va_start(args, first);
    for (Node* n = va_arg(args, Node*); n; n = va_arg(args, Node*)) box = combineAABBInWorld(box, n);
    va_end(args);
    return box;
}

// Copies the points themselves, so the clone outlives the source. The result is never null, a null
// entry becomes a default Vec2, and the caller frees everything with releaseCcpArray.
std::vector<Vec2*>* KivUtils::cloneCcpArray(const std::vector<Vec2*>* v) {
    auto* copy = new std::vector<Vec2*>();
    if (!v) return copy;
    copy->reserve(v->size());
    for (const Vec2* p : *v) copy->push_back(new Vec2(p ? *p : Vec2()));
    return copy;
}

// Deletes the points but leaves the vector usable; releaseCcpArray deletes the vector too, so it
// must have come from new.
void KivUtils::clearCcpArray(std::vector<Vec2*>* v) {
    if (!v) return;
    for (Vec2* p : *v) delete p;
    v->clear();
}

void KivUtils::releaseCcpArray(std::vector<Vec2*>* v) {
    clearCcpArray(v);
    delete v;
}

// ---- nodes and scenes ----

Node* KivUtils::findChildByTag(Node* node, int tag) {
    if (!node) return nullptr;
    // Direct children go before deeper ones; after that each child's whole subtree is searched in
    // turn. The starting node itself is not tested.
    if (Node* direct = node->getChildByTag(tag)) return direct;
    for (Node* child : node->getChildren())
        if (Node* found = findChildByTag(child, tag)) return found;
    return nullptr;
}

Node* KivUtils::findChildByNameStartWith(Node* node, const std::string& prefix) {
    if (!node) return nullptr;
    // All names on this level are compared before any subtree is entered, so a direct child wins
    // over a deeper match under an earlier sibling.
    for (Node* child : node->getChildren())
        if (startWith(child->getName(), prefix.c_str())) return child;
    for (Node* child : node->getChildren())
        if (Node* found = findChildByNameStartWith(child, prefix)) return found;
    return nullptr;
}

// Multiplies the scales from the node up to the root, its own included: 0.5 under a parent of 2
// gives 1. Rotation and skew on the way are not considered, and a null node gives (1, 1).
Vec2 KivUtils::getNodeToWorldScale(const Node* node) {
    Vec2 s(1.0f, 1.0f);
    for (const Node* n = node; n; n = n->getParent()) {
        s.x *= n->getScaleX();
        s.y *= n->getScaleY();
    }
    return s;
}

float KivUtils::getNodeToWorldRotation(const Node* node) {
    float r = 0.0f;
    // Angles add up along the parent chain. Only the x skew is summed, which stands for the
    // rotation as long as a node's two skew values are equal.
    for (const Node* n = node; n; n = n->getParent()) r += n->getRotationSkewX();
    return r;
}

Vec2 KivUtils::getNodeToWorldRotationXY(const Node* node) {
    Vec2 r(0.0f, 0.0f);
    for (const Node* n = node; n; n = n->getParent()) {
        r.x += n->getRotationSkewX();
        r.y += n->getRotationSkewY();
    }
    return r;
}

bool KivUtils::isVisibleInParent(const Node* node) { return node && node->isVisibleInAllParents(); }

void KivUtils::setNodeAnchorPoint(Node* node, const Vec2& anchor) {
    if (!node) return;
    const Vec2 o = node->getAnchorPoint();
    const engine::Size size = node->getContentSize();
    const Vec2 p = node->getPosition();
    // Shifts the position so the node stays in place on screen: width 100, scale 1, anchor 0.5 to
    // 0 and x = 50 give x = 0. Scale is counted but rotation is not; setNodeAnchorPoint2 covers
    // that case.
    node->setPosition(p.x - node->getScaleX() * (o.x - anchor.x) * size.width,
                      p.y - node->getScaleY() * (o.y - anchor.y) * size.height);
    node->setAnchorPoint(anchor);
}

void KivUtils::setNodeAnchorPoint2(Node* node, const Vec2& anchor) {
    if (!node) return;
    if (!node->isIgnoreAnchorPointForPosition()) {
        const engine::Size size = node->getContentSize();
        // Finds where the new anchor lies in the world and makes that point the node's position in
        // its parent, so rotation and skew are included. This must happen before setAnchorPoint,
        // which changes the node's transform.
        Vec2 world = node->convertToWorldSpace(Vec2(size.width * anchor.x, size.height * anchor.y));
        Node* parent = node->getParent();
        node->setPosition(parent ? parent->convertToNodeSpace(world) : world);
    }
    node->setAnchorPoint(anchor);
}

void KivUtils::showScene(engine::Scene* scene, float seconds) {
    if (!scene) return;
    engine::Director* d = engine::Director::getInstance();
    // Zero seconds switches at once; any other value goes through a fade.
    if (seconds != 0.0f) d->replaceScene(engine::TransitionFade::create(seconds, scene));
    else d->replaceScene(scene);
}

void KivUtils::showScene(engine::TransitionScene* transition) {
    if (transition) engine::Director::getInstance()->replaceScene(transition);
}

engine::ParticleSystem* KivUtils::playParticle(const char* file, Node* parent, int z, bool autoRemove, bool atCentre,
                                               const Vec2& position, float scale, float rotation) {
    if (!file || !parent) return nullptr;
    engine::ParticleSystem* particle = engine::ParticleSystem::create(file);
    if (!particle) return nullptr;
    particle->setAutoRemoveOnFinish(autoRemove);
    if (atCentre) {
        // A KivBase reports its own content rectangle, which need not start at (0, 0), so its
        // middle is used; other parents are centred by content size.
        if (KivBase* base = dynamic_cast<KivBase*>(parent)) {
            Rect r = base->getContentRectInNode();
            particle->setPosition(r.getMidX(), r.getMidY());
        } else {
            const engine::Size& size = parent->getContentSize();
            particle->setPosition(size.width / 2.0f, size.height / 2.0f);
        }
    } else {
        particle->setPosition(position);
    }
    particle->setScale(scale);
    particle->setRotation(rotation);
    // The file name becomes the child's name, so the effect can be found again by name. The parent
    // holds the particle; with autoRemove the returned pointer should not be kept beyond the
    // effect's end.
    parent->addChild(particle, z, std::string(file));
    return particle;
}

// ---- throttling and delayed calls ----

bool KivUtils::canClick(const char* key, long intervalMs) {
    const int64_t now = millisecond();
    // Calls with a null key share the entry of the empty key.
    const std::string k(orEmpty(key));
    auto it = s_canClickLastTimeMap.find(k);
    if (it == s_canClickLastTimeMap.end()) {
        s_canClickLastTimeMap.emplace(k, now);
        return true;
    }
    const int64_t passed = now - it->second;
    // A clock set back counts as time that has passed.
    if (passed >= 0 && passed <= intervalMs) return false;
    // Only an accepted click restarts the interval. With 500 ms, clicks at 0, 300 and 600 give
    // true, false and true; a click after exactly 500 ms is still refused.
    it->second = now;
    return true;
}

void KivUtils::delayExecute(float seconds, const std::function<void(float)>& fn) {
    KivUtilsTimer::delayExecute(seconds, fn);
}
