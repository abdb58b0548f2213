/*
 * Turns point lists into tapered, coloured strips. A line is drawn straight from its given points,
 * while a trail gathers its own: update ages and adds them, and draw joins what is left, with the
 * start width at the newest point.
 */
#include "engine/render/effects.h"

namespace engine {

void drawLine(DrawList& list, const LineDef& line) {
    size_t n = line.points.size();
    if (n < 2) return;
    for (size_t i = 0; i + 1 < n; ++i) {
        // The blend runs by point index, not by length: three points give 0 to 0.5, then 0.5 to 1,
        // however far apart they are.
        float t0 = float(i) / float(n - 1), t1 = float(i + 1) / float(n - 1);
        list.line({.from = line.points[i],
                   .to = line.points[i + 1],
                   .startWidth = lerp(line.startWidth, line.endWidth, t0),
                   .endWidth = lerp(line.startWidth, line.endWidth, t1),
                   .startColor = lerp(line.startColor, line.endColor, t0),
                   .endColor = lerp(line.startColor, line.endColor, t1),
                   .sorting = line.sorting,
                   .blend = line.blend});
    }
}

void Trail::update(Vec2 position, double now) {
    // Points are stored oldest first, so the expired ones form a prefix. This runs before the
    // emitting test, so a stopped trail still dies away.
    size_t expired = 0;
    while (expired < points_.size() && now - points_[expired].time > def.time) ++expired;
    points_.erase(points_.begin(), points_.begin() + long(expired));
    if (!def.emitting) return;
    // The head point follows the emitter until it has moved far enough to leave one behind.
    if (points_.size() >= 2 &&
        distance(points_[points_.size() - 2].position, position) < def.minVertexDistance) {
        // With a minimum distance of 1 and the point before the head at 0, moves to 0.4 and 0.9
        // drag the head along; 1.2 leaves 0.9 behind and adds a new head.
        points_.back() = {position, now};
        return;
    }
    points_.push_back({position, now});
}

void Trail::draw(DrawList& list) const {
    if (points_.size() < 2) return;
    // Length from the head, so the colour and width run over the trail's length.
    std::vector<float> along(points_.size(), 0);
    for (size_t i = points_.size() - 1; i-- > 0;)
        along[i] = along[i + 1] + distance(points_[i].position, points_[i + 1].position);
    float total = along.front();
    // Coincident points would make the division by total below undefined.
    if (total <= 0) return;
    auto edge = [&](size_t i, Vec2& left, Vec2& right, Color& c) {
        // The direction spans both neighbours, or just one at either end, so the two quads meeting
        // at a point share one edge and leave no gap at bends.
        size_t a = i == 0 ? 0 : i - 1, b = i + 1 < points_.size() ? i + 1 : i;
        Vec2 dir = (points_[b].position - points_[a].position).normalized();
        Vec2 n{-dir.y, dir.x};
        float t = along[i] / total;
        float w = lerp(def.startWidth, def.endWidth, t) / 2;
        left = points_[i].position + n * w;
        right = points_[i].position - n * w;
        c = def.color.evaluate(t);
    };
    const float uv[4] = {0, 0, 1, 1};
    Vec2 l0, r0, l1, r1;
    Color c0, c1;
    edge(0, l0, r0, c0);
    for (size_t i = 1; i < points_.size(); ++i) {
        edge(i, l1, r1, c1);
        Vec2 corners[4] = {r0, r1, l1, l0};
        const Color colors[4] = {c0, c1, c1, c0};
        list.quad(corners, uv, colors, kWhiteTexture, def.sorting, def.blend);
        l0 = l1, r0 = r1, c0 = c1;
    }
}

}  // namespace engine
