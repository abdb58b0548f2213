/*
 * Turns component fields and transforms into draw commands and bounding circles. Enabling a
 * renderer registers it with the world's RenderSystem, and draw() then hands its fields to a line,
 * trail, emitter or tile map that works on the DrawList. Trails and particles also advance their
 * state inside draw(), so they depend on being called with rising times. Animator works in the
 * update step instead and writes its clip's values onto the sprite and transform that drawing
 * reads afterwards.
 */
#include "engine/render/components.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// The base's fields, named on each renderer's table.
template <class T>
void sortingFields(Fields<T>& f) {
    // The address of an inherited member has the base's pointer type, so the cast turns it into a
    // pointer to a member of T, which the table of T works with.
    f.field("sortingLayer", static_cast<int T::*>(&RendererComponent::sortingLayer))
        .field("sortingOrder", static_cast<int T::*>(&RendererComponent::sortingOrder))
        .field("additive", static_cast<bool T::*>(&RendererComponent::additive));
}
}  // namespace

void RendererComponent::onEnabled() {
    // A world without a RenderSystem is allowed: the renderer is then not registered, and
    // onDisabled() tests system_ for the same reason.
    if (auto* s = world().service<RenderSystem>()) s->add(this);
}

void RendererComponent::onDisabled() {
    if (system_) system_->remove(this);
    // Coming back later starts unseen, so it is announced again when in view.
    visible_ = false;
}

void SpriteRenderer::draw(DrawList& list, double now) {
    // A direct call has had no view test, so it passes true and the sprite is drawn wherever it
    // is.
    drawAt(list, now, Placement::of(transform()), true);
}

void SpriteRenderer::bounds(Vec2& center, float& radius) const {
    boundsAt(Placement::of(transform()), center, radius);
}

void SpriteRenderer::describe(Fields<SpriteRenderer>& f) {
    f.field("sprite", &SpriteRenderer::sprite)
        .field("color", &SpriteRenderer::color)
        .field("flipX", &SpriteRenderer::flipX)
        .field("flipY", &SpriteRenderer::flipY);
    sortingFields(f);
}

void LineRenderer::draw(DrawList& list, double) {
    LineDef d{.startWidth = startWidth,
              .endWidth = endWidth,
              .startColor = startColor,
              .endColor = endColor,
              .sorting = sorting(),
              .blend = blend()};
    d.points = points;
    // Local points are transformed in the copy held by d, so the component's own points stay local
    // and follow the entity again next frame.
    if (!useWorldSpace)
        for (Vec2& p : d.points) p = transform().transformPoint(p);
    drawLine(list, d);
}

void LineRenderer::bounds(Vec2& center, float& radius) const {
    // Without points there is no points[0] to start from, so the circle shrinks to the entity's
    // position.
    if (points.empty()) {
        center = transform().position().xy();
        radius = 0;
        return;
    }
    Vec2 lo = points[0], hi = points[0];
    for (Vec2 p : points) {
        if (!useWorldSpace) p = transform().transformPoint(p);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    center = (lo + hi) * 0.5f;
    // Half the diagonal of the box plus the larger width. Corners (0, 0) and (6, 8) with widths of
    // 0.1 give centre (3, 4) and radius 5 + 0.1 = 5.1.
    radius = distance(lo, hi) / 2 + std::max(startWidth, endWidth);
}

void LineRenderer::describe(Fields<LineRenderer>& f) {
    f.field("points", &LineRenderer::points)
        .field("useWorldSpace", &LineRenderer::useWorldSpace)
        .field("startWidth", &LineRenderer::startWidth)
        .field("endWidth", &LineRenderer::endWidth)
        .field("startColor", &LineRenderer::startColor)
        .field("endColor", &LineRenderer::endColor);
    sortingFields(f);
}

void TrailRenderer::draw(DrawList& list, double now) {
    // The definition is rebuilt on every draw, before the update, so a field changed during play
    // takes effect in the same frame.
    trail_.def = {.time = time,
                  .startWidth = startWidth,
                  .endWidth = endWidth,
                  .color = Gradient::between(startColor, endColor),
                  .minVertexDistance = minVertexDistance,
                  .emitting = emitting,
                  .sorting = sorting(),
                  .blend = blend()};
    // Updating first lets the trail take in the entity's present position before it is drawn.
    trail_.update(transform().position().xy(), now);
    trail_.draw(list);
}

void TrailRenderer::bounds(Vec2& center, float& radius) const {
    // Only the head counts here. Visibility therefore follows the entity, even while older points
    // of the trail are still in view.
    center = transform().position().xy();
    radius = std::max(startWidth, endWidth);
}

void TrailRenderer::describe(Fields<TrailRenderer>& f) {
    f.field("time", &TrailRenderer::time)
        .field("startWidth", &TrailRenderer::startWidth)
        .field("endWidth", &TrailRenderer::endWidth)
        .field("startColor", &TrailRenderer::startColor)
        .field("endColor", &TrailRenderer::endColor)
        .field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .field("emitting", &TrailRenderer::emitting);
    sortingFields(f);
}

ParticleDef ParticleSystem::def() const {
    // The settings are gathered by value. A negative seed wraps around in the cast, so -1 becomes
    // 4294967295 and still gives a repeatable seed.
    ParticleDef d{.duration = duration,
                  .looping = looping,
                  .playOnAwake = playOnAwake,
                  .startLifetimeMin = startLifetimeMin,
                  .startLifetimeMax = startLifetimeMax,
                  .startSpeedMin = startSpeedMin,
                  .startSpeedMax = startSpeedMax,
                  .startSizeMin = startSizeMin,
                  .startSizeMax = startSizeMax,
                  .startColor = startColor,
                  .colorOverLifetime = Gradient::between({1, 1, 1, 1}, endColor),
                  .sizeOverLifetime = Curve::between(1, endSize),
                  .rateOverTime = rateOverTime,
                  .shapeRadius = shapeRadius,
                  .shapeAngle = shapeAngle,
                  .gravity = gravity,
                  .worldSpace = worldSpace,
                  .maxParticles = maxParticles,
                  .sprite = sprite,
                  .sorting = sorting(),
                  .blend = blend(),
                  .seed = uint32_t(seed)};
    // The burst sits at time 0 of the cycle. A count of zero or less adds no burst, which leaves
    // rateOverTime as the only source set here.
    if (burstCount > 0) d.bursts.push_back({0, burstCount});
    return d;
}

void ParticleSystem::onCreated() {
    // This is the one place where the fields reach the emitter. Later changes to them, sorting and
    // additive included, do not alter it, while bounds() keeps reading the live fields.
    ParticleDef d = def();
    d.playOnAwake = false;  // playing starts with enabling
    emitter_ = ParticleEmitter(d);
}

void ParticleSystem::onEnabled() {
    RendererComponent::onEnabled();
    // A negative value marks that nothing has been drawn since enabling. Without it, the first
    // frame after a pause would simulate the whole time spent disabled as one step.
    last_ = -1;
    if (playOnAwake) {
        // Clearing comes before playing so that particles from before the component was disabled
        // do not reappear. Without playOnAwake the emitter is left as it was.
        emitter_.clear();
        emitter_.play();
    }
}

void ParticleSystem::draw(DrawList& list, double now) {
    // The first draw after enabling advances by 0; later ones by the time since the previous draw,
    // so 2.00 then 2.02 gives 0.02. Subtracting as doubles before narrowing keeps small steps
    // exact enough when the clock is large.
    float dt = last_ < 0 ? 0 : float(now - last_);
    last_ = now;
    emitter_.update(dt, transform().position().xy(), transform().rotation());
    emitter_.draw(list);
}

void ParticleSystem::bounds(Vec2& center, float& radius) const {
    center = transform().position().xy();
    // The farthest a particle flies at its starting speed, plus its size: the defaults give 0 + 2
    // * 0.5 + 0.3 = 1.3. Gravity and the movement of the entity are not counted.
    radius = shapeRadius + startSpeedMax * startLifetimeMax + startSizeMax;
}

void ParticleSystem::describe(Fields<ParticleSystem>& f) {
    using P = ParticleSystem;
    f.field("duration", &P::duration)
        .field("looping", &P::looping)
        .field("playOnAwake", &P::playOnAwake)
        .field("worldSpace", &P::worldSpace)
        .field("startLifetimeMin", &P::startLifetimeMin)
        .field("startLifetimeMax", &P::startLifetimeMax)
        .field("startSpeedMin", &P::startSpeedMin)
        .field("startSpeedMax", &P::startSpeedMax)
        .field("startSizeMin", &P::startSizeMin)
        .field("startSizeMax", &P::startSizeMax)
        .field("startColor", &P::startColor)
        .field("endColor", &P::endColor)
        .field("endSize", &P::endSize)
        .field("rateOverTime", &P::rateOverTime)
        .field("burstCount", &P::burstCount)
        .field("shapeRadius", &P::shapeRadius)
        .field("shapeAngle", &P::shapeAngle)
        .field("gravity", &P::gravity)
        .field("maxParticles", &P::maxParticles)
        .field("sprite", &P::sprite)
        .field("seed", &P::seed);
    sortingFields(f);
}

void TileMapRenderer::draw(DrawList& list, double) {
    // The component's sorting overwrites the map's on every draw, so a value set on map.sorting
    // itself does not last. TileMap::describe() accordingly lists no sorting field.
    map.sorting = sorting();
    Vec2 origin = transform().position().xy();
    // Without a RenderSystem there is no camera to ask, and this huge range lets practically any
    // cell count as in view.
    Vec2 viewMin{-1e9f, -1e9f}, viewMax{1e9f, 1e9f};
    if (RenderSystem* system = world().service<RenderSystem>()) {
        viewMin = system->camera().worldMin();
        viewMax = system->camera().worldMax();
    }
    map.draw(list, origin, viewMin, viewMax);
}

void TileMapRenderer::bounds(Vec2& center, float& radius) const {
    // The map's origin is the grid's bottom-left corner, so half the grid's size leads to its
    // centre. 20 by 10 cells of size 1 give half = (10, 5) and a radius of about 11.2.
    Vec2 half{map.width * map.cellSize * 0.5f, map.height * map.cellSize * 0.5f};
    center = transform().position().xy() + map.origin + half;
    radius = half.length();
}

void TileMap::describe(Fields<TileMap>& f) {
    f.field("palette", &TileMap::palette)
        .field("width", &TileMap::width)
        .field("height", &TileMap::height)
        .field("cells", &TileMap::cells)
        .field("origin", &TileMap::origin)
        .field("cellSize", &TileMap::cellSize)
        .field("color", &TileMap::color);
}

void TileMapRenderer::describe(Fields<TileMapRenderer>& f) {
    f.field("map", &TileMapRenderer::map);
    sortingFields(f);
}

void PropertyTrack::describe(Fields<PropertyTrack>& f) {
    f.field("property", &PropertyTrack::property).field("keys", &PropertyTrack::keys);
}

void AnimationClip::describe(Fields<AnimationClip>& f) {
    f.field("name", &AnimationClip::name)
        .field("frames", &AnimationClip::frames)
        .field("frameRate", &AnimationClip::frameRate)
        .field("loop", &AnimationClip::loop)
        .field("tracks", &AnimationClip::tracks)
        .field("duration", &AnimationClip::duration);
}

void SpriteAnimation::describe(Fields<SpriteAnimation>& f) {
    f.field("clips", &SpriteAnimation::clips).field("speed", &SpriteAnimation::speed);
}

void Animator::describe(Fields<Animator>& f) {
    f.field("animation", &Animator::animation);
}

void Animator::onEnabled() {
    animation.play();
    // Applying at once shows the clip's first values without waiting for the next update.
    apply();
}

void Animator::onUpdate() {
    // The clip time must advance before apply() reads the frame and the tracks, or the entity
    // would lag one update behind.
    animation.update(world().clock().frameDeltaTime);
    apply();
}

void Animator::apply() {
    auto* sr = entity().getComponent<SpriteRenderer>();
    // A clip without a current frame leaves the sprite alone, and an entity without a
    // SpriteRenderer can still have its transform animated.
    if (sr)
        if (const Sprite* frame = animation.currentFrame()) sr->sprite = frame;
    const AnimationClip* clip = animation.current();
    if (!clip || clip->tracks.empty()) return;
    float t = animation.clipTime();
    Transform& tr = transform();
    // Tracks are applied in list order, so the later of two tracks for one property wins. A name
    // that matches no branch is ignored, as are colour names when there is no SpriteRenderer.
    for (const PropertyTrack& track : clip->tracks) {
        float v = track.sample(t);
        const std::string& p = track.property;
        // Read again for each track, so that one track keeps what an earlier one wrote: from (1,
        // 1, 1), scaleX 2 and then scaleY 3 end at (2, 3, 1). Reading once before the loop would
        // lose the 2.
        Vec3 s = tr.localScale(), pos = tr.localPosition();
        if (p == "scale")
            tr.setLocalScale({v, v, s.z});
        else if (p == "scaleX")
            tr.setLocalScale({v, s.y, s.z});
        else if (p == "scaleY")
            tr.setLocalScale({s.x, v, s.z});
        else if (p == "rotation")
            tr.setLocalRotation(v);
        else if (p == "positionX")
            tr.setLocalPosition({v, pos.y, pos.z});
        else if (p == "positionY")
            tr.setLocalPosition({pos.x, v, pos.z});
        else if (sr && p == "alpha")
            sr->color.a = v;
        else if (sr && p == "red")
            sr->color.r = v;
        else if (sr && p == "green")
            sr->color.g = v;
        else if (sr && p == "blue")
            sr->color.b = v;
    }
}

}  // namespace engine
