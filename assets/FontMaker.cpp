/*
 * Turns a font entry into a text font description and a glyph picture for each path the entry
 * stands for. The distinct characters are sorted, given equal boxes, packed on a single page and
 * drawn in the same loop that writes their lines, so picture and text agree on positions. Both
 * results go into the generator's pack at once, not as deferred work.
 */
#include "assets/FontMaker.h"

#include <algorithm>
#include <sstream>

#include "assets/Canvas.h"
#include "assets/Generator.h"
#include "assets/RecipeObject.h"
#include "assets/RectPacker.h"
#include "assets/TinyFont.h"

namespace assetgen {

void FontMaker::build(const RecipeObject& entry, Generator& gen) {
    for (const std::string& path : Generator::expandPaths(entry)) {
        const std::string where = entry.where() + " (" + path + ")";
        // The length test comes first because size() - 4 would wrap round on a shorter path; it
        // also rejects a bare ".fnt".
        if (path.size() < 5 || path.compare(path.size() - 4, 4, ".fnt") != 0)
            entry.fail("a bitmap font path ends in \".fnt\"");
        std::string chars = entry.str("chars", " 0123456789");
        int size = entry.integer("size", 32);
        Rgba color = entry.color("color", Rgba(255, 255, 255));
        if (size < 8 || size > 256) entry.fail("'size' (line height in pixels) must be 8..256");
        std::string unique;
        for (char c : chars) {
            if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) {
                entry.fail("'chars' may only hold printable ASCII");
            }
            // A repeated character counts once: "0110" gives "01". Sorting then makes the output
            // independent of the order in the recipe.
            if (unique.find(c) == std::string::npos) unique += c;
        }
        std::sort(unique.begin(), unique.end());
        if (unique.empty()) entry.fail("'chars' must not be empty");

        const int scale = std::max(1, size / TinyFont::CELL_HEIGHT);
        // The 2 extra pixels leave one on each side of the glyph, which is why drawing starts at
        // it.x + 1 and it.y + 1.
        const int gw = TinyFont::GLYPH_WIDTH * scale + 2, gh = TinyFont::GLYPH_HEIGHT * scale + 2;
        std::vector<RectPacker::Item> items(unique.size());
        for (auto& it : items) {
            it.width = gw;
            it.height = gh;
        }
        std::vector<RectPacker::Page> pages;
        // One page is a must: the text below declares pages=1 and puts each character on page 0.
        if (!RectPacker::pack(items, 2048, 1, pages) || pages.size() != 1) entry.fail("the glyphs do not fit one page");

        Canvas page(pages[0].width, pages[0].height);
        page.clear(Rgba(0, 0, 0, 0));
        const std::string pageFile = path.substr(0, path.size() - 4) + ".png";
        // The text names the picture without its folder: "fonts/a.fnt" gives "a.png". Without a
        // slash, rfind returns npos, and npos + 1 is 0, so the whole name is kept.
        const std::string pageName = pageFile.substr(pageFile.rfind('/') + 1);
        std::ostringstream fnt;
        const int lineHeight = TinyFont::CELL_HEIGHT * scale + 2;
        fnt << "info face=\"" << PictureMaker::labelFor(path) << "\" size=" << size
            << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=0 aa=1 padding=0,0,0,0 spacing=1,1\n";
        fnt << "common lineHeight=" << lineHeight << " base=" << TinyFont::GLYPH_HEIGHT * scale + 1
            << " scaleW=" << page.width() << " scaleH=" << page.height() << " pages=1 packed=0\n";
        fnt << "page id=0 file=\"" << pageName << "\"\n";
        fnt << "chars count=" << unique.size() << "\n";
        for (size_t i = 0; i < unique.size(); ++i) {
            const auto& it = items[i];
            page.drawTextOutlined(std::string(1, unique[i]), it.x + 1, it.y + 1, scale, color, Rgba(0, 0, 0, 200));
            fnt << "char id=" << static_cast<int>(static_cast<unsigned char>(unique[i])) << " x=" << it.x
                << " y=" << it.y << " width=" << gw << " height=" << gh
                << " xoffset=0 yoffset=0 xadvance=" << TinyFont::CELL_WIDTH * scale + 1 << " page=0 chnl=15\n";
        }
        gen.pack().addText(path, fnt.str(), where);
        gen.pack().addFile(pageFile, page.encodePNG(), where);
    }
    entry.finish();
}

}  // namespace assetgen
