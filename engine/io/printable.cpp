/*
 * Turns each byte into a piece, plain or escaped, and adds it whole, so a cut never splits an
 * escape. quote puts its two marks outside `max`.
 */
#include "engine/io/printable.h"

namespace engine {

std::string printable(std::string_view text, size_t max) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        std::string piece;
        if (c == '\n')
            piece = "\\n";
        else if (c == '\t')
            piece = "\\t";
        else if (c == '\r')
            piece = "\\r";
        else if (c == '\\')
            piece = "\\\\";
        else if (byte < 0x20 || byte == 0x7f)
            piece = {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
        else
            piece = std::string(1, c);
        // With `max` 3, "ab" and a newline would need 4 characters, so the result is "ab...",
        // longer than `max` by the dots.
        if (out.size() + piece.size() > max) {
            // Never cut inside a UTF-8 sequence: drop its leading bytes too.
            while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80) out.pop_back();
            // Bytes from 0xC0 up lead a sequence; one left without its followers would be broken
            // text.
            if (!out.empty() && static_cast<unsigned char>(out.back()) >= 0xC0) out.pop_back();
            return out + "...";
        }
        out += piece;
    }
    return out;
}

std::string quote(std::string_view text, size_t max) {
    return "\"" + printable(text, max) + "\"";
}

}  // namespace engine
