#pragma once
// Small value types shared by every module: vectors in world units, colours in 0..1,
// angles in degrees (counter-clockwise positive, about z).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace engine {

inline constexpr float kDegToRad = 0.017453292f;
inline constexpr float kRadToDeg = 57.29578f;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
    constexpr float lengthSquared() const { return x * x + y * y; }
    // Unit vector, or zero for a vector too short to have a direction.
    Vec2 normalized() const {
        float l = length();
        return l > 1e-5f ? Vec2{x / l, y / l} : Vec2{};
    }
};
constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
    constexpr Vec2 xy() const { return {x, y}; }
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vec3&) const = default;
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
    constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
};

// The same value to the bit (so -0 and 0 differ): a write skipped because of it changes nothing.
template <class T>
bool sameBits(const T& a, const T& b) {
    static_assert(std::is_trivially_copyable_v<T>);
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

constexpr float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
constexpr float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
inline float distance(Vec2 a, Vec2 b) { return (a - b).length(); }
constexpr float lerp(float a, float b, float t) { return a + (b - a) * t; }
constexpr Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
constexpr Color lerp(Color a, Color b, float t) {
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

// The cosine and sine of `degrees`: the x axis turned by that much. Exactly (1, 0) at 0.
inline Vec2 axisFromRotation(float degrees) {
    if (degrees == 0) return {1, 0};
    return {std::cos(degrees * kDegToRad), std::sin(degrees * kDegToRad)};
}
// Rotates v counter-clockwise by the angle whose cosine and sine `axis` holds.
constexpr Vec2 rotateByAxis(Vec2 v, Vec2 axis) {
    return {v.x * axis.x - v.y * axis.y, v.x * axis.y + v.y * axis.x};
}
// Rotates v counter-clockwise by `degrees`.
inline Vec2 rotate(Vec2 v, float degrees) { return rotateByAxis(v, axisFromRotation(degrees)); }
// The up vector (+y turned) of the rotation whose cosine and sine `axis` holds.
constexpr Vec2 upFromAxis(Vec2 axis) { return rotateByAxis({0, 1}, axis); }
// The unit vector at `degrees` from the +y axis (an entity's "up" at that rotation).
inline Vec2 upFromRotation(float degrees) { return upFromAxis(axisFromRotation(degrees)); }
// The rotation (degrees about z) whose up vector points along `direction`.
inline float rotationFromUp(Vec2 direction) { return std::atan2(-direction.x, direction.y) * kRadToDeg; }
// The rotation (degrees, -180..180) that turns direction `from` onto direction `to`.
inline float rotationFromTo(Vec2 from, Vec2 to) {
    return std::atan2(cross(from, to), dot(from, to)) * kRadToDeg;
}
// Wraps an angle in degrees into (-180, 180].
inline float wrapDegrees(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a > 180) a -= 360;
    if (a <= -180) a += 360;
    return a;
}

}  // namespace engine
