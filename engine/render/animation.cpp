/*
 * Plays sprite clips against a running clock and keeps fading copies of a drawn sprite. Updating a
 * clip only adds to the clock; looping and clamping are worked out when a frame or clip time is
 * read. The copies stay in order of birth, since new ones join the back and expired ones leave
 * from the front.
 */
#include <cmath>

#include "engine/render/effects.h"

namespace engine {

// An empty name restarts the current clip. An unknown name returns false and leaves both clip and
// clock as they were.
bool SpriteAnimation::play(const std::string& name) {
    if (!name.empty()) {
        size_t i = 0;
        while (i < clips.size() && clips[i].name != name) ++i;
        if (i == clips.size()) return false;
        current_ = i;
    }
    time_ = 0;
    return current_ < clips.size();
}

void SpriteAnimation::update(float dt) {
    time_ += dt * speed;
}

const Sprite* SpriteAnimation::currentFrame() const {
    const AnimationClip* c = current();
    if (!c || c->frames.empty()) return nullptr;
    // At 10 frames a second, 0.56 s gives frame 5; with 4 frames a looping clip shows frame 1 and
    // any other holds frame 3.
    long frame = long(std::floor(std::max(time_, 0.0f) * c->frameRate));
    long n = long(c->frames.size());
    frame = c->loop ? frame % n : std::min(frame, n - 1);
    return c->frames[size_t(frame)];
}

float PropertyTrack::sample(float time) const {
    if (keys.empty()) return 0;
    if (time <= keys.front().x) return keys.front().y;
    // Keys must be in ascending x, because the first key later than `time` ends the search.
    for (size_t i = 1; i < keys.size(); ++i)
        if (time < keys[i].x) {
            float span = keys[i].x - keys[i - 1].x;
            float t = span > 0 ? (time - keys[i - 1].x) / span : 1;
            return lerp(keys[i - 1].y, keys[i].y, t);
        }
    return keys.back().y;
}

float AnimationClip::length() const {
    float frames_ = frameRate > 0 ? float(frames.size()) / frameRate : 0;
    float keys = 0;
    for (const PropertyTrack& t : tracks)
        if (!t.keys.empty()) keys = std::max(keys, t.keys.back().x);
    // An explicit duration wins; otherwise the longer of frames and keys counts.
    return duration > 0 ? duration : std::max(frames_, keys);
}

float SpriteAnimation::clipTime() const {
    const AnimationClip* c = current();
    float length = c ? c->length() : 0;
    if (!c || length <= 0) return std::max(time_, 0.0f);
    if (c->loop) return std::fmod(std::max(time_, 0.0f), length);
    return std::clamp(time_, 0.0f, length);
}

float SpriteAnimation::normalizedTime() const {
    const AnimationClip* c = current();
    if (!c || c->length() <= 0) return 1;
    // Not wrapped, so a looping clip can pass 1.
    return time_ / c->length();
}

void AfterImage::update(const SpriteDraw& current, double now) {
    size_t expired = 0;
    while (expired < images_.size() && now - images_[expired].born >= def.lifetime) ++expired;
    images_.erase(images_.begin(), images_.begin() + long(expired));
    holding_ = !images_.empty();
    if (!enabled || now - last_ < def.interval) return;
    last_ = now;
    holding_ = true;
    SpriteDraw copy = current;
    copy.tint = {copy.tint.r * def.color.r, copy.tint.g * def.color.g, copy.tint.b * def.color.b,
                 copy.tint.a * def.color.a};
    // One order lower, so the copy sorts beneath its source.
    copy.sorting.order -= 1;
    images_.push_back({copy, now});
}

void AfterImage::draw(DrawList& list, double now) const {
    for (const Copy& c : images_) {
        SpriteDraw d = c.draw;
        float fade = 1 - float((now - c.born) / std::max(def.lifetime, 1e-3f));
        d.tint.a *= std::clamp(fade, 0.0f, 1.0f);
        list.sprite(d);
    }
}

}  // namespace engine
