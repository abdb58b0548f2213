// Images (with their fills) and texts.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/ui/draw_context.h"
#include "engine/ui/utf8.h"

namespace engine::ui {

// The state tint multiplies alpha as well as colour, so a half-transparent disabled tint (alpha
// 0.5) on a graphic of alpha 0.8 draws at 0.4.
Color Graphic::drawColor() const {
    return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a};
}

// ---- Image ------------------------------------------------------------------------------

namespace {

// Texture coordinates are measured against the whole rectangle r, not against the triangle, so a
// partial fill crops the sprite instead of squeezing it. v is flipped because y runs up and v
// down. Divides by r's width and height, so neither may be zero; fillGeometry returns before that
// can happen.
FillTriangle triangle(const Rect& r, Vec2 a, Vec2 b, Vec2 c) {
    auto uv = [&](Vec2 p) { return Vec2{(p.x - r.x) / r.width, 1 - (p.y - r.y) / r.height}; };
    return {{a, b, c}, {uv(a), uv(b), uv(c)}};
}

// Both triangles share the diagonal from lo to hi. Image::draw reads lo and hi back from points 0
// and 2 of the first one, so this order of points must stay.
void addRect(std::vector<FillTriangle>& out, const Rect& whole, Vec2 lo, Vec2 hi) {
    out.push_back(triangle(whole, lo, {hi.x, lo.y}, hi));
    out.push_back(triangle(whole, lo, hi, {lo.x, hi.y}));
}

// Where a ray from the centre at `angle` (radians) leaves the rectangle.
Vec2 edgePoint(const Rect& r, float angle) {
    Vec2 c{r.x + r.width / 2, r.y + r.height / 2};
    float dx = std::cos(angle), dy = std::sin(angle);
    float tx = std::abs(dx) > 1e-6f ? (r.width / 2) / std::abs(dx) : 1e30f;
    float ty = std::abs(dy) > 1e-6f ? (r.height / 2) / std::abs(dy) : 1e30f;
    float t = std::min(tx, ty);
    return {c.x + dx * t, c.y + dy * t};
}

void addRadial(std::vector<FillTriangle>& out, const Rect& r, float amount, int origin, bool clockwise) {
    constexpr float kTurn = 2 * std::numbers::pi_v<float>;
    const float starts[4] = {-kTurn / 4, 0, kTurn / 4, kTurn / 2};  // bottom, right, top, left
    // An origin outside 0..3 is clamped to the nearest valid one, which keeps the array index in
    // range.
    float start = starts[std::clamp(origin, 0, 3)];
    float sign = clockwise ? -1.0f : 1.0f;
    float sweep = amount * kTurn;
    // Between consecutive breaks the edge points lie on one side, so each triangle is exact.
    std::vector<float> breaks{0, sweep};
    float hw = r.width / 2, hh = r.height / 2;
    for (Vec2 corner : {Vec2{hw, hh}, Vec2{-hw, hh}, Vec2{-hw, -hh}, Vec2{hw, -hh}}) {
        // The corner's angular distance from the start, measured in the fill direction. The
        // difference can be as low as minus a full turn, so two turns are added before fmod to
        // keep the result in 0..kTurn. Going clockwise from the top (90 degrees), a corner at 45
        // degrees lies 45 along the sweep, and one at 135 lies 315 along.
        float s = std::fmod((std::atan2(corner.y, corner.x) - start) * sign + 2 * kTurn, kTurn);
        if (s > 0 && s < sweep) breaks.push_back(s);
    }
    // Corners were added in a fixed order, not in sweep order; the loop below needs neighbouring
    // breaks side by side.
    std::sort(breaks.begin(), breaks.end());
    Vec2 centre{r.x + hw, r.y + hh};
    for (size_t i = 0; i + 1 < breaks.size(); ++i) {
        // A corner that all but coincides with the end of the sweep would give a sliver with no
        // area.
        if (breaks[i + 1] - breaks[i] < 1e-6f) continue;
        Vec2 a = edgePoint(r, start + sign * breaks[i]), b = edgePoint(r, start + sign * breaks[i + 1]);
        // Swapping the edge points for a clockwise sweep keeps the triangle's points
        // counterclockwise, the same order addRect uses.
        out.push_back(clockwise ? triangle(r, centre, b, a) : triangle(r, centre, a, b));
    }
}

}  // namespace

std::vector<FillTriangle> Image::fillGeometry(const Rect& r) const {
    std::vector<FillTriangle> out;
    // Without a fill method fillAmount is ignored and the whole rectangle is covered.
    float amount = fillMethod == FillMethod::None ? 1 : std::clamp(fillAmount, 0.0f, 1.0f);
    if (amount <= 0 || r.width <= 0 || r.height <= 0) return out;
    Vec2 lo{r.x, r.y}, hi{r.x + r.width, r.y + r.height};
    switch (fillMethod) {
        case FillMethod::None:
            addRect(out, r, lo, hi);
            break;
        case FillMethod::Horizontal:
            // Only origin 1 fills from the right; other values count as left. With x = 100, width
            // 200 and amount 0.25, origin 1 covers 250..300 and the others 100..150.
            if (fillOrigin == 1)
                lo.x = hi.x - r.width * amount;
            else
                hi.x = lo.x + r.width * amount;
            addRect(out, r, lo, hi);
            break;
        case FillMethod::Vertical:
            if (fillOrigin == 1)
                lo.y = hi.y - r.height * amount;
            else
                hi.y = lo.y + r.height * amount;
            addRect(out, r, lo, hi);
            break;
        case FillMethod::Radial:
            // A full turn is just the rectangle, so two triangles replace the five wedges
            // addRadial would make from its start, four corners and end.
            if (amount >= 1)
                addRect(out, r, lo, hi);
            else
                addRadial(out, r, amount, fillOrigin, fillClockwise);
            break;
    }
    return out;
}

void Image::draw(DrawContext& ctx, const Rect& rect) const {
    Color c = drawColor();
    if (c.a <= 0) return;
    uint32_t texture = sprite ? sprite->texture : kWhiteTexture;
    // The sprite's region within its texture. Fill coordinates of 0..1 are interpolated into it
    // below, so a fill never samples outside the sprite's own region.
    float su0 = sprite ? sprite->u0 : 0, sv0 = sprite ? sprite->v0 : 0;
    float su1 = sprite ? sprite->u1 : 1, sv1 = sprite ? sprite->v1 : 1;
    const Color colors[4] = {c, c, c, c};
    std::vector<FillTriangle> tris = fillGeometry(rect);
    if (fillMethod != FillMethod::Radial || tris.size() == 2) {
        // Rectangular pieces: one exact quad.
        if (tris.empty()) return;
        Vec2 lo = tris[0].position[0], hi = tris[0].position[2];
        float u0 = tris[0].uv[0].x, u1 = tris[0].uv[2].x, vTop = tris[0].uv[2].y, vBottom = tris[0].uv[0].y;
        Vec2 corners[4] = {ctx.toInterface(lo), ctx.toInterface({hi.x, lo.y}), ctx.toInterface(hi),
                           ctx.toInterface({lo.x, hi.y})};
        // Order is left u, top v, right u, bottom v. A horizontal fill of 0.25 from the left, on a
        // sprite spanning u 0.5..1, gives u 0.5..0.625.
        const float uv[4] = {lerp(su0, su1, u0), lerp(sv0, sv1, vTop), lerp(su0, su1, u1),
                             lerp(sv0, sv1, vBottom)};
        ctx.list.quad(corners, uv, colors, texture, ctx.sorting);
        return;
    }
    // A quad's texture coordinates are a rectangle, so a textured radial piece is mapped by the
    // bounds of its triangle: exact for plain colour, approximate for a sprite.
    for (const FillTriangle& t : tris) {
        // The last point is given twice, which collapses the quad into a triangle.
        Vec2 corners[4] = {ctx.toInterface(t.position[0]), ctx.toInterface(t.position[1]),
                           ctx.toInterface(t.position[2]), ctx.toInterface(t.position[2])};
        float u0 = std::min({t.uv[0].x, t.uv[1].x, t.uv[2].x}),
              u1 = std::max({t.uv[0].x, t.uv[1].x, t.uv[2].x});
        float v0 = std::min({t.uv[0].y, t.uv[1].y, t.uv[2].y}),
              v1 = std::max({t.uv[0].y, t.uv[1].y, t.uv[2].y});
        const float uv[4] = {lerp(su0, su1, u0), lerp(sv0, sv1, v0), lerp(su0, su1, u1), lerp(sv0, sv1, v1)};
        ctx.list.quad(corners, uv, colors, texture, ctx.sorting);
    }
}

void Image::describe(Fields<Image>& f) {
    describeGraphic(f);
    f.field("sprite", &Image::sprite);
    f.field("fillMethod", &Image::fillMethod);
    f.field("fillAmount", &Image::fillAmount);
    f.field("fillOrigin", &Image::fillOrigin);
    f.field("fillClockwise", &Image::fillClockwise);
}

// ---- Text -------------------------------------------------------------------------------

float Text::fittedSize(DrawContext& ctx, const TextDraw& base, Vec2 rectSize) const {
    const float scale = ctx.textScale;
    if (scale <= 1 || text.empty()) return base.size;
    if (fit_.text == text && fit_.rectSize.x == rectSize.x && fit_.rectSize.y == rectSize.y &&
        fit_.base == base.size && fit_.scale == scale && fit_.wrap == wrap)
        return fit_.size;
    // The largest size from the text's own to `scale` times it whose lines fit the rectangle:
    // wrapped text within its height, a line within its width and height.
    auto fits = [&](float size) {
        TextDraw d = base;
        d.size = size;
        // Needs ctx.text to be set; layout() checks that before calling fittedSize.
        const Vec2 m = ctx.text->measure(d);
        // Half a unit of slack absorbs rounding. Width is not tested for wrapped text, since the
        // wrap width already limits its lines.
        return m.y <= rectSize.y + 0.5f && (wrap || m.x <= rectSize.x + 0.5f);
    };
    float size = base.size * scale;
    if (!fits(size)) {
        // Bisection: hi is known not to fit, while lo starts at the text's own size, untested, so
        // that size is the floor even when it overflows. Seven halvings leave 1/128 of the range.
        // From 40 at scale 2 with a limit of 50, it tries 60, 50, 55 and so on down towards 50,
        // and returns 50.
        float lo = base.size, hi = size;
        for (int i = 0; i < 7; ++i) {
            const float mid = (lo + hi) / 2;
            (fits(mid) ? lo : hi) = mid;
        }
        size = lo;
    }
    fit_ = {text, rectSize, base.size, scale, size, wrap};
    return size;
}

Text::Layout Text::layout(DrawContext& ctx, const Rect& rect) const {
    Layout out;
    TextDraw& d = out.draw;
    d.text = text;
    d.size = fontSize * ctx.scale.y;
    d.color = drawColor();
    d.lineSpacing = lineSpacing;
    d.sorting = ctx.sorting;
    Vec2 lo = ctx.toInterface({rect.x, rect.y}),
         hi = ctx.toInterface({rect.x + rect.width, rect.y + rect.height});
    d.wrapWidth = wrap ? hi.x - lo.x : 0;
    // Must follow the wrap width and line spacing, because fittedSize measures copies of d.
    if (ctx.text) d.size = fittedSize(ctx, d, {hi.x - lo.x, hi.y - lo.y});
    // The enum runs row by row, three to a row: MiddleRight is 5, so column 2 and row 1.
    int column = int(alignment) % 3, row = int(alignment) / 3;
    d.align = column == 0 ? TextAlign::Left : column == 1 ? TextAlign::Center : TextAlign::Right;
    float x = column == 0 ? lo.x : column == 1 ? (lo.x + hi.x) / 2 : hi.x;
    // Empty text still gets a height of one line, which gives the caret of an empty field its
    // place.
    out.measured = text.empty() || !ctx.text ? Vec2{0, d.size} : ctx.text->measure(d);
    // y is the top of the text block, as y runs up. Centring a block 40 high between 100 and 300
    // gives (100 + 300 + 40) / 2 = 220, so it covers 180..220.
    float y = row == 0 ? hi.y : row == 1 ? (lo.y + hi.y + out.measured.y) / 2 : lo.y + out.measured.y;
    d.position = {x, y};
    const float left = column == 0 ? x : column == 1 ? x - out.measured.x / 2 : x - out.measured.x;
    out.box = {left, y - out.measured.y, out.measured.x, out.measured.y};
    return out;
}

void Text::draw(DrawContext& ctx, const Rect& rect) const {
    // Empty text carries on when it has a caret, so an empty field being edited still shows one.
    if (!ctx.text || (text.empty() && caret_ < 0)) return;
    const Layout laid = layout(ctx, rect);
    const TextDraw& d = laid.draw;
    if (!text.empty()) ctx.text->draw(ctx.list, d);

    // The caret shows half of every second (unscaled).
    if (caret_ < 0 || std::fmod(ctx.time, 1.0) >= 0.5) return;
    TextDraw before = d;
    // caret_ counts characters while substr counts bytes; without the conversion the cut could
    // land inside a multi-byte UTF-8 character.
    before.text = text.substr(0, byteOffset(text, caret_));
    float prefix = before.text.empty() ? 0 : ctx.text->measure(before).x;
    // The box's left edge already accounts for alignment, so the prefix width can be added to it
    // in each case.
    float cx = laid.box.x + prefix;
    const float y = d.position.y;
    // The caret hangs one text size down from the block's top. Its width is 8% of the size but at
    // least 1: size 50 gives 4, size 10 gives 1.
    ctx.list.rect({cx, y - d.size}, {cx + std::max(1.0f, d.size * 0.08f), y}, d.color, ctx.sorting);
}

void Text::describe(Fields<Text>& f) {
    describeGraphic(f);
    f.field("text", &Text::text);
    f.field("fontSize", &Text::fontSize);
    f.field("alignment", &Text::alignment);
    f.field("wrap", &Text::wrap);
    f.field("lineSpacing", &Text::lineSpacing);
}

}  // namespace engine::ui
