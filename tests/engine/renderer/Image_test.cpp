/*
 * Writes picture files, good and damaged, into a writable folder and checks what Image makes of
 * them: pixels, alpha, reported format and the error text on failure. Most tests start from one
 * small pattern whose pixel values can be worked out by hand, save it, load it into a second Image
 * and compare the two. The damaged PNG and JPEG files are built from bytes, partly by the chunk
 * helpers below. One test stands apart from the fixture: it forks a child that saves without end
 * and kills it. Premultiplying on load is a static setting of Image, so tests that switch it
 * depend on it being put back afterwards.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "GLTest.h"
#include "engine/base/Log.h"
#include "engine/platform/Image.h"

using namespace engine;
using enginetest::colorText;
using enginetest::imagePixel;

namespace {

class ImageTest : public enginetest::EngineTest {
protected:
    // Plain concatenation, so writablePath() has to end with a separator. A name may itself
    // contain folders, as "taken.png/inside" does.
    std::string path(const std::string& name) const { return writablePath() + name; }

    // An empty vector still creates the file, with zero bytes; the "empty.png" case relies on
    // that. The stream closes when it goes out of scope, so the bytes are on file before a test
    // opens the path.
    void writeBytes(const std::string& name, const std::vector<unsigned char>& bytes) const {
        std::ofstream out(path(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // A 4x2 picture with a different colour and alpha in every pixel.
    Image* makePattern() const {
        // Pixel i is (30i, 255 - 20i, 100 + 10i, 35i), stored row by row, so it sits at x = i % 4,
        // y = i / 4. The last one, i = 7, is (210, 115, 170, 245): nothing passes 255, so the
        // casts do not wrap. Expected colours in several tests come from this formula.
        std::vector<unsigned char> px;
        for (int i = 0; i < 8; ++i) {
            px.push_back(static_cast<unsigned char>(30 * i));
            px.push_back(static_cast<unsigned char>(255 - 20 * i));
            px.push_back(static_cast<unsigned char>(100 + 10 * i));
            px.push_back(static_cast<unsigned char>(i == 0 ? 0 : 35 * i));
        }
        Image* image = Image::create();
        EXPECT_TRUE(image->initWithRawData(px.data(), px.size(), 4, 2));
        return image;
    }

    std::vector<unsigned char> encodedPattern() const { return makePattern()->encodePNG(true); }

    // Runs even when an ASSERT ended the test early, so a test that switched premultiplying off
    // cannot pass that on to the next one.
    void TearDown() override {
        Image::setPNGPremultipliedAlphaEnabled(true);
        EngineTest::TearDown();
    }
};

// PNG chunk with a correct CRC.
std::vector<unsigned char> pngChunk(const char* type, const std::vector<unsigned char>& data) {
    std::vector<unsigned char> out;
    // Most significant byte first, as PNG wants its integers: 13 becomes 00 00 00 0D.
    auto put32 = [&out](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<unsigned char>(v >> s));
    };
    put32(static_cast<uint32_t>(data.size()));
    size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The CRC covers the type and the data but not the length before them, so it starts at typeAt
    // and runs for 4 bytes more than the data.
    uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(4 + data.size()));
    put32(static_cast<uint32_t>(crc));
    return out;
}

// The header claims w x h pixels while the IDAT stays at eight bytes, so a test can claim an
// enormous picture with a file of a few dozen bytes. The chunk CRCs are right, so a refusal does
// not come from a checksum.
std::vector<unsigned char> pngWithHeaderSize(uint32_t w, uint32_t h) {
    std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> ihdr;
    for (uint32_t v : {w, h})
        for (int s = 24; s >= 0; s -= 8) ihdr.push_back(static_cast<unsigned char>(v >> s));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA
    auto c = pngChunk("IHDR", ihdr);
    out.insert(out.end(), c.begin(), c.end());
    auto idat = pngChunk("IDAT", {0x78, 0x9c, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
    out.insert(out.end(), idat.begin(), idat.end());
    auto end = pngChunk("IEND", {});
    out.insert(out.end(), end.begin(), end.end());
    return out;
}

// Offset of the SOF0 frame header's height field in a baseline JPEG.
size_t jpegSizeOffset(const std::vector<unsigned char>& jpg) {
    // Starts after the two-byte start marker. From FF C0 the fields are marker (2 bytes), length
    // (2), precision (1), height (2), width (2), which puts the height at i + 5. The bound i + 8
    // keeps the last width byte inside the file. A result of 0 means no frame header was found; a
    // real offset is at least 7.
    for (size_t i = 2; i + 8 < jpg.size(); ++i)
        if (jpg[i] == 0xFF && jpg[i + 1] == 0xC0) return i + 5;
    return 0;
}

}  // namespace

TEST_F(ImageTest, BadFilesFailWithAReasonAndNoCrash) {
    std::vector<unsigned char> png = encodedPattern();
    Image* jpgSource = Image::create();
    ASSERT_TRUE(jpgSource->initWithColor(16, 16, 200, 10, 10, 255));
    std::vector<unsigned char> jpg = jpgSource->encodeJPEG();
    ASSERT_FALSE(jpg.empty());

    // XOR with a non-zero value is certain to change the byte, whatever it was.
    std::vector<unsigned char> corruptCrc = png;
    corruptCrc[png.size() / 2] ^= 0x5A;
    std::vector<unsigned char> hugeJpeg = jpg;
    size_t at = jpegSizeOffset(hugeJpeg);
    ASSERT_NE(at, 0u);
    // Height and width, high byte first, both become 0xFF00 = 65280. That claims about 4.26
    // billion pixels, while the compressed data is still that of a 16x16 picture.
    hugeJpeg[at] = 0xFF, hugeJpeg[at + 1] = 0x00, hugeJpeg[at + 2] = 0xFF, hugeJpeg[at + 3] = 0x00;

    // `reasonPart` only has to occur somewhere in getLastError(), so the wording around it is free
    // to change.
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        const char* reasonPart;
    };
    // The two oversized PNGs are expected to fail for different reasons: 100000 a side is reported
    // as corrupt, 16000 a side (1,024,000,000 bytes as RGBA) as too large. Keep both when changing
    // the size checks.
    const std::vector<Case> cases = {
        {"empty.png", {}, "empty"},
        {"truncated.png", std::vector<unsigned char>(png.begin(), png.begin() + static_cast<long>(png.size() / 2)),
         "corrupt PNG"},
        {"wrong_magic.png", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0}, "unknown image format"},
        {"magic_only.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, "corrupt PNG"},
        {"bad_crc.png", corruptCrc, "corrupt PNG"},
        {"huge.png", pngWithHeaderSize(100000, 100000), "corrupt PNG"},
        {"wide.png", pngWithHeaderSize(16000, 16000), "too large"},
        {"truncated.jpg", std::vector<unsigned char>(jpg.begin(), jpg.begin() + static_cast<long>(jpg.size() * 2 / 3)),
         "corrupt JPEG"},
        {"huge.jpg", hugeJpeg, "too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(c.name, c.bytes);
        // Without this, an error logged for an earlier case would satisfy the log check of this
        // one.
        Log::clearCaptured();
        Image* image = Image::create();
        EXPECT_FALSE(image->initWithImageFile(path(c.name)));
        EXPECT_NE(image->getLastError().find(c.reasonPart), std::string::npos) << image->getLastError();
        EXPECT_TRUE(Log::capturedContains("E/Image: "));
        // A failed load must not leave half a picture: no pixel data and a width of 0.
        EXPECT_EQ(image->getData(), nullptr);
        EXPECT_EQ(image->getWidth(), 0);
    }

    // Kept out of the table because each case there writes its file first.
    Image* missing = Image::create();
    EXPECT_FALSE(missing->initWithImageFile(path("nothing_here.png")));
    EXPECT_NE(missing->getLastError().find("not found"), std::string::npos);
}

TEST_F(ImageTest, PngKeepsItsAlphaWhenPremultiplyingIsOff) {
    Image* pattern = makePattern();
    // With false as the second argument the alpha is written to the file;
    // SavedWithoutAlphaReadsBackOpaque passes true to drop it.
    ASSERT_TRUE(pattern->saveToFile(path("pattern.png"), false));

    Image::setPNGPremultipliedAlphaEnabled(false);
    Image* straight = Image::create();
    ASSERT_TRUE(straight->initWithImageFile(path("pattern.png")));
    EXPECT_EQ(straight->getFileType(), Image::Format::PNG);
    EXPECT_TRUE(straight->hasAlpha());
    EXPECT_FALSE(straight->hasPremultipliedAlpha());
    ASSERT_EQ(straight->getDataLen(), pattern->getDataLen());
    // Compared byte for byte: PNG is lossless, and with premultiplying off no colour is scaled.
    EXPECT_EQ(std::vector<unsigned char>(straight->getData(), straight->getData() + straight->getDataLen()),
              std::vector<unsigned char>(pattern->getData(), pattern->getData() + pattern->getDataLen()));

    Image::setPNGPremultipliedAlphaEnabled(true);
    Image* premultiplied = Image::create();
    ASSERT_TRUE(premultiplied->initWithImageFile(path("pattern.png")));
    EXPECT_TRUE(premultiplied->hasPremultipliedAlpha());
    // Pixel 1 is (30, 235, 110, 35): each colour times 35 / 255, rounded.
    EXPECT_EQ(colorText(imagePixel(premultiplied, 1, 0)), colorText(Color4B(4, 32, 15, 35)));
    // Pixel 0 is stored as (0, 255, 100, 0); an alpha of 0 takes the green and blue down to 0 as
    // well.
    EXPECT_EQ(imagePixel(premultiplied, 0, 0), Color4B(0, 0, 0, 0));
}

TEST_F(ImageTest, SavedWithoutAlphaReadsBackOpaque) {
    Image* pattern = makePattern();
    ASSERT_TRUE(pattern->saveToFile(path("rgb.png"), true));
    Image* back = Image::create();
    ASSERT_TRUE(back->initWithImageFile(path("rgb.png")));
    EXPECT_FALSE(back->hasAlpha());
    // Still four bytes a pixel, 32 in all, though the file has no alpha: loading widens RGB to
    // RGBA.
    EXPECT_EQ(back->getDataLen(), 4u * 2 * 4);
    Color4B p = imagePixel(back, 3, 1);  // pixel 7: (210, 115, 170)
    EXPECT_EQ(colorText(p), colorText(Color4B(210, 115, 170, 255)));
}

// A picture saved over another in a child process killed at a random point of its
// saving: the file is always one whole picture, never a cut one.
TEST(ImageSaving, AKillDuringASaveLeavesTheOldOrTheNewPictureWhole) {
    const std::string folder = enginetest::makeTempDir("image_kill");
    const std::string file = folder + "photo.png";
    const int kSide = 384;
    // A fixed seed gives the same list of delays in each run, though not the same moment within a
    // save.
    std::mt19937 rng(77);
    for (int round = 0; round < 25; ++round) {
        // The child reports over this pipe that a save has finished. The parent waits for the
        // first one, so a whole picture is in place before the kill.
        int pipefd[2];
        ASSERT_EQ(::pipe(pipefd), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(pipefd[0]);
            std::mt19937 noise(static_cast<unsigned>(round));
            std::vector<unsigned char> px(static_cast<size_t>(kSide) * kSide * 4);
            // No normal way out: the child ends by the kill or by _exit with 2, 3 or 4 for the
            // step that failed. _exit skips the exit handlers and buffers the child inherited from
            // the test process.
            for (int n = 0;; ++n) {
                // Fresh noise for each save hardly compresses, so a file holds roughly 384 * 384 *
                // 4 = 589,824 bytes and takes time to write, giving the kill something to
                // interrupt.
                for (unsigned char& b : px) b = static_cast<unsigned char>(noise());
                Image image;
                if (!image.initWithRawData(px.data(), px.size(), kSide, kSide)) ::_exit(2);
                if (!image.saveToFile(file, false)) ::_exit(3);
                char done = 1;
                if (::write(pipefd[1], &done, 1) != 1) ::_exit(4);
            }
        }
        ::close(pipefd[1]);
        // The parent has closed its own write end, so if the child dies before its first save this
        // read returns 0 instead of waiting forever.
        char c;
        ASSERT_EQ(::read(pipefd[0], &c, 1), 1) << "the child saved nothing";
        ::usleep(std::uniform_int_distribution<unsigned>(0, 60000)(rng));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(pipefd[0]);
        // Tells the SIGKILL from an exit with one of the child's own codes, which would mean a
        // step had failed.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << status;
        Image back;
        ASSERT_TRUE(back.initWithImageFile(file)) << "round " << round << ": " << back.getLastError();
        EXPECT_EQ(back.getWidth(), kSide);
        EXPECT_EQ(back.getHeight(), kSide);
    }
    enginetest::removeTree(folder);
}

TEST_F(ImageTest, AFailedSaveLeavesNothingBehind) {
    Image* pattern = makePattern();
    // The target is a folder: the picture cannot take its place.
    std::filesystem::create_directories(path("taken.png/inside"));
    engine::Log::clearCaptured();
    EXPECT_FALSE(pattern->saveToFile(path("taken.png"), false));
    // The folder that was in the way must survive the failed save with its contents.
    EXPECT_TRUE(std::filesystem::is_directory(path("taken.png/inside")));
    // Looks for a temporary file left next to the target, the place a save that writes first and
    // renames later would use.
    for (const auto& e : std::filesystem::directory_iterator(writablePath()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(ImageTest, JpegRoundTripIsCloseAndOpaque) {
    Image* source = Image::create();
    ASSERT_TRUE(source->initWithColor(24, 16, 40, 160, 220, 128));
    ASSERT_TRUE(source->saveToFile(path("photo.jpg")));
    Image* back = Image::create();
    ASSERT_TRUE(back->initWithImageFile(path("photo.jpg")));
    EXPECT_EQ(back->getFileType(), Image::Format::JPG);
    EXPECT_EQ(back->getWidth(), 24);
    EXPECT_EQ(back->getHeight(), 16);
    EXPECT_FALSE(back->hasAlpha());
    // JPEG is lossy, hence the tolerance of 3. The source alpha of 128 is gone, and the colours
    // come back as given, not scaled by it.
    EXPECT_COLOR_NEAR(imagePixel(back, 12, 8), Color4B(40, 160, 220, 255), 3);
}

TEST_F(ImageTest, GreyAndPalettePngsBecomeRgba) {
    struct Case {
        const char* name;
        png_uint_32 format;
        std::vector<unsigned char> pixels;  // in `format`
        Color4B first;
    };
    // The pictures are 2x1 and only the left pixel is checked. Grey 90 with alpha 200 spreads to
    // (90, 90, 90, 200); the BGR bytes 1, 2, 3 turn round to (3, 2, 1) and gain alpha 255.
    const std::vector<Case> cases = {
        {"grey_alpha.png", PNG_FORMAT_GA, {90, 200, 10, 255}, Color4B(90, 90, 90, 200)},
        {"grey.png", PNG_FORMAT_GRAY, {77, 10}, Color4B(77, 77, 77, 255)},
        {"bgr.png", PNG_FORMAT_BGR, {1, 2, 3, 4, 5, 6}, Color4B(3, 2, 1, 255)},
    };
    // With premultiplying on, the grey_alpha pixel would come back as 90 * 200 / 255, about 71,
    // instead of 90.
    Image::setPNGPremultipliedAlphaEnabled(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        png_image img{};
        img.version = PNG_IMAGE_VERSION;
        img.width = 2;
        img.height = 1;
        img.format = c.format;
        // The row stride of 0 lets libpng work it out for tightly packed rows.
        ASSERT_TRUE(png_image_write_to_file(&img, path(c.name).c_str(), 0, c.pixels.data(), 0, nullptr));
        Image* back = Image::create();
        ASSERT_TRUE(back->initWithImageFile(path(c.name)));
        EXPECT_EQ(back->getDataLen(), 2u * 4);
        EXPECT_EQ(colorText(imagePixel(back, 0, 0)), colorText(c.first));
    }
}

TEST_F(ImageTest, SavingFailsCleanly) {
    // Nothing was loaded into this one, so there are no pixels to write.
    Image* empty = Image::create();
    EXPECT_FALSE(empty->saveToFile(path("empty.png")));
    Image* pattern = makePattern();
    // The same picture saves well as .png, so it is the extension that is refused. The check at
    // the end makes sure the refusal came without creating a file.
    EXPECT_FALSE(pattern->saveToFile(path("picture.bmp")));
    EXPECT_FALSE(pattern->saveToFile(path("no/such/folder/picture.png")));
    EXPECT_FALSE(std::ifstream(path("picture.bmp")).good());
}

TEST_F(ImageTest, FlipAndPremultiplyHelpers) {
    Image* image = makePattern();
    Color4B top = imagePixel(image, 2, 0);
    // With two rows the flip swaps them: pixel 2 moves down to (2, 1) and pixel 6 up to (2, 0),
    // where the last check reads it.
    image->flipVertically();
    EXPECT_EQ(imagePixel(image, 2, 1), top);
    // Going there and back rounds twice: red 180 becomes 180 * 210 / 255 = 148, then 148 * 255 /
    // 210 = 179.7, so 180 again. Other values may end one off.
    image->premultiplyAlpha();
    image->reversePremultipliedAlpha();
    // Pixel 6 is (180, 135, 160, 210): back within rounding.
    EXPECT_COLOR_NEAR(imagePixel(image, 2, 0), Color4B(180, 135, 160, 210), 1);
}
