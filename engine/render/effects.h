#pragma once
// Drawing effects as plain producers of draw commands; none needs the scene or GL, so each
// is tested alone. Times are seconds of the clock their owner feeds them (scaled time for
// gameplay effects); positions are world units.
#include <string>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/scene/random.h"

namespace engine {

template <class T>
class Fields;

// Colour over 0..1 from colour keys and alpha keys, each blended linearly (or held, for
// Fixed). No keys reads as opaque white.
struct Gradient {
    struct ColorKey {
        Color color;  // alpha ignored
        float time = 0;
    };
    struct AlphaKey {
        float alpha = 1;
        float time = 0;
    };
    enum class Mode { Blend, Fixed };
    std::vector<ColorKey> colorKeys;
    std::vector<AlphaKey> alphaKeys;
    Mode mode = Mode::Blend;

    static Gradient solid(Color c) { return {{{c, 0}}, {{c.a, 0}}}; }
    static Gradient between(Color a, Color b) { return {{{a, 0}, {b, 1}}, {{a.a, 0}, {b.a, 1}}}; }
    Color evaluate(float t) const;
};

// A number over 0..1 from keys, linear between them; no keys reads as 1.
struct Curve {
    struct Key {
        float time = 0, value = 1;
    };
    std::vector<Key> keys;
    static Curve constant(float v) { return {{{0, v}}}; }
    static Curve between(float a, float b) { return {{{0, a}, {1, b}}}; }
    float evaluate(float t) const;
};

// A two-point (or longer) line drawer. No points draws nothing.
struct LineDef {
    std::vector<Vec2> points;
    float startWidth = 0.1f, endWidth = 0.1f;
    Color startColor, endColor;
    Sorting sorting;
    Blend blend = Blend::Additive;
};
void drawLine(DrawList& list, const LineDef& line);

// A trail behind a moving point: a point every minVertexDistance, each kept `time` seconds.
struct TrailDef {
    float time = 0.5f;                      // lifetime of a point, seconds
    float startWidth = 0.2f, endWidth = 0;  // at the head and at the tail, world units
    Gradient color = Gradient::between({1, 1, 1, 1}, {1, 1, 1, 0});  // 0 at the head, 1 at the tail
    float minVertexDistance = 0.1f;
    bool emitting = true;
    Sorting sorting;
    Blend blend = Blend::Additive;
};

class Trail {
public:
    explicit Trail(const TrailDef& def = {}) : def(def) {}
    TrailDef def;
    // The head is at `position` at time `now`; drops points older than def.time.
    void update(Vec2 position, double now);
    // Forgets every point (a pooled bullet draws no streak from where it was parked).
    void clear() { points_.clear(); }
    size_t pointCount() const { return points_.size(); }
    void draw(DrawList& list) const;

private:
    struct Point {
        Vec2 position;
        double time;
    };
    std::vector<Point> points_;  // oldest first; the last one follows the head
};

// Particle emitter settings. Ranges are [min, max], drawn uniformly.
struct ParticleDef {
    float duration = 1;  // seconds of one emission cycle
    bool looping = false;
    bool playOnAwake = true;
    float startLifetimeMin = 0.5f, startLifetimeMax = 0.5f;
    float startSpeedMin = 2, startSpeedMax = 2;        // world units / s
    float startSizeMin = 0.3f, startSizeMax = 0.3f;    // world units
    float startRotationMin = 0, startRotationMax = 0;  // degrees
    Color startColor;
    Gradient colorOverLifetime;  // multiplies startColor
    Curve sizeOverLifetime;      // multiplies the start size
    float rateOverTime = 0;      // particles per second while emitting
    struct Burst {
        float time = 0;  // seconds into the cycle
        int count = 10;
    };
    std::vector<Burst> bursts;
    float shapeRadius = 0;   // spawn within this disc around the emitter
    float shapeAngle = 360;  // spread of directions about the emitter's up, degrees (360: all)
    Vec2 gravity;            // world units / s²
    bool worldSpace = true;  // world: particles stay where they were born; local: they follow
    int maxParticles = 500;
    const Sprite* sprite = nullptr;
    Sorting sorting;
    Blend blend = Blend::Additive;
    uint32_t seed = 1;  // its own generator: drawing never touches the game's randomness
};

class ParticleEmitter {
public:
    explicit ParticleEmitter(const ParticleDef& def = {});
    ParticleDef def;

    void play();   // restarts the cycle
    void stop();   // stops emitting; live particles finish their lives
    void clear();  // removes every particle
    void emit(int count);
    // Playing: emitting, or a finished cycle with particles still alive. False after stop().
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    size_t particleCount() const { return particles_.size(); }

    // Advances by dt seconds with the emitter at `position`, turned `rotation` degrees.
    void update(float dt, Vec2 position, float rotation);
    void draw(DrawList& list) const;
    void setSeed(uint32_t seed) { random_.setSeed(seed); }

private:
    struct Particle {
        Vec2 position, velocity;  // world, or relative to the emitter in local space
        float age, lifetime, size, rotation;
        Color color;
    };
    void spawn();
    std::vector<Particle> particles_;
    Random random_;
    Vec2 position_;
    float rotation_ = 0, cycleTime_ = 0, rateCarry_ = 0;
    bool playing_ = false, emitting_ = false;
};

// A grid of sprites with one tint; cell (0, 0) is the bottom-left, -1 an empty cell.
struct TileMap {
    std::vector<const Sprite*> palette;
    int width = 0, height = 0;
    std::vector<int> cells;  // width × height, row by row from the bottom
    Vec2 origin;             // world position of cell (0, 0)'s bottom-left corner
    float cellSize = 1;      // world units
    Color color;             // the tint
    Sorting sorting;
    // Draws the cells inside [viewMin, viewMax] (world units) with the map moved by `offset`.
    void draw(DrawList& list, Vec2 offset, Vec2 viewMin, Vec2 viewMax) const;
    static void describe(Fields<TileMap>& f);
};

// One animated value over a clip's time: keys of (time in seconds, value), linear between.
// Properties: "scale", "scaleX", "scaleY", "rotation" (degrees), "positionX", "positionY"
// (local, world units), "alpha" and "red", "green", "blue" of the entity's sprite tint.
struct PropertyTrack {
    std::string property;
    std::vector<Vec2> keys;  // x: time, y: value
    float sample(float time) const;
    static void describe(Fields<PropertyTrack>& f);
};

// Frames of a sprite animation, and property tracks over the same time.
struct AnimationClip {
    std::string name;
    std::vector<const Sprite*> frames;
    float frameRate = 12;  // frames per second
    bool loop = true;
    std::vector<PropertyTrack> tracks;
    float duration = 0;  // seconds; 0: the frames' length, or the last key's time if longer
    float length() const;
    static void describe(Fields<AnimationClip>& f);
};

// Plays clips: the current clip, its time and a speed (0 freezes it).
class SpriteAnimation {
public:
    std::vector<AnimationClip> clips;
    float speed = 1;
    // Starts `name` (or the current clip, when empty) from its beginning; false if unknown.
    bool play(const std::string& name = {});
    void update(float dt);
    const Sprite* currentFrame() const;
    // Time in the current clip over its length: 1 or more once a clip without loop is done.
    float normalizedTime() const;
    const AnimationClip* current() const { return current_ < clips.size() ? &clips[current_] : nullptr; }
    // Seconds into the current clip, wrapped for a looping clip and held at its end otherwise.
    float clipTime() const;
    static void describe(Fields<SpriteAnimation>& f);

private:
    size_t current_ = 0;
    float time_ = 0;
};

// After-images: copies of a sprite left every `interval` seconds, fading over `lifetime`.
struct AfterImageDef {
    float interval = 0.05f, lifetime = 0.25f;
    Color color{1, 1, 1, 0.5f};  // multiplies the sprite's tint at birth
};

class AfterImage {
public:
    explicit AfterImage(const AfterImageDef& def = {}) : def(def) {}
    bool enabled = false;

private:
    bool holding_ = false;  // some copy is left; beside `enabled`, as every sprite's draw reads both

public:
    // Feeds the sprite as drawn now; leaves a copy when the interval has passed.
    void update(const SpriteDraw& current, double now);
    void clear() {
        images_.clear();
        holding_ = false;
    }
    size_t count() const { return images_.size(); }
    // Switched on or still fading out: update() and draw() have work to do.
    bool busy() const { return enabled || holding_; }
    AfterImageDef def;
    // Copies sort just under the sprite (order − 1).
    void draw(DrawList& list, double now) const;

private:
    struct Copy {
        SpriteDraw draw;
        double born;
    };
    std::vector<Copy> images_;
    double last_ = -1e9;
};

}  // namespace engine
