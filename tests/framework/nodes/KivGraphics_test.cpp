/*
 * Checks pixel access, alpha conversion and scan-line filling on images built inside the tests, by
 * comparing exact channel values or pictures made of letters. A fill case turns its rows into an
 * Image with drawRows, runs fillColor and turns the result back into letters with readRows, so a
 * mismatch prints as a picture. readRows and the alpha checks read through getImagePointColor,
 * which the KivGraphicsPixels tests compare with the raw buffer; when those fail as well, start
 * there. The expected pictures pin the fill's treatment of edges, and searchNewSeed is also tested
 * alone for the columns it pushes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <map>
#include <stack>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "engine/base/Log.h"
#include "engine/math/Color.h"
#include "engine/platform/Image.h"
#include "framework/nodes/KivGraphics.h"

using namespace engine;

namespace {

// Pictures are drawn as text, one string a row (row 0 first), one letter a pixel.
const std::map<char, Color4B>& palette() {
    // Each colour must stay unique, because readRows maps a colour back to its letter and would
    // take the last matching entry if two letters shared one.
    static const std::map<char, Color4B> colours = {
        {'.', Color4B(255, 255, 255, 255)},  // open
        {'#', Color4B(0, 0, 0, 255)},        // border
        {'b', Color4B(0, 0, 255, 255)},      // second border colour
        {'n', Color4B(1, 0, 0, 255)},        // one step from the border colour
        {'o', Color4B(10, 200, 30, 40)},     // fill colour, translucent
    };
    return colours;
}
// Initialised before main runs; this works because palette() builds its map on the first call.
const Color4B kFill = palette().at('o');

// The width comes from the first row alone, so rows must not be empty and must all have the same
// length. A letter missing from the palette makes at() throw.
void drawRows(Image& image, const std::vector<std::string>& rows) {
    int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
    std::vector<unsigned char> data;
    for (const auto& row : rows) {
        for (char ch : row) {
            Color4B c = palette().at(ch);
            data.insert(data.end(), {c.r, c.g, c.b, c.a});
        }
    }
    // A failed ASSERT leaves only this helper, not the calling test, which then goes on with an
    // image that was not set up.
    ASSERT_TRUE(image.initWithRawData(data.data(), data.size(), w, h));
}

// Reverse of drawRows, reading pixel by pixel through getImagePointColor.
std::vector<std::string> readRows(const Image& image) {
    std::vector<std::string> rows;
    for (int y = 0; y < image.getHeight(); ++y) {
        std::string row;
        for (int x = 0; x < image.getWidth(); ++x) {
            Color4B c = KivGraphics::getImagePointColor(&image, x, y);
            // A colour outside the palette stays '?', which no expected picture contains, so a
            // blended or half-written pixel shows up as a mismatch.
            char letter = '?';
            for (const auto& entry : palette()) {
                if (entry.second == c) letter = entry.first;
            }
            row += letter;
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<Color4B> colours(const std::string& letters) {
    std::vector<Color4B> out;
    for (char ch : letters) out.push_back(palette().at(ch));
    return out;
}

// Channels are printed as numbers; streamed directly, an unsigned char would come out as a
// character in the failure message.
std::string str(const Color4B& c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

// One pixel a case, all in one image, so every pixel of the buffer is converted.
struct AlphaCase {
    const char* name;
    Color4B in, out;
};

// Lays the cases side by side in an image one row high, so case i is the pixel at column i. The
// conversion runs once over the whole image, and a failure names its case. The list must not be
// empty, since its size is the image width.
void expectAlphaConversion(const std::vector<AlphaCase>& cases, void (*convert)(Image*)) {
    std::vector<unsigned char> data;
    for (const auto& c : cases) data.insert(data.end(), {c.in.r, c.in.g, c.in.b, c.in.a});
    Image image;
    ASSERT_TRUE(image.initWithRawData(data.data(), data.size(), static_cast<int>(cases.size()), 1));
    convert(&image);
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(str(KivGraphics::getImagePointColor(&image, static_cast<int>(i), 0)), str(cases[i].out))
            << cases[i].name;
    }
}

// Each colour channel becomes channel * alpha / 255 with the fraction dropped, and alpha is kept.
// For example 200 * 100 / 255 = 78.4 gives 78, while 100 * 254 / 255 = 99.6 gives 99, where
// rounding would give 100.
TEST(KivGraphicsAlpha, PremultiplyTruncatesInSinglePrecision) {
    expectAlphaConversion(
        {
            {"half alpha", {255, 255, 255, 128}, {128, 128, 128, 128}},
            {"truncated not rounded", {200, 200, 200, 100}, {78, 78, 78, 100}},
            {"almost opaque", {199, 100, 1, 254}, {198, 99, 0, 254}},
            {"alpha 1", {255, 254, 3, 1}, {1, 0, 0, 1}},
            {"transparent", {10, 20, 30, 0}, {0, 0, 0, 0}},
            {"opaque unchanged", {10, 20, 30, 255}, {10, 20, 30, 255}},
        },
        &KivGraphics::blendAlpha);
}

// Each colour channel becomes channel * 255 / alpha, cut to a whole number and capped at 255: 50
// at alpha 200 is 63.75 and gives 63. Exact arithmetic would turn 128 at alpha 128 into 255; the
// expected 254 pins a single-precision result just below 255 that is then truncated. 128 at alpha
// 127 is about 257 and must give 255, not wrap to 1.
TEST(KivGraphicsAlpha, UnpremultiplyTruncatesAndSaturates) {
    expectAlphaConversion(
        {
            {"half alpha", {128, 128, 128, 128}, {254, 254, 254, 128}},
            {"back from premultiplied", {78, 78, 78, 100}, {198, 198, 198, 100}},
            {"fractions truncated", {100, 50, 25, 200}, {127, 63, 31, 200}},
            {"opaque unchanged", {30, 60, 90, 255}, {30, 60, 90, 255}},
            {"transparent black stays", {0, 0, 0, 0}, {0, 0, 0, 0}},
            {"alpha 0 with colour", {10, 0, 0, 0}, {255, 0, 0, 0}},
            // Channels above their alpha saturate instead of wrapping round.
            {"one above alpha", {128, 0, 0, 127}, {255, 0, 0, 127}},
            {"twice alpha", {200, 0, 0, 100}, {255, 0, 0, 100}},
        },
        &KivGraphics::unblendAlpha);
}

// Both directions truncate, so the loss adds up: 200 at alpha 100 goes to 78, and 78 * 255 / 100 =
// 198.9 comes back as 198.
TEST(KivGraphicsAlpha, RoundTripIsNotTheIdentity) {
    Image image;
    ASSERT_TRUE(image.initWithColor(2, 2, 200, 200, 200, 100));
    KivGraphics::blendAlpha(&image);
    KivGraphics::unblendAlpha(&image);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            EXPECT_EQ(str(KivGraphics::getImagePointColor(&image, x, y)), "(198,198,198,100)") << x << "," << y;
        }
    }
}

// Since each byte equals its own offset, a value read from the image tells which address it came
// from.
class KivGraphicsPixels : public ::testing::Test {
protected:
    // 3 x 2, byte i of the buffer holds i.
    void SetUp() override {
        std::vector<unsigned char> data(24);
        for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i);
        ASSERT_TRUE(image.initWithRawData(data.data(), data.size(), 3, 2));
        // Taken from the image rather than from data, so later comparisons are against what the
        // image itself held at the start.
        before.assign(image.getData(), image.getData() + image.getDataLen());
    }
    std::vector<unsigned char> bytes() const {
        return std::vector<unsigned char>(image.getData(), image.getData() + image.getDataLen());
    }
    Image image;
    std::vector<unsigned char> before;
};

// The offset of a pixel is (y * 3 + x) * 4, so (1, 1) starts at byte 16. Each case reads through
// both overloads, writes, and then compares the whole buffer, which also catches a write that
// spills into a neighbour.
TEST_F(KivGraphicsPixels, ReadAndWriteAddressRowsFromTheTop) {
    struct Case {
        int x, y, offset;
    } cases[] = {{0, 0, 0}, {2, 0, 8}, {0, 1, 12}, {1, 1, 16}, {2, 1, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        // Channel i of the pixel is expected to equal its offset, because the fixture stored
        // offsets as values.
        auto b = [&](int i) { return static_cast<unsigned char>(c.offset + i); };
        EXPECT_EQ(str(KivGraphics::getImagePointColor(&image, c.x, c.y)), str(Color4B(b(0), b(1), b(2), b(3))));
        // Starts with a value no case expects, so an overload that leaves out untouched is
        // noticed.
        Color4B out(9, 9, 9, 9);
        KivGraphics::getImagePointColor(&image, c.x, c.y, &out);
        EXPECT_EQ(str(out), str(Color4B(b(0), b(1), b(2), b(3))));

        // The values 200 to 203 do not occur in the buffer, whose bytes run from 0 to 23, so each
        // changed byte is visible.
        KivGraphics::setImagePointColor(&image, c.x, c.y, Color4B(200, 201, 202, 203));
        std::vector<unsigned char> expected = before;
        for (int i = 0; i < 4; ++i) expected[c.offset + i] = static_cast<unsigned char>(200 + i);
        EXPECT_EQ(bytes(), expected);
        // Puts the pixel back, as the next case compares against before again.
        KivGraphics::setImagePointColor(&image, c.x, c.y, Color4B(b(0), b(1), b(2), b(3)));
        EXPECT_EQ(bytes(), before);
    }
}

// Both coordinates need their own range check. (3, 0) would compute offset 12, which lies inside
// the buffer but belongs to (0, 1), so a check against the buffer length alone would miss it. The
// INT_MIN and INT_MAX cases would overflow an int offset if the multiplication came before the
// check.
TEST_F(KivGraphicsPixels, OutsideTheImageReadsZeroAndWritesNothing) {
    struct Case {
        int x, y;
    } cases[] = {{-1, 0}, {3, 0}, {0, -1}, {0, 2}, {-1, -1}, {3, 2}, {INT_MIN, 0}, {0, INT_MAX}, {INT_MAX, INT_MAX}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(str(KivGraphics::getImagePointColor(&image, c.x, c.y)), "(0,0,0,0)");
        // The out parameter must be overwritten with zeros, not left at 9.
        Color4B out(9, 9, 9, 9);
        KivGraphics::getImagePointColor(&image, c.x, c.y, &out);
        EXPECT_EQ(str(out), "(0,0,0,0)");
        KivGraphics::setImagePointColor(&image, c.x, c.y, Color4B(200, 201, 202, 203));
        EXPECT_EQ(bytes(), before);
    }
}

TEST(KivGraphicsImages, MissingOrEmptyImagesAreLeftAlone) {
    // Dropped first so that the message looked for at the end can only come from this test.
    Log::clearCaptured();
    std::stack<Vec2> seeds;
    Image empty;
    // The cast gives both list elements the type Image*; with a bare nullptr the list type could
    // not be deduced.
    for (Image* image : {static_cast<Image*>(nullptr), &empty}) {
        SCOPED_TRACE(image ? "empty image" : "no image");
        EXPECT_EQ(str(KivGraphics::getImagePointColor(image, 0, 0)), "(0,0,0,0)");
        KivGraphics::setImagePointColor(image, 0, 0, kFill);
        KivGraphics::blendAlpha(image);
        KivGraphics::unblendAlpha(image);
        KivGraphics::fillColor(image, Vec2(0, 0), kFill, colours("#"), 0);
        KivGraphics::fillColor(image, Vec2(5, 5), kFill, palette().at('#'), 0);
        KivGraphics::searchNewSeed(image, seeds, 0, 3, 1, kFill, colours("#"), 0);
        EXPECT_TRUE(seeds.empty());
    }
    EXPECT_TRUE(Log::capturedContains("fillColor: no image"));
}

// Pictures decoded from files without alpha are still 4 bytes a pixel.
class KivGraphicsFiles : public enginetest::EngineTest {};

// A 4-byte layout is assumed by the pixel functions, so a loaded picture must have it even when
// its file stores no alpha. Alpha must be exactly 255 for the JPEG too, where the colours may be
// off by up to 12.
TEST_F(KivGraphicsFiles, PicturesWithoutAlphaReadAsRgba) {
    struct Case {
        const char* file;
        int tolerance;  // JPEG is lossy
    } cases[] = {{"rgb.png", 0}, {"rgb.jpg", 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string path = writablePath() + c.file;
        Image source;
        ASSERT_TRUE(source.initWithColor(16, 8, 40, 120, 200, 255));
        ASSERT_TRUE(source.saveToFile(path, true));

        Image loaded;
        ASSERT_TRUE(loaded.initWithImageFile(path));
        // The four corners show a wrong pixel size best: (15, 7) is at byte 508 with 4 bytes a
        // pixel, but a buffer with 3 bytes a pixel would end at 384.
        for (auto p : {Vec2(0, 0), Vec2(15, 0), Vec2(0, 7), Vec2(15, 7)}) {
            Color4B px = KivGraphics::getImagePointColor(&loaded, static_cast<int>(p.x), static_cast<int>(p.y));
            EXPECT_NEAR(px.r, 40, c.tolerance);
            EXPECT_NEAR(px.g, 120, c.tolerance);
            EXPECT_NEAR(px.b, 200, c.tolerance);
            EXPECT_EQ(px.a, 255);
        }
        // Writes the last pixel with a translucent colour, so the alpha byte has to be stored as
        // well.
        KivGraphics::setImagePointColor(&loaded, 15, 7, kFill);
        EXPECT_EQ(str(KivGraphics::getImagePointColor(&loaded, 15, 7)), str(kFill));
    }
}

struct FillCase {
    const char* name;
    std::vector<std::string> rows;
    // Column and row as floats; fractions are dropped, so (3.9, 2.9) means column 3, row 2.
    Vec2 seed;
    const char* borders;
    // Largest difference from a border colour that still counts as border. 'n' is (1,0,0) against
    // (0,0,0) for '#', so it is painted over at 0 and stops the fill at 1.
    int tolerance;
    std::vector<std::string> expected;
};

// Pins the edge rules of the fill. The first and last rows are painted only when the seed lies on
// them, and the last column stays unpainted even under a seed, as in the 3 x 1 case. Column 0 is
// painted only by a seed placed there. A seed outside is moved first: (-10, 99) in a 5 x 4 picture
// becomes (0, 3). In the two-border case the lower row is split by 'b' into two runs, and the
// right one reaches column 6 although the run above it ended at column 5.
TEST(KivGraphicsFill, ScanLineFillCases) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<FillCase> cases = {
        {"no borders: edges stay except on the seed row",
         {".....", ".....", ".....", "....."}, Vec2(2, 1), "#", 0,
         {".....", ".ooo.", ".ooo.", "....."}},
        {"no borders, seed on the first row",
         {".....", ".....", ".....", "....."}, Vec2(2, 0), "#", 0,
         {".ooo.", ".ooo.", ".ooo.", "....."}},
        {"no borders, seed in column 0 paints it on its row",
         {".....", ".....", ".....", "....."}, Vec2(0, 1), "#", 0,
         {".....", "oooo.", ".ooo.", "....."}},
        {"empty border list", {".....", ".....", ".....", "....."}, Vec2(3.9f, 2.9f), "", 0,
         {".....", ".ooo.", ".ooo.", "....."}},
        {"seed outside moves to the nearest edge pixel",
         {".....", ".....", ".....", "....."}, Vec2(-10, 99), "#", 0,
         {".....", ".ooo.", ".ooo.", "oooo."}},
        {"infinite seed is clamped too", {".....", ".....", "....."}, Vec2(inf, -inf), "#", 0,
         {".ooo.", ".ooo.", "....."}},
        {"not-a-number seed paints nothing", {".....", ".....", "....."}, Vec2(nan, 1), "#", 0,
         {".....", ".....", "....."}},
        {"seed on a border paints only to its left", {".......", "..#.#..", "......."}, Vec2(4, 1), "#", 0,
         {".......", "..#o#..", "......."}},
        {"ring keeps the outside",
         {".......", ".#####.", ".#...#.", ".#.#.#.", ".#####.", "......."}, Vec2(2, 2), "#", 0,
         {".......", ".#####.", ".#ooo#.", ".#o#o#.", ".#####.", "......."}},
        {"rows already of the fill colour give no seeds",
         {"......", "......", "oooooo", "......", "......"}, Vec2(2, 1), "#", 0,
         {"......", ".oooo.", "oooooo", "......", "......"}},
        {"a run crosses pixels already filled", {".......", ".#oo..#", "......."}, Vec2(5, 1), "#", 0,
         {".......", ".#oooo#", "......."}},
        {"tolerance 0 crosses a near border", {".......", ".n...#.", "......."}, Vec2(3, 1), "#", 0,
         {".......", ".oooo#.", "......."}},
        {"tolerance 1 stops at a near border", {".......", ".n...#.", "......."}, Vec2(3, 1), "#", 1,
         {".......", ".nooo#.", "......."}},
        {"every listed border colour stops the fill",
         {"........", ".#....b.", ".#.b...#", "........"}, Vec2(4, 1), "#b", 0,
         {"........", ".#oooob.", ".#obooo#", "........"}},
        {"1 x 1", {"."}, Vec2(0, 0), "#", 0, {"."}},
        {"2 x 2", {"..", ".."}, Vec2(0, 0), "#", 0, {"o.", ".."}},
        {"3 x 1", {"..."}, Vec2(2, 0), "#", 0, {".o."}},
        {"1 x 3", {".", ".", "."}, Vec2(0, 1), "#", 0, {".", ".", "."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Image image;
        drawRows(image, c.rows);
        KivGraphics::fillColor(&image, c.seed, kFill, colours(c.borders), c.tolerance);
        EXPECT_EQ(readRows(image), c.expected);
        // The overload taking a single colour can only be compared when exactly one border letter
        // is listed.
        if (std::string(c.borders).size() == 1) {
            // A fresh picture is needed, because the first one already holds the fill.
            Image single;
            drawRows(single, c.rows);
            KivGraphics::fillColor(&single, c.seed, kFill, palette().at(c.borders[0]), c.tolerance);
            EXPECT_EQ(readRows(single), c.expected) << "one-colour overload";
        }
    }
}

// The pushed column is the one that ended an open run, or the last searched column if the run is
// still open there. In "..#..." columns 0 and 1 are open, the border at 2 ends them and 2 is
// pushed, then 5 closes the second run. A seed can therefore sit on a border, which fits the fill
// case where such a seed paints only to its left.
TEST(KivGraphicsFill, SearchPushesOneSeedPerOpenRun) {
    struct Case {
        const char* name;
        const char* row;
        int first, last, searched;
        int tolerance;
        std::vector<int> seeds;  // columns, in push order
    } cases[] = {
        {"open to the end pushes the last column", "......", 1, 4, 1, 0, {4}},
        {"a border after open pixels", "..#...", 0, 5, 1, 0, {2, 5}},
        {"fill colour blocks", ".o..o.", 0, 5, 1, 0, {1, 4, 5}},
        {"nothing open", "#o#o##", 0, 5, 1, 0, {}},
        {"near border open at tolerance 0", ".n.", 0, 2, 1, 0, {2}},
        {"near border blocks at tolerance 1", ".n.", 0, 2, 1, 1, {1, 2}},
        {"columns kept inside the image", "..#...", -3, 40, 1, 0, {2, 5}},
        {"empty column range", "......", 4, 2, 1, 0, {}},
        {"first row never searched", "......", 0, 5, 0, 0, {}},
        {"last row never searched", "......", 0, 5, 2, 0, {}},
        {"rows outside never searched", "......", 0, 5, -7, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The searched row lies between two open ones. For rows 0 and 2 the picture is thus open
        // everywhere, and an empty result can only come from the row limit.
        std::string open(std::string(c.row).size(), '.');
        Image image;
        drawRows(image, {open, c.row, open});
        std::stack<Vec2> seeds;
        KivGraphics::searchNewSeed(&image, seeds, c.first, c.last, c.searched, kFill, colours("#"), c.tolerance);
        std::vector<int> columns;
        for (; !seeds.empty(); seeds.pop()) {
            EXPECT_EQ(seeds.top().y, static_cast<float>(c.searched));
            // The stack gives the last push first, so inserting at the front restores push order.
            columns.insert(columns.begin(), static_cast<int>(seeds.top().x));
        }
        EXPECT_EQ(columns, c.seeds);
    }
}

// A one-pixel corridor winding through a large picture: the fill reaches all of it
// without deepening the call stack.
TEST(KivGraphicsFill, LongSerpentineCorridorIsFilled) {
    // Must be odd, so that walls on the even columns leave a corridor beside the right frame as
    // well.
    const int size = 401;
    std::vector<std::string> rows(size, std::string(size, '.'));
    // The closed frame matters: open pixels on the outer rows and columns would not all be
    // painted, and the final counts would fail.
    for (int i = 0; i < size; ++i) rows[0][i] = rows[size - 1][i] = rows[i][0] = rows[i][size - 1] = '#';
    for (int c = 2; c < size - 1; c += 2) {
        for (int y = 1; y < size - 1; ++y) rows[y][c] = '#';
        // Wall 2 opens at row 1, wall 4 at row 399, wall 6 at row 1 again, which forces the path
        // through the full height of each corridor between them.
        rows[c % 4 == 2 ? 1 : size - 2][c] = '.';  // gaps alternate top and bottom
    }
    // Counted before the fill: 200 corridors of 399 pixels plus 199 gaps make 79999.
    size_t open = 0;
    for (const auto& row : rows) open += std::count(row.begin(), row.end(), '.');

    Image image;
    drawRows(image, rows);
    KivGraphics::fillColor(&image, Vec2(1, 1), kFill, palette().at('#'), 0);
    size_t filled = 0, left = 0;
    for (const auto& row : readRows(image)) {
        filled += std::count(row.begin(), row.end(), 'o');
        left += std::count(row.begin(), row.end(), '.');
    }
    // Together the two counts exclude a painted wall pixel making up for a missed corridor pixel.
    EXPECT_EQ(filled, open);
    EXPECT_EQ(left, 0u);
}

}  // namespace
