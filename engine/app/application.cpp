#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "engine/app/app.h"
#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/io/app_services.h"
#include "engine/io/files.h"
#include "engine/io/log.h"
#include "engine/physics/physics.h"
#include "engine/render/components.h"
#include "engine/render/content_section.h"
#include "engine/render/render.h"
#include "engine/render/text.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// Outlines above everything else, coloured by layer so the sides read apart.
void drawColliderOutlines(const PhysicsWorld& physics, DrawList& list) {
    for (const DebugLine& line : physics.debugOutlines()) {
        float hue = static_cast<float>((line.layer * 7) % 32) / 32.0f * 6.283f;
        Color c{0.5f + 0.5f * std::sin(hue), 0.5f + 0.5f * std::sin(hue + 2.094f),
                0.5f + 0.5f * std::sin(hue + 4.189f), 1};
        list.line({.from = line.a, .to = line.b, .startWidth = 0.03f, .endWidth = 0.03f, .startColor = c,
                   .endColor = c, .sorting = {1000000, 0}});
    }
}

// The game's layer names and which of them meet, read before the content that names them.
LayerMatrix readLayers(const std::string& contentDir) {
    auto text = readWholeFile(contentDir + "/physics.json");
    if (!text) return {};
    try {
        return readLayerMatrix(parseContentJson(*text, "content/physics.json"));
    } catch (const FieldError& e) {
        throw ContentError(std::string("content/physics.json: ") + e.what());
    }
}

}  // namespace

std::string findContentFolder(const std::string& option, const std::string& programPath) {
    if (!option.empty()) return option;
    std::error_code ec;
    fs::path beside = fs::path(programPath).parent_path() / "content";
    if (fs::is_directory(beside, ec)) return beside.string();
    return QV_SOURCE_CONTENT_DIR;
}

// Declared in the order they are made; destroyed in reverse, so the world (and every entity
// in it) goes before the devices, sounds and sprites its components use.
struct Application::Parts {
    AppDefinition definition;
    AppOptions options;
    AppServices services;
    DataFolder data;
    std::unique_ptr<InputDevices> input;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<TextRenderer> text;
    std::unique_ptr<AudioDevice> sound;
    AudioLibrary clips;
    Atlas atlas;
    Assets assets;
    ContentRegistry registry;
    World world;
    std::unique_ptr<Content> content;

    long frames = 0;
    bool showColliders = false;  // F3: every collider's outline, for content authors
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();

    Parts(const AppDefinition& d, const AppOptions& o)
        : definition(d), options(o), data(o.dataDir.empty() ? defaultDataFolder(d.name) : o.dataDir) {}
};

Application::Application(const AppDefinition& definition, const AppOptions& options, const std::string& programPath)
    : parts_(std::make_unique<Parts>(definition, options)) {
    Parts& p = *parts_;
    if (!p.data.ensureExists()) throw StartupError("cannot use the data folder \"" + p.data.path() + "\"", 2);
    debugLog().openFile(p.data.pathOf("last-run.log"));

    try {
        p.input = std::make_unique<InputDevices>(
            InputDevicesDef{.window = !options.headless, .script = options.inputScript, .recording = options.recordFile});
    } catch (const std::exception& e) {
        throw StartupError(e.what(), 2);
    }
    try {
        p.renderer = std::make_unique<Renderer>(WindowDef{.title = "Quorvane",
                                                          .width = options.windowWidth,
                                                          .height = options.windowHeight,
                                                          .headless = options.headless,
                                                          .fullscreen = options.fullscreen});
        p.text = std::make_unique<TextRenderer>();
    } catch (const std::exception& e) {
        throw StartupError(std::string("cannot draw: ") + e.what(), 1);
    }
    // A headless run has no sound device: the dummy driver takes the same path in silence.
    p.sound = std::make_unique<AudioDevice>(AudioDeviceDef{.driver = options.headless ? "dummy" : ""});

    const std::string contentDir = findContentFolder(options.contentDir, programPath);
    registerAudioContent(p.registry, p.clips, p.assets);
    registerRenderContent(p.registry, p.atlas, p.assets);
    PhysicsSettings physics;
    try {
        physics.layers = readLayers(contentDir);
        registerPhysicsContent(p.registry, physics.layers);
        if (definition.registerContent) definition.registerContent(p.registry);
        p.content = std::make_unique<Content>(p.world, p.registry, p.assets);
        p.content->loadFolder(contentDir);
    } catch (const ContentError& e) {
        throw StartupError(e.what(), 2);
    }
    std::string scene = options.scene.empty() ? definition.firstScene : options.scene;
    if (!p.content->hasScene(scene))
        throw StartupError("no scene \"" + scene + "\" (there are: " + joined(p.content->sceneNames()) + ")", 2);

    World& world = p.world;
    world.setService(&p.data);
    world.setService(&p.assets);
    world.setService(p.content.get());
    world.setService(&p.services);
    world.setService(&p.options);
    world.setService(p.sound.get());
    world.setService(&p.clips);
    world.setService(p.renderer.get());
    world.setService(p.text.get());
    p.input->attach(world);
    p.renderer->setAtlas(&p.atlas);
    p.renderer->setText(p.text.get());
    // Collision before drawing, so bodies have moved when renderers read their places.
    addPhysics(world, physics);
    RenderSystem::install(world, p.renderer.get());
    world.setSceneBuilder([content = p.content.get()](World&, const std::string& name) { content->buildScene(name); });
    if (definition.prepareWorld) definition.prepareWorld(world, p.options);
    world.loadSceneNow(scene);
}

Application::~Application() = default;

void Application::frame() {
    Parts& p = *parts_;
    float dt = 1.0f / 60.0f;
    if (!p.options.headless) {
        // Vsync paces most displays; the sleep keeps to the target rate where it does not.
        using Clock = std::chrono::steady_clock;
        auto target = p.last + std::chrono::microseconds(1000000 / std::max(1, p.world.clock().targetFrameRate));
        std::this_thread::sleep_until(target);
        auto now = Clock::now();
        dt = std::chrono::duration<float>(now - p.last).count();
        p.last = now;
    }
    p.input->update();
    const InputState& in = p.input->state();
    if (in.quitRequested()) p.services.quit();
    if (in.fullscreenToggled()) p.renderer->toggleFullscreen();
    if (in.keyPressed(Key::F3)) p.showColliders = !p.showColliders;
    p.world.step(dt);
    if (p.showColliders) drawColliderOutlines(*p.world.service<PhysicsWorld>(), p.renderer->world());
    p.renderer->render(static_cast<float>(p.world.clock().unscaledTime));
    p.renderer->present();
    ++p.frames;
}

bool Application::running() const {
    const Parts& p = *parts_;
    return !p.services.quitRequested() && !(p.options.frames && p.frames >= *p.options.frames);
}

long Application::frames() const { return parts_->frames; }
World& Application::world() { return parts_->world; }
Renderer& Application::renderer() { return *parts_->renderer; }

Json Application::summary() {
    Parts& p = *parts_;
    Json summary{{"frames", p.frames}, {"scene", p.world.sceneName()}, {"time", p.world.clock().time}};
    if (p.definition.summarize) p.definition.summarize(p.world, summary);
    return summary;
}

bool Application::screenshot(const std::string& path, std::string* error) {
    return parts_->renderer->capturePng(path, error);
}

}  // namespace engine
