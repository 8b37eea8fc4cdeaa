#pragma once

namespace engine {

// Where lines sit across a label's width, and the text block down its height.
enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

}  // namespace engine
