#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

// A decoded picture, always RGBA8888 in memory (4 bytes a pixel, rows from the
// top). Reads PNG (libpng) and JPEG (libjpeg); writes PNG with or without alpha
// and JPEG. Loading a missing, truncated or corrupt file returns false with a
// reason in getLastError() and a log line; it never crashes.
class Image : public Ref {
public:
    enum class Format { NONE, PNG, JPG, RAW };

    // Largest side and pixel count accepted from a file header.
    static constexpr int MAX_SIDE = 16384;
    static constexpr long long MAX_PIXELS = 64LL * 1024 * 1024;

    Image();
    ~Image() override;
    static Image* create();  // autoreleased, empty

    // `path` goes through the file search paths. PNG colours are premultiplied
    // by alpha when the process-wide switch is on (the default).
    bool initWithImageFile(const std::string& path);
    bool initWithImageFile(const std::string& path, bool premultiplyPNG);
    bool initWithImageData(const unsigned char* data, size_t length);
    bool initWithImageData(const unsigned char* data, size_t length, bool premultiplyPNG);
    // RGBA8888 pixels, rows from the top; `length` must be at least width*height*4.
    bool initWithRawData(const unsigned char* data, size_t length, int width, int height,
                         bool premultipliedAlpha = false);
    // The same; `bitsPerComponent` must be 8.
    bool initWithRawData(const unsigned char* data, size_t length, int width, int height, int bitsPerComponent,
                         bool premultipliedAlpha);
    // A width x height picture of one colour.
    bool initWithColor(int width, int height, unsigned char r, unsigned char g, unsigned char b,
                       unsigned char a);

    unsigned char* getData() { return _data.empty() ? nullptr : _data.data(); }
    const unsigned char* getData() const { return _data.empty() ? nullptr : _data.data(); }
    size_t getDataLen() const { return _data.size(); }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    Format getFileType() const { return _fileType; }
    // The source had an alpha channel (PNG with alpha, or raw data).
    bool hasAlpha() const { return _hasAlpha; }
    bool hasPremultipliedAlpha() const { return _premultiplied; }
    int getBitPerPixel() const { return 32; }
    const std::string& getFilePath() const { return _filePath; }
    const std::string& getLastError() const { return _lastError; }

    // Writes a ".png" (RGB when `isToRGB`, else RGBA) or a ".jpg"/".jpeg" (always
    // RGB) to `path` as given. False, with a log line, when nothing was written.
    bool saveToFile(const std::string& path, bool isToRGB = true) const;
    // Encodes to memory; empty on failure.
    std::vector<unsigned char> encodePNG(bool withAlpha) const;
    std::vector<unsigned char> encodeJPEG(int quality = 90) const;

    void premultiplyAlpha();
    void reversePremultipliedAlpha();
    void flipVertically();

    // Process-wide switch of the PNG loader (on by default). Read once per load;
    // a background load keeps the value it was asked with.
    static void setPNGPremultipliedAlphaEnabled(bool enabled);
    static bool isPNGPremultipliedAlphaEnabled();

    // Kind of an encoded buffer from its first bytes.
    static Format detectFormat(const unsigned char* data, size_t length);

private:
    bool fail(const std::string& reason) const;
    bool decodeData(const unsigned char* data, size_t length, bool premultiplyPNG);
    bool decodePNG(const unsigned char* data, size_t length, bool premultiply);
    bool decodeJPEG(const unsigned char* data, size_t length);
    void clear();

    std::vector<unsigned char> _data;
    int _width = 0;
    int _height = 0;
    bool _hasAlpha = false;
    bool _premultiplied = false;
    Format _fileType = Format::NONE;
    std::string _filePath;
    mutable std::string _lastError;
};

}  // namespace engine
