/*
 * Converts between bytes and base64 text by moving bits through an integer: decode() collects six
 * bits per character and emits a byte whenever eight are ready, encode() packs three bytes and
 * cuts them into four characters.
 */
#include "engine/base/Base64.h"

namespace engine {

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int valueOf(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

bool Base64::decode(const std::string& text, std::vector<unsigned char>& out) {
    out.clear();
    out.reserve(text.size() / 4 * 3);
    unsigned int acc = 0;
    int bits = 0;
    int pending = 0;  // characters of the current group
    bool padded = false;
    for (unsigned char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') {
            padded = true;
            continue;
        }
        int v = valueOf(c);
        // Once a '=' has been seen, only whitespace and more '=' may follow.
        if (v < 0 || padded) {
            out.clear();
            return false;
        }
        acc = (acc << 6) | static_cast<unsigned int>(v);
        bits += 6;
        pending = (pending + 1) % 4;
        // "TWE=" gives "Ma": after T and W 12 bits are held, 'M' leaves and 4 stay; E makes 10,
        // 'a' leaves and the last 2 are dropped.
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<unsigned char>((acc >> bits) & 0xFF));
        }
    }
    // One leftover character carries six bits, too few for a byte.
    if (pending == 1) {
        out.clear();
        return false;
    }
    return true;
}

std::string Base64::encode(const unsigned char* data, size_t length) {
    std::string out;
    out.reserve((length + 2) / 3 * 4);
    for (size_t i = 0; i < length; i += 3) {
        // Absent bytes count as zero bits: a lone 'M' becomes "TQ==".
        unsigned int n = static_cast<unsigned int>(data[i]) << 16;
        if (i + 1 < length) n |= static_cast<unsigned int>(data[i + 1]) << 8;
        if (i + 2 < length) n |= data[i + 2];
        out.push_back(kAlphabet[(n >> 18) & 63]);
        out.push_back(kAlphabet[(n >> 12) & 63]);
        out.push_back(i + 1 < length ? kAlphabet[(n >> 6) & 63] : '=');
        out.push_back(i + 2 < length ? kAlphabet[n & 63] : '=');
    }
    return out;
}

}  // namespace engine
