/*
 * Turns outside text into text fit for messages, and tests names for printability. The decoder at
 * its centre measures one UTF-8 sequence at a time, and the walkers over a whole text call it on
 * what remains, stepping by the length it returns. A length of 0 marks a malformed byte: the
 * escaping walkers write it as an escape and go on one byte later, while the name check gives up.
 * No state is kept between calls.
 */
#include "engine/io/printable.h"

#include <cstdint>

namespace engine {

namespace {

constexpr char kHex[] = "0123456789abcdef";

void appendEscapedByte(std::string& out, unsigned char byte) {
    // High four bits first, then the low four: 0x1B gives the digits 1 and b, so "\x1b".
    out += {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
}

bool inRange(unsigned char byte, unsigned char lo, unsigned char hi) {
    return byte >= lo && byte <= hi;
}

}  // namespace

size_t utf8SequenceLength(std::string_view text) {
    if (text.empty()) return 0;
    auto at = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = at(0);
    if (lead < 0x80) return 1;
    // The second byte's range depends on the first (no overlong forms, no surrogates, nothing
    // past U+10FFFF); every later byte is 80 to BF.
    size_t length = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    // Leads 80 to BF (continuation bytes), C0, C1 and F5 to FF match no branch and end in the 0 at
    // the bottom.
    if (inRange(lead, 0xC2, 0xDF))
        length = 2;
    else if (lead == 0xE0)
        length = 3, lo = 0xA0;
    else if (inRange(lead, 0xE1, 0xEC) || inRange(lead, 0xEE, 0xEF))
        length = 3;
    else if (lead == 0xED)
        length = 3, hi = 0x9F;
    else if (lead == 0xF0)
        length = 4, lo = 0x90;
    else if (inRange(lead, 0xF1, 0xF3))
        length = 4;
    else if (lead == 0xF4)
        length = 4, hi = 0x8F;
    else
        return 0;
    // The size test must come first, since at(1) and the loop below read without a bounds check.
    // E0 80 80 fails here: after E0 the second byte starts at A0.
    if (text.size() < length || !inRange(at(1), lo, hi)) return 0;
    for (size_t i = 2; i < length; ++i)
        if (!inRange(at(i), 0x80, 0xBF)) return 0;
    return length;
}

// Counts code points, not bytes, and an empty text gives 0 rather than none.
std::optional<size_t> printableLength(std::string_view text) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++count) {
        const size_t length = utf8SequenceLength(text.substr(i));
        if (length == 0) return std::nullopt;
        // The code point, to tell the controls apart.
        const auto byte = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(text[i + k])); };
        // Drops the length bits of the lead byte and appends six bits from each later byte: C3 A9
        // gives 3 << 6 | 0x29 = 0xE9.
        uint32_t c = length == 1   ? byte(0)
                     : length == 2 ? (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F)
                     : length == 3 ? (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F)
                                   : (byte(0) & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 |
                                         (byte(3) & 0x3F);
        const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);
        const bool separator = c == 0x2028 || c == 0x2029;
        const bool bidi = c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
                          (c >= 0x2066 && c <= 0x2069);
        if (control || separator || bidi) return std::nullopt;
        i += length;
    }
    return count;
}

// `max` is compared with the bytes of the escaped result, and the "..." comes on top of it. With
// max 4, "ab" and two newlines give "ab\n...", as the second escape would make 6.
std::string printable(std::string_view text, size_t max) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const size_t length = utf8SequenceLength(text.substr(i));
        const auto byte = static_cast<unsigned char>(text[i]);
        std::string piece;
        if (byte == '\n')
            piece = "\\n";
        else if (byte == '\t')
            piece = "\\t";
        else if (byte == '\r')
            piece = "\\r";
        else if (byte == '\\')
            piece = "\\\\";
        else if (length == 0 || byte < 0x20 || byte == 0x7f)
            appendEscapedByte(piece, byte);
        else if (length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            // A C1 control (U+0080 to U+009F): some terminals take U+009B as the start of an
            // escape sequence, as they do ESC [.
            appendEscapedByte(piece, byte);
            appendEscapedByte(piece, static_cast<unsigned char>(text[i + 1]));
        } else
            piece = std::string(text.substr(i, length));
        // A malformed byte moves on by one only, so a good sequence right after it is still
        // recognised.
        i += length == 0 ? 1 : length;
        // Whole pieces only, so the cut never falls inside a character or an escape.
        if (out.size() + piece.size() > max) return out + "...";
        out += piece;
    }
    return out;
}

std::string quote(std::string_view text, size_t max) {
    return "\"" + printable(text, max) + "\"";
}

// Backslashes and control characters pass through unchanged here, unlike in printable().
std::string validUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (size_t length = utf8SequenceLength(text.substr(i)); length > 0) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            appendEscapedByte(out, static_cast<unsigned char>(text[i]));
            ++i;
        }
    }
    return out;
}

}  // namespace engine
