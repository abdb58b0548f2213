// Layout and the glyph cache. Glyphs are rasterised once per pixel size with SDL2_ttf
// (white, premultiplied) and tinted by the vertex colour.
#include "engine/render/text.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cmath>
#include <stdexcept>
#include <unordered_map>

namespace engine {

namespace {

std::vector<uint32_t> decodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        uint8_t c = uint8_t(s[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        uint32_t cp = extra == 0 ? c : extra == 1 ? c & 0x1F : extra == 2 ? c & 0x0F : c & 0x07;
        bool ok = extra >= 0;
        for (int k = 1; ok && k <= extra; ++k) {
            if (i + size_t(k) >= s.size() || (uint8_t(s[i + k]) >> 6) != 2)
                ok = false;
            else
                cp = cp << 6 | (uint8_t(s[i + k]) & 0x3F);
        }
        if (!ok) {  // a broken sequence shows as one replacement character
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

// Characters between which a line may break without a space (CJK and full-width forms).
bool breaksFreely(uint32_t cp) {
    return cp >= 0x2E80 && cp < 0xFFF0;
}

// Japanese punctuation, closing brackets and small kana, which never begin a line, and
// opening brackets, which never end one.
bool neverBeginsALine(uint32_t cp) {
    static constexpr char32_t kClosers[] =
        U"、。，．・：；？！ー」』）］｝〕〉》】〙〗ゝゞ々ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ…‥";
    for (char32_t c : kClosers)
        if (c == cp) return true;
    return false;
}
bool neverEndsALine(uint32_t cp) {
    static constexpr char32_t kOpeners[] = U"「『（［｛〔〈《【〘〖";
    for (char32_t c : kOpeners)
        if (c == cp) return true;
    return false;
}

struct Glyph {
    uint32_t page = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    int width = 0, height = 0, advance = 0;
};

}  // namespace

struct TextRenderer::Impl {
    std::string file;
    int pageSize;
    std::unordered_map<int, TTF_Font*> fonts;
    std::unordered_map<uint64_t, Glyph> glyphs;
    std::vector<Page> pages;
    int shelfX = 0, shelfY = 0, shelfHeight = 0;

    ~Impl() {
        for (auto& [px, f] : fonts) TTF_CloseFont(f);
        TTF_Quit();
    }

    TTF_Font* font(int px) {
        auto it = fonts.find(px);
        if (it != fonts.end()) return it->second;
        TTF_Font* f = TTF_OpenFont(file.c_str(), px);
        if (!f) throw std::runtime_error("cannot open the font " + file + ": " + TTF_GetError());
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
        fonts[px] = f;
        return f;
    }

    const Glyph& glyph(int px, uint32_t cp) {
        uint64_t key = uint64_t(px) << 32 | cp;
        auto it = glyphs.find(key);
        if (it != glyphs.end()) return it->second;
        Glyph g;
        TTF_Font* f = font(px);
        int minx, maxx, miny, maxy, advance = 0;
        if (TTF_GlyphMetrics32(f, cp, &minx, &maxx, &miny, &maxy, &advance) == 0) g.advance = advance;
        SDL_Surface* raw =
            (cp == ' ' || cp == '\t') ? nullptr : TTF_RenderGlyph32_Blended(f, cp, {255, 255, 255, 255});
        SDL_Surface* s = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
        if (raw) SDL_FreeSurface(raw);
        if (s && s->w > 0 && s->h > 0 && s->w + 2 < pageSize && s->h + 2 < pageSize) {
            place(g, s);
        }
        if (s) SDL_FreeSurface(s);
        return glyphs[key] = g;
    }

    void place(Glyph& g, SDL_Surface* s) {
        if (pages.empty() || shelfX + s->w + 1 > pageSize) {
            shelfX = 1;
            shelfY += shelfHeight + 1;
            shelfHeight = 0;
        }
        if (pages.empty() || shelfY + s->h + 1 > pageSize) {
            Page& p = pages.emplace_back();
            p.image = Image(pageSize, pageSize);
            shelfX = shelfY = 1;
            shelfHeight = 0;
        }
        Page& p = pages.back();
        for (int y = 0; y < s->h; ++y) {
            const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + size_t(y) * s->pitch;
            for (int x = 0; x < s->w; ++x) {
                uint8_t a = row[x * 4 + 3];
                uint8_t* d = p.image.pixel(shelfX + x, shelfY + y);
                d[0] = d[1] = d[2] = d[3] = a;  // white, premultiplied
            }
        }
        ++p.revision;
        float inv = 1.0f / pageSize;
        g.page = uint32_t(pages.size() - 1);
        g.u0 = shelfX * inv;
        g.v0 = shelfY * inv;
        g.u1 = (shelfX + s->w) * inv;
        g.v1 = (shelfY + s->h) * inv;
        g.width = s->w;
        g.height = s->h;
        shelfX += s->w + 1;
        shelfHeight = std::max(shelfHeight, s->h);
    }

    struct Line {
        size_t begin, end;
        float width;
    };

    // Splits into lines in pixels of size px; wrapWidth in pixels (0 never wraps).
    std::vector<Line> layout(const std::vector<uint32_t>& cps, int px, float wrapWidth) {
        TTF_Font* f = font(px);
        std::vector<Line> lines;
        size_t begin = 0, lastBreak = SIZE_MAX;
        float width = 0, widthAtBreak = 0;
        uint32_t prev = 0;
        for (size_t i = 0; i <= cps.size(); ++i) {
            if (i == cps.size() || cps[i] == '\n') {
                lines.push_back({begin, i, width});
                begin = i + 1;
                width = 0;
                lastBreak = SIZE_MAX;
                prev = 0;
                continue;
            }
            uint32_t cp = cps[i];
            float kern = prev ? float(TTF_GetFontKerningSizeGlyphs32(f, prev, cp)) : 0;
            float adv = float(glyph(px, cp).advance);
            if (wrapWidth > 0 && i > begin && width + kern + adv > wrapWidth && cp != ' ') {
                size_t cut = (lastBreak != SIZE_MAX && lastBreak > begin) ? lastBreak : i;
                float cutWidth = cut == i ? width : widthAtBreak;
                lines.push_back({begin, cut, cutWidth});
                begin = cut;
                while (begin < cps.size() && cps[begin] == ' ') ++begin;
                // Measure again what moved to the new line.
                width = 0;
                prev = 0;
                for (size_t k = begin; k < i; ++k) {
                    width += float(glyph(px, cps[k]).advance) +
                             (prev ? float(TTF_GetFontKerningSizeGlyphs32(f, prev, cps[k])) : 0);
                    prev = cps[k];
                }
                lastBreak = SIZE_MAX;
                kern = prev ? float(TTF_GetFontKerningSizeGlyphs32(f, prev, cp)) : 0;
            }
            if (cp == ' ') {
                lastBreak = i;
                widthAtBreak = width;
            } else if (breaksFreely(cp) && i > begin && !neverBeginsALine(cp) && !neverEndsALine(prev)) {
                lastBreak = i;
                widthAtBreak = width;
            }
            width += kern + adv;
            prev = cp;
        }
        return lines;
    }

    // A string laid out at one pixel size and wrap width: its lines, and for each code point
    // its glyph and the kerning before it (from the one before it on its line). The HUD and
    // the menus draw the same strings frame after frame, and kerning pairs are the costliest
    // part of a layout, so layouts are kept; the map is emptied when it grows past
    // kKeptLayouts, which strings that change every frame (a score) reach only slowly.
    struct LaidText {
        std::vector<Line> lines;
        std::vector<const Glyph*> glyphs;  // into `glyphs`, whose entries never move or go
        std::vector<int> kerning;          // pixels
    };
    static constexpr size_t kKeptLayouts = 512;
    std::unordered_map<std::string, LaidText> layouts;

    const LaidText& laidOut(const std::string& text, int px, float wrapWidth) {
        std::string key = text;
        key.push_back('\0');
        key.append(reinterpret_cast<const char*>(&px), sizeof px);
        key.append(reinterpret_cast<const char*>(&wrapWidth), sizeof wrapWidth);
        if (auto it = layouts.find(key); it != layouts.end()) return it->second;
        if (layouts.size() >= kKeptLayouts) layouts.clear();
        LaidText laid;
        const std::vector<uint32_t> cps = decodeUtf8(text);
        laid.lines = layout(cps, px, wrapWidth);
        laid.glyphs.assign(cps.size(), nullptr);
        laid.kerning.assign(cps.size(), 0);
        TTF_Font* f = font(px);
        for (const Line& line : laid.lines)
            for (size_t i = line.begin; i < line.end; ++i) {
                if (i > line.begin) laid.kerning[i] = TTF_GetFontKerningSizeGlyphs32(f, cps[i - 1], cps[i]);
                laid.glyphs[i] = &glyph(px, cps[i]);
            }
        return layouts.emplace(std::move(key), std::move(laid)).first->second;
    }
};

TextRenderer::TextRenderer(const TextDef& def) : impl_(std::make_unique<Impl>()) {
    if (TTF_Init() != 0) throw std::runtime_error(std::string("cannot start SDL_ttf: ") + TTF_GetError());
    impl_->file = def.file.empty() ? findFontFile(def.family) : def.file;
    impl_->pageSize = def.pageSize;
    impl_->font(24);  // fails here, not mid-frame, when the file cannot be opened
}

TextRenderer::~TextRenderer() = default;

const std::string& TextRenderer::fontFile() const {
    return impl_->file;
}
const std::vector<TextRenderer::Page>& TextRenderer::pages() const {
    return impl_->pages;
}

namespace {
int pixelSize(float size) {
    return std::clamp(int(std::lround(size)), 1, 256);
}
}  // namespace

Vec2 TextRenderer::measure(const TextDraw& d) {
    int px = pixelSize(d.size);
    float unit = d.size / float(px);
    const Impl::LaidText& laid = impl_->laidOut(d.text, px, d.wrapWidth / unit);
    float w = 0;
    for (auto& l : laid.lines) w = std::max(w, l.width);
    float lineHeight = float(TTF_FontLineSkip(impl_->font(px))) * d.lineSpacing;
    return {w * unit, lineHeight * unit * float(laid.lines.size())};
}

void TextRenderer::draw(DrawList& list, const TextDraw& d) {
    int px = pixelSize(d.size);
    float unit = d.size / float(px);
    const Impl::LaidText& laid = impl_->laidOut(d.text, px, d.wrapWidth / unit);
    TTF_Font* f = impl_->font(px);
    float lineHeight = float(TTF_FontLineSkip(f)) * d.lineSpacing * unit;
    float top = d.position.y;
    for (const auto& line : laid.lines) {
        float x = d.position.x;
        if (d.align == TextAlign::Center) x -= line.width * unit / 2;
        if (d.align == TextAlign::Right) x -= line.width * unit;
        for (size_t i = line.begin; i < line.end; ++i) {
            if (i > line.begin) x += float(laid.kerning[i]) * unit;
            const Glyph& g = *laid.glyphs[i];
            if (g.width > 0) {
                // The glyph's bitmap spans the font's full height from the line's top.
                float w = g.width * unit, h = g.height * unit;
                Vec2 corners[4] = {{x, top - h}, {x + w, top - h}, {x + w, top}, {x, top}};
                const float uv[4] = {g.u0, g.v0, g.u1, g.v1};
                const Color colors[4] = {d.color, d.color, d.color, d.color};
                list.quad(corners, uv, colors, kGlyphTextureBit | g.page, d.sorting);
            }
            x += g.advance * unit;
        }
        top -= lineHeight;
    }
}

}  // namespace engine
