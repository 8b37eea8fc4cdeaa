#pragma once

namespace engine {

// Source and destination blend factors (GL enum values).
struct BlendFunc {
    unsigned int src = 1;    // GL_ONE
    unsigned int dst = 771;  // GL_ONE_MINUS_SRC_ALPHA

    // GL factor values, so that this header needs no GL include.
    static constexpr unsigned int ZERO = 0;
    static constexpr unsigned int ONE = 1;
    static constexpr unsigned int SRC_COLOR = 0x0300;
    static constexpr unsigned int ONE_MINUS_SRC_COLOR = 0x0301;
    static constexpr unsigned int SRC_ALPHA = 0x0302;
    static constexpr unsigned int ONE_MINUS_SRC_ALPHA = 0x0303;
    static constexpr unsigned int DST_ALPHA = 0x0304;
    static constexpr unsigned int ONE_MINUS_DST_ALPHA = 0x0305;
    static constexpr unsigned int DST_COLOR = 0x0306;
    static constexpr unsigned int ONE_MINUS_DST_COLOR = 0x0307;

    static const BlendFunc DISABLE;                  // ONE, ZERO
    static const BlendFunc ALPHA_PREMULTIPLIED;      // ONE, ONE_MINUS_SRC_ALPHA
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;  // SRC_ALPHA, ONE_MINUS_SRC_ALPHA
    static const BlendFunc ADDITIVE;                 // SRC_ALPHA, ONE

    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    bool operator!=(const BlendFunc& o) const { return !(*this == o); }
};

}  // namespace engine
