/*
 * GLSL source text held as constants, in two groups. The sprite pair draws tinted, textured
 * vertices; the full-screen vertex shader supplies vUv to the bright, blur, copy and composite
 * fragment shaders, which read their input from uSource. Stages link by name, so a change to vUv
 * or vColor must be made on both sides.
 */
#pragma once
// GLSL 330 core sources of the renderer's passes. Colours are premultiplied throughout.
namespace engine::shaders {

// The layout locations fix the attribute indices at 0, 1 and 2, so vertex setup must use the same
// numbers. Each vertex enters with z at 0, so depth cannot order sprites.
inline constexpr const char* kSpriteVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPos, 0.0, 1.0);
})";

inline constexpr const char* kSpriteFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; })";

// One triangle covering the target; no vertex buffer needed.
inline constexpr const char* kFullscreenVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
})";

// Scales all three channels by one factor, which keeps the hue. With a threshold of 0.8, (1, 0.5,
// 0) has glow 0.2 and becomes (0.2, 0.1, 0). The 1e-4 floor avoids dividing by zero on black.
inline constexpr const char* kBrightFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uSource;
uniform float uThreshold;
out vec4 fragColor;
void main() {
    vec3 c = texture(uSource, vUv).rgb;
    float brightness = max(c.r, max(c.g, c.b));
    float glow = max(brightness - uThreshold, 0.0) / max(brightness, 1e-4);
    fragColor = vec4(c * glow, 1.0);
})";

// Nine taps along one axis; uStep is one texel along it.
inline constexpr const char* kBlurFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uStep;
out vec4 fragColor;
void main() {
    const float w[5] = float[](0.227027, 0.1945946, 0.1216216, 0.054054, 0.016216);
    vec3 c = texture(uSource, vUv).rgb * w[0];
    for (int i = 1; i < 5; ++i) {
        c += texture(uSource, vUv + uStep * float(i)).rgb * w[i];
        c += texture(uSource, vUv - uStep * float(i)).rgb * w[i];
    }
    fragColor = vec4(c, 1.0);
})";

// Passes alpha through unchanged, where the other full-screen passes write 1.
inline constexpr const char* kCopyFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uSource;
out vec4 fragColor;
void main() { fragColor = texture(uSource, vUv); })";

// Scene plus bloom, then hue rotation about the grey axis and saturation about luma.
inline constexpr const char* kCompositeFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uSource;
uniform sampler2D uBloom;
uniform float uBloomIntensity;
uniform float uHueShift;     // radians
uniform float uSaturation;   // factor, 1 leaves colours alone
out vec4 fragColor;
void main() {
    vec3 c = texture(uSource, vUv).rgb + texture(uBloom, vUv).rgb * uBloomIntensity;
    if (uHueShift != 0.0) {
        float cs = cos(uHueShift), sn = sin(uHueShift);
        vec3 k = vec3(0.57735);
        c = c * cs + cross(k, c) * sn + k * dot(k, c) * (1.0 - cs);
    }
    float luma = dot(c, vec3(0.2126, 0.7152, 0.0722));
    c = mix(vec3(luma), c, uSaturation);
    fragColor = vec4(clamp(c, 0.0, 1.0), 1.0);
})";

}  // namespace engine::shaders
