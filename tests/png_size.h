#pragma once
#include <fstream>
#include <string>
#include <utility>

// A PNG file's width and height from its header; (0, 0) for anything else.
inline std::pair<int, int> pngSize(const std::string& path) {
    unsigned char h[24] = {};
    std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(h), sizeof h);
    if (std::string(reinterpret_cast<char*>(h) + 1, 3) != "PNG") return {0, 0};
    auto be32 = [&](int at) { return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3]; };
    return {be32(16), be32(20)};
}
