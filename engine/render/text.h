#pragma once
// Text through SDL2_ttf: UTF-8 strings (English and Japanese in one string), size, colour,
// alignment and wrapping, laid out into quads of a glyph cache. The font is found by
// family through fontconfig. Glyph pages are CPU images; the renderer uploads them.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/sprites.h"

namespace engine {

enum class TextAlign { Left, Center, Right };

struct TextDraw {
    std::string text;  // UTF-8; "\n" breaks a line
    Vec2 position;     // top of the first line: its left end, centre or right end by align
    float size = 24;   // font size in the list's units (interface units are design pixels)
    Color color;
    TextAlign align = TextAlign::Left;
    float wrapWidth = 0;    // lines break at spaces (or between CJK characters) past this; 0 never
    float lineSpacing = 1;  // times the font's line height
    Sorting sorting;
};

struct TextDef {
    std::string family = "IPAGothic";  // looked up through fontconfig
    std::string file;                  // a font file instead of the family
    int pageSize = 512;                // glyph page size, pixels (another page when one fills)
};

// The path of the font file fontconfig gives for `family`; throws std::runtime_error when
// no installed font has that family.
std::string findFontFile(const std::string& family);

class TextRenderer {
public:
    // Throws std::runtime_error when the font cannot be found or opened.
    explicit TextRenderer(const TextDef& def = {});
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // Width and height of the laid-out text, in the draw's units.
    Vec2 measure(const TextDraw& d);
    void draw(DrawList& list, const TextDraw& d);
    const std::string& fontFile() const;

    struct Page {
        Image image;
        uint32_t revision = 0;
    };
    const std::vector<Page>& pages() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
