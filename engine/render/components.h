#pragma once
// The drawing components of entities and the system that draws them. Each renderer adds
// itself to the world's RenderSystem (a service of the world) while enabled and active;
// once a frame, after late updates, the system sends visibility events and fills the
// renderer's world list. The app then calls Renderer::render() and present().
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/effects.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"

namespace engine {

class Renderer;
class RenderSystem;

// An entity's world placement as its transform gives it (position, degrees, the rotation's
// cosine and sine, scale). A child that sits on its parent unturned and unscaled (a bullet's
// sprite) has its parent's, read without going through the parent's sums.
struct Placement {
    Vec3 position;
    float rotation = 0;
    Vec2 axis{1, 0};
    Vec3 scale{1, 1, 1};
    static Placement of(const Transform& t) {
        if (const Transform* parent = t.parent(); parent && t.localPosition() == Vec3{} &&
                                                  t.localRotation() == 0 && t.localScale() == Vec3{1, 1, 1})
            return of(*parent);
        return {t.position(), t.rotation(), t.axis(), t.lossyScale()};
    }
};

// Base of components that draw: sorting, and visibility against the main camera.
class RendererComponent : public Component {
public:
    int sortingLayer = 0;
    int sortingOrder = 0;
    bool additive = false;

    void onEnabled() override;
    void onDisabled() override;
    // True between a "became visible" and the next "became invisible" event.
    bool isVisible() const { return visible_; }

    virtual void draw(DrawList& list, double now) = 0;
    // A circle around everything this renderer draws, world units.
    virtual void bounds(Vec2& center, float& radius) const = 0;

protected:
    RendererComponent() = default;
    // SpriteRenderer says what it is: the drawing pass then calls it without a virtual call.
    explicit RendererComponent(bool isSprite) : isSprite_(isSprite) {}
    Sorting sorting() const { return {sortingLayer, sortingOrder}; }
    Blend blend() const { return additive ? Blend::Additive : Blend::Alpha; }
    // The system reads each entity's placement once a frame and hands it to both calls;
    // renderers placed by their transform alone override these to skip reading it again.
    // `inView`: the bounds meet the camera's view; a renderer that draws nothing outside its
    // bounds may skip the frame without it (trails and particles reach past theirs).
    virtual void boundsAt(const Placement&, Vec2& center, float& radius) const { bounds(center, radius); }
    virtual void drawAt(DrawList& list, double now, const Placement&, bool /*inView*/) { draw(list, now); }

private:
    friend class RenderSystem;
    // With the sorting fields, in the component's first cache line, which the drawing pass reads.
    bool visible_ = false;
    bool isSprite_ = false;
    uint32_t systemIndex_ = 0;  // place in the system's list, for a constant-time removal
    RenderSystem* system_ = nullptr;
};

class SpriteRenderer final : public RendererComponent {
public:
    static constexpr const char* kTypeName = "SpriteRenderer";
    SpriteRenderer() : RendererComponent(true) {}
    // What drawing reads, with the sorting fields and afterImage's switches, in the
    // component's first two cache lines.
    const Sprite* sprite = nullptr;
    Color color;  // the tint
    bool flipX = false, flipY = false;

    void draw(DrawList& list, double now) override;
    void bounds(Vec2& center, float& radius) const override;
    SpriteDraw command() const { return commandAt(Placement::of(transform())); }
    static void describe(Fields<SpriteRenderer>& f);

protected:
    void boundsAt(const Placement& at, Vec2& center, float& radius) const override;
    void drawAt(DrawList& list, double now, const Placement& at, bool inView) override;

private:
    friend class RenderSystem;
    SpriteDraw commandAt(const Placement& at) const;
    // The diagonal of `sprite` at scale 1, world units, kept while the sprite stays the same.
    mutable const Sprite* measured_ = nullptr;
    mutable float diagonal_ = 0;

public:
    AfterImage afterImage;  // switched on by afterImage.enabled
};

// Inline: the drawing pass runs them for every sprite of every frame.
inline SpriteDraw SpriteRenderer::commandAt(const Placement& at) const {
    return {.sprite = sprite,
            .position = at.position.xy(),
            .rotation = at.rotation,
            .scale = {at.scale.x, at.scale.y},
            .tint = color,
            .sorting = sorting(),
            .flipX = flipX,
            .flipY = flipY,
            .blend = blend()};
}

inline void SpriteRenderer::drawAt(DrawList& list, double now, const Placement& at, bool inView) {
    // Out of view the quad would cover no pixel (a parked bullet's sprite, far off); only
    // after-image copies left behind may still show.
    if (!inView && !afterImage.busy()) return;
    SpriteDraw d = commandAt(at);
    // Switched off with no copies left, the after-image has nothing to keep or draw.
    if (afterImage.busy()) {
        afterImage.update(d, now);
        afterImage.draw(list, now);
    }
    if (sprite && inView) list.sprite(d, at.axis);
}

inline void SpriteRenderer::boundsAt(const Placement& at, Vec2& center, float& radius) const {
    center = at.position.xy();
    if (measured_ != sprite || !sprite) {
        measured_ = sprite;
        diagonal_ = (sprite ? sprite->size() : Vec2{1, 1}).length();
    }
    radius = diagonal_ * std::max(std::abs(at.scale.x), std::abs(at.scale.y));  // generous for any pivot
}

// A line through points (two for a beam), in world space or the entity's local space.
class LineRenderer : public RendererComponent {
public:
    static constexpr const char* kTypeName = "LineRenderer";
    std::vector<Vec2> points;
    bool useWorldSpace = true;
    float startWidth = 0.1f, endWidth = 0.1f;
    Color startColor, endColor;

    void setPositions(std::vector<Vec2> p) { points = std::move(p); }
    void draw(DrawList& list, double now) override;
    void bounds(Vec2& center, float& radius) const override;
    static void describe(Fields<LineRenderer>& f);
};

class TrailRenderer : public RendererComponent {
public:
    static constexpr const char* kTypeName = "TrailRenderer";
    float time = 0.5f;  // seconds a point lives, scaled time
    float startWidth = 0.2f, endWidth = 0;
    Color startColor{1, 1, 1, 1}, endColor{1, 1, 1, 0};  // head and tail
    float minVertexDistance = 0.1f;
    bool emitting = true;

    void clear() { trail_.clear(); }
    size_t pointCount() const { return trail_.pointCount(); }
    void draw(DrawList& list, double now) override;
    void bounds(Vec2& center, float& radius) const override;
    static void describe(Fields<TrailRenderer>& f);

private:
    Trail trail_;
};

class ParticleSystem : public RendererComponent {
public:
    static constexpr const char* kTypeName = "ParticleSystem";
    // Authored settings, copied into the emitter when the component is created.
    float duration = 1;  // seconds of one cycle
    bool looping = false, playOnAwake = true, worldSpace = true;
    float startLifetimeMin = 0.5f, startLifetimeMax = 0.5f;
    float startSpeedMin = 2, startSpeedMax = 2;
    float startSizeMin = 0.3f, startSizeMax = 0.3f;
    Color startColor;
    Color endColor{1, 1, 1, 0};  // colour over lifetime runs from white to this
    float endSize = 1;           // size over lifetime runs from 1 to this
    float rateOverTime = 0;
    int burstCount = 0;  // particles emitted at the start of each cycle
    float shapeRadius = 0, shapeAngle = 360;
    Vec2 gravity;
    int maxParticles = 500;
    const Sprite* sprite = nullptr;
    int seed = 1;

    void onCreated() override;
    void onEnabled() override;
    void play() { emitter_.play(); }
    void stop() { emitter_.stop(); }
    void clear() { emitter_.clear(); }
    bool isPlaying() const { return emitter_.isPlaying(); }
    ParticleEmitter& emitter() { return emitter_; }
    void draw(DrawList& list, double now) override;
    void bounds(Vec2& center, float& radius) const override;
    static void describe(Fields<ParticleSystem>& f);

private:
    ParticleEmitter emitter_{ParticleDef{.playOnAwake = false}};
    ParticleDef def() const;
    double last_ = -1;
};

// Plays sprite-frame clips on the SpriteRenderer of its entity, in scaled time.
class Animator : public Component {
public:
    static constexpr const char* kTypeName = "Animator";
    SpriteAnimation animation;
    float& speed() { return animation.speed; }
    void play(const std::string& clip = {}) { animation.play(clip); }
    float normalizedTime() const { return animation.normalizedTime(); }

    void onEnabled() override;
    void onUpdate() override;
    static void describe(Fields<Animator>& f);

private:
    void apply();  // the current frame and property values onto the entity
};

// A grid of sprite cells placed at its entity's position (map.origin is an offset from it),
// tinted; only the cells in the camera's view are drawn. Sorting comes from the component.
class TileMapRenderer : public RendererComponent {
public:
    static constexpr const char* kTypeName = "TileMapRenderer";
    TileMap map;

    void draw(DrawList& list, double now) override;
    void bounds(Vec2& center, float& radius) const override;
    static void describe(Fields<TileMapRenderer>& f);
};

// A full-screen colour over the game's area: `cover` 0 (clear) to 1 (covered), drawn above
// the interface each frame it is active. Transitions run in scaled or unscaled seconds and
// call their action once, when they arrive.
class ScreenFade : public Component {
public:
    static constexpr const char* kTypeName = "ScreenFade";
    Color color{0, 0, 0, 1};
    float cover = 0;
    float cutOutRange = 0;  // 0: whole; else a round hole at the centre (see Renderer::fade)

    // From the present cover to `target` over `seconds`; replaces a running transition.
    void FadeTo(float target, float seconds, bool unscaled = false, std::function<void()> done = {});
    void Cover(float seconds, bool unscaled = false, std::function<void()> done = {}) {
        FadeTo(1, seconds, unscaled, std::move(done));
    }
    void Uncover(float seconds, bool unscaled = false, std::function<void()> done = {}) {
        FadeTo(0, seconds, unscaled, std::move(done));
    }
    bool fading() const { return fading_; }

    void onUpdate() override;
    void onLateUpdate() override;
    static void describe(Fields<ScreenFade>& f);

private:
    bool fading_ = false, unscaled_ = false;
    float from_ = 0, to_ = 0, seconds_ = 0, elapsed_ = 0;
    std::function<void()> done_;
};

class RenderSystem : public System {
public:
    // With a renderer, draws into its world list and uses its camera; without one
    // (tests of game logic), only keeps visibility against its own camera.
    explicit RenderSystem(Renderer* renderer = nullptr);
    // Adds a RenderSystem to the world, owned by it and reachable as its service.
    static RenderSystem& install(World& world, Renderer* renderer = nullptr);

    Camera& camera();
    void afterLateUpdate(World& world) override;
    size_t rendererCount() const { return renderers_.size(); }

private:
    friend class RendererComponent;
    void add(RendererComponent* r);
    void remove(RendererComponent* r);

    Renderer* renderer_;
    Camera ownCamera_;
    DrawList scratch_;
    std::vector<RendererComponent*> renderers_;
};

}  // namespace engine
