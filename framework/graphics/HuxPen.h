#pragma once
#include <string>

#include "framework/graphics/KivPen.h"

// The pen the colouring and scratch-off layers make.
class HuxPen : public KivPen {
public:
    // Autoreleased; null when the brush picture cannot be loaded.
    static HuxPen* create(const std::string& file);
    using KivPen::init;
    virtual bool init(const std::string& file);

protected:
    HuxPen() = default;
};
