// The frame on the GPU: world list into a scene target (render scale), bloom, composite
// with colour grading, the optional material pass, then the interface and fades at full
// resolution into a frame target that capture reads and that is copied to the window.
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "engine/render/gl.h"
#include "engine/render/gpu.h"
#include "engine/render/render.h"
#include "engine/render/shaders.h"
#include "engine/render/text.h"
#include "engine/render/window.h"

namespace engine {

namespace {

// Maps l..r and b..t to GL's -1..1, stored column by column as UniformMatrix4fv expects without
// transposing. For 0..540 across, m[0] is 2/540 and m[12] is -1, so x = 540 lands on 1 and x = 0
// on -1.
struct Ortho {
    float m[16];
    Ortho(float l, float r, float b, float t) : m{} {
        m[0] = 2 / (r - l);
        m[5] = 2 / (t - b);
        m[10] = -1;
        m[12] = -(r + l) / (r - l);
        m[13] = -(t + b) / (t - b);
        m[15] = 1;
    }
};

// A page's texture and the revision it was made from; upload compares the two to skip unchanged
// pages.
struct Uploaded {
    GLuint texture = 0;
    uint32_t revision = UINT32_MAX;
};

}  // namespace

struct Renderer::Gpu {
    Window window;
    gl::Api gl;
    GLuint spriteProgram = 0, brightProgram = 0, blurProgram = 0, copyProgram = 0, compositeProgram = 0,
           materialProgram = 0;
    GLint spriteProjection = -1;
    GLuint vao = 0, vbo = 0, ibo = 0, emptyVao = 0, white = 0, black = 0;
    std::vector<Uploaded> atlasPages, glyphPages;
    gpu::Target scene, bloomA, bloomB, bloomC, graded, frame;
    // Every quad's six indices follow one pattern, so they are made once, for the most quads
    // a list has had, in a buffer the vertex array keeps; each frame uploads vertices only.
    size_t indexedQuads = 0;
    std::vector<GLsizei> runCounts;
    std::vector<const void*> runOffsets;
    DrawList fades;
    int drawCalls = 0;
    // The last frame built while drawing was off, swapped in whole (no copy).
    struct Kept {
        DrawList world, interface, fades;
        float time = 0;
        bool waiting = false;
    } kept;

    explicit Gpu(const WindowDef& def) : window(def) {
        gl.load();
        spriteProgram = gpu::compileProgram(gl, shaders::kSpriteVertex, shaders::kSpriteFragment);
        spriteProjection = gl.GetUniformLocation(spriteProgram, "uProjection");
        brightProgram = gpu::compileProgram(gl, shaders::kFullscreenVertex, shaders::kBrightFragment);
        blurProgram = gpu::compileProgram(gl, shaders::kFullscreenVertex, shaders::kBlurFragment);
        copyProgram = gpu::compileProgram(gl, shaders::kFullscreenVertex, shaders::kCopyFragment);
        compositeProgram = gpu::compileProgram(gl, shaders::kFullscreenVertex, shaders::kCompositeFragment);

        gl.GenVertexArrays(1, &vao);
        gl.GenVertexArrays(1, &emptyVao);
        gl.GenBuffers(1, &vbo);
        gl.GenBuffers(1, &ibo);
        gl.BindVertexArray(vao);
        gl.BindBuffer(GL_ARRAY_BUFFER, vbo);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        gl.EnableVertexAttribArray(0);
        gl.EnableVertexAttribArray(1);
        gl.EnableVertexAttribArray(2);
        gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
        gl.VertexAttribPointer(1, 2, GL_UNSIGNED_SHORT, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(8));
        gl.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(12));
        gl.BindVertexArray(0);

        const uint8_t w[4] = {255, 255, 255, 255}, b[4] = {0, 0, 0, 255};
        white = gpu::createTexture(gl, 1, 1, w, false);
        black = gpu::createTexture(gl, 1, 1, b, false);
    }

    ~Gpu() {
        for (GLuint p :
             {spriteProgram, brightProgram, blurProgram, copyProgram, compositeProgram, materialProgram})
            if (p) gl.DeleteProgram(p);
        for (auto* pages : {&atlasPages, &glyphPages})
            for (auto& u : *pages)
                if (u.texture) gl.DeleteTextures(1, &u.texture);
        gl.DeleteTextures(1, &white);
        gl.DeleteTextures(1, &black);
        gl.DeleteBuffers(1, &vbo);
        gl.DeleteBuffers(1, &ibo);
        gl.DeleteVertexArrays(1, &vao);
        gl.DeleteVertexArrays(1, &emptyVao);
        for (auto* t : {&scene, &bloomA, &bloomB, &bloomC, &graded, &frame}) t->release(gl);
    }

    void upload(std::vector<Uploaded>& slots, size_t index, const Image& image, uint32_t revision,
                bool smooth) {
        // Pages may arrive at any index, so the slots grow to fit, and the new ones are empty.
        if (slots.size() <= index) slots.resize(index + 1);
        Uploaded& u = slots[index];
        // A changed page gets a new texture instead of an update in place, so its size may change
        // too.
        if (u.revision == revision && u.texture) return;
        if (u.texture) gl.DeleteTextures(1, &u.texture);
        u.texture = gpu::createTexture(gl, image.width, image.height, image.rgba.data(), smooth);
        u.revision = revision;
    }

    GLuint resolve(uint32_t id) const {
        // The white id is tested before the glyph bit and the page range, so it is never taken for
        // an index.
        if (id == kWhiteTexture) return white;
        if (id & kGlyphTextureBit) {
            uint32_t i = id & ~kGlyphTextureBit;
            return i < glyphPages.size() ? glyphPages[i].texture : white;
        }
        return id < atlasPages.size() ? atlasPages[id].texture : white;
    }

    // The index buffer (bound to the vertex array, which must be bound) holds at least `quads`:
    // made again only when a list has more quads than ever, a little more than it needs. It
    // is filled a step at a time, so that no copy of the whole of it is held beside the
    // driver's.
    void ensureIndices(size_t quads) {
        if (quads <= indexedQuads) return;
        constexpr size_t kStep = 8192;  // quads
        const size_t made = (quads + kStep - 1) / kStep * kStep;
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(made * 6 * sizeof(uint32_t)), nullptr, GL_STATIC_DRAW);
        std::vector<uint32_t> pattern(kStep * 6);
        for (size_t first = 0; first < made; first += kStep) {
            for (size_t q = 0; q < kStep; ++q) {
                const auto v = uint32_t((first + q) * 4);
                uint32_t* out = &pattern[q * 6];
                out[0] = v, out[1] = v + 1, out[2] = v + 2, out[3] = v, out[4] = v + 2, out[5] = v + 3;
            }
            gl.BufferSubData(GL_ELEMENT_ARRAY_BUFFER, GLintptr(first * 6 * sizeof(uint32_t)),
                             GLsizeiptr(pattern.size() * sizeof(uint32_t)), pattern.data());
        }
        indexedQuads = made;
    }

    void drawList(DrawList& list, const Ortho& projection, FrameStats& stats) {
        const auto& batches = list.build();
        if (batches.empty()) return;
        gl.UseProgram(spriteProgram);
        gl.UniformMatrix4fv(spriteProjection, 1, GL_FALSE, projection.m);
        gl.BindVertexArray(vao);
        ensureIndices(list.quadCount());
        gl.BindBuffer(GL_ARRAY_BUFFER, vbo);
        gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.vertices().size() * sizeof(Vertex)),
                      list.vertices().data(), GL_STREAM_DRAW);
        gl.Enable(GL_BLEND);
        gl.ActiveTexture(GL_TEXTURE0);
        const std::vector<QuadRun>& runs = list.runs();
        for (const Batch& b : batches) {
            gl.BindTexture(GL_TEXTURE_2D, resolve(b.texture));
            if (b.blend == Blend::Additive)
                gl.BlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
            else
                gl.BlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            // Quad q's indices start at 6 q in the buffer: a run is one stretch of it.
            auto offsetOf = [](const QuadRun& r) {
                return reinterpret_cast<const void*>(uintptr_t(r.first) * 6 * sizeof(uint32_t));
            };
            if (b.runCount == 1) {
                const QuadRun& r = runs[b.firstRun];
                gl.DrawElements(GL_TRIANGLES, GLsizei(r.count * 6), GL_UNSIGNED_INT, offsetOf(r));
            } else {
                runCounts.clear();
                runOffsets.clear();
                for (uint32_t k = 0; k < b.runCount; ++k) {
                    const QuadRun& r = runs[b.firstRun + k];
                    runCounts.push_back(GLsizei(r.count * 6));
                    runOffsets.push_back(offsetOf(r));
                }
                gl.MultiDrawElements(GL_TRIANGLES, runCounts.data(), GL_UNSIGNED_INT, runOffsets.data(),
                                     GLsizei(b.runCount));
            }
            ++drawCalls;
        }
        stats.batches += int(batches.size());
        stats.quads += int(list.quadCount());
        gl.Disable(GL_BLEND);
        gl.BindVertexArray(0);
    }

    // A full-screen pass of `program` reading `source` into the bound framebuffer.
    void pass(GLuint program, GLuint source) {
        // Uniforms belong to the program and survive rebinding, so callers set their own before
        // calling this.
        gl.UseProgram(program);
        gl.ActiveTexture(GL_TEXTURE0);
        gl.BindTexture(GL_TEXTURE_2D, source);
        gl.Uniform1i(gl.GetUniformLocation(program, "uSource"), 0);
        gl.BindVertexArray(emptyVao);
        // Three vertices without attributes: the vertex shader has to place the triangle from the
        // vertex number alone.
        gl.DrawArrays(GL_TRIANGLES, 0, 3);
        ++drawCalls;
    }

    void bindTarget(const gpu::Target& t) {
        gl.BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        gl.Viewport(0, 0, t.width, t.height);
    }

    // Keeps the bright pixels at half size, shrinks them to a quarter and blurs there, where a
    // small kernel reaches further at less cost. A 1080 × 1920 scene uses 540 × 960 and 270 × 480
    // targets. Returns a texture that stays valid until the next call.
    GLuint bloom(const BloomSettings& s) {
        bloomA.ensure(gl, scene.width / 2, scene.height / 2, true);
        bloomB.ensure(gl, scene.width / 4, scene.height / 4, true);
        bloomC.ensure(gl, scene.width / 4, scene.height / 4, true);
        bindTarget(bloomA);
        gl.UseProgram(brightProgram);
        gl.Uniform1f(gl.GetUniformLocation(brightProgram, "uThreshold"), s.threshold);
        pass(brightProgram, scene.texture);
        bindTarget(bloomB);
        pass(copyProgram, bloomA.texture);
        GLint step = gl.GetUniformLocation(blurProgram, "uStep");
        // Each round blurs across into C and down back into B, since a pass must not read the
        // texture it writes; the result therefore ends in B.
        for (int i = 0; i < 2; ++i) {
            bindTarget(bloomC);
            gl.UseProgram(blurProgram);
            gl.Uniform2f(step, 1.0f / bloomB.width, 0);
            pass(blurProgram, bloomB.texture);
            bindTarget(bloomB);
            gl.UseProgram(blurProgram);
            gl.Uniform2f(step, 0, 1.0f / bloomB.height);
            pass(blurProgram, bloomC.texture);
        }
        return bloomB.texture;
    }

    void composite(GLuint bloomTexture, const PostSettings& post) {
        gl.UseProgram(compositeProgram);
        // Bloom sits on unit 1 because pass puts the scene on unit 0.
        gl.ActiveTexture(GL_TEXTURE1);
        gl.BindTexture(GL_TEXTURE_2D, bloomTexture);
        gl.Uniform1i(gl.GetUniformLocation(compositeProgram, "uBloom"), 1);
        gl.Uniform1f(gl.GetUniformLocation(compositeProgram, "uBloomIntensity"),
                     post.bloom.enabled ? post.bloom.intensity : 0);
        const ColorGrading& g = post.colorGrading;
        gl.Uniform1f(gl.GetUniformLocation(compositeProgram, "uHueShift"),
                     g.enabled ? g.hueShift * kDegToRad : 0);
        // Saturation turns into a factor: -100 gives 0 (grey), 0 gives 1 and 100 gives 2; below
        // -100 it stays at 0. Switched off, it is the neutral 1.
        gl.Uniform1f(gl.GetUniformLocation(compositeProgram, "uSaturation"),
                     g.enabled ? std::max(0.0f, 1 + g.saturation / 100) : 1);
        pass(compositeProgram, scene.texture);
    }
};

Renderer::Renderer(const WindowDef& def) : def_(def), gpu_(std::make_unique<Gpu>(def)) {
    beginFrame();
}

// Defined here because unique_ptr needs the complete Gpu to destroy it.
Renderer::~Renderer() = default;

Vec2 Renderer::interfaceSize() const {
    return def_.interfaceSize;
}

void Renderer::setMaterial(const std::string& fragmentSource) {
    auto& gl = gpu_->gl;
    GLuint program = 0;
    // An empty source removes the material. Compiling comes before the old program is deleted, so
    // when it throws the previous material stays in use.
    if (!fragmentSource.empty())
        program = gpu::compileProgram(gl, shaders::kFullscreenVertex, fragmentSource.c_str());
    if (gpu_->materialProgram) gl.DeleteProgram(gpu_->materialProgram);
    gpu_->materialProgram = program;
}

void Renderer::fade(Color color, float cover, float cutOut) {
    cover = std::clamp(cover, 0.0f, 1.0f);
    if (cover <= 0) return;
    const Vec2 size = interfaceSize();
    // The cover scales the colour's own alpha: alpha 0.5 at cover 0.5 draws at 0.25.
    const Color solid = color.withAlpha(color.a * cover);
    if (cutOut <= 0) {
        gpu_->fades.rect({0, 0}, size, solid, {});
        return;
    }
    // A ring of sectors from the hole's soft edge out past the corners; the view clips it.
    const Vec2 centre = size * 0.5f;
    // Half the diagonal, about 551 for 540 × 960. A cutOut of 0.5 then starts the soft edge near
    // 275 and reaches full colour near 319.
    const float reach = centre.length();
    const float hole = std::min(cutOut, 1.0f) * reach;
    const float edge = std::min(hole + reach * 0.08f, reach * 1.5f);
    const Color clear = solid.withAlpha(0);
    const float uv[4] = {0, 0, 1, 1};
    constexpr int kSectors = 64;
    for (int i = 0; i < kSectors; ++i) {
        // Neighbouring sectors compute their shared direction from the same expression, so their
        // edges meet without a gap.
        Vec2 d0 = upFromRotation(360.0f * i / kSectors), d1 = upFromRotation(360.0f * (i + 1) / kSectors);
        const Vec2 soft[4] = {centre + d0 * hole, centre + d0 * edge, centre + d1 * edge, centre + d1 * hole};
        const Color softColors[4] = {clear, solid, solid, clear};
        gpu_->fades.quad(soft, uv, softColors, kWhiteTexture, {});
        // Twice the reach carries the straight outer edges well past the corners.
        const Vec2 outer[4] = {centre + d0 * edge, centre + d0 * reach * 2, centre + d1 * reach * 2,
                               centre + d1 * edge};
        const Color outerColors[4] = {solid, solid, solid, solid};
        gpu_->fades.quad(outer, uv, outerColors, kWhiteTexture, {});
    }
}

// While drawing is off, a pending capture still forces a real draw, and the older kept frame is
// given up so that it cannot be drawn after a newer one.
void Renderer::render(float timeSeconds) {
    if (drawing_) {
        draw(timeSeconds);
    } else if (!pendingCaptures_.empty()) {
        // A frame asked for as a picture is drawn all the same; it is the last one drawn.
        gpu_->kept.waiting = false;
        draw(timeSeconds);
    } else {
        keep(timeSeconds);
    }
}

// Builds what draw() would send, so the lists' faults show without a driver, and keeps them
// in place of the previous frame's.
void Renderer::keep(float timeSeconds) {
    Gpu& g = *gpu_;
    stats_ = {};
    for (DrawList* list : {&world_, &interface_, &g.fades}) {
        stats_.batches += int(list->build().size());
        stats_.quads += int(list->quadCount());
    }
    Gpu::Kept& k = g.kept;
    std::swap(world_, k.world);
    std::swap(interface_, k.interface);
    std::swap(g.fades, k.fades);
    k.time = timeSeconds;
    k.waiting = true;
    world_.clear();
    interface_.clear();
    g.fades.clear();
}

void Renderer::discardFrame() {
    world_.clear();
    interface_.clear();
    gpu_->fades.clear();
}

bool Renderer::redrawKeptFrame(const std::function<void(DrawList& top)>& over) {
    Gpu& g = *gpu_;
    Gpu::Kept& k = g.kept;
    if (!k.waiting) return false;
    // Copies: the same frame is drawn again next time, until render() keeps another.
    world_ = k.world;
    interface_ = k.interface;
    g.fades = k.fades;
    if (over) over(g.fades);
    draw(k.time);
    return true;
}

bool Renderer::drawKeptFrame() {
    Gpu& g = *gpu_;
    Gpu::Kept& k = g.kept;
    if (!k.waiting) return false;
    // Each kept frame can be drawn once; a second call returns false until keep runs again.
    k.waiting = false;
    // Whatever was added since the kept frame is dropped, as the next render() would.
    std::swap(world_, k.world);
    std::swap(interface_, k.interface);
    std::swap(g.fades, k.fades);
    k.world.clear();
    k.interface.clear();
    k.fades.clear();
    draw(k.time);
    return true;
}

void Renderer::draw(float timeSeconds) {
    Gpu& g = *gpu_;
    auto& gl = g.gl;
    g.drawCalls = 0;
    stats_ = {};

    // The real drawable: a pinned geometry changes what the game sees, not the window.
    int w = 1, h = 1;
    g.window.drawableSize(w, h);
    w = std::max(1, w);
    h = std::max(1, h);
    Rect viewport =
        def_.letterbox ? letterboxRect(float(w) / float(h), def_.designAspect) : camera_.viewportRect;

    if (atlas_)
        for (size_t i = 0; i < atlas_->pages().size(); ++i) {
            const auto& p = atlas_->pages()[i];
            g.upload(g.atlasPages, i, p.image, p.revision, p.smooth);
        }
    if (text_)
        for (size_t i = 0; i < text_->pages().size(); ++i) {
            const auto& p = text_->pages()[i];
            g.upload(g.glyphPages, i, p.image, p.revision, true);
        }

    Rect pr{viewport.x * w, viewport.y * h, viewport.width * w, viewport.height * h};
    int vx = int(std::lround(pr.x)), vy = int(std::lround(pr.y));
    int vw = std::max(1, int(std::lround(pr.width))), vh = std::max(1, int(std::lround(pr.height)));
    float scale = std::clamp(post_.renderScale, 0.05f, 1.0f);

    // World, at the render scale.
    g.scene.ensure(gl, std::max(1, int(std::lround(vw * scale))), std::max(1, int(std::lround(vh * scale))),
                   true);
    g.bindTarget(g.scene);
    Color bg = camera_.background;
    gl.ClearColor(bg.r * bg.a, bg.g * bg.a, bg.b * bg.a, bg.a);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    Vec2 lo = camera_.worldMin() + camera_.drawOffset, hi = camera_.worldMax() + camera_.drawOffset;
    g.drawList(world_, Ortho(lo.x, hi.x, lo.y, hi.y), stats_);

    GLuint bloomTexture = post_.bloom.enabled ? g.bloom(post_.bloom) : g.black;

    // Composite into the letterboxed area of the frame; the bars keep their own colour.
    g.frame.ensure(gl, w, h, false);
    g.bindTarget(g.frame);
    const Color bars = camera_.barColor;
    gl.ClearColor(bars.r, bars.g, bars.b, 1);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    bool material = post_.materialEnabled && g.materialProgram;
    if (material) {
        g.graded.ensure(gl, vw, vh, false);
        g.bindTarget(g.graded);
        g.composite(bloomTexture, post_);
        gl.BindFramebuffer(GL_FRAMEBUFFER, g.frame.fbo);
        gl.Viewport(vx, vy, vw, vh);
        gl.UseProgram(g.materialProgram);
        gl.Uniform2f(gl.GetUniformLocation(g.materialProgram, "uResolution"), float(vw), float(vh));
        gl.Uniform1f(gl.GetUniformLocation(g.materialProgram, "uTime"), timeSeconds);
        g.pass(g.materialProgram, g.graded.texture);
    } else {
        gl.Viewport(vx, vy, vw, vh);
        g.composite(bloomTexture, post_);
    }

    // Interface and fades at full resolution over the same area.
    Vec2 ui = interfaceSize();
    g.drawList(interface_, Ortho(0, ui.x, 0, ui.y), stats_);
    g.drawList(g.fades, Ortho(0, ui.x, 0, ui.y), stats_);

    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, g.frame.fbo);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl.BlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    ++g.drawCalls;

    stats_.drawCalls = g.drawCalls;
    world_.clear();
    interface_.clear();
    g.fades.clear();
    for (const std::string& path : std::exchange(pendingCaptures_, {})) capturePng(path);
}

void Renderer::present() {
    // A frame drawn for a capture while drawing is off is therefore not shown in the window.
    if (drawing_) gpu_->window.swap();
}

Image Renderer::readPixels() const {
    const Gpu& g = *gpu_;
    Image img(std::max(1, g.frame.width), std::max(1, g.frame.height));
    // No frame target exists before the first draw, so the image goes back as it was constructed.
    if (!g.frame.fbo) return img;
    g.gl.BindFramebuffer(GL_READ_FRAMEBUFFER, g.frame.fbo);
    g.gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> rows(img.rgba.size());
    g.gl.ReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    g.gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    size_t stride = size_t(img.width) * 4;
    // With three rows, image row 0 takes GL row 2.
    for (int y = 0; y < img.height; ++y)  // GL rows run from the bottom
        std::copy_n(&rows[size_t(img.height - 1 - y) * stride], stride, img.pixel(0, y));
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    return img;
}

bool Renderer::copyToClipboard(const std::string& text) {
    return gpu_->window.setClipboardText(text);
}

void Renderer::toggleFullscreen() {
    gpu_->window.setFullscreen(!gpu_->window.fullscreen());
}
bool Renderer::fullscreen() const {
    return gpu_->window.fullscreen();
}
WindowPlacement Renderer::placement() const {
    return gpu_->window.placement();
}
bool Renderer::vsync() const {
    return gpu_->window.vsync();
}
int Renderer::displayRate() const {
    return gpu_->window.displayRate();
}

void Renderer::beginFrame() {
    if (pinned_) {
        geometry_ = *pinned_;
    } else {
        gpu_->window.windowSize(geometry_.windowWidth, geometry_.windowHeight);
        gpu_->window.drawableSize(geometry_.drawableWidth, geometry_.drawableHeight);
    }
    // A zero size becomes 1, which keeps the aspect division finite.
    int w = std::max(1, geometry_.drawableWidth), h = std::max(1, geometry_.drawableHeight);
    camera_.setScreenSize(w, h);
    // With letterboxing off, viewportRect stays whatever the game set.
    if (def_.letterbox) camera_.viewportRect = letterboxRect(float(w) / float(h), def_.designAspect);
}

Vec2 Renderer::windowToScreen(Vec2 windowPixels) const {
    const ScreenGeometry& g = geometry_;
    // A 540 × 960 window with a 1080 × 1920 drawable scales by 2, so (100, 200) becomes (200, 1920
    // - 400) = (200, 1520). An unknown window size scales by 1.
    float sx = g.windowWidth > 0 ? float(g.drawableWidth) / g.windowWidth : 1.0f;
    float sy = g.windowHeight > 0 ? float(g.drawableHeight) / g.windowHeight : 1.0f;
    return {windowPixels.x * sx, g.drawableHeight - windowPixels.y * sy};
}

}  // namespace engine
