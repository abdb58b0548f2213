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

// A replay of hours of play is tens of MB; a longer file is not one.
constexpr size_t kMaxReplayBytes = size_t(256) << 20;

// Outlines above everything else, coloured by layer so the sides read apart.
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

// Start-up's phases and their times (steady clock), for the log: one line once the first
// scene is loaded, one after the first frame.
class StartupPhases {
public:
    using Clock = std::chrono::steady_clock;
    void done(std::string_view phase) {
        const Clock::time_point now = Clock::now();
        text_ += (text_.empty() ? "" : ", ") + std::string(phase) + seconds(now - last_);
        last_ = now;
    }
    // The phases so far and the time since the start; starts the next line.
    std::string line() {
        std::string out = text_ + "; " + seconds(Clock::now() - start_).substr(1) + " since the start";
        text_.clear();
        return out;
    }

private:
    static std::string seconds(Clock::duration d) {
        char text[32];
        std::snprintf(text, sizeof text, " %.3f s", std::chrono::duration<double>(d).count());
        return text;
    }
    Clock::time_point start_ = Clock::now(), last_ = start_;
    std::string text_;
};

}  // namespace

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

// Declared in the order they are made; destroyed in reverse, so the world (and every entity
// in it) goes before the devices, sounds and sprites its components use.
struct Application::Parts {
    StartupPhases startup;  // first, so that it times everything below
    // The program's log, handed to everything below that writes to it; it outlives them all.
    Log log;
    AppDefinition definition;
    AppOptions options;
    AppServices services{&log};
    DataFolder data;
    std::optional<DataFolderLock> lock;  // held while the program runs
    std::unique_ptr<InputDevices> input;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<TextRenderer> text;
    std::unique_ptr<AudioDevice> sound;
    AudioLibrary clips;
    Atlas atlas;
    Assets assets;
    ContentRegistry registry;
    Notices notices;  // a world service: components may show or clear notices as they go
    World world{log};
    std::unique_ptr<Content> content;
    ReplayRecorder recorder;
    WindowSettings windowSettings;  // as read at start; headless runs neither read nor write them
    FramePacer pacer;

    // A replay being played back (--replay).
    struct Playback {
        std::string path;
        Replay replay;
        std::string divergence;  // the first mismatch; empty while it matches
    };
    std::optional<Playback> playback;

    long frames = 0;
    bool showColliders = false;  // F3: every collider's outline, for content authors
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();

    Parts(const AppDefinition& d, const AppOptions& o)
        : definition(d),
          options(o),
          data(o.dataDir.empty() ? defaultDataFolder(d.name) : o.dataDir),
          recorder(&data, services.version(), log) {}
};

namespace {

Application::Parts::Playback readPlayback(const std::string& path) {
    std::string error;
    std::optional<std::string> text = readUserFile(path, kMaxReplayBytes, &error);
    if (!text) throw StartupError("cannot read the replay " + quote(path) + ": " + error, 2);
    try {
        return {path, parseReplay(*text, printable(path)), {}};
    } catch (const ReplayError& e) {
        throw StartupError(e.what(), 2);
    }
}

// A replay plays its own input: its recorded events, and from a window only the close.
std::unique_ptr<InputDevices> playbackDevices(const Replay& replay, bool window) {
    auto devices = std::make_unique<InputDevices>();
    if (window)
        devices->addBackend(std::make_unique<SdlInput>(SdlInputDef{.devices = false, .resizes = false}));
    std::vector<ScriptedEvent> events;
    for (size_t i = 0; i < replay.frames.size(); ++i)
        for (const InputEvent& e : replay.frames[i].events) events.push_back({static_cast<int>(i), e});
    devices->addBackend(std::make_unique<ScriptedInput>(std::move(events)));
    for (const InputEvent& e : replay.held) devices->state().apply(e);
    return devices;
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
        if (p.playback)
            p.input = playbackDevices(p.playback->replay, !options.headless);
        else
            p.input = std::make_unique<InputDevices>(
                InputDevicesDef{.window = !options.headless,
                                .script = options.inputScript,
                                .recording = options.recordFile,
                                .mappingsFile = p.data.pathOf("gamecontrollerdb.txt"),
                                .log = &p.log});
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
    std::string scene = p.playback              ? p.playback->replay.scene
                        : options.scene.empty() ? definition.firstScene
                                                : options.scene;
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
    p.input->attach(world);
    p.renderer->setAtlas(&p.atlas);
    p.renderer->setText(p.text.get());
    // Collision before drawing, so bodies have moved when renderers read their places.
    addPhysics(world, physics);
    RenderSystem::install(world, p.renderer.get());
    world.setSceneBuilder([&p](World& w, const std::string& name) {
        p.recorder.sceneBuilding(w, name, p.input->state());
        p.content->buildScene(name);
    });
    if (definition.prepareWorld) definition.prepareWorld(world, p.options);
    if (definition.extraInput && !p.playback)
        if (std::unique_ptr<InputBackend> extra = definition.extraInput(world))
            p.input->addBackend(std::move(extra));
    if (p.playback) {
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
        // Played at the speed it was recorded (and at the practice speed it was played at), or
        // as fast as it goes without a window.
        float step = p.playback->replay.frames[static_cast<size_t>(p.frames)].step;
        if (!p.options.headless) {
            std::this_thread::sleep_until(p.last + std::chrono::duration_cast<Clock::duration>(
                                                       std::chrono::duration<float>(step / speed)));
            p.last = Clock::now();
        }
        frame(step);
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
    if (p.playback) p.renderer->pinGeometry(p.playback->replay.frames[static_cast<size_t>(p.frames)].screen);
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
    if (in.keyPressed(Key::F12) && !p.playback) takeScreenshot();
    p.renderer->present();
    ++p.frames;
    if (p.frames == 1) {
        p.startup.done("first frame");
        p.log.info("start-up: " + p.startup.line());
    }
    p.recorder.frameEnded([this] { return stateHash(); });
    if (p.playback) checkReplayHash();
}

void Application::checkReplayHash() {
    Parts& p = *parts_;
    const Replay& replay = p.playback->replay;
    std::optional<uint64_t> expected;
    if (auto it = replay.hashes.find(p.frames); it != replay.hashes.end()) expected = it->second;
    if (p.frames == static_cast<long>(replay.frames.size())) expected = replay.finalHash;
    if (!expected) return;
    uint64_t got = stateHash();
    if (got != *expected)
        p.playback->divergence = "replay " + printable(p.playback->path, kMaxLongChars) +
                                 " diverges at frame " + std::to_string(p.frames) + " (expected " +
                                 hashToHex(*expected) + ", got " + hashToHex(got) + ")";
}

bool Application::running() const {
    const Parts& p = *parts_;
    if (p.playback &&
        (!p.playback->divergence.empty() || p.frames >= static_cast<long>(p.playback->replay.frames.size())))
        return false;
    return !p.services.quitRequested() && !(p.options.frames && p.frames >= *p.options.frames);
}

void Application::stop(bool signalled) {
    Parts& p = *parts_;
    if ((signalled || p.services.quitRequested()) && !p.playback && p.definition.closedMidway)
        p.definition.closedMidway(p.world);
    p.recorder.finish([this] { return stateHash(); });
    p.log.info("stops after " + std::to_string(p.frames) + " frames");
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
    return parts_->playback ? parts_->playback->divergence : none;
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
    if (p.playback) {
        const Replay& r = p.playback->replay;
        summary["replay"] = {{"file", p.playback->path},
                             {"frames", r.frames.size()},
                             {"matched", p.playback->divergence.empty()},
                             {"recordedBy", r.program},
                             {"sameProgram", r.program == p.services.version()}};
    }
    Json texts = Json::array();
    for (const ui::Text* text : ui::visibleTexts(p.world)) texts.push_back(text->text);
    summary["texts"] = std::move(texts);
    if (p.definition.summarize) p.definition.summarize(p.world, summary);
    return withValidTexts(std::move(summary));
}

bool Application::screenshot(const std::string& path, std::string* error) {
    parts_->renderer->drawKeptFrame();
    return parts_->renderer->capturePng(path, error);
}

}  // namespace engine
