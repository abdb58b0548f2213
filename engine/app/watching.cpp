// Replays that play in the program: --replay from the start, or one the game watches, which
// gets the world back at the end (replay_viewer.h).
#include <algorithm>
#include <chrono>

#include "engine/app/application_parts.h"
#include "engine/app/watch_bar.h"
#include "engine/io/printable.h"
#include "engine/physics/physics.h"
#include "engine/scene/state_hash.h"

namespace engine {

namespace {

// Real seconds a watched replay stays on its last frame before the game gets the world back.
constexpr float kEndHoldSeconds = 2;
// A jump to the next chapter plays this many frames per frame shown without a window (so a
// headless run plays the same every time), and for this long with one.
constexpr long kJumpFramesHeadless = 600;
constexpr auto kJumpBudget = std::chrono::milliseconds(25);

// The first mark strictly after the frame, so a jump made on a chapter's first frame goes on to
// the next one: with marks 0, 900 and 2000, frame 900 gives 2000. The search relies on the marks
// being in ascending order.
std::optional<long> nextMark(const Replay& replay, long frame) {
    auto it = std::upper_bound(replay.marks.begin(), replay.marks.end(), frame);
    return it == replay.marks.end() ? std::nullopt : std::optional<long>(*it);
}

// The enum's value is the index, so the names must stay in the order of WatchOutcome.
const char* outcomeName(WatchOutcome outcome) {
    constexpr const char* names[] = {"Watching", "Ended", "Stopped", "Missing", "Damaged", "Diverged"};
    return names[static_cast<size_t>(outcome)];
}

long frameCount(const Replay& replay) {
    return static_cast<long>(replay.frames.size());
}

}  // namespace

// Each event carries the index of its frame. What was held when the scene loaded belongs to no
// frame, so it is applied to the state at once, before the first update.
std::unique_ptr<InputDevices> replayInput(const Replay& replay) {
    auto devices = std::make_unique<InputDevices>();
    std::vector<ScriptedEvent> events;
    for (size_t i = 0; i < replay.frames.size(); ++i)
        for (const InputEvent& e : replay.frames[i].events) events.push_back({static_cast<int>(i), e});
    devices->addBackend(std::make_unique<ScriptedInput>(std::move(events)));
    for (const InputEvent& e : replay.held) devices->state().apply(e);
    return devices;
}

double recordedSeconds(const Replay& replay) {
    double seconds = 0;
    for (const ReplayFrame& f : replay.frames) seconds += f.step;
    return seconds;
}

Json watchSummary(const WatchResult& result, const std::optional<Application::Parts::Playback>& playback) {
    Json j{{"file", result.file},
           {"outcome", outcomeName(result.outcome)},
           {"frame", result.frame},
           {"frames", result.frames},
           {"seconds", result.seconds}};
    if (!result.problem.empty()) j["problem"] = result.problem;
    // While the game's replay plays, the stored result still has the figures of its start, so the
    // running ones from the playback replace them.
    if (playback && playback->inGame) {
        j["frame"] = playback->frame;
        j["seconds"] = playback->seconds;
        j["speed"] = playback->speed;
        j["paused"] = playback->paused;
    }
    return j;
}

// Needs a pending request. The file checks come before the game's hooks and the hooks before the
// world is handed over, so each refusal returns while the game's own scene is still loaded.
void Application::startWatching() {
    Parts& p = *parts_;
    ReplayViewer::Request request = std::move(*p.viewer.request_);
    p.viewer.request_.reset();
    WatchResult result;
    result.file = request.file;
    // The game hears at once, in its own scene, of a replay that cannot play.
    auto refuse = [&](WatchOutcome outcome, const std::string& problem) {
        result.outcome = outcome;
        result.problem = printable(problem, kMaxLongChars);
        // Stored before the game is told, so that last() already agrees with the result watchEnded
        // receives; its played stays false.
        p.viewer.last_ = result;
        p.log.warning("the replay " + quote(request.file) + " cannot be watched: " + result.problem);
        if (p.definition.watchEnded) p.definition.watchEnded(p.world, result);
    };
    // Tested apart from the reading, so that an absent file is reported as Missing and an
    // unreadable one as Damaged.
    if (!p.data.exists(request.file)) return refuse(WatchOutcome::Missing, "there is no such file");
    std::string error;
    std::optional<std::string> text = readUserFile(p.data.pathOf(request.file), kMaxReplayBytes, &error);
    if (!text) return refuse(WatchOutcome::Damaged, error);
    Parts::Playback b;
    try {
        b.replay = parseReplay(*text, printable(request.file));
    } catch (const ReplayError& e) {
        return refuse(WatchOutcome::Damaged, e.what());
    }
    result.frames = frameCount(b.replay);
    if (!p.content->hasScene(b.replay.scene))
        return refuse(WatchOutcome::Damaged, "it plays a scene this game does not have");
    b.path = request.file;
    b.inGame = true;
    b.returnScene = request.returnScene;
    b.totalSeconds = recordedSeconds(b.replay);
    // Taken before watchBegins and startReplay get the world, as this is the state endWatching
    // gives back.
    b.live = p.world.frameState();
    b.liveReadOnly = p.data.readOnlyReason();
    b.recorderEnabled = p.recorder.enabled();
    if (p.definition.watchBegins) p.definition.watchBegins(p.world);
    try {
        if (p.definition.startReplay) p.definition.startReplay(p.world, b.replay.game);
    } catch (const std::exception& e) {
        return refuse(WatchOutcome::Damaged, std::string("its header cannot be used: ") + e.what());
    }
    // Nothing is written while it plays, and nothing of it is recorded.
    p.data.setReadOnly("a replay is playing back: nothing is written");
    p.recorder.setEnabled(false);
    p.extraInputOpen = false;
    p.playbackInput = replayInput(b.replay);
    p.playbackInput->attach(p.world);
    // The recorded state is the one from before the scene was built, so it has to be restored
    // before loadSceneNow below.
    p.world.restoreFrameState(b.replay.start);
    // Copied because the playback, with its replay, is moved away on the next line.
    const std::string scene = b.replay.scene;
    p.playback = std::move(b);
    p.viewer.watching_ = true;
    result.played = true;
    p.viewer.last_ = result;
    p.log.info("watching the replay " + quote(request.file));
    p.world.loadSceneNow(scene);
}

// Undoes startWatching. The playback is moved out first, since its saved values are needed until
// the end while the program must already count as no longer playing one.
void Application::endWatching(WatchOutcome outcome, std::string problem) {
    Parts& p = *parts_;
    Parts::Playback b = std::move(*p.playback);
    p.playback.reset();
    WatchResult result{b.path, outcome, std::move(problem), b.frame, frameCount(b.replay), b.seconds, true};
    p.viewer.last_ = result;
    p.viewer.watching_ = false;
    // The player may go back while paused, when the sound is still held.
    if (p.sound) p.sound->setHeld(false);
    p.renderer->pinGeometry(std::nullopt);
    p.input->attach(p.world);
    // Puts back the reason saved at the start, so a folder that was read-only before the replay
    // stays so.
    p.data.setReadOnly(b.liveReadOnly);
    p.recorder.setEnabled(b.recorderEnabled);
    p.extraInputOpen = true;
    p.world.restoreFrameState(b.live);
    p.log.info("the replay " + quote(b.path) + " is left at frame " + std::to_string(b.frame) + " of " +
               std::to_string(result.frames) + " (" + outcomeName(outcome) + ")");
    // The scene builder tells the game once the replay's scene is gone.
    p.returning = std::move(result);
    p.world.loadSceneNow(b.returnScene);
    // Dropped last, when the world is attached to the devices again and the replay's scene has
    // been replaced.
    p.playbackInput.reset();
}

float Application::watchWait() const {
    const Parts& p = *parts_;
    const Parts::Playback& b = *p.playback;
    const long total = frameCount(b.replay);
    // A jump plays as fast as it can, without waiting between shown frames.
    if (b.jumpTo) return 0;
    // With no frame to play, the bar still answers its controls 60 times a second.
    if (b.paused || b.frame >= total) return 1.0f / 60.0f;
    // The next frames' recorded time, shared among the frames a faster speed shows at once.
    double seconds = 0;
    // At speed 4, four steps of 0.016 s sum to 0.064 and give a wait of 0.016 s. Near the end
    // fewer frames are summed but the divisor stays, so the wait gets shorter.
    for (long i = b.frame; i < std::min(total, b.frame + b.speed); ++i)
        seconds += b.replay.frames[size_t(i)].step;
    return static_cast<float>(seconds / b.speed);
}

// Needs a frame left to play. The recorded geometry is pinned before the renderer begins the
// frame, and the input is updated before the world steps, so the step sees the window and events
// of its own frame.
void Application::playReplayFrame() {
    Parts& p = *parts_;
    Parts::Playback& b = *p.playback;
    const ReplayFrame& f = b.replay.frames[static_cast<size_t>(b.frame)];
    p.renderer->pinGeometry(f.screen);
    p.renderer->beginFrame();
    p.playbackInput->update();
    p.world.step(f.step);
    if (p.showColliders) drawColliderOutlines(*p.world.service<PhysicsWorld>(), p.renderer->world());
    // Counted before the hash check, because stored hashes are keyed by the number of frames done.
    ++b.frame;
    b.seconds += f.step;
    checkReplayHash();
}

// One shown frame of the viewer: reads the devices, applies the commands, plays as many recorded
// frames as are due, then draws the bar over the result. The playback reference dies in
// endWatching, so each call to it must be the last thing done here.
void Application::watchFrame(float realSeconds) {
    Parts& p = *parts_;
    Parts::Playback& b = *p.playback;
    const long total = frameCount(b.replay);
    // The window as it is, for the pointer on the bar.
    p.renderer->pinGeometry(std::nullopt);
    p.renderer->beginFrame();
    p.input->update();
    const InputState& in = p.input->state();
    if (in.quitRequested()) p.services.quit();
    if (in.fullscreenToggled()) p.renderer->toggleFullscreen();
    if (in.keyPressed(Key::F3)) p.showColliders = !p.showColliders;

    const Vec2 ui = p.renderer->interfaceSize();
    WatchButton pressed = WatchButton::None;
    if (in.pointerPressed(0)) {
        // From window to screen pixels, then to interface units within the camera's area: with an
        // area starting at 100 and 800 wide, a pointer at 500 lies halfway, at 270 of 540.
        const Vec2 s = p.renderer->windowToScreen(in.pointerPosition());
        const Rect area = p.renderer->camera().pixelRect();
        if (area.width > 0 && area.height > 0)
            pressed =
                watchButtonAt({(s.x - area.x) / area.width * ui.x, (s.y - area.y) / area.height * ui.y}, ui);
    }
    const WatchCommands c = readWatchControls(in, pressed, b.speed);
    if (c.back) {
        if (b.inGame) return endWatching(WatchOutcome::Stopped, {});
        p.services.quit();
    }
    // After the last frame or a divergence there is nothing to pause or jump over; going back and
    // the speed still work.
    const bool over = b.frame >= total || !b.divergence.empty();
    if (c.speed) b.speed = c.speed;
    if (c.togglePause && !over) b.paused = !b.paused;
    if (c.next && !over) b.jumpTo = nextMark(b.replay, b.frame);
    if (p.sound) p.sound->setHeld(b.paused);

    // The frames this one shows: as many as the speed asks, or on towards the chapter.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    long played = 0;
    while (b.frame < total && b.divergence.empty()) {
        // Tested before the pause, so a jump also runs while paused, and the replay is still
        // paused when it arrives. A long jump spans several shown frames: headless, 1500 frames
        // take three, of 600, 600 and 300. With a window, at least one frame is played each time,
        // however slow it is.
        if (b.jumpTo) {
            if (b.frame >= *b.jumpTo) break;
            if (p.options.headless ? played >= kJumpFramesHeadless
                                   : played > 0 && Clock::now() - start > kJumpBudget)
                break;
        } else if (b.paused || played >= b.speed) {
            break;
        }
        // Only the last frame played is shown.
        if (played > 0) p.renderer->discardFrame();
        playReplayFrame();
        ++played;
    }
    // Kept until the chapter is reached, so the next shown frame carries on with the same jump.
    if (b.jumpTo && b.frame >= *b.jumpTo) b.jumpTo.reset();
    // When nothing was played, the frame kept earlier is used again under the bar.
    if (played > 0) {
        p.renderer->setDrawing(false);  // kept, to be drawn under the bar (and again while paused)
        p.renderer->render(static_cast<float>(p.world.clock().unscaledTime));
        p.renderer->setDrawing(!p.options.headless);
    }
    p.notices.update(realSeconds);
    if (!p.options.headless) drawWatching();
    ++p.frames;
    if (p.frames == 1) {
        p.startup.done("first frame");
        p.log.info("start-up: " + p.startup.line());
    }
    if (!b.inGame) return;  // --replay ends with its replay (running())
    if (!b.divergence.empty()) return endWatching(WatchOutcome::Diverged, b.divergence);
    // Counts real time, whatever the speed, and only once the last frame has been played, since
    // the sum is made only when the first test holds.
    if (b.frame >= total && (b.endHeld += realSeconds) >= kEndHoldSeconds)
        endWatching(WatchOutcome::Ended, {});
}

void Application::drawWatching() {
    Parts& p = *parts_;
    const Parts::Playback& b = *p.playback;
    // Asked for on each drawn frame, so a change of the game's language shows at once.
    const WatchTexts texts = p.definition.watchTexts ? p.definition.watchTexts(p.world) : WatchTexts{};
    const WatchBarState state{.seconds = b.seconds,
                              .totalSeconds = b.totalSeconds,
                              .speed = b.speed,
                              .paused = b.paused,
                              .ended = b.frame >= frameCount(b.replay),
                              .hasNext = nextMark(b.replay, b.frame).has_value()};
    const Vec2 ui = p.renderer->interfaceSize();
    p.renderer->redrawKeptFrame([&](DrawList& top) {
        p.notices.draw(top, *p.text, ui.x, ui.y);
        drawWatchBar(top, *p.text, ui, state, texts);
    });
    p.renderer->present();
}

}  // namespace engine
