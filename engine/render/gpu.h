#pragma once
// Small owners of GL objects used by the renderer: programs, textures, render targets.
#include <string>

#include "engine/render/gl.h"

namespace engine::gpu {

// Compiles and links; throws std::runtime_error with the driver's log.
GLuint compileProgram(const gl::Api& gl, const char* vertexSource, const char* fragmentSource);

// A colour texture with a framebuffer around it.
struct Target {
    GLuint fbo = 0, texture = 0;
    int width = 0, height = 0;
    // (Re)creates the target when its size differs; `hdr` picks a half-float format so
    // additive light can go above 1 before the bloom reads it.
    void ensure(const gl::Api& gl, int w, int h, bool hdr);
    void release(const gl::Api& gl);
};

// Creates an RGBA8 texture from premultiplied pixels (rows from the top).
GLuint createTexture(const gl::Api& gl, int w, int h, const void* rgba, bool smooth);

}  // namespace engine::gpu
