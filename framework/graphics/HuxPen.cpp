/*
 * Builds an autoreleased pen from a brush file, leaving the loading to KivPen.
 */
#include "framework/graphics/HuxPen.h"

HuxPen* HuxPen::create(const std::string& file) {
    auto* pen = new HuxPen();
    if (!pen->init(file)) {
        pen->release();
        return nullptr;
    }
    pen->autorelease();
    return pen;
}

bool HuxPen::init(const std::string& file) { return KivPen::init(file); }
