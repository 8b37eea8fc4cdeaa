#pragma once
#include <string>
#include <vector>

namespace engine {

// Standard base64 (RFC 4648 alphabet, '=' padding) as the engine's data files
// carry it: particle pictures, tile-map layers.
class Base64 {
public:
    // Whitespace is skipped; padding is optional. False (and `out` cleared) on
    // any other character or a dangling single character.
    static bool decode(const std::string& text, std::vector<unsigned char>& out);
    static std::string encode(const unsigned char* data, size_t length);
};

}  // namespace engine
