/*
 * Draws labelled placeholder pictures from a look, which starts from defaults derived from the
 * path and is then overridden by a recipe object. The same name gives the same colour on each run,
 * because the hue comes from a hash of the text. Drawing fills the shape, with a darker edge where
 * there is room, and then fits the label, wrapping it if one line is too long.
 */
#include "assets/PictureMaker.h"

#include <algorithm>
#include <cmath>

#include "assets/RecipeObject.h"
#include "assets/TinyFont.h"

namespace assetgen {

namespace {
// Lines of at most `width` characters, broken after '_', '-' or '/' where possible.
std::string wrap(const std::string& text, size_t width) {
    // Words keep their separator, so "button_home" at width 8 becomes "button_" and "home". The
    // width must be at least 1, or the cutting loop below would not shorten the word and would run
    // forever.
    std::string out, line;
    size_t i = 0;
    while (i < text.size()) {
        size_t end = text.find_first_of("_-/", i);
        std::string word = text.substr(i, end == std::string::npos ? std::string::npos : end - i + 1);
        i += word.size();
        while (word.size() > width) {
            // The pending line has to go out first, or the pieces of the long word would land
            // before it.
            if (!line.empty()) {
                out += line + "\n";
                line.clear();
            }
            out += word.substr(0, width) + "\n";
            word.erase(0, width);
        }
        if (line.size() + word.size() > width) {
            out += line + "\n";
            line.clear();
        }
        line += word;
    }
    out += line;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}
}  // namespace

PictureLook::PictureLook() : width(100), height(100), shape(Shape::RoundRect), gradient(false), border(true) {}

uint32_t PictureMaker::hash(const std::string& text) {
    uint32_t h = 2166136261u;
    // Read as unsigned bytes: a negative char would sign-extend, and non-ASCII names would hash
    // differently between platforms.
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

Rgba PictureMaker::colorFor(const std::string& name) {
    // Hue from the hash; saturation and value fixed so every colour is bright and readable.
    float hue = static_cast<float>(hash(name) % 360u);
    const float s = 0.55f, v = 0.88f;
    // The usual HSV to RGB steps. Hue 90 gives hp 1.5, c 0.484, x 0.242 and m 0.396, hence (163,
    // 224, 101). Channels stay within 101..224, so to8 needs no clamp.
    float c = v * s;
    float hp = hue / 60.0f;
    float x = c * (1 - std::fabs(std::fmod(hp, 2.0f) - 1));
    float r = 0, g = 0, b = 0;
    if (hp < 1) {
        r = c;
        g = x;
    } else if (hp < 2) {
        r = x;
        g = c;
    } else if (hp < 3) {
        g = c;
        b = x;
    } else if (hp < 4) {
        g = x;
        b = c;
    } else if (hp < 5) {
        r = x;
        b = c;
    } else {
        r = c;
        b = x;
    }
    float m = v - c;
    auto to8 = [m](float f) { return static_cast<uint8_t>(std::lround((f + m) * 255.0f)); };
    return Rgba(to8(r), to8(g), to8(b));
}

std::string PictureMaker::labelFor(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    // Just the last extension goes, "a.b.png" gives "a.b", and a name whose sole dot comes first
    // stays whole.
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string PictureMaker::addSuffix(const std::string& path, const std::string& suffix) {
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder, so "v1.2/home" gets the suffix at its end.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + suffix;
    return path.substr(0, dot) + suffix + path.substr(dot);
}

PictureLook PictureMaker::defaults(const std::string& path) {
    PictureLook look;
    look.path = path;
    look.color = colorFor(path);
    look.color2 = look.color;
    look.text = labelFor(path);
    return look;
}

PictureLook PictureMaker::read(const RecipeObject& o, PictureLook look) {
    std::vector<double> size = o.nums("size", 2, {static_cast<double>(look.width), static_cast<double>(look.height)});
    look.width = static_cast<int>(std::lround(size[0]));
    look.height = static_cast<int>(std::lround(size[1]));
    // Checked after rounding: 0.4 becomes 0 and fails, while 0.5 becomes 1 and passes.
    if (look.width < 1 || look.height < 1 || look.width > 4096 || look.height > 4096) {
        o.fail("'size' must be 1..4096 pixels each way");
    }
    look.shape = o.shape("shape", look.shape);
    // Must stay ahead of the reads below, which use these values as fallbacks and so let explicit
    // keys win.
    if (look.shape == Shape::Dot) {
        // A brush dot: white and plain unless told otherwise.
        look.color = Rgba(255, 255, 255);
        look.text.clear();
        look.border = false;
    }
    look.color = o.color("color", look.color);
    // Decided by the key's presence alone, whatever the incoming look said. The read on the next
    // line is what marks the key as known for finish.
    look.gradient = o.has("color2");
    look.color2 = o.color("color2", look.color);
    look.text = o.str("text", look.text);
    look.border = o.boolean("border", look.border);
    return look;
}

Canvas PictureMaker::draw(const PictureLook& look) {
    Canvas canvas(look.width, look.height);
    canvas.clear(Rgba(0, 0, 0, 0));
    if (look.shape == Shape::None) return canvas;
    const float w = static_cast<float>(look.width), h = static_cast<float>(look.height);
    Rgba bottom = look.gradient ? look.color2 : look.color;
    if (look.border && std::min(look.width, look.height) >= 8) {
        // The edge is 1/24 of the shorter side, at least one pixel: 100 x 100 gets 4, so the inner
        // fill is 92 x 92 over the darker shape.
        float edge = std::max(1.0f, std::floor(std::min(w, h) / 24.0f));
        canvas.fillShape(look.shape, 0, 0, w, h, look.color.shaded(0.6f), bottom.shaded(0.6f));
        canvas.fillShape(look.shape, edge, edge, w - 2 * edge, h - 2 * edge, look.color, bottom);
    } else {
        canvas.fillShape(look.shape, 0, 0, w, h, look.color, bottom);
    }
    if (!look.text.empty()) {
        // Centred; as large as fits 80 % of the width and half the height.
        int maxW = static_cast<int>(w * 0.8f);
        // A frame's middle is empty: its name stays small there.
        int maxH = static_cast<int>(h * (look.shape == Shape::Frame ? 0.15f : 0.5f));
        std::string text = look.text;
        int scale = Canvas::fitTextScale(text, maxW, maxH);
        if (scale == 0) {
            // Too long for one line: break after '_', '-' or '/' (or anywhere) into lines that fit.
            text = wrap(look.text, static_cast<size_t>(std::max(1, (maxW + 1) / TinyFont::CELL_WIDTH)));
            // Wrapped text may take 90 % of the height, since it needs several lines. If it still
            // doesn't fit, the scale stays 0 and the picture goes without a label.
            scale = Canvas::fitTextScale(text, maxW, static_cast<int>(h * 0.9f));
        }
        if (scale > 0) {
            int tw = 0, th = 0;
            Canvas::measureText(text, scale, tw, th);
            Rgba fill = look.color;
            // Judged by the main colour alone, so with a gradient the bottom colour has no say in
            // the ink.
            bool dark = fill.luminance() < 0.55f;
            Rgba ink = dark ? Rgba(255, 255, 255) : Rgba(20, 20, 20);
            Rgba halo = dark ? Rgba(0, 0, 0, 160) : Rgba(255, 255, 255, 160);
            canvas.drawTextOutlined(text, (look.width - tw) / 2, (look.height - th) / 2, scale, ink, halo);
        }
    }
    return canvas;
}

}  // namespace assetgen
