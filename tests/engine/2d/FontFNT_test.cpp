/*
 * Writes small .fnt files and pictures into the writable folder, loads them through
 * FontFNT::getOrLoad and checks the page textures, glyph numbers and log lines that come of it.
 * The font cache is shared by the process, so the fixture empties it after each test, and the
 * tests that load in a loop number their file names so that a row does not get an earlier row's
 * font. Where a log line is the evidence, the captured log is cleared before the load and searched
 * after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <string>
#include <vector>

#include "RenderFixtures.h"
#include "engine/2d/FontFNT.h"
#include "engine/base/Log.h"
#include "engine/renderer/Texture2D.h"

using namespace engine;

namespace {

class FontFNTTest : public RenderTest {
protected:
    // The cached fonts go first, while what RenderTest set up still stands.
    void TearDown() override {
        FontFNT::purgeCache();
        RenderTest::TearDown();
    }
    // A one-glyph font naming `page` as its picture.
    std::string writeFont(const std::string& name, const std::string& page, const std::string& glyph = "") {
        // The stream is a temporary, so the file is closed at the end of this statement and
        // complete before anyone loads it. The folder must exist already, since an ofstream that
        // cannot open writes nothing and says nothing. An empty `glyph` gives a 4 x 4 'A' (id 65)
        // at the page's corner.
        std::ofstream(writablePath() + name) << "info face=\"T\" size=8\n"
                                                "common lineHeight=8 base=6 pages=1\n"
                                                "page id=0 file=\""
                                             << page << "\"\n"
                                             << (glyph.empty() ? "char id=65 x=0 y=0 width=4 height=4 page=0" : glyph)
                                             << "\n";
        // The relative name goes back, not the path written to, so callers load the font by the
        // name the engine looks up.
        return name;
    }
};

}  // namespace

TEST_F(FontFNTTest, PagesAreFoundBesideTheFontOrThroughTheSearchPaths) {
    FileUtils::getInstance()->createDirectory(writablePath() + "fonts/pics");
    writeSolid("fonts/pics/beside.png", 4, 4, Color4B(255, 0, 0, 255));
    writeSolid("shared.png", 6, 6, Color4B(0, 255, 0, 255));
    // The two pictures differ in width, so the width tells which one was found: 4 for the one
    // beside the font, 6 for the shared one.
    const struct { const char* page; int width; } rows[] = {
        {"pics/beside.png", 4},
        {"pics/../pics/beside.png", 4},
        {"shared.png", 6},  // not beside the font: through the search paths
    };
    int n = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.page);
        FontFNT* font = FontFNT::getOrLoad(writeFont("fonts/f" + std::to_string(n++) + ".fnt", r.page));
        ASSERT_NE(font, nullptr);
        Texture2D* page = font->getPageTexture(0);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->getPixelsWide(), r.width);
    }
}

TEST_F(FontFNTTest, APageNamedOutsideTheAssetFoldersHasNoTexture) {
    // A picture of this test's own beside the writable folder, outside every search path.
    const std::string writable = FileUtils::normalizePath(writablePath());
    // For a writable folder /a/w this gives the name w-outside and the folder /a/w-outside/. Its
    // path starts with the same characters as the writable folder's, so comparing leading
    // characters alone would take it for inside.
    const std::string outsideName = writable.substr(writable.rfind('/') + 1) + "-outside";
    const std::string outside = writable + "-outside/";
    FileUtils::getInstance()->createDirectory(outside);
    Image picture;
    picture.initWithColor(4, 4, 255, 0, 0, 255);
    ASSERT_TRUE(picture.saveToFile(outside + "page.png", false));
    FileUtils::getInstance()->createDirectory(writablePath() + "fonts");
    // Two ways out: climbing from fonts/ past the writable folder to its sibling, and an absolute
    // path.
    const std::string pages[] = {"../../" + outsideName + "/page.png", outside + "page.png"};
    int n = 0;
    for (const std::string& page : pages) {
        SCOPED_TRACE(page);
        // Cleared for each row, or the first row's message would also satisfy the second.
        Log::clearCaptured();
        FontFNT* font = FontFNT::getOrLoad(writeFont("fonts/out" + std::to_string(n++) + ".fnt", page));
        // The font itself still loads; only its page is refused.
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->getPageTexture(0), nullptr);
        EXPECT_TRUE(Log::capturedContains("outside the asset folders"));
    }
    // The folder lies beside the writable folder, so the test that made it also removes it.
    FileUtils::getInstance()->removeDirectory(outside);
}

// 99999999999 is far past INT_MAX (2147483647), so x stops at the top of the range and the
// negative y at the bottom.
TEST_F(FontFNTTest, NumbersPastAnIntAreClamped) {
    writeSolid("p.png", 4, 4, Color4B(255, 0, 0, 255));
    FontFNT* font = FontFNT::getOrLoad(
        writeFont("big.fnt", "p.png", "char id=65 x=99999999999 y=-99999999999 width=4 height=4 xadvance=5 page=0"));
    ASSERT_NE(font, nullptr);
    const FontFNT::Glyph* g = font->getGlyph('A');
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->x, INT_MAX);
    EXPECT_EQ(g->y, INT_MIN);
    // xadvance follows the two huge numbers on the line, so a 5 here shows that reading went on
    // properly after them.
    EXPECT_EQ(g->xAdvance, 5);
}

TEST_F(FontFNTTest, AFileEndingBeforeItsGlyphCountLoadsWhatItHasAndSaysSo) {
    writeSolid("p.png", 32, 8, Color4B(255, 0, 0, 255));
    const std::string head =
        "info face=\"T\" size=8\ncommon lineHeight=8 base=6 pages=1\npage id=0 file=\"p.png\"\n";
    const std::string a = "char id=65 x=0 y=0 width=4 height=4 xoffset=0 yoffset=1 xadvance=5 page=0 chnl=15\n";
    const std::string b = "char id=66 x=4 y=0 width=4 height=4 xoffset=0 yoffset=1 xadvance=5 page=0 chnl=15\n";
    // The declared count is compared with the glyph lines that are complete. b.substr(0, 30)
    // leaves "char id=66 x=4 y=0 width=4 hei", which already names the glyph but must not produce
    // a 'B'. Dropping only the final line break leaves a whole line, so 'B' still counts.
    const struct {
        const char* name;
        std::string body;
        std::vector<char32_t> glyphs;
        const char* logged;  // null: no line
    } rows[] = {
        {"whole", "chars count=2\n" + a + b, {'A', 'B'}, nullptr},
        {"no count", a + b, {'A', 'B'}, nullptr},
        {"one glyph short", "chars count=3\n" + a + b, {'A', 'B'}, "ends after 2 of its 3 glyphs"},
        {"whole glyph lines without a last break", "chars count=3\n" + a + b.substr(0, b.size() - 1), {'A', 'B'},
         "ends after 2 of its 3 glyphs"},
        // Cut inside the last glyph line: that glyph is not half read.
        {"cut inside a glyph line", "chars count=3\n" + a + b.substr(0, 30), {'A'}, "ends after 1 of its 3 glyphs"},
    };
    int n = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string name = "short" + std::to_string(n++) + ".fnt";
        // Binary mode writes the line breaks as they are, so the file ends at exactly the byte the
        // row cut it at.
        std::ofstream(writablePath() + name, std::ios::binary) << head << r.body;
        Log::clearCaptured();
        FontFNT* font = FontFNT::getOrLoad(name);
        ASSERT_NE(font, nullptr);
        // Both letters are looked up in each row, so a glyph that should be missing is checked as
        // well as those that should be there.
        for (char32_t c : {U'A', U'B'}) {
            const bool expected = std::find(r.glyphs.begin(), r.glyphs.end(), c) != r.glyphs.end();
            EXPECT_EQ(font->getGlyph(c) != nullptr, expected) << static_cast<char>(c);
        }
        if (r.logged) {
            // The file's name in the message ties it to this row's font; the second search checks
            // the counts.
            EXPECT_TRUE(Log::capturedContains(name + ": ends after"));
            EXPECT_TRUE(Log::capturedContains(r.logged));
        } else {
            EXPECT_FALSE(Log::capturedContains("ends after"));
        }
    }
}
