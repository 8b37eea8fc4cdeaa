/*
 * Defines the shared blend presets as source and destination factor pairs, in that order.
 */
#include "engine/math/BlendFunc.h"

namespace engine {
const BlendFunc BlendFunc::DISABLE{ONE, ZERO};
const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{ONE, ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{SRC_ALPHA, ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ADDITIVE{SRC_ALPHA, ONE};
}  // namespace engine
