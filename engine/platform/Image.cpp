/*
 * Decodes PNG and JPEG data, raw pixels or a plain colour into one layout, rows of 8-bit RGBA from
 * the top down, and encodes that back to PNG or JPEG. The image methods do the path lookup, format
 * detection and bookkeeping, while plain functions above them talk to libpng and libjpeg. Those
 * libraries report errors by longjmp, so the plain functions keep to malloc'd buffers and fixed
 * arrays and hand back a bool and a message. Each init call clears the image first, so a failed
 * one leaves it empty with the reason recorded.
 */
#include "engine/platform/Image.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// jpeglib.h needs FILE declared first.
#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

// The default for the init overloads without a premultiply argument. It is atomic so that one
// thread can set it while another decodes.
std::atomic<bool> g_premultiplyPNG{true};

// ---- PNG decoding (C style: longjmp must not cross C++ objects) ----

struct PngSource {
    const unsigned char* data;
    size_t length;
    // Never exceeds length, so length - offset cannot wrap below zero.
    size_t offset;
};

// A fixed array needs no destructor, so a longjmp may pass over it, and it is still readable in
// the function that called setjmp.
struct PngErrorState {
    char message[200];
};

void pngRead(png_structp png, png_bytep out, png_size_t count) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    // Compares with what is left instead of adding count to offset, a sum that could overflow.
    // png_error does not return, so the copy below runs only when enough bytes remain.
    if (src->length - src->offset < count) {
        png_error(png, "file is truncated");
    }
    std::memcpy(out, src->data + src->offset, count);
    src->offset += count;
}

// libpng requires that an error handler does not return. This one keeps up to 199 characters of
// the message and jumps to the setjmp of the decoder or encoder that is running.
void pngError(png_structp png, png_const_charp message) {
    auto* state = static_cast<PngErrorState*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", message ? message : "PNG error");
    png_longjmp(png, 1);
}

// Warnings are dropped and decoding goes on.
void pngWarning(png_structp, png_const_charp) {}

// Decodes into a malloc'd RGBA buffer; returns false with `error` filled.
bool decodePngRaw(const unsigned char* data, size_t length, unsigned char** outPixels, int* outW, int* outH,
                  bool* outAlpha, char* error, size_t errorLen) {
    // Reading starts after the 8 signature bytes, which detectFormat has already compared. The
    // data must therefore hold at least 8 bytes, and png_set_sig_bytes below tells libpng that
    // they are gone.
    PngSource src{data, length, 8};
    PngErrorState state{};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, pngError, pngWarning);
    if (!png) {
        std::snprintf(error, errorLen, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::snprintf(error, errorLen, "out of memory");
        return false;
    }
    // Both are changed after setjmp and read after a longjmp. Without volatile on the pointers
    // themselves their values would be indeterminate there, and the cleanup could free the wrong
    // address.
    unsigned char* volatile pixels = nullptr;
    png_bytep* volatile rows = nullptr;
    // Every libpng error from here on lands in this block. It works at any stage, since free
    // accepts the null that the pointers start with.
    if (setjmp(png_jmpbuf(png))) {
        std::snprintf(error, errorLen, "corrupt PNG: %s", state.message);
        std::free(pixels);
        std::free(rows);
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // Has to come before png_read_info, which checks the header's width and height against these
    // limits.
    png_set_user_limits(png, Image::MAX_SIDE, Image::MAX_SIDE);
    png_set_read_fn(png, &src, pngRead);
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);

    png_uint_32 w = 0, h = 0;
    int bitDepth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    // Two sides within their limit can still multiply to too many pixels. The product is taken in
    // 64 bits, and before anything of that size is allocated.
    if (static_cast<long long>(w) * static_cast<long long>(h) > Image::MAX_PIXELS) {
        png_error(png, "image is too large");
    }
    // Says that the file can carry transparency, by an alpha channel or a tRNS chunk, not that
    // some pixel is transparent.
    bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS);
    // Together these steps turn each colour type into 4 bytes a pixel. A 16-bit grey picture
    // without alpha, for instance, is cut to 1 byte, spread to 3 equal ones and given a filler
    // byte of 255.
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!alpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Applies the requested transformations to info, so that the row size asked for next is that
    // of the output and not of the file.
    png_read_update_info(png, info);
    // The buffer below is sized for w * 4 bytes a row; a longer row would be written past its end.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) png_error(png, "unsupported pixel layout");

    pixels = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(w) * h * 4));
    rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * h));
    // Goes through the error handler, so whichever of the two allocations succeeded is freed.
    if (!pixels || !rows) png_error(png, "out of memory");
    // The row pointers lead into one block without gaps, which lets the caller copy it as a single
    // range.
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = pixels + static_cast<size_t>(y) * w * 4;
    png_read_image(png, rows);
    // Reads the chunks after the pixels too, so a file cut off there fails as well.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    // Only the row table is freed here. The pixels pass to the caller, who releases them with
    // std::free.
    std::free(rows);
    *outPixels = pixels;
    *outW = static_cast<int>(w);
    *outH = static_cast<int>(h);
    *outAlpha = alpha;
    return true;
}

// Points to the caller's vector without owning it; the vector must live until the encoder returns.
struct PngSink {
    std::vector<unsigned char>* out;
};

void pngWrite(png_structp png, png_bytep data, png_size_t count) {
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    sink->out->insert(sink->out->end(), data, data + count);
}
// There is nothing to flush, as pngWrite appends straight to the vector.
void pngFlush(png_structp) {}

// `rows` are `w` pixels of 3 or 4 bytes.
bool encodePngRaw(const unsigned char* const* rows, int w, int h, bool alpha, PngSink* sink, char* error,
                  size_t errorLen) {
    PngErrorState state{};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, pngError, pngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Errors while writing arrive here. The sink may then hold the start of a file, which
    // encodePNG throws away.
    if (setjmp(png_jmpbuf(png))) {
        std::snprintf(error, errorLen, "PNG encoder: %s", state.message);
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, sink, pngWrite, pngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The cast is for libpng's signature, which takes rows that are not const.
    png_write_image(png, const_cast<png_bytepp>(rows));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// ---- JPEG ----

struct JpegError {
    // Must stay the first member: jpegErrorExit casts the jpeg_error_mgr pointer it is given back
    // to a JpegError.
    jpeg_error_mgr mgr;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// The library's default handler ends the process. This one formats the message and jumps back to
// the function that set up the error manager.
void jpegErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Negative levels are warnings. Those other than the end of data, and trace messages, are dropped.
// Without the exception libjpeg would supply an end marker of its own and deliver a partly filled
// picture as a success.
void jpegMessage(j_common_ptr cinfo, int level) {
    // A premature end of data is a truncated file, not a picture.
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) jpegErrorExit(cinfo);
}

bool decodeJpegRaw(const unsigned char* data, size_t length, unsigned char** outPixels, int* outW, int* outH,
                   char* error, size_t errorLen) {
    jpeg_decompress_struct cinfo;
    JpegError jerr;
    // An error during jpeg_create_decompress also reaches the cleanup, and jpeg_destroy_decompress
    // looks at the memory manager pointer, which has to be null by then.
    std::memset(&cinfo, 0, sizeof cinfo);
    // The error manager is set before jpeg_create_decompress, because that call can already report
    // an error.
    cinfo.err = jpeg_std_error(&jerr.mgr);
    jerr.mgr.error_exit = jpegErrorExit;
    jerr.mgr.emit_message = jpegMessage;
    jerr.message[0] = '\0';
    unsigned char* volatile pixels = nullptr;
    unsigned char* volatile row = nullptr;
    if (setjmp(jerr.jump)) {
        std::snprintf(error, errorLen, "corrupt JPEG: %s", jerr.message);
        std::free(pixels);
        std::free(row);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(length));
    jpeg_read_header(&cinfo, TRUE);
    if (cinfo.image_width > static_cast<unsigned>(Image::MAX_SIDE) ||
        cinfo.image_height > static_cast<unsigned>(Image::MAX_SIDE) ||
        static_cast<long long>(cinfo.image_width) * cinfo.image_height > Image::MAX_PIXELS) {
        // The checks made here fill the same message buffer and take the same jump as libjpeg's
        // own errors, so there is one cleanup path.
        std::snprintf(jerr.message, sizeof jerr.message, "image is too large");
        std::longjmp(jerr.jump, 1);
    }
    // libjpeg converts YCCK to CMYK but neither of them to RGB, so four-channel pictures are
    // requested as CMYK and turned into RGB in the loop below.
    bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&cinfo);
    const unsigned w = cinfo.output_width, h = cinfo.output_height;
    const int comps = cinfo.output_components;
    if (comps != 3 && comps != 4) {
        std::snprintf(jerr.message, sizeof jerr.message, "unsupported colour layout");
        std::longjmp(jerr.jump, 1);
    }
    pixels = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(w) * h * 4));
    // Holds one line as libjpeg delivers it, 3 or 4 bytes a pixel, before it is widened to RGBA.
    row = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(w) * comps));
    if (!pixels || !row) {
        std::snprintf(jerr.message, sizeof jerr.message, "out of memory");
        std::longjmp(jerr.jump, 1);
    }
    while (cinfo.output_scanline < h) {
        // Taken before the read, because jpeg_read_scanlines moves output_scanline on.
        unsigned y = cinfo.output_scanline;
        JSAMPROW rowPtr = row;
        jpeg_read_scanlines(&cinfo, &rowPtr, 1);
        unsigned char* dst = pixels + static_cast<size_t>(y) * w * 4;
        for (unsigned x = 0; x < w; ++x) {
            const unsigned char* s = row + static_cast<size_t>(x) * comps;
            // The fourth sample is black, not alpha. A channel of 200 with k = 128 gives (25600 +
            // 127) / 255 = 100; the 127 rounds to the nearest value.
            if (comps == 4) {
                // Inverted CMYK as Adobe writes it: channel = c * k / 255.
                dst[x * 4 + 0] = static_cast<unsigned char>((s[0] * s[3] + 127) / 255);
                dst[x * 4 + 1] = static_cast<unsigned char>((s[1] * s[3] + 127) / 255);
                dst[x * 4 + 2] = static_cast<unsigned char>((s[2] * s[3] + 127) / 255);
            } else {
                dst[x * 4 + 0] = s[0];
                dst[x * 4 + 1] = s[1];
                dst[x * 4 + 2] = s[2];
            }
            // JPEG has no alpha, so each pixel is made opaque.
            dst[x * 4 + 3] = 255;
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::free(row);
    *outPixels = pixels;
    *outW = static_cast<int>(w);
    *outH = static_cast<int>(h);
    return true;
}

// `rgb` is w*h*3 bytes; the result is malloc'd by libjpeg.
bool encodeJpegRaw(const unsigned char* rgb, int w, int h, int quality, unsigned char** out, unsigned long* outLen,
                   char* error, size_t errorLen) {
    jpeg_compress_struct cinfo;
    JpegError jerr;
    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = jpeg_std_error(&jerr.mgr);
    jerr.mgr.error_exit = jpegErrorExit;
    jerr.message[0] = '\0';
    if (setjmp(jerr.jump)) {
        std::snprintf(error, errorLen, "JPEG encoder: %s", jerr.message);
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    // libjpeg allocates the output buffer and stores its address and length through these
    // pointers, since the caller passes a null buffer. The caller frees it.
    jpeg_mem_dest(&cinfo, out, outLen);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // TRUE holds the quantisation tables to baseline JPEG's 8-bit range, which matters at low
    // quality.
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // next_scanline is advanced by jpeg_write_scanlines, so the loop needs no counter of its own.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb + static_cast<size_t>(cinfo.next_scanline) * w * 3);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

// Returns the extension with its dot: "Pic.JPG" gives ".jpg".
std::string lowerExtension(const std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder, so "a.b/pic" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = path.substr(dot);
    // The lambda takes unsigned char because tolower is undefined for negative values, which bytes
    // above 127 can be as plain char.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

// Beside the file, then renamed over it: a kill or a full disk never leaves a cut
// picture, and an older picture of that name stays when the write fails.
bool writeWholeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    return FileUtils::writeFileAtomically(path, bytes.data(), bytes.size(), true);
}

}  // namespace

Image::Image() = default;
Image::~Image() = default;

// The image is autoreleased; retain it to keep it.
Image* Image::create() {
    auto* image = new Image();
    image->autorelease();
    return image;
}

void Image::setPNGPremultipliedAlphaEnabled(bool enabled) { g_premultiplyPNG.store(enabled); }
bool Image::isPNGPremultipliedAlphaEnabled() { return g_premultiplyPNG.load(); }

// Goes by the leading bytes and not by a file name, so a JPEG named .png still decodes. Null or
// short data gives NONE, as the length is tested before the bytes are read.
Image::Format Image::detectFormat(const unsigned char* data, size_t length) {
    static const unsigned char pngMagic[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (data && length >= 8 && std::memcmp(data, pngMagic, 8) == 0) return Format::PNG;
    if (data && length >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return Format::JPG;
    return Format::NONE;
}

// Leaves _filePath and _lastError alone. The init methods set or clear the path themselves, and
// the last error is meaningful only after a call that failed.
void Image::clear() {
    _data.clear();
    _data.shrink_to_fit();
    _width = _height = 0;
    _hasAlpha = _premultiplied = false;
    _fileType = Format::NONE;
}

// Returns false so that callers can record, log and leave in one statement. It is const because
// the encoders and saveToFile report through it too.
bool Image::fail(const std::string& reason) const {
    _lastError = reason;
    Log::print(LOG_ERROR, "Image", "%s", reason.c_str());
    return false;
}

bool Image::initWithImageFile(const std::string& path) {
    return initWithImageFile(path, isPNGPremultipliedAlphaEnabled());
}

bool Image::initWithImageFile(const std::string& path, bool premultiplyPNG) {
    clear();
    // The path as asked stands until the lookup succeeds. After that the full path replaces it,
    // and decoding errors carry that one.
    _filePath = path;
    if (path.empty()) return fail("empty image path");
    FileUtils* fu = FileUtils::getInstance();
    std::string full = fu->fullPathForFilename(path);
    if (full.empty()) return fail(path + ": file not found");
    _filePath = full;
    std::vector<unsigned char> bytes = fu->getDataFromFile(full);
    if (bytes.empty()) return fail(path + ": file is empty or unreadable");
    return decodeData(bytes.data(), bytes.size(), premultiplyPNG);
}

bool Image::initWithImageData(const unsigned char* data, size_t length) {
    return initWithImageData(data, length, isPNGPremultipliedAlphaEnabled());
}

bool Image::initWithImageData(const unsigned char* data, size_t length, bool premultiplyPNG) {
    clear();
    _filePath.clear();
    return decodeData(data, length, premultiplyPNG);
}

bool Image::decodeData(const unsigned char* data, size_t length, bool premultiplyPNG) {
    // The prefix is empty for data from memory, where the path has been cleared.
    std::string where = _filePath.empty() ? std::string() : _filePath + ": ";
    if (!data || length == 0) return fail(where + "no image data");
    switch (detectFormat(data, length)) {
        case Format::PNG: return decodePNG(data, length, premultiplyPNG);
        case Format::JPG: return decodeJPEG(data, length);
        default: return fail(where + "unknown image format (not PNG or JPEG)");
    }
}

bool Image::decodePNG(const unsigned char* data, size_t length, bool premultiply) {
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    bool alpha = false;
    char error[256] = {0};
    if (!decodePngRaw(data, length, &pixels, &w, &h, &alpha, error, sizeof error)) {
        std::string where = _filePath.empty() ? std::string() : _filePath + ": ";
        return fail(where + error);
    }
    // Copies the pixels into the image's own vector, after which the decoder's malloc'd block is
    // released.
    _data.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
    std::free(pixels);
    _width = w;
    _height = h;
    _hasAlpha = alpha;
    _fileType = Format::PNG;
    _premultiplied = false;
    // premultiplyAlpha sets _premultiplied itself, so the flag is false only until the bytes have
    // really been multiplied.
    if (alpha && premultiply) premultiplyAlpha();
    // Opaque pictures read the same either way.
    if (!alpha) _premultiplied = premultiply;
    return true;
}

bool Image::decodeJPEG(const unsigned char* data, size_t length) {
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    char error[256] = {0};
    if (!decodeJpegRaw(data, length, &pixels, &w, &h, error, sizeof error)) {
        std::string where = _filePath.empty() ? std::string() : _filePath + ": ";
        return fail(where + error);
    }
    _data.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
    std::free(pixels);
    _width = w;
    _height = h;
    _hasAlpha = false;
    // With alpha 255 everywhere, multiplying would change nothing, so the flag is true whatever
    // the PNG setting says.
    _premultiplied = true;
    _fileType = Format::JPG;
    return true;
}

bool Image::initWithRawData(const unsigned char* data, size_t length, int width, int height,
                            bool premultipliedAlpha) {
    clear();
    _filePath.clear();
    if (width <= 0 || height <= 0 || width > MAX_SIDE || height > MAX_SIDE) return fail("bad raw image size");
    // Widened to size_t before multiplying, so the product is not computed in int. Input longer
    // than this is accepted and the rest ignored.
    size_t need = static_cast<size_t>(width) * height * 4;
    if (!data || length < need) return fail("raw image data too short");
    _data.assign(data, data + need);
    _width = width;
    _height = height;
    // Set without looking at the pixels, so fully opaque raw data counts as having alpha too.
    _hasAlpha = true;
    _premultiplied = premultipliedAlpha;
    _fileType = Format::RAW;
    return true;
}

bool Image::initWithRawData(const unsigned char* data, size_t length, int width, int height, int bitsPerComponent,
                            bool premultipliedAlpha) {
    if (bitsPerComponent != 8) {
        clear();
        return fail("raw image data must have 8 bits a component");
    }
    return initWithRawData(data, length, width, height, premultipliedAlpha);
}

// The bytes are stored as given and marked premultiplied, so the caller passes multiplied colours:
// half transparent white is 128, 128, 128, 128.
bool Image::initWithColor(int width, int height, unsigned char r, unsigned char g, unsigned char b,
                          unsigned char a) {
    clear();
    _filePath.clear();
    if (width <= 0 || height <= 0 || width > MAX_SIDE || height > MAX_SIDE) return fail("bad image size");
    _data.resize(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < _data.size(); i += 4) {
        _data[i] = r;
        _data[i + 1] = g;
        _data[i + 2] = b;
        _data[i + 3] = a;
    }
    _width = width;
    _height = height;
    _hasAlpha = true;
    _premultiplied = true;
    _fileType = Format::RAW;
    return true;
}

// Expects straight alpha. Adding 127 rounds to the nearest value: 200 at alpha 128 becomes 100.
// Running it on pixels already multiplied would darken them again, to 50.
void Image::premultiplyAlpha() {
    for (size_t i = 0; i + 3 < _data.size(); i += 4) {
        unsigned a = _data[i + 3];
        for (int c = 0; c < 3; ++c) _data[i + c] = static_cast<unsigned char>((_data[i + c] * a + 127) / 255);
    }
    _premultiplied = true;
}

// Undoes premultiplyAlpha only roughly, because the rounding there lost detail: 100 at alpha 128
// comes back as 25564 / 128 = 199, not 200.
void Image::reversePremultipliedAlpha() {
    for (size_t i = 0; i + 3 < _data.size(); i += 4) {
        unsigned a = _data[i + 3];
        // Avoids a division by zero; such a pixel keeps the colour bytes it has.
        if (a == 0) continue;
        for (int c = 0; c < 3; ++c) {
            unsigned v = (_data[i + c] * 255u + a / 2) / a;
            // A colour above its alpha would pass 255: 200 at alpha 100 works out at 510 and is
            // held at 255.
            _data[i + c] = static_cast<unsigned char>(v > 255 ? 255 : v);
        }
    }
    _premultiplied = false;
}

void Image::flipVertically() {
    if (_height < 2) return;
    size_t rowBytes = static_cast<size_t>(_width) * 4;
    std::vector<unsigned char> tmp(rowBytes);
    // Swaps rows from both ends inward. With 5 rows, 0 and 4 then 1 and 3 change places and row 2
    // stays.
    for (int y = 0; y < _height / 2; ++y) {
        unsigned char* a = _data.data() + static_cast<size_t>(y) * rowBytes;
        unsigned char* b = _data.data() + static_cast<size_t>(_height - 1 - y) * rowBytes;
        std::memcpy(tmp.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, tmp.data(), rowBytes);
    }
}

// An empty result means failure or an empty image; the latter is not logged here.
std::vector<unsigned char> Image::encodePNG(bool withAlpha) const {
    std::vector<unsigned char> out;
    if (_data.empty()) return out;
    std::vector<unsigned char> rgb;
    std::vector<const unsigned char*> rows(static_cast<size_t>(_height));
    if (withAlpha) {
        for (int y = 0; y < _height; ++y) rows[y] = _data.data() + static_cast<size_t>(y) * _width * 4;
    } else {
        // Sized in full before the row pointers are taken, since a later resize could move the
        // bytes they point to.
        rgb.resize(static_cast<size_t>(_width) * _height * 3);
        for (size_t p = 0, n = static_cast<size_t>(_width) * _height; p < n; ++p) {
            std::memcpy(&rgb[p * 3], &_data[p * 4], 3);
        }
        for (int y = 0; y < _height; ++y) rows[y] = rgb.data() + static_cast<size_t>(y) * _width * 3;
    }
    PngSink sink{&out};
    char error[256] = {0};
    if (!encodePngRaw(rows.data(), _width, _height, withAlpha, &sink, error, sizeof error)) {
        fail(error);
        out.clear();
    }
    return out;
}

std::vector<unsigned char> Image::encodeJPEG(int quality) const {
    std::vector<unsigned char> out;
    if (_data.empty()) return out;
    std::vector<unsigned char> rgb(static_cast<size_t>(_width) * _height * 3);
    for (size_t p = 0, n = static_cast<size_t>(_width) * _height; p < n; ++p) std::memcpy(&rgb[p * 3], &_data[p * 4], 3);
    unsigned char* buf = nullptr;
    unsigned long len = 0;
    char error[256] = {0};
    // Quality is held to 1 to 100, so 0 becomes 1 and 150 becomes 100.
    if (encodeJpegRaw(rgb.data(), _width, _height, std::clamp(quality, 1, 100), &buf, &len, error, sizeof error)) {
        out.assign(buf, buf + len);
    } else {
        fail(error);
    }
    // The buffer came from libjpeg's malloc. Freeing null is allowed, so one call serves both
    // outcomes.
    std::free(buf);
    return out;
}

// The extension alone picks the format, and isToRGB matters only for PNG. The picture is encoded
// in memory first, so a failed encoding never touches the file on disk.
bool Image::saveToFile(const std::string& path, bool isToRGB) const {
    if (_data.empty()) return fail(path + ": nothing to save (empty image)");
    std::string ext = lowerExtension(path);
    std::vector<unsigned char> bytes;
    if (ext == ".png") {
        bytes = encodePNG(!isToRGB);
    } else if (ext == ".jpg" || ext == ".jpeg") {
        bytes = encodeJPEG();
    } else {
        return fail(path + ": unknown picture extension (use .png or .jpg)");
    }
    if (bytes.empty()) return fail(path + ": encoding failed");
    if (!writeWholeFile(path, bytes)) return fail(path + ": cannot write the file");
    return true;
}

}  // namespace engine
