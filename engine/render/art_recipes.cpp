// Art recipes into images: pixel sprites from a palette and rows of characters, and shape
// sprites drawn from signed distances (pixels, negative inside) with fill, outline and glow.
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "engine/render/sprites.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Turns one JSON recipe into a premultiplied 8-bit image and fills in the sprite settings that go
// with it. rasteriseRecipe reads the fields common to the kinds, then hands over to pixelSprite,
// shapeSprite or picture, which check their own fields as they go. Colours stay as straight-alpha
// floats until put writes them, while picture also blends finished atlas pixels that are already
// premultiplied. A bad field ends the work with a std::runtime_error naming the recipe and the
// field, so no partial image is returned. RecipeError holds the id by reference, so the string
// must outlive it.
struct RecipeError {
    const std::string& id;
    [[noreturn]] void fail(const std::string& field, const std::string& what) const {
        throw std::runtime_error("art recipe '" + id + "': field '" + field + "': " + what);
    }
};

// A JSON number as a float; one past a float's range (1e300) is an error, not an infinity.
float asFloat(const Json& j, const RecipeError& err, const std::string& field) {
    // Read as a double first, so that a value too large for a float can still be seen and refused
    // before the narrowing.
    const double v = j.get<double>();
    // The test is negated so that a NaN, which fails every comparison, is refused along with the
    // oversized values.
    if (!(std::abs(v) <= double(std::numeric_limits<float>::max()))) err.fail(field, "number out of range");
    return float(v);
}

// Returns -1 for anything that is not a hex digit; the caller must check before combining two
// digits.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#rgb", "#rgba", "#rrggbb", "#rrggbbaa", "transparent", or [r, g, b(, a)] in 0..1.
Color parseColor(const Json& j, const RecipeError& err, const std::string& field) {
    if (j.is_array()) {
        if (j.size() != 3 && j.size() != 4) err.fail(field, "a colour array needs 3 or 4 numbers");
        // Alpha starts at 1, so a colour given with three channels is opaque.
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) err.fail(field, "colour channels must be numbers");
            // Channels outside 0..1 are clamped rather than refused: [2, 0, 0] gives plain red.
            c[i] = std::clamp(asFloat(j[i], err, field), 0.0f, 1.0f);
        }
        return {c[0], c[1], c[2], c[3]};
    }
    if (!j.is_string()) err.fail(field, "expected a colour (\"#rrggbb\" or [r, g, b, a])");
    std::string s = j.get<std::string>();
    if (s == "transparent") return {0, 0, 0, 0};
    if (s.empty() || s[0] != '#') err.fail(field, "colour '" + s + "' must start with '#'");
    std::string h = s.substr(1);
    if (h.size() == 3 || h.size() == 4) {
        std::string wide;
        // Short forms double each digit, so "#f80" becomes "ff8800" and one loop below reads both
        // lengths.
        for (char c : h) wide += {c, c};
        h = wide;
    }
    if (h.size() != 6 && h.size() != 8) err.fail(field, "colour '" + s + "' needs 3, 4, 6 or 8 hex digits");
    float c[4] = {1, 1, 1, 1};
    // Two digits make a channel: "88" is 8 * 16 + 8 = 136, and 136 / 255 is about 0.533. Six
    // digits fill three channels and leave alpha at 1.
    for (size_t i = 0; i < h.size() / 2; ++i) {
        int hi = hexDigit(h[2 * i]), lo = hexDigit(h[2 * i + 1]);
        if (hi < 0 || lo < 0) err.fail(field, "colour '" + s + "' has a character that is not hex");
        c[i] = (hi * 16 + lo) / 255.0f;
    }
    return {c[0], c[1], c[2], c[3]};
}

// The fallback serves only a missing field that is not required. A field that is present with the
// wrong type is an error, so a typing mistake never turns quietly into the default.
float number(const Json& r, const char* field, float fallback, const RecipeError& err,
             bool required = false) {
    if (!r.contains(field)) {
        if (required) err.fail(field, "is required");
        return fallback;
    }
    if (!r[field].is_number()) err.fail(field, "must be a number");
    return asFloat(r[field], err, field);
}

Vec2 vec2(const Json& r, const char* field, Vec2 fallback, const RecipeError& err) {
    if (!r.contains(field)) return fallback;
    const Json& j = r[field];
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
        err.fail(field, "must be [x, y]");
    return {asFloat(j[0], err, field), asFloat(j[1], err, field)};
}

// Overwrites the pixel instead of blending, and multiplies colour by alpha on the way: red 1 at
// alpha 0.5 is stored as 128 in both the red and the alpha byte. Callers must pass straight alpha,
// or the colour would be darkened twice.
void put(Image& img, int x, int y, Color c) {
    uint8_t* p = img.pixel(x, y);
    // Clamping comes before the conversion to a byte, where a value above 255 would wrap.
    auto q = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    p[0] = q(c.r * c.a);
    p[1] = q(c.g * c.a);
    p[2] = q(c.b * c.a);
    p[3] = q(c.a);
}

// Draws one pixel per character, with the first string as the top row. Sizes are counted in bytes,
// so a character that takes several bytes in UTF-8 is refused as a palette key.
Image pixelSprite(const Json& r, const RecipeError& err) {
    if (!r.contains("rows") || !r["rows"].is_array() || r["rows"].empty())
        err.fail("rows", "must be a non-empty array of strings");
    if (!r.contains("palette") || !r["palette"].is_object()) err.fail("palette", "must be an object");
    Color table[256];
    // Kept apart from the colours because a transparent entry is valid, while a character without
    // an entry is an error.
    bool known[256] = {};
    // Dot and space are transparent without being listed. The palette is read afterwards, so it
    // may give either of them a colour.
    known[uint8_t('.')] = known[uint8_t(' ')] = true;
    table[uint8_t('.')] = table[uint8_t(' ')] = {0, 0, 0, 0};
    for (const auto& [key, value] : r["palette"].items()) {
        if (key.size() != 1) err.fail("palette", "key '" + key + "' must be one character");
        // The cast to uint8_t matters: a plain char may be signed, and a byte above 127 would then
        // index before the table.
        table[uint8_t(key[0])] = parseColor(value, err, "palette." + key);
        known[uint8_t(key[0])] = true;
    }
    const Json& rows = r["rows"];
    size_t width = 0;
    // The rows are measured before the image is made, because its width comes from row 0 and the
    // drawing loop indexes every row up to that width.
    for (size_t y = 0; y < rows.size(); ++y) {
        if (!rows[y].is_string()) err.fail("rows", "row " + std::to_string(y) + " is not a string");
        size_t w = rows[y].get_ref<const std::string&>().size();
        if (y == 0) width = w;
        // The test for zero is needed for row 0, which sets the width and so always matches it.
        if (w == 0 || w != width)
            err.fail("rows", "row " + std::to_string(y) + " has " + std::to_string(w) +
                                 " characters, expected " + std::to_string(width));
    }
    Image img(int(width), int(rows.size()));
    for (size_t y = 0; y < rows.size(); ++y) {
        const std::string& row = rows[y].get_ref<const std::string&>();
        for (size_t x = 0; x < width; ++x) {
            uint8_t c = uint8_t(row[x]);
            if (!known[c])
                err.fail("rows", "row " + std::to_string(y) + " uses '" + std::string(1, char(c)) +
                                     "', which is not in the palette");
            put(img, int(x), int(y), table[c]);
        }
    }
    return img;
}

// Signed distance to a closed polygon (negative inside).
float polygonDistance(Vec2 p, const std::vector<Vec2>& v) {
    // Works in squared distances and takes one root at the end. The list must not be empty, since
    // v[0] is read at once.
    float d = dot(p - v[0], p - v[0]);
    float s = 1;
    // j trails i by one and starts at the last vertex, so the closing edge is covered too.
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        Vec2 e = v[j] - v[i], w = p - v[i];
        // The offset from p to the nearest point of the edge; the clamp keeps that point between
        // the ends. For an edge from (0, 0) to (4, 0) and p = (6, 3), the ratio 24 / 16 = 1.5
        // becomes 1, leaving (2, 3) and a squared distance of 13.
        Vec2 b = w - e * std::clamp(dot(w, e) / dot(e, e), 0.0f, 1.0f);
        d = std::min(d, dot(b, b));
        // Even-odd test: the sign flips for each edge that crosses p's height on one chosen side
        // of p. One end is compared with >= and the other with <, so a vertex exactly at p's
        // height is not counted twice and a level edge never flips the sign.
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// Checks the whole recipe first, then evaluates a signed distance at each pixel centre and turns
// it into coverage for glow, fill and outline.
Image shapeSprite(const Json& r, const RecipeError& err) {
    Vec2 size = vec2(r, "size", {0, 0}, err);
    // Tested before the range, so that a missing size is reported as missing and not as the
    // fallback of zero being too small.
    if (!r.contains("size")) err.fail("size", "is required ([width, height] in pixels)");
    if (size.x < 1 || size.y < 1 || size.x > 1024 || size.y > 1024)
        err.fail("size", "must be 1..1024 pixels");
    if (!r.contains("shape") || !r["shape"].is_string()) err.fail("shape", "is required");
    std::string shape = r["shape"].get<std::string>();
    float rotation = number(r, "rotation", 0, err);

    std::vector<Vec2> poly;
    float radius = 0, thickness = 0, length = 0;
    if (shape == "circle") {
        radius = number(r, "radius", 0, err, true);
    } else if (shape == "ring") {
        radius = number(r, "radius", 0, err, true);
        thickness = number(r, "thickness", 0, err, true);
        if (thickness <= 0) err.fail("thickness", "must be above 0");
    } else if (shape == "polygon" || shape == "star") {
        bool star = shape == "star";
        float n = number(r, star ? "points" : "sides", 0, err, true);
        // The floor comparison refuses fractions such as 5.5, and the upper bound keeps a star to
        // 128 vertices, each of which is visited for every pixel.
        if (n < (star ? 2 : 3) || n > 64 || n != std::floor(n))
            err.fail(star ? "points" : "sides", "must be a whole number, 3..64 (2..64 points for a star)");
        radius = number(r, "radius", 0, err, true);
        float inner = star ? number(r, "innerRadius", 0, err, true) : radius;
        int count = int(n) * (star ? 2 : 1);
        for (int i = 0; i < count; ++i) {
            // A star alternates outer and inner vertices: 5 points give 10 vertices, 36 degrees
            // apart, with even ones on the outer radius. Vertex 0 points straight up when rotation
            // is 0.
            float rr = (star && i % 2) ? inner : radius;
            poly.push_back(rotate({0, rr}, rotation + 360.0f * i / count));
        }
    } else if (shape == "capsule") {
        radius = number(r, "radius", 0, err, true);
        length = number(r, "length", 0, err, true);
        // Length runs from tip to tip, caps included. At exactly twice the radius the straight
        // part vanishes and a circle remains.
        if (length < 2 * radius) err.fail("length", "must be at least twice the radius");
    } else {
        err.fail("shape", "'" + shape + "' is not circle, ring, polygon, star or capsule");
    }
    // Checked once here for every shape, since each branch above has read a radius.
    if (radius <= 0) err.fail("radius", "must be above 0");

    bool hasFill = r.contains("fill"), hasOutline = r.contains("outline"), hasGlow = r.contains("glow");
    if (!hasFill && !hasOutline && !hasGlow) err.fail("fill", "a shape needs a fill, an outline or a glow");
    Color fill = hasFill ? parseColor(r["fill"], err, "fill") : Color{0, 0, 0, 0};
    Color outline{0, 0, 0, 0}, glow{0, 0, 0, 0};
    float outlineWidth = 0, glowWidth = 0;
    // Reads the colour and width that outline and glow share. The width must be above 0; the glow
    // falloff below divides by it.
    auto band = [&](const char* field, Color& color, float& width) {
        const Json& j = r[field];
        if (!j.is_object()) err.fail(field, "must be an object with 'color' and 'width'");
        if (!j.contains("color")) err.fail(std::string(field) + ".color", "is required");
        color = parseColor(j["color"], err, std::string(field) + ".color");
        std::string widthField = std::string(field) + ".width";
        if (!j.contains("width") || !j["width"].is_number())
            err.fail(widthField, "is required (a number of pixels)");
        width = asFloat(j["width"], err, widthField);
        if (width <= 0) err.fail(widthField, "must be above 0");
    };
    if (hasOutline) band("outline", outline, outlineWidth);
    if (hasGlow) band("glow", glow, glowWidth);

    Vec2 center = Vec2{size.x, size.y} * 0.5f + vec2(r, "offset", {0, 0}, err);
    // Signed distance in pixels from the shape's edge, with p in image space and y up. Circles and
    // rings ignore rotation.
    auto distance = [&](Vec2 p) -> float {
        p = p - center;
        if (shape == "circle") return p.length() - radius;
        // Thickness is centred on the radius: radius 10 with thickness 4 covers 8 to 12 from the
        // centre.
        if (shape == "ring") return std::abs(p.length() - radius) - thickness / 2;
        if (shape == "capsule") {
            // Turns the point back instead of turning the shape, so the capsule can be measured as
            // upright.
            p = rotate(p, -rotation);
            float half = length / 2 - radius;
            // Subtracts the nearest point of the spine, leaving a circle test. With length 20 and
            // radius 4 the spine runs from -6 to 6, and the tips lie at 10.
            Vec2 q{p.x, p.y - std::clamp(p.y, -half, half)};
            return q.length() - radius;
        }
        return polygonDistance(p, poly);
    };

    Image img(int(size.x), int(size.y));
    auto over = [](Color top, Color under) {  // straight alpha "over"
        float a = top.a + under.a * (1 - top.a);
        // Two fully transparent colours would otherwise divide by zero below.
        if (a <= 0) return Color{0, 0, 0, 0};
        auto ch = [&](float t, float u) { return (t * top.a + u * under.a * (1 - top.a)) / a; };
        return Color{ch(top.r, under.r), ch(top.g, under.g), ch(top.b, under.b), a};
    };
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            // Image rows run from the top; shapes are described with y up.
            float d = distance({x + 0.5f, img.height - y - 0.5f});
            // Coverage falls from 1 to 0 over one pixel centred on the edge, which smooths it: d =
            // 0 gives 0.5, and d = -0.5 or less gives 1.
            float inside = std::clamp(0.5f - d, 0.0f, 1.0f);
            Color c{0, 0, 0, 0};
            // Glow is painted first, so fill and outline lie over it. It stops half a pixel inside
            // the edge, so a shape without a fill keeps a clear middle.
            if (hasGlow && d > -0.5f) {
                // Full strength at the edge, fading to nothing at glowWidth. The square below
                // softens the tail: width 8 at d = 4 gives t = 0.5 and a quarter of the alpha.
                float t = std::clamp(1 - std::max(d, 0.0f) / glowWidth, 0.0f, 1.0f);
                c = glow.withAlpha(glow.a * t * t);
            }
            if (hasFill) c = over(fill.withAlpha(fill.a * inside), c);
            if (hasOutline) {
                // The outline grows inward from the edge, so it does not enlarge the shape. With
                // width 2, cover is 1 at d = -1, 0.5 at d = -2 and 0 from d = -2.5 inward.
                float cover = inside * std::clamp(d + outlineWidth + 0.5f, 0.0f, 1.0f);
                c = over(outline.withAlpha(outline.a * cover), c);
            }
            put(img, x, y, c);
        }
    return img;
}

// A source sprite's pixel (premultiplied) from its atlas page.
const uint8_t* sourcePixel(const Atlas& atlas, const Sprite& s, int x, int y) {
    const Image& page = atlas.pages()[s.texture].image;
    int left = int(std::lround(s.u0 * float(page.width))), top = int(std::lround(s.v0 * float(page.width)));
    return page.pixel(left + x, top + y);
}

// Premultiplied "over" of one pixel onto another.
void blend(uint8_t* dst, const uint8_t* src) {
    // The source is already multiplied by its alpha, so it is added as it is and only the
    // destination is scaled. Adding 127 rounds the division: source 64 at alpha 128 over 200 gives
    // 64 + 100 = 164. The sum fits a byte as long as no source channel exceeds its alpha.
    int inverse = 255 - src[3];
    for (int i = 0; i < 4; ++i) dst[i] = uint8_t(src[i] + (dst[i] * inverse + 127) / 255);
}

// Lays atlas sprites over an optional background in list order, so later layers cover earlier
// ones. Sprites must already be in the atlas when this runs.
Image picture(const Json& r, const RecipeError& err, const Atlas* sources) {
    if (!sources) err.fail("layers", "a picture needs the atlas that holds its sprites");
    Vec2 size = vec2(r, "size", {0, 0}, err);
    int w = int(size.x), h = int(size.y);
    if (w < 1 || h < 1 || w > 1024 || h > 1024) err.fail("size", "must be [w, h] from 1 to 1024 pixels");
    Image img(w, h);
    if (r.contains("background")) {
        Color bg = parseColor(r["background"], err, "background");
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) put(img, x, y, bg);
    }
    if (!r.contains("layers") || !r["layers"].is_array()) err.fail("layers", "must be an array of sprites");
    const Json& layers = r["layers"];
    for (size_t i = 0; i < layers.size(); ++i) {
        const Json& layer = layers[i];
        std::string field = "layers[" + std::to_string(i) + "]";
        if (!layer.is_object() || !layer.contains("sprite") || !layer["sprite"].is_string())
            err.fail(field, "needs \"sprite\", the id of a sprite to lay in it");
        const Sprite* s = sources->find(layer["sprite"].get<std::string>());
        if (!s)
            err.fail(field,
                     "no sprite '" + layer["sprite"].get<std::string>() + "' in this file or before it");
        RecipeError inner{err.id};
        // Without "at", the pivot lands in the middle of the picture.
        Vec2 at = vec2(layer, "at", {w / 2.0f, h / 2.0f}, inner);
        const float scaleNumber = number(layer, "scale", 1, inner);
        if (!(scaleNumber >= 1 && scaleNumber <= 64))
            err.fail(field + ".scale", "must be a whole number from 1 to 64");
        const int scale = int(scaleNumber);
        if (std::abs(at.x) > 1e6f || std::abs(at.y) > 1e6f)
            err.fail(field + ".at", "must lie within a million pixels");
        // `at` is where the sprite's pivot lands, in pixels from the picture's bottom-left.
        int left = int(std::lround(at.x - s->pivot.x * s->widthPixels * scale));
        // Measured upward from the picture's lower edge, unlike image rows. With at.y 32, pivot
        // 0.5, height 16 and scale 2, bottom is 32 - 16 = 16.
        int bottom = int(std::lround(at.y - s->pivot.y * s->heightPixels * scale));
        for (int sy = 0; sy < s->heightPixels * scale; ++sy)
            for (int sx = 0; sx < s->widthPixels * scale; ++sx) {
                // Flips to rows counted from the top. In a picture 64 high, a sprite drawn 32 high
                // with bottom 16 puts sy = 0 on row 63 - 47 = 16 and sy = 31 on row 47.
                int x = left + sx, y = h - 1 - (bottom + s->heightPixels * scale - 1 - sy);
                // Layers may hang over the edges; the parts outside are dropped here, before a
                // pixel address is formed.
                if (x < 0 || y < 0 || x >= w || y >= h) continue;
                // Integer division repeats each source pixel scale times along both axes, so
                // enlarged sprites keep hard edges.
                blend(img.pixel(x, y), sourcePixel(*sources, *s, sx / scale, sy / scale));
            }
    }
    return img;
}

}  // namespace

// Lets code outside this file read colours by the same rules and with the same error text; id and
// field serve only the message.
Color recipeColor(const nlohmann::json& value, const std::string& id, const std::string& field) {
    return parseColor(value, RecipeError{id}, field);
}

// Writes pixelsPerUnit, pivot and smooth into def before drawing, so def may already be changed
// when an error is thrown. sources is used only for pictures and may be null for the other kinds.
Image rasteriseRecipe(const std::string& id, const nlohmann::json& recipe, SpriteDef& def,
                      const Atlas* sources) {
    RecipeError err{id};
    if (!recipe.is_object()) err.fail("kind", "the recipe must be an object");
    if (!recipe.contains("kind") || !recipe["kind"].is_string())
        err.fail("kind", "is required (pixels, shape or picture)");
    std::string kind = recipe["kind"].get<std::string>();
    def.pixelsPerUnit = number(recipe, "pixelsPerUnit", 16, err);
    if (def.pixelsPerUnit <= 0) err.fail("pixelsPerUnit", "must be above 0");
    def.pivot = vec2(recipe, "pivot", {0.5f, 0.5f}, err);
    // Shapes are filtered smoothly by default and the other kinds are not; an explicit "filter"
    // overrides this either way.
    def.smooth = kind == "shape";
    if (recipe.contains("filter")) {
        const Json& f = recipe["filter"];
        // A value that is not a string compares unequal to both names, so it ends in the same
        // error.
        if (f != "nearest" && f != "linear") err.fail("filter", "must be nearest or linear");
        def.smooth = f == "linear";
    }
    if (kind == "pixels") return pixelSprite(recipe, err);
    if (kind == "shape") return shapeSprite(recipe, err);
    if (kind == "picture") return picture(recipe, err, sources);
    // fail never returns, so the function needs no return value after it.
    err.fail("kind", "'" + kind + "' is not pixels, shape or picture");
}

}  // namespace engine
