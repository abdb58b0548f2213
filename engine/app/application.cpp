#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/app/app.h"
#include "engine/app/application_parts.h"
#include "engine/app/frame_pacer.h"
#include "engine/app/notices.h"
#include "engine/app/screenshots.h"
#include "engine/app/summary_line.h"
#include "engine/app/window_settings.h"
#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/io/app_services.h"
#include "engine/io/files.h"
#include "engine/io/log.h"
#include "engine/io/printable.h"
#include "engine/physics/physics.h"
#include "engine/render/components.h"
#include "engine/render/content_section.h"
#include "engine/render/render.h"
#include "engine/render/text.h"
#include "engine/ui/ui.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

}  // namespace

void drawColliderOutlines(const PhysicsWorld& physics, DrawList& list) {
    for (const DebugLine& line : physics.debugOutlines()) {
        float hue = static_cast<float>((line.layer * 7) % 32) / 32.0f * 6.283f;
        Color c{0.5f + 0.5f * std::sin(hue), 0.5f + 0.5f * std::sin(hue + 2.094f),
                0.5f + 0.5f * std::sin(hue + 4.189f), 1};
        list.line({.from = line.a,
                   .to = line.b,
                   .startWidth = 0.03f,
                   .endWidth = 0.03f,
                   .startColor = c,
                   .endColor = c,
                   .sorting = {1000000, 0}});
    }
}

std::string findContentFolder(const std::string& option, const std::string& programPath,
                              const std::string& app) {
    if (!option.empty()) return option;
    std::error_code ec;
    // Where the program really is (argv[0] may be a bare name found on PATH, or a link), then
    // where argv[0] says.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    for (const fs::path& program : {self, fs::path(programPath)}) {
        if (program.empty()) continue;
        const fs::path folder = program.parent_path();
        // Beside the program (a build or an unpacked folder), then where an install puts it.
        for (const fs::path& candidate :
             {folder / "content", folder / QV_DATADIR_FROM_BINDIR / app / "content"})
            if (fs::is_directory(candidate, ec)) return candidate.lexically_normal().string();
    }
    return QV_SOURCE_CONTENT_DIR;
}

namespace {

Application::Parts::Playback readPlayback(const std::string& path) {
    std::string error;
    std::optional<std::string> text = readUserFile(path, kMaxReplayBytes, &error);
    if (!text) throw StartupError("cannot read the replay " + quote(path) + ": " + error, 2);
    try {
        Application::Parts::Playback playback;
        playback.path = path;
        playback.replay = parseReplay(*text, printable(path));
        return playback;
    } catch (const ReplayError& e) {
        throw StartupError(e.what(), 2);
    }
}

}  // namespace

namespace {

// Large blocks (atlas and glyph pages, sounds, the frame's vertex lists, blocks of cloned
// trees) come straight from the system and go back to it when freed. glibc would otherwise
// raise its threshold once the first such block is freed, and later ones would come from the
// heap, whose freed space the process keeps: up to 15 MB more resident, depending on which
// thread happened to free what first. Before anything is loaded.
void keepLargeBlocksOutOfTheHeap() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

}  // namespace

Application::Application(const AppDefinition& definition, const AppOptions& options,
                         const std::string& programPath)
    : parts_((keepLargeBlocksOutOfTheHeap(), std::make_unique<Parts>(definition, options))) {
    Parts& p = *parts_;
    p.services.setHeadless(options.headless);
    if (options.replay.empty()) {
        takeDataFolder();
    } else {
        // A replay plays beside whatever else uses the folder and leaves it as it was: no lock,
        // no log, no file of any kind.
        p.data.setReadOnly("a replay is playing back: nothing is written");
        p.recorder.setEnabled(false);
    }
    p.startup.done("data folder");

    if (!options.replay.empty()) p.playback = readPlayback(options.replay);
    try {
        if (p.playback) {
            // The replay's input goes to the world; a window's devices drive the viewer.
            p.playbackInput = replayInput(p.playback->replay);
            p.input = options.headless && options.inputScript.empty()
                          ? std::make_unique<InputDevices>()
                          : std::make_unique<InputDevices>(
                                InputDevicesDef{.window = !options.headless,
                                                .script = options.inputScript,
                                                .mappingsFile = p.data.pathOf("gamecontrollerdb.txt"),
                                                .log = &p.log});
        } else {
            p.input = std::make_unique<InputDevices>(
                InputDevicesDef{.window = !options.headless,
                                .script = options.inputScript,
                                .recording = options.recordFile,
                                .mappingsFile = p.data.pathOf("gamecontrollerdb.txt"),
                                .log = &p.log});
        }
    } catch (const std::exception& e) {
        throw StartupError(e.what(), 2);
    }
    p.startup.done("input");
    if (!options.headless) p.windowSettings = readWindowSettings(p.data, p.log);
    try {
        p.renderer = std::make_unique<Renderer>(windowForRun(p.windowSettings, options));
        // Headless frames are built but not drawn; a screenshot draws the last one.
        p.renderer->setDrawing(!options.headless);
        p.text = std::make_unique<TextRenderer>();
    } catch (const std::exception& e) {
        throw StartupError(std::string("cannot draw: ") + e.what(), 1);
    }
    p.startup.done("window, GL and fonts");
    // A headless run has no sound device: the dummy driver takes the same path in silence.
    p.sound = std::make_unique<AudioDevice>(
        AudioDeviceDef{.driver = options.headless ? "dummy" : "",
                       .log = [&log = p.log](const std::string& line) { log.warning(line); }});
    p.startup.done("sound device");

    const std::string contentDir = findContentFolder(options.contentDir, programPath, definition.name);
    p.log.info("content from " + quote(contentDir));
    registerAudioContent(p.registry, p.clips, p.assets);
    registerRenderContent(p.registry, p.atlas, p.assets);
    PhysicsSettings physics;
    try {
        physics.layers = readContentLayers(contentDir);
        registerPhysicsContent(p.registry, physics.layers);
        if (definition.registerContent) definition.registerContent(p.registry);
        p.content = std::make_unique<Content>(p.world, p.registry, p.assets);
        p.content->loadFolder(contentDir);
    } catch (const ContentError& e) {
        throw StartupError(e.what(), 2);
    }
    p.startup.done("content");
    std::vector<std::string> loaded = definition.scenes;
    loaded.push_back(definition.firstScene);
    for (const std::string& name : loaded)
        if (!p.content->hasScene(name))
            throw StartupError("content/scenes/" + printable(name) +
                                   ".json: missing (the game loads the scene " + quote(name) + ")",
                               2);
    std::string scene = p.playback ? p.playback->replay.scene : options.scene;
    if (scene.empty() && definition.startScene) scene = definition.startScene(options);
    if (scene.empty()) scene = definition.firstScene;
    if (!p.content->hasScene(scene))
        throw StartupError(
            "no scene " + quote(scene) + " (there are: " + joined(p.content->sceneNames()) + ")", 2);

    World& world = p.world;
    world.setService(&p.data);
    world.setService(&p.assets);
    world.setService(&p.atlas);  // its variants are chosen as the game goes (Atlas::useVariant)
    world.setService(p.content.get());
    world.setService(&p.services);
    world.setService(&p.options);
    world.setService(p.sound.get());
    world.setService(&p.clips);
    world.setService(p.renderer.get());
    world.setService(p.text.get());
    world.setService(&p.recorder);
    world.setService(&p.notices);
    world.setService(&p.viewer);
    (p.playbackInput ? *p.playbackInput : *p.input).attach(world);
    p.renderer->setAtlas(&p.atlas);
    p.renderer->setText(p.text.get());
    // Collision before drawing, so bodies have moved when renderers read their places.
    addPhysics(world, physics);
    RenderSystem::install(world, p.renderer.get());
    world.setSceneBuilder([&p](World& w, const std::string& name) {
        // A watch that ended: the replay's scene is gone; the game takes the world back
        // before its own scene is built.
        if (std::optional<WatchResult> ended = std::exchange(p.returning, std::nullopt))
            if (p.definition.watchEnded) p.definition.watchEnded(w, *ended);
        p.recorder.sceneBuilding(w, name, p.input->state());
        p.content->buildScene(name);
    });
    if (definition.prepareWorld) definition.prepareWorld(world, p.options);
    if (definition.extraInput && !p.playback)
        if (std::unique_ptr<InputBackend> extra = definition.extraInput(world))
            p.input->addBackend(std::make_unique<GatedInput>(std::move(extra), &p.extraInputOpen));
    if (p.playback) {
        p.viewer.watching_ = true;
        p.playback->totalSeconds = recordedSeconds(p.playback->replay);
        const Replay& replay = p.playback->replay;
        if (replay.program != p.services.version())
            p.log.warning("this replay was recorded by version " + printable(replay.program) + ", this is " +
                          p.services.version() + ": it may not play as it did");
        p.recorder.setEnabled(false);
        try {
            if (definition.startReplay) definition.startReplay(world, replay.game);
        } catch (const std::exception& e) {
            throw StartupError(printable(p.playback->path, kMaxLongChars) +
                                   ": the header cannot be used: " + printable(e.what(), kMaxLongChars),
                               2);
        }
        world.restoreFrameState(replay.start);
    }
    p.log.info(definition.name + " " + p.services.version() + " starts in scene " + quote(scene) +
               ", data folder " + quote(p.data.path()) + (options.headless ? ", headless" : ""));
    world.loadSceneNow(scene);
    p.startup.done("scene " + scene);
    p.log.info("start-up: " + p.startup.line());
}

Application::~Application() = default;

// One program writes a data folder at a time; another one on the same folder plays, and writes
// nothing there, not even its log. So does one that cannot take the lock: another may hold
// the folder in a way the lock cannot see.
void Application::takeDataFolder() {
    Parts& p = *parts_;
    const std::string& name = p.definition.name;
    if (!p.data.ensureExists()) throw StartupError("cannot use the data folder " + quote(p.data.path()), 2);
    p.lock.emplace(p.data);
    const DataFolderLock::State state = p.lock->state();
    if (state == DataFolderLock::State::Held) {
        std::vector<std::string> written = p.definition.dataFiles;
        written.insert(written.end(), {std::string(kWindowSettingsFile), "replays/*.qvr"});
        p.data.removeStaleTemporaries(written);
        p.log.openFile(p.data.pathOf("last-run.log"));
        return;
    }
    p.recorder.setEnabled(false);
    if (state == DataFolderLock::State::FolderClosed) {
        p.data.setReadOnly(p.lock->problem());
        p.log.error("progress cannot be saved: " + p.lock->problem());
        p.notices.show("data-folder", "Progress cannot be saved:\n" + p.lock->problem(), 0);
        return;
    }
    p.data.setReadOnly("another program is using the data folder");
    std::string why = state == DataFolderLock::State::Unavailable ? " (" + p.lock->problem() + ")" : "";
    p.log.warning("another " + name + " is using the data folder " + quote(p.data.path()) + why +
                  ": this one plays without saving");
    p.notices.show("data-folder", "Another copy of the game is using this data folder:\nnothing is saved", 0);
}

void Application::frame() {
    Parts& p = *parts_;
    using Clock = std::chrono::steady_clock;
    const float speed = FramePacer::usableSpeed(p.world.clock().speed);
    if (p.playback) {
        // Paced by the recorded steps (and the practice speed they were played at), or as fast
        // as it goes without a window.
        float real = 1.0f / 60.0f;
        if (!p.options.headless) {
            std::this_thread::sleep_until(p.last + std::chrono::duration_cast<Clock::duration>(
                                                       std::chrono::duration<float>(watchWait() / speed)));
            auto now = Clock::now();
            real = std::chrono::duration<float>(now - p.last).count();
            p.last = now;
        }
        watchFrame(real);
        return;
    }
    float dt = 1.0f / 60.0f;
    if (!p.options.headless) {
        // In the background many systems stop waiting for the display: the target rate paces.
        int rate = FramePacer::frameRateLimit(p.renderer->vsync() && p.input->state().windowFocused(),
                                              p.renderer->displayRate(), p.world.clock().targetFrameRate);
        std::this_thread::sleep_until(
            p.last + std::chrono::duration_cast<Clock::duration>(
                         std::chrono::duration<double>(FramePacer::frameInterval(rate, speed))));
        auto now = Clock::now();
        dt = p.pacer.step(std::chrono::duration<float>(now - p.last).count(), speed);
        p.last = now;
    }
    frame(dt);
}

void Application::frame(float seconds) {
    Parts& p = *parts_;
    if (p.playback) {
        watchFrame(seconds);
        return;
    }
    p.renderer->beginFrame();
    p.input->update();
    const InputState& in = p.input->state();
    if (in.quitRequested()) p.services.quit();
    if (in.fullscreenToggled()) p.renderer->toggleFullscreen();
    if (in.keyPressed(Key::F3)) p.showColliders = !p.showColliders;
    p.recorder.frameBegins(seconds, p.renderer->geometry(), p.input->lastEvents());
    p.world.step(seconds);
    if (p.showColliders) drawColliderOutlines(*p.world.service<PhysicsWorld>(), p.renderer->world());
    p.notices.update(seconds);
    Vec2 ui = p.renderer->interfaceSize();
    p.notices.draw(p.renderer->interface(), *p.text, ui.x, ui.y);
    p.renderer->render(static_cast<float>(p.world.clock().unscaledTime));
    if (in.keyPressed(Key::F12)) takeScreenshot();
    p.renderer->present();
    ++p.frames;
    if (p.frames == 1) {
        p.startup.done("first frame");
        p.log.info("start-up: " + p.startup.line());
    }
    p.recorder.frameEnded([this] { return stateHash(); });
    if (p.viewer.request_) startWatching();
}

void Application::checkReplayHash() {
    Parts& p = *parts_;
    Parts::Playback& b = *p.playback;
    const Replay& replay = b.replay;
    std::optional<uint64_t> expected;
    if (auto it = replay.hashes.find(b.frame); it != replay.hashes.end()) expected = it->second;
    if (b.frame == static_cast<long>(replay.frames.size())) expected = replay.finalHash;
    if (!expected) return;
    uint64_t got = stateHash();
    if (got != *expected)
        b.divergence = "replay " + printable(b.path, kMaxLongChars) + " diverges at frame " +
                       std::to_string(b.frame) + " (expected " + hashToHex(*expected) + ", got " +
                       hashToHex(got) + ")";
}

bool Application::running() const {
    const Parts& p = *parts_;
    // --replay ends with its replay; one the game watches gives the world back instead.
    if (p.playback && !p.playback->inGame &&
        (!p.playback->divergence.empty() ||
         p.playback->frame >= static_cast<long>(p.playback->replay.frames.size())))
        return false;
    return !p.services.quitRequested() && !(p.options.frames && p.frames >= *p.options.frames);
}

void Application::stop(bool signalled) {
    Parts& p = *parts_;
    // Closed while watching: the game's own run (if any) waits behind the replay, given up
    // already; the replay's is not the program's to end.
    if ((signalled || p.services.quitRequested()) && !p.playback && p.definition.closedMidway)
        p.definition.closedMidway(p.world);
    p.recorder.finish([this] { return stateHash(); });
    p.log.info("stops after " + std::to_string(p.frames) + " frames");
    // Closed while the game watched a replay: the folder is the program's again for what it
    // keeps at its end.
    if (p.playback && p.playback->inGame) p.data.setReadOnly(p.playback->liveReadOnly);
    // A second program on the folder keeps nothing, its window's place neither.
    if (p.options.headless || !p.data.writable()) return;
    std::string error;
    WindowSettings keep = settingsToKeep(p.windowSettings, p.options, p.renderer->placement());
    if (!writeWindowSettings(p.data, keep, &error))
        p.log.warning("the window settings are not kept: " + error);
}

void Application::takeScreenshot() {
    Parts& p = *parts_;
    std::string error;
    p.renderer->drawKeptFrame();  // a headless frame is built, not drawn, until asked for
    std::string name = saveScreenshot(*p.renderer, p.data, p.definition.name, &error);
    if (name.empty())
        p.notices.show("screenshot", "The screenshot could not be saved: " + error, 5);
    else
        p.notices.show("screenshot", "Screenshot saved as " + name, 3);
}

uint64_t Application::stateHash() {
    Parts& p = *parts_;
    StateHash hash;
    if (p.definition.hashState) p.definition.hashState(p.world, hash);
    hashWorld(p.world, hash);
    return hash.value();
}

ReplayRecorder& Application::replays() {
    return parts_->recorder;
}

const std::string& Application::replayDivergence() const {
    static const std::string none;
    const auto& b = parts_->playback;
    return b && !b->inGame ? b->divergence : none;
}

long Application::frames() const {
    return parts_->frames;
}
World& Application::world() {
    return parts_->world;
}
Log& Application::log() {
    return parts_->log;
}
Renderer& Application::renderer() {
    return *parts_->renderer;
}

Json Application::summary() {
    Parts& p = *parts_;
    Json summary{{"frames", p.frames},
                 {"scene", p.world.sceneName()},
                 {"time", p.world.clock().time},
                 {"hash", hashToHex(stateHash())}};
    if (!p.notices.current().empty()) {
        Json shown = Json::array();
        for (const Notices::Notice& n : p.notices.current()) shown.push_back(n.text);
        summary["notices"] = std::move(shown);
    }
    if (p.playback && !p.playback->inGame) {
        const Replay& r = p.playback->replay;
        summary["replay"] = {{"file", p.playback->path},
                             {"frames", r.frames.size()},
                             {"matched", p.playback->divergence.empty()},
                             {"recordedBy", r.program},
                             {"sameProgram", r.program == p.services.version()},
                             {"played", p.playback->frame},
                             {"speed", p.playback->speed},
                             {"paused", p.playback->paused}};
    }
    if (const std::optional<WatchResult>& w = p.viewer.last())
        summary["watch"] = watchSummary(*w, p.playback);
    Json texts = Json::array();
    for (const ui::Text* text : ui::visibleTexts(p.world)) texts.push_back(text->text);
    summary["texts"] = std::move(texts);
    if (p.definition.summarize) p.definition.summarize(p.world, summary);
    return withValidTexts(std::move(summary));
}

bool Application::screenshot(const std::string& path, std::string* error) {
    // A replay in a window has drawn its last frame with the bar over it: that is the picture.
    if (!parts_->playback || parts_->options.headless) parts_->renderer->drawKeptFrame();
    return parts_->renderer->capturePng(path, error);
}

}  // namespace engine
