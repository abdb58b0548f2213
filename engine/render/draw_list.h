#pragma once
// A frame's drawing as plain data: every command becomes textured quads with a sorting
// key; build() orders them (sorting layer, then order in layer, then submission) and
// merges neighbours that share a texture and blend into batches, one draw call each. A
// batch is a list of runs of quads as they lie in the vertex list; every quad's six
// indices are the same pattern, so the renderer keeps them in a buffer made once.
#include <cstdint>
#include <vector>

#include "engine/render/sprites.h"
#include "engine/scene/dense_array.h"
#include "engine/scene/math.h"

namespace engine {

class SwarmCore;

enum class Blend : uint8_t { Alpha, Additive };

// Texture ids: atlas pages are 0.., glyph pages have this bit set, and kWhiteTexture is a
// plain white texel for untextured shapes.
inline constexpr uint32_t kGlyphTextureBit = 0x40000000u;
inline constexpr uint32_t kWhiteTexture = 0x80000000u;

// Where and how a command sorts.
struct Sorting {
    int layer = 0;  // sorting layer, drawn in increasing order
    int order = 0;  // order in layer
};

struct SpriteDraw {
    const Sprite* sprite = nullptr;  // none: a white square one world unit wide, pivot centred
    Vec2 position;                   // world units (interface units in the interface list)
    float rotation = 0;              // degrees, counter-clockwise
    Vec2 scale{1, 1};
    Color tint;
    Sorting sorting;
    bool flipX = false, flipY = false;
    Blend blend = Blend::Alpha;
};

struct LineDraw {
    Vec2 from, to;
    float startWidth = 0.1f, endWidth = 0.1f;  // world units
    Color startColor, endColor;
    Sorting sorting;
    Blend blend = Blend::Alpha;
};

// One corner of a quad: position, texture coordinate (0..1 across a page, in 1 / 65535
// steps: far finer than a texel of the largest page), premultiplied RGBA8 colour. Sixteen
// bytes: a frame of a hundred thousand bullets writes and uploads 6.4 MB of them.
struct Vertex {
    float x, y;
    uint16_t u, v;
    uint32_t rgba;
};
// A texture coordinate as vertices keep it, and back.
inline uint16_t uvUnit(float t) {
    return uint16_t((t <= 0 ? 0.0f : t >= 1 ? 1.0f : t) * 65535.0f + 0.5f);
}
inline float uvOf(uint16_t unit) {
    return float(unit) / 65535.0f;
}

// Quads first .. first + count - 1 of the vertex list (four vertices each).
struct QuadRun {
    uint32_t first = 0, count = 0;
};

struct Batch {
    uint32_t texture = 0;
    Blend blend = Blend::Alpha;
    uint32_t firstRun = 0, runCount = 0;  // in DrawList::runs()
    uint32_t quadCount = 0;
};

// Premultiplied RGBA8 of a colour in 0..1 (channels clamped).
inline uint32_t packColor(Color c);

class DrawList {
public:
    void sprite(const SpriteDraw& d);
    // The same with the rotation's cosine and sine already known (a transform's axis()).
    void sprite(const SpriteDraw& d, Vec2 axis);
    void line(const LineDraw& d);
    // A general quad, corners counter-clockwise from bottom-left; uv as (u0, v0, u1, v1)
    // with v0 at the top edge.
    void quad(const Vec2 corners[4], const float uv[4], const Color colors[4], uint32_t texture,
              Sorting sorting, Blend blend = Blend::Alpha);
    // A colour over a rectangle (untextured).
    void rect(Vec2 min, Vec2 max, Color color, Sorting sorting, Blend blend = Blend::Alpha);
    // Room for up to `count` quads of one texture and sorting that the caller writes
    // straight into the list, four vertices each in the order sprite() writes them; the first
    // `used` count once endQuads(used) is called, and nothing else may be added in between.
    Vertex* beginQuads(uint32_t texture, Sorting sorting, Blend blend, size_t count);
    void endQuads(size_t used);
    void clear();
    // A point in the list to come back to: rewind() drops every command added since.
    struct Mark {
        size_t items = 0, vertices = 0;
        uint32_t lastItemQuads = 0;  // a later command may have joined the last item
    };
    Mark mark() const;
    void rewind(const Mark& m);
    // Cuts every quad added since `m` to the rectangle [min, max]: an axis-aligned quad keeps
    // the part inside with its texture coordinates; any other has its corners pulled inside;
    // a quad wholly outside collapses to nothing. (A scroll view's half-hidden rows.)
    void clip(const Mark& m, Vec2 min, Vec2 max);

    size_t quadCount() const { return vertices_.size() / 4; }
    size_t commandCount() const { return items_.size(); }
    const DenseArray<Vertex>& vertices() const { return vertices_; }
    // Sorts and batches; returns the batches in draw order, their runs in runs().
    const std::vector<Batch>& build();
    const std::vector<QuadRun>& runs() const { return runs_; }

private:
    struct Item {
        int64_t key;  // layer and order
        uint32_t seq, texture, firstQuad, quadCount;
        Blend blend;
    };
    Item& item(uint32_t texture, Sorting sorting, Blend blend);
    [[gnu::noinline]] Item& newItem(int64_t key, uint32_t texture, Blend blend);
    DenseArray<Vertex> vertices_;
    std::vector<Item> items_;
    std::vector<Batch> batches_;
    std::vector<QuadRun> runs_;
    size_t openAt_ = SIZE_MAX;  // vertices before the quads of beginQuads(), while open
};

// One quad of `sprite` for every live element of `swarm` whose sprite may reach into the
// view (viewMin .. viewMax, world units), written straight into `list` as one command:
// placed on the element by the sprite's pivot, turned as the element faces (unturned with
// kUpright), scaled by its scale, tinted by its colour.
void drawSwarm(DrawList& list, const SwarmCore& swarm, const Sprite& sprite, Sorting sorting, Blend blend,
               Vec2 viewMin, Vec2 viewMax);

}  // namespace engine

#include "engine/render/draw_list_inline.h"
