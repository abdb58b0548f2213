#pragma once
// Counting and cutting UTF-8 text by characters (code points), private to the module.
#include <string>
#include <string_view>

namespace engine::ui {

inline bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

inline int characterCount(std::string_view s) {
    int n = 0;
    for (char c : s)
        if (!isContinuationByte(c)) ++n;
    return n;
}

// The byte offset of character `index` (the end when there are fewer).
inline size_t byteOffset(std::string_view s, int index) {
    size_t i = 0;
    for (int seen = 0; i < s.size(); ++i)
        if (!isContinuationByte(s[i]) && seen++ == index) return i;
    return s.size();
}

}  // namespace engine::ui
