// Bitmap fonts: any .fnt text loads or fails without fault; a font that loads
// sets a label's text, which is drawn once.
#include <string>

#include "FuzzSupport.h"
#include "engine/2d/FontFNT.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::initEngine(true);
    fuzz::writePicture("digits.png", 32, 16);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::writeScratch("font.fnt", data, size);
    if (engine::FontFNT* font = engine::FontFNT::getOrLoad(path)) {
        for (char32_t c : {U'0', U'1', U'A', U' ', U'\u00e9', U'\uffff'}) {
            font->getGlyph(c);
            font->getKerning(c, U'1');
        }
        for (size_t i = 0; i < font->getPageCount() && i < 4; ++i) font->getPageTexture(static_cast<int>(i));
        if (engine::Label* label = engine::Label::createWithBMFont(path, "0 12\n1A\xc3\xa9")) {
            label->setPosition(engine::Vec2(200, 200));
            fuzz::scene()->addChild(label);
            fuzz::stepFrames(1);
        }
    }
    fuzz::endInput();
    return 0;
}
