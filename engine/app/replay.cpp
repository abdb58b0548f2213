/*
 * Turns a recorded run into line-based text, reads it back strictly, and collects the frames of a
 * live run. The recorder keeps a start state with the frames since a scene was built; beginRun
 * moves both into the current run, mark and endRun annotate it, and write formats it into the data
 * folder. The text is sparse: a step or screen size stands until the next one, and quiet frames
 * leave no line. formatReplay and parseReplay therefore depend on the same order of lines, and a
 * change to one needs its match in the other.
 */
#include "engine/app/replay.h"

#include <charconv>
#include <ctime>

#include "engine/io/files.h"
#include "engine/io/json_nesting.h"
#include "engine/io/log.h"
#include "engine/io/printable.h"
#include "engine/scene/state_hash.h"

namespace engine {

namespace {

// A run is expected to begin within its scene's first frames; a longer wait (a scene that
// is not a run) drops the start rather than keep every idle frame.
constexpr size_t kMaxFramesBeforeRun = 600;
// Two hours at 240 frames a second; a file that claims more is not a run.
constexpr long kMaxFrames = 2'000'000;

// Without a precision, to_chars writes the shortest text that reads back as the same float,
// whatever the locale: 1/60 becomes 0.016666668. Rounding here would make playback step by a
// different time than the recording.
std::string number(float value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

// The keys must match those in clockFromJson, which looks them up with at() and so throws on a
// missing one. Adding a key there makes replays without it unreadable.
Json clockToJson(const World::FrameState& s) {
    const Clock& c = s.clock;
    return {{"timeScale", c.timeScale},
            {"fixedDeltaTime", c.fixedDeltaTime},
            {"maxDeltaTime", c.maxDeltaTime},
            {"targetFrameRate", c.targetFrameRate},
            {"time", c.time},
            {"unscaledTime", c.unscaledTime},
            {"fixedTime", c.fixedTime},
            {"frameDeltaTime", c.frameDeltaTime},
            {"unscaledDeltaTime", c.unscaledDeltaTime},
            {"frameCount", c.frameCount},
            {"physicsStepCount", c.physicsStepCount},
            {"physicsAccumulator", s.physicsAccumulator},
            {"random", s.random}};
}

World::FrameState clockFromJson(const Json& j) {
    World::FrameState s;
    Clock& c = s.clock;
    c.timeScale = numberAs<float>(j.at("timeScale"));
    c.fixedDeltaTime = numberAs<float>(j.at("fixedDeltaTime"));
    c.maxDeltaTime = numberAs<float>(j.at("maxDeltaTime"));
    c.targetFrameRate = numberAs<int>(j.at("targetFrameRate"));
    c.time = numberAs<double>(j.at("time"));
    c.unscaledTime = numberAs<double>(j.at("unscaledTime"));
    c.fixedTime = numberAs<double>(j.at("fixedTime"));
    c.frameDeltaTime = numberAs<float>(j.at("frameDeltaTime"));
    c.unscaledDeltaTime = numberAs<float>(j.at("unscaledDeltaTime"));
    c.frameCount = numberAs<uint64_t>(j.at("frameCount"));
    c.physicsStepCount = numberAs<uint64_t>(j.at("physicsStepCount"));
    s.physicsAccumulator = numberAs<double>(j.at("physicsAccumulator"));
    const Json& random = j.at("random");
    if (!random.is_array() || random.size() != s.random.size())
        throw FieldError("random: expected four numbers");
    for (size_t i = 0; i < s.random.size(); ++i) s.random[i] = numberAs<uint32_t>(random[i]);
    // Written as negated comparisons so that NaN is refused as well. A timeScale of 0 is allowed,
    // but a fixed step of 0 is not.
    if (!(c.fixedDeltaTime > 0) || !(c.timeScale >= 0)) throw std::runtime_error("a clock that cannot run");
    return s;
}

// Reads the words of one line.
class Words {
public:
    // Holds a view, not a copy: the line's text must outlive this object and the words it returns.
    explicit Words(std::string_view line) : rest_(line) {}
    // Returns an empty view once the line is used up, however often it is called. The blank after
    // a word stays at the front of rest_, so rest() usually begins with one.
    std::string_view next() {
        while (!rest_.empty() && (rest_.front() == ' ' || rest_.front() == '\t' || rest_.front() == '\r'))
            rest_.remove_prefix(1);
        size_t end = rest_.find_first_of(" \t\r");
        std::string_view w = rest_.substr(0, end);
        rest_.remove_prefix(w.size());
        return w;
    }
    std::string_view rest() const { return rest_; }
    // Looks ahead with next() and puts the position back, so a caller that finds a leftover word
    // can still fetch it for its message.
    bool done() {
        std::string_view saved = rest_;
        bool empty = next().empty();
        rest_ = saved;
        return empty;
    }

private:
    std::string_view rest_;
};

// The word must be used up entirely and fit T. Base 16 takes bare digits without a 0x prefix, and
// a minus sign is refused for unsigned types.
template <class T>
bool parseWhole(std::string_view w, T& out, int base = 10) {
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), out, base);
    return ec == std::errc() && end == w.data() + w.size() && !w.empty();
}

// Separate from parseWhole because from_chars has no base argument for floats. It accepts "nan"
// and "inf", so callers must check the range themselves.
bool parseFloat(std::string_view w, float& out) {
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
    return ec == std::errc() && end == w.data() + w.size() && !w.empty();
}

// The local time as "YYYYMMDD-HHMMSS" is the game's to give; the recorder only avoids
// overwriting an earlier replay of the same name.
std::string freeName(const DataFolder& folder, const std::string& name) {
    // If "run" is taken, the tries go on with "run-2", then "run-3", until a name is free.
    std::string candidate = "replays/" + name + ".qvr";
    for (int n = 2; folder.exists(candidate); ++n)
        candidate = "replays/" + name + "-" + std::to_string(n) + ".qvr";
    return candidate;
}

// The header line's members; `fail` throws with the line.
struct Header {
    std::string scene;
    World::FrameState start;
    Json game;
    Json outcome;
    // These two serve parseReplayInfo. parseReplay ignores them and counts the frames it builds.
    long frames = 0;
    double seconds = 0;
};

template <class Fail>
Header readHeader(std::string_view text, Fail&& fail) {
    // Runs before Json::parse, so text nested too deeply never reaches the parser.
    if (auto deep = jsonNestingProblem(text)) fail("the header is " + *deep);
    Header h;
    try {
        Json j = Json::parse(text);
        h.scene = j.at("scene").get<std::string>();
        h.start = clockFromJson(j.at("start"));
        h.game = std::move(j.at("game"));
        if (j.contains("outcome")) h.outcome = std::move(j.at("outcome"));
        // Written by the recorder since it kept them; older files leave them 0.
        if (j.contains("length")) {
            const Json& length = j.at("length");
            h.frames = numberAs<long>(length.at("frames"));
            h.seconds = numberAs<double>(length.at("seconds"));
            // The negated comparison also refuses a NaN length. A count of 0 passes, since it is
            // what a header without a length gives too.
            if (h.frames < 0 || h.frames > kMaxFrames || !(h.seconds >= 0))
                throw std::runtime_error("a length no run has");
        }
    } catch (const std::exception& e) {
        fail(std::string("the header cannot be read: ") + e.what());
    }
    // Stands outside the try block, so its message is not wrapped in "the header cannot be read".
    if (h.scene.empty()) fail("the header names no scene");
    return h;
}

}  // namespace

// Gives "run.qvr:12: problem". A line of 0 leaves the number out, for problems that belong to the
// file as a whole.
ReplayError::ReplayError(const std::string& source, int line, const std::string& problem)
    : std::runtime_error(source + (line > 0 ? ":" + std::to_string(line) : "") + ": " + problem) {}

ReplayError::ReplayError(const std::string& message) : std::runtime_error(message) {}

// Within a frame the order is mark, step, screen, events, hash. Events must follow step and
// screen, because an event line creates its frame in parseReplay and a later step or screen for
// that frame is refused.
std::string formatReplay(const Replay& r) {
    std::string out = "# Quorvane replay: quorvane --replay FILE plays it back\n";
    out += "qvr " + std::to_string(kReplayFormat) + "\n";
    out += "program " + r.program + "\n";
    Json header{{"scene", r.scene}, {"start", clockToJson(r.start)}, {"game", r.game}};
    if (!r.outcome.is_null()) header["outcome"] = r.outcome;
    double seconds = 0;
    for (const ReplayFrame& f : r.frames) seconds += f.step;
    header["length"] = {{"frames", r.frames.size()}, {"seconds", seconds}};
    // An indent of -1 keeps the JSON on one line, as the line-based format needs; line breaks
    // inside strings are escaped. The replace handler substitutes invalid UTF-8 where dump would
    // otherwise throw and lose the replay.
    out += "header " + header.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
    for (const InputEvent& e : r.held) {
        std::string line = formatInputEvent(0, e);
        // Held events have no frame, so the leading "0 " is cut off here; parseReplay puts it back
        // before parsing the line.
        out += "held " + line.substr(line.find(' ') + 1) + "\n";
    }
    std::optional<float> step;
    std::optional<ScreenGeometry> screen;
    auto hash = r.hashes.begin();
    auto mark = r.marks.begin();
    for (size_t i = 0; i < r.frames.size(); ++i) {
        const ReplayFrame& f = r.frames[i];
        const std::string frame = std::to_string(i);
        // A mark at or past the frame count is never reached and so not written, which agrees with
        // the parser refusing marks beyond the last frame.
        for (; mark != r.marks.end() && *mark <= static_cast<long>(i); ++mark)
            if (*mark == static_cast<long>(i)) out += frame + " mark\n";
        // Written for frame 0 and then on change alone: a run of 600 equal steps has one step
        // line. The exact float comparison is wanted, since the slightest difference must be kept.
        if (!step || *step != f.step) {
            step = f.step;
            out += frame + " step " + number(f.step) + "\n";
        }
        if (!screen || *screen != f.screen) {
            screen = f.screen;
            out += frame + " screen " + std::to_string(f.screen.windowWidth) + " " +
                   std::to_string(f.screen.windowHeight) + " " + std::to_string(f.screen.drawableWidth) +
                   " " + std::to_string(f.screen.drawableHeight) + "\n";
        }
        for (const InputEvent& e : f.events) out += formatInputEvent(static_cast<int>(i), e) + "\n";
        // Hashes are keyed by the number of finished frames, so the one taken after frame 9 is
        // written as "10 hash ...", following frame 9's events.
        for (; hash != r.hashes.end() && hash->first == static_cast<long>(i) + 1; ++hash)
            out += std::to_string(hash->first) + " hash " + hashToHex(hash->second) + "\n";
    }
    out += "end " + std::to_string(r.frames.size()) + " " + hashToHex(r.finalHash) + "\n";
    return out;
}

// Reads in one pass with flags for how far the file has come: format line, program, header, then
// held and frame lines, then end. A line that does not fit the current state throws, so no partial
// Replay is returned.
Replay parseReplay(std::string_view text, const std::string& source) {
    // Every line the recorder writes ends with a newline; a file that stops mid-line was cut.
    if (!text.empty() && text.back() != '\n')
        throw ReplayError(source, 0, "cut short: its last line is not complete");
    Replay r;
    int lineNumber = 0;
    bool format = false, program = false, header = false, ended = false;
    std::optional<float> step;
    std::optional<ScreenGeometry> screen;
    // Captures lineNumber by reference, so the message names the line being read at the time of
    // the call. It always throws, and the code after a call relies on that.
    auto fail = [&](const std::string& problem) { throw ReplayError(source, lineNumber, problem); };
    // Frames up to `frame` exist, each with the step and screen in force.
    auto reach = [&](long frame) {
        // The last frame may be named again, because several events can share it: with 5 frames,
        // frame 4 is accepted and frame 3 is refused. For frame 0, reach(-1) does nothing while no
        // frame exists.
        if (frame < static_cast<long>(r.frames.size()) - 1)
            fail("frame " + std::to_string(frame) + " comes after a later one");
        while (static_cast<long>(r.frames.size()) <= frame) {
            if (!step) fail("frame " + std::to_string(r.frames.size()) + " has no time step");
            if (!screen) fail("frame " + std::to_string(r.frames.size()) + " has no screen size");
            r.frames.push_back({*step, *screen, {}});
        }
    };
    while (!text.empty()) {
        size_t cut = text.find('\n');
        std::string_view line = text.substr(0, cut);
        text.remove_prefix(cut == std::string_view::npos ? text.size() : cut + 1);
        ++lineNumber;
        Words words(line);
        std::string_view first = words.next();
        // Comes before the check for lines after the end, so blank lines and comments are accepted
        // there.
        if (first.empty() || first.front() == '#') continue;
        if (ended) fail("a line after the end line");
        if (!format) {
            int version = 0;
            if (first != "qvr") fail("not a Quorvane replay");
            if (!parseWhole(words.next(), version)) fail("no format number");
            if (version != kReplayFormat)
                fail("format " + std::to_string(version) + " is not known (this program reads " +
                     std::to_string(kReplayFormat) + ")");
            format = true;
        } else if (first == "program" && !program) {
            r.program = std::string(words.next());
            if (r.program.empty()) fail("no program version");
            program = true;
        } else if (first == "header" && program && !header) {
            // Takes the untouched rest of the line, since the JSON may contain blanks that next()
            // would split at.
            Header h = readHeader(words.rest(), fail);
            r.scene = std::move(h.scene);
            r.start = h.start;
            r.game = std::move(h.game);
            r.outcome = std::move(h.outcome);
            header = true;
        } else if (!header) {
            fail("'" + printable(first) + "' before the header");
        } else if (first == "held") {
            // Held input describes the state before frame 0, so it may not appear once a frame
            // exists.
            if (!r.frames.empty()) fail("a held line after the first frame");
            try {
                auto event = parseInputScriptLine("0 " + std::string(words.rest()), source, lineNumber);
                if (!event) fail("a held line without an event");
                r.held.push_back(std::move(event->event));
            } catch (const InputScriptError& e) {
                throw ReplayError(e.what());
            }
        } else if (first == "end") {
            long frames = 0;
            if (!parseWhole(words.next(), frames) || frames < 1) fail("the end line needs a frame count");
            // Must come before reach, which would otherwise build as many frames as the line
            // claims.
            if (frames > kMaxFrames) fail("more frames than a replay can hold");
            if (!parseWhole(words.next(), r.finalHash, 16)) fail("the end line needs a hash");
            if (frames < static_cast<long>(r.frames.size()))
                fail("the end line counts fewer frames than there are");
            // Fills in the quiet frames at the end: if the last event is in frame 90, "end 100"
            // adds frames 91 to 99 with the step and screen in force.
            reach(frames - 1);
            // For 10 frames a hash may carry 10, as it counts finished frames, but a mark at most
            // 9, as it is a frame's index.
            if (!r.hashes.empty() && r.hashes.rbegin()->first > frames) fail("a hash after the last frame");
            if (!r.marks.empty() && r.marks.back() >= frames) fail("a mark after the last frame");
            ended = true;
        } else {
            long frame = 0;
            if (!parseWhole(first, frame) || frame < 0)
                fail("'" + printable(first) + "' is not a frame number");
            if (frame >= kMaxFrames) fail("more frames than a replay can hold");
            std::string_view kind = words.next();
            if (kind == "step") {
                float value = 0;
                // `!(value >= 0)` refuses NaN along with negatives, and the upper limit refuses
                // infinity.
                if (!parseFloat(words.next(), value) || !(value >= 0) || value > 10)
                    fail("a step needs seconds from 0 to 10");
                if (frame < static_cast<long>(r.frames.size())) fail("a step for a frame already begun");
                // Builds the frames before this one with the old step, so the new value applies
                // from `frame` onwards. Setting step first would change the quiet frames in
                // between.
                reach(frame - 1);
                step = value;
            } else if (kind == "screen") {
                int v[4];
                for (int& x : v)
                    if (!parseWhole(words.next(), x) || x < 0 || x > 65536)
                        fail("a screen line needs four sizes in pixels");
                if (frame < static_cast<long>(r.frames.size()))
                    fail("a screen size for a frame already begun");
                reach(frame - 1);
                screen = ScreenGeometry{v[0], v[1], v[2], v[3]};
            } else if (kind == "mark") {
                if (!r.marks.empty() && r.marks.back() >= frame) fail("marks out of order");
                // Stops one short of the marked frame: a step or screen line for the same frame
                // may follow, and would be refused if the frame already existed.
                reach(frame - 1);
                r.marks.push_back(frame);
            } else if (kind == "hash") {
                uint64_t value = 0;
                if (frame < 1 || !parseWhole(words.next(), value, 16))
                    fail("a hash line needs a frame count and a hash");
                if (!r.hashes.empty() && r.hashes.rbegin()->first >= frame) fail("hashes out of order");
                // A hash after `frame` finished frames needs frames 0 to frame - 1 to exist, so
                // "10 hash" builds up to frame 9.
                reach(frame - 1);
                r.hashes[frame] = value;
            } else {
                try {
                    // Any other word is taken as an input event. The whole line goes to the script
                    // parser, frame number included, and is parsed before reach so that a
                    // malformed line is reported as such first.
                    auto event = parseInputScriptLine(line, source, lineNumber);
                    reach(frame);
                    r.frames[static_cast<size_t>(frame)].events.push_back(std::move(event->event));
                } catch (const InputScriptError& e) {
                    throw ReplayError(e.what());
                }
                // Skips the check for leftover words, because `words` has read just the first two
                // of an event line.
                continue;
            }
            if (!words.done())
                fail("unexpected '" + printable(words.next()) + "' after " + std::string(kind));
        }
    }
    // Tested from the earliest part to the latest, so the message names the first thing that is
    // absent.
    if (!format) throw ReplayError(source, 0, "an empty file, not a replay");
    if (!header) throw ReplayError(source, 0, "cut short before its header");
    if (!ended) throw ReplayError(source, 0, "cut short: it has no end line");
    return r;
}

// Returns at the header and never looks at the frames, so listing many replays stays cheap. A file
// whose later lines are damaged still gives its info here, though parseReplay would refuse it.
ReplayInfo parseReplayInfo(std::string_view text, const std::string& source) {
    int lineNumber = 0;
    bool format = false;
    std::string program;
    auto fail = [&](const std::string& problem) { throw ReplayError(source, lineNumber, problem); };
    while (!text.empty()) {
        size_t cut = text.find('\n');
        // The header's line must be whole: a cut one reads as damaged.
        if (cut == std::string_view::npos) break;
        std::string_view line = text.substr(0, cut);
        text.remove_prefix(cut + 1);
        ++lineNumber;
        Words words(line);
        std::string_view first = words.next();
        if (first.empty() || first.front() == '#') continue;
        if (!format) {
            int version = 0;
            if (first != "qvr") fail("not a Quorvane replay");
            if (!parseWhole(words.next(), version) || version != kReplayFormat)
                fail("a format this program does not read");
            format = true;
        } else if (first == "program" && program.empty()) {
            program = std::string(words.next());
            if (program.empty()) fail("no program version");
        } else if (first == "header" && !program.empty()) {
            Header h = readHeader(words.rest(), fail);
            return {program,  std::move(h.scene), std::move(h.game), std::move(h.outcome),
                    h.frames, h.seconds};
        } else {
            fail("'" + printable(first) + "' before the header");
        }
    }
    throw ReplayError(source, 0, format ? "cut short before its header" : "an empty file, not a replay");
}

// With a null folder runs are still collected, but write stores no file. The folder is kept as a
// pointer, so it must outlive the recorder.
ReplayRecorder::ReplayRecorder(const DataFolder* folder, std::string program, Log& log)
    : folder_(folder), program_(std::move(program)), log_(log) {}

void ReplayRecorder::sceneBuilding(const World& world, const std::string& scene, const InputState& input) {
    // Replaces a pending start along with its frames, so the latest scene built is the one a run
    // begins from. A run already under way is not touched.
    start_ = Start{scene, world.frameState(), input.heldAsEvents(), {}};
    // The frame under way (if any) built the scene: it is before the replay's first frame.
    builtThisFrame_ = true;
}

void ReplayRecorder::frameBegins(float step, const ScreenGeometry& screen,
                                 const std::vector<InputEvent>& events) {
    builtThisFrame_ = false;
    frame_.step = step;
    frame_.screen = screen;
    // Events are copied only while a run or a pending start can use them. Step and screen are set
    // regardless, and the frame waits in frame_ until appendFrame.
    if (current_ || start_)
        frame_.events = events;
    else
        frame_.events.clear();
}

void ReplayRecorder::appendFrame(std::vector<ReplayFrame>& frames) {
    frames.push_back(frame_);
    // The pending start goes with its 601st frame. If `frames` is that start's own vector, the
    // reset destroys it, so nothing may use `frames` afterwards.
    if (!current_ && start_ && start_->frames.size() > kMaxFramesBeforeRun) start_.reset();
}

// Moves the pending start into the current run, including the frames already played since the
// scene was built. Returns the file name without its folder, or an empty string when the run is
// not recorded.
std::string ReplayRecorder::beginRun(std::string name, Json game) {
    if (!enabled_) return {};
    if (current_) {
        log_.warning("a run began before the last one was ended: its replay is dropped");
        current_.reset();
    }
    if (!start_) {
        log_.warning("this run began too long after its scene loaded to be recorded");
        return {};
    }
    Current c;
    // Taken now, so the game can name the replay (in a ranking) before it is written; only
    // this program writes the folder's replays while it runs.
    c.path = folder_ ? freeName(*folder_, name) : "replays/" + name + ".qvr";
    c.replay.program = program_;
    c.replay.scene = start_->scene;
    c.replay.game = std::move(game);
    c.replay.start = start_->frame;
    c.replay.held = std::move(start_->held);
    c.replay.frames = std::move(start_->frames);
    current_ = std::move(c);
    // The start's lists were moved out above, so it must not serve a second run; the next one
    // needs a new sceneBuilding.
    start_.reset();
    return current_->path.substr(current_->path.find('/') + 1);
}

void ReplayRecorder::mark() {
    if (!current_) return;
    // The frame under way is appended at its end: it is the chapter's first.
    long frame = static_cast<long>(current_->replay.frames.size());
    std::vector<long>& marks = current_->replay.marks;
    // Keeps marks strictly ascending, as parseReplay demands: two calls during one frame leave a
    // single mark.
    if (marks.empty() || marks.back() < frame) marks.push_back(frame);
}

void ReplayRecorder::endRun(Json outcome) {
    if (!current_) return;
    // Sets a flag and writes nothing here, as write also needs the final hash. A null outcome
    // leaves an earlier one in place.
    current_->ending = true;
    if (!outcome.is_null()) current_->replay.outcome = std::move(outcome);
}

void ReplayRecorder::write(Current& c, uint64_t finalHash) {
    c.replay.finalHash = finalHash;
    if (!folder_) return;
    const std::string& path = c.path;
    std::string error;
    // A failed write is logged, not thrown, so the game goes on; lastWritten_ then still names the
    // previous replay.
    if (folder_->write(path, formatReplay(c.replay), &error)) {
        lastWritten_ = folder_->pathOf(path);
        log_.info("replay written to " + lastWritten_);
    } else {
        log_.error("cannot write the replay " + path + ": " + error);
    }
}

}  // namespace engine
