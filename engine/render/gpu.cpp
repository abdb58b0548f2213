/*
 * Runs the GL call sequences that build shader programs, textures and render targets, all through
 * the caller's function table, whose context must be current. Programs and textures go back as
 * bare ids for the caller to delete, while a Target keeps its ids between calls: ensure() builds
 * or rebuilds them and release() frees them.
 */
#include "engine/render/gpu.h"

#include <stdexcept>
#include <vector>

namespace engine::gpu {

namespace {
GLuint compile(const gl::Api& gl, GLenum kind, const char* source) {
    GLuint s = gl.CreateShader(kind);
    gl.ShaderSource(s, 1, &source, nullptr);
    gl.CompileShader(s);
    GLint ok = 0;
    gl.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        gl.GetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The reported length counts the terminator but is 0 when there is no log; the extra zero
        // byte still leaves an empty string to append then.
        std::vector<char> log(size_t(len) + 1, 0);
        gl.GetShaderInfoLog(s, len, nullptr, log.data());
        gl.DeleteShader(s);
        throw std::runtime_error(std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                                 " shader does not compile: " + log.data());
    }
    return s;
}
}  // namespace

GLuint compileProgram(const gl::Api& gl, const char* vertexSource, const char* fragmentSource) {
    GLuint vs = compile(gl, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = 0;
    try {
        fs = compile(gl, GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        gl.DeleteShader(vs);
        throw;
    }
    GLuint p = gl.CreateProgram();
    gl.AttachShader(p, vs);
    gl.AttachShader(p, fs);
    // Attribute locations take effect at link time, so they are bound before LinkProgram; vertex
    // setup can then use 0, 1 and 2 without asking the program.
    gl.BindAttribLocation(p, 0, "aPos");
    gl.BindAttribLocation(p, 1, "aUv");
    gl.BindAttribLocation(p, 2, "aColor");
    gl.LinkProgram(p);
    // The shaders are still attached, so GL only marks them here and frees them with the program.
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint ok = 0;
    gl.GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        gl.GetProgramInfoLog(p, sizeof log - 1, nullptr, log);
        gl.DeleteProgram(p);
        throw std::runtime_error(std::string("shader program does not link: ") + log);
    }
    return p;
}

GLuint createTexture(const gl::Api& gl, int w, int h, const void* rgba, bool smooth) {
    GLuint t = 0;
    gl.GenTextures(1, &t);
    gl.BindTexture(GL_TEXTURE_2D, t);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

void Target::ensure(const gl::Api& gl, int w, int h, bool hdr) {
    // Clamping comes before the comparison below, so a repeated request for 0x0 matches the stored
    // 1x1 and does not rebuild the target.
    w = w < 1 ? 1 : w;
    h = h < 1 ? 1 : h;
    // Returning here leaves the GL bindings alone, while a rebuild leaves the new texture and
    // framebuffer bound, so callers can't count on either.
    if (fbo && w == width && h == height) return;
    release(gl);
    width = w;
    height = h;
    gl.GenTextures(1, &texture);
    gl.BindTexture(GL_TEXTURE_2D, texture);
    gl.TexImage2D(GL_TEXTURE_2D, 0, hdr ? GL_RGBA16F : GL_RGBA8, w, h, 0, GL_RGBA,
                  hdr ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE, nullptr);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.GenFramebuffers(1, &fbo);
    gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("render target " + std::to_string(w) + "x" + std::to_string(h) +
                                 " is not complete");
}

void Target::release(const gl::Api& gl) {
    if (fbo) gl.DeleteFramebuffers(1, &fbo);
    if (texture) gl.DeleteTextures(1, &texture);
    fbo = texture = 0;
    width = height = 0;
}

}  // namespace engine::gpu
