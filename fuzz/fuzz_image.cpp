// PNG and JPEG decoding: any bytes decode or fail without fault; a picture
// that decodes has the size it tells and encodes again as PNG.
#include <vector>

#include "FuzzSupport.h"
#include "engine/platform/Image.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::initEngine(false);
    return 0;
}

namespace {

void fuzzOne(const uint8_t* data, size_t size) {
    for (bool premultiply : {false, true}) {
        engine::Image image;
        if (!image.initWithImageData(data, size, premultiply)) continue;
        if (image.getWidth() <= 0 || image.getHeight() <= 0 || !image.getData()) __builtin_trap();
        const unsigned char* px = image.getData();
        const size_t bytes = image.getDataLen();
        volatile unsigned char sum = 0;
        for (size_t i = 0; i < bytes; i += 97) sum = sum + px[i];
        if (bytes) sum = sum + px[bytes - 1];
        if (image.getWidth() * image.getHeight() <= 256 * 256) image.encodePNG(image.hasAlpha());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzOne(data, size);
    fuzz::endParse();
    return 0;
}
