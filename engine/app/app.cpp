#include "engine/app/app.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <thread>

#include "engine/input/input.h"
#include "engine/audio/audio.h"
#include "engine/render/components.h"
#include "engine/render/content_section.h"
#include "engine/render/render.h"
#include "engine/render/text.h"
#include "engine/io/app_services.h"
#include "engine/io/files.h"
#include "engine/io/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

std::atomic<bool> stopSignalled{false};
void onStopSignal(int) { stopSignalled = true; }

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

}  // namespace

std::string findContentFolder(const std::string& option, const std::string& programPath) {
    if (!option.empty()) return option;
    std::error_code ec;
    fs::path beside = fs::path(programPath).parent_path() / "content";
    if (fs::is_directory(beside, ec)) return beside.string();
    return QV_SOURCE_CONTENT_DIR;
}

int runApplication(int argc, char** argv, const AppDefinition& definition) {
    std::vector<std::string> args(argv + 1, argv + argc);
    OptionsResult parsed = parseOptions(args);
    if (!parsed.error.empty()) {
        std::cerr << definition.name << ": " << parsed.error << '\n';
        return 2;
    }
    const AppOptions& options = parsed.options;
    if (options.help) {
        std::cout << optionsHelp(definition.name);
        return 0;
    }
    AppServices services;
    if (options.version) {
        std::cout << definition.name << ' ' << services.version() << '\n';
        return 0;
    }

    DataFolder data(options.dataDir.empty() ? defaultDataFolder(definition.name) : options.dataDir);
    if (!data.ensureExists()) {
        std::cerr << definition.name << ": cannot use the data folder \"" << data.path() << "\"\n";
        return 2;
    }
    debugLog().openFile(data.pathOf("last-run.log"));

    // Before the world, so that components still find their devices while it is torn down.
    std::unique_ptr<InputDevices> input;
    try {
        input = std::make_unique<InputDevices>(InputDevicesDef{
            .window = !options.headless, .script = options.inputScript, .recording = options.recordFile});
    } catch (const std::exception& e) {
        std::cerr << definition.name << ": " << e.what() << '\n';
        return 2;
    }

    // The window (or the offscreen context) and the font, before the world that draws with them.
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<TextRenderer> text;
    try {
        renderer = std::make_unique<Renderer>(WindowDef{.title = "Quorvane",
                                                        .width = options.windowWidth,
                                                        .height = options.windowHeight,
                                                        .headless = options.headless,
                                                        .fullscreen = options.fullscreen});
        text = std::make_unique<TextRenderer>();
    } catch (const std::exception& e) {
        std::cerr << definition.name << ": cannot draw: " << e.what() << '\n';
        return 1;
    }

    // A headless run has no sound device: the dummy driver takes the same path in silence.
    AudioDevice sound({.driver = options.headless ? "dummy" : ""});
    AudioLibrary clips;
    Atlas atlas;
    Assets assets;
    ContentRegistry registry;
    registerAudioContent(registry, clips, assets);
    registerRenderContent(registry, atlas, assets);
    if (definition.registerContent) definition.registerContent(registry);

    World world;
    Content content(world, registry, assets);
    try {
        content.loadFolder(findContentFolder(options.contentDir, argv[0]));
    } catch (const ContentError& e) {
        std::cerr << definition.name << ": " << e.what() << '\n';
        return 2;
    }
    std::string scene = options.scene.empty() ? definition.firstScene : options.scene;
    if (!content.hasScene(scene)) {
        std::cerr << definition.name << ": no scene \"" << scene << "\" (there are: " << joined(content.sceneNames())
                  << ")\n";
        return 2;
    }

    world.setService(&data);
    world.setService(&assets);
    world.setService(&content);
    world.setService(&services);
    world.setService(&options);
    world.setService(&sound);
    world.setService(&clips);
    input->attach(world);
    renderer->setAtlas(&atlas);
    renderer->setText(text.get());
    world.setService(renderer.get());
    world.setService(text.get());
    RenderSystem::install(world, renderer.get());
    world.setSceneBuilder([&content](World&, const std::string& name) { content.buildScene(name); });
    if (definition.prepareWorld) definition.prepareWorld(world, options);
    world.loadSceneNow(scene);

    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    long frames = 0;
    while (!stopSignalled && !services.quitRequested() && !(options.frames && frames >= *options.frames)) {
        float dt;
        if (options.headless) {
            dt = 1.0f / 60.0f;
        } else {
            // Vsync paces most displays; the sleep keeps to the target rate where it does not.
            auto target = last + std::chrono::microseconds(1000000 / std::max(1, world.clock().targetFrameRate));
            std::this_thread::sleep_until(target);
            auto now = Clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
        }
        input->update();
        if (input->state().quitRequested()) services.quit();
        if (input->state().fullscreenToggled()) renderer->toggleFullscreen();
        world.step(dt);
        renderer->render(static_cast<float>(world.clock().unscaledTime));
        renderer->present();
        ++frames;
    }

    if (!options.screenshot.empty()) {
        std::string error;
        if (!renderer->capturePng(options.screenshot, &error)) {
            std::cerr << definition.name << ": cannot write the screenshot: " << error << '\n';
            return 1;
        }
    }

    if (options.headless) {
        Json summary{{"frames", frames}, {"scene", world.sceneName()}, {"time", world.clock().time}};
        if (definition.summarize) definition.summarize(world, summary);
        std::cout << summary.dump() << std::endl;
    }
    return 0;
}

}  // namespace engine
