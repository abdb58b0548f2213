/*
 * Turns the words of a command line into option values, and lays out the help text. parseOptions
 * walks the words once, compares an option with the built-in names first and then with the game's
 * list, and returns at the first bad word with a message in error. Options met before that point
 * stay set and their game callbacks have already run, so the values are meant for use once error
 * is known to be empty. optionsHelp places the game's entries between two fixed texts.
 */
#include "engine/app/options.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "engine/io/printable.h"

namespace engine {

namespace {
// Succeeds when the whole string is one decimal number that fits a long: "12" passes, while "12a",
// "+12", " 12" and an empty string fail. After a failure `out` may still have changed ("12a"
// leaves 12 in it), so callers test the result first.
bool parseLong(const std::string& s, long& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}
}  // namespace

OptionsResult parseOptions(const std::vector<std::string>& args, const std::vector<GameOption>& gameOptions) {
    OptionsResult r;
    AppOptions& o = r.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // What the option's value is, for "--scene needs a scene name". A next word that is
        // an option is not taken as the value: the value is missing.
        auto value = [&](std::string& out, const std::string& what) {
            // Just a double dash marks the next word as an option. "--frames -5" therefore takes
            // "-5" as the value, and the range check below reports it instead of a missing value.
            if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].starts_with("--")) {
                r.error = a + " needs " + what;
                return false;
            }
            // Moving i here makes the loop's own ++i step past the value, which would otherwise be
            // read as an option.
            out = args[++i];
            return true;
        };
        // Fresh for each word, so a game flag that takes no value hands an empty string to apply.
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--frames") {
            if (!value(v, "a number of frames")) return r;
            long n;
            if (!parseLong(v, n) || n < 1) {
                r.error = "--frames needs a whole number of at least 1, not " + quote(v);
                return r;
            }
            o.frames = n;
        } else if (a == "--window") {
            if (!value(v, "a size, WIDTHxHEIGHT")) return r;
            auto x = v.find('x');
            long w = 0, h = 0;
            // The split is at the first x: "1280x720" gives 1280 and 720, while "100x200x300"
            // fails because "200x300" is not a whole number. The upper bounds also keep both
            // values within int for the casts below.
            if (x == std::string::npos || !parseLong(v.substr(0, x), w) || !parseLong(v.substr(x + 1), h) ||
                w < 90 || h < 160 || w > 16384 || h > 16384) {
                r.error = "--window needs WIDTHxHEIGHT (at least 90x160), not " + quote(v);
                return r;
            }
            o.windowWidth = static_cast<int>(w);
            o.windowHeight = static_cast<int>(h);
            o.windowSizeGiven = true;
        } else if (a == "--vsync") {
            if (!value(v, "on or off")) return r;
            if (v != "on" && v != "off") {
                r.error = "--vsync needs on or off, not " + quote(v);
                return r;
            }
            o.vsync = v == "on";
        } else if (a == "--data-dir") {
            if (!value(o.dataDir, "a folder")) return r;
        } else if (a == "--content") {
            if (!value(o.contentDir, "a folder")) return r;
        } else if (a == "--scene") {
            if (!value(o.scene, "a scene name")) return r;
        } else if (a == "--input") {
            if (!value(o.inputScript, "a file name")) return r;
        } else if (a == "--record") {
            if (!value(o.recordFile, "a file name")) return r;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot, "a file name")) return r;
        } else if (a == "--replay") {
            if (!value(o.replay, "a file name")) return r;
        } else if (auto game = std::find_if(gameOptions.begin(), gameOptions.end(),
                                            [&](const GameOption& g) { return g.name == a; });
                   game != gameOptions.end()) {
            // The value is fetched before apply runs, so a missing one is reported without calling
            // the game. Without a valueWhat the message falls back on the name shown in the help,
            // as in "a value (N)".
            if (!game->valueName.empty() &&
                !value(v, game->valueWhat.empty() ? "a value (" + game->valueName + ")" : game->valueWhat))
                return r;
            if (std::string error = game->apply(v); !error.empty()) {
                r.error = error;
                return r;
            }
        } else {
            r.error = "unknown option " + quote(a) + " (see --help)";
            return r;
        }
    }
    // With --replay, --input scripts the viewer's controls (the replay brings the game's input).
    if (!o.replay.empty() && !o.scene.empty()) r.error = "--replay plays its own scene: leave out --scene";
    // The check on --replay and --scene sits after the loop so that the two are caught in either
    // order.
    return r;
}

namespace {

// `text` after `left`, its words wrapped so no line passes kHelpWidth columns (a word longer
// than a line keeps a line of its own); the lines after the first start under the first.
constexpr size_t kHelpWidth = 88;
// Words are split at whitespace, so runs of spaces and line breaks in `text` collapse to single
// spaces. An empty text gives `left` and a newline.
std::string wrapHelp(const std::string& left, const std::string& text) {
    std::string out = left, line;
    const std::string indent(left.size(), ' ');
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        // With a `left` of 22 columns a line holds 66 characters of text. The test for an empty
        // line keeps an overlong first word from leaving a blank line ahead of it.
        if (!line.empty() && left.size() + line.size() + 1 + word.size() > kHelpWidth) {
            out += line + "\n" + indent;
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    return out + line + "\n";
}

}  // namespace

std::string optionsHelp(const std::string& program, const std::vector<GameOption>& gameOptions) {
    std::string game;
    for (const GameOption& g : gameOptions) {
        std::string left = "  " + g.name + (g.valueName.empty() ? "" : " " + g.valueName);
        // Pads to column 22, where the built-in descriptions start. "  --seed N" is 10 characters
        // and gets 12 spaces; a name of 22 or more gets one space, so name and description never
        // touch.
        left.resize(std::max<size_t>(left.size() + 1, 22), ' ');
        game += wrapHelp(left, g.help);
    }
    return "Usage: " + program + R"( [options]

  --headless          no window and no sound device; frames of 1/60 s, not drawn
                      (with --screenshot the last frame is drawn, offscreen)
  --frames N          stop after N frames
  --scene NAME        start in scene NAME (Title, Main, Sandbox)
  --data-dir DIR      where the save file lives (default $XDG_DATA_HOME/quorvane,
                      else ~/.local/share/quorvane)
  --content DIR       the content folder (default: found beside the program)
  --input FILE        play a scripted input file instead of the devices
  --record FILE       write what the devices did to FILE, in the same format
  --screenshot FILE   write the last frame to FILE as PNG
  --replay FILE       play a recorded run (a .qvr file) and check it plays as recorded;
                      with --headless as fast as it can; in a window with the viewer's
                      keys: Escape ends, Space pauses, 1 2 4 set the speed, N jumps to
                      the next stage (--input scripts these keys)
  --window WxH        this run's window size in pixels (default: as it was left, or
                      540x960)
  --fullscreen        start in fullscreen (F11 or Alt+Enter toggles it)
  --vsync on|off      wait for the display between frames (on by default; remembered);
                      off limits the frames to the game's rate
  --help              this text
  --version           the version
)" + game + R"(
A headless run prints one JSON object describing the end state as its last line.
A replay that does not play as recorded stops with exit code 3.
)";
}

}  // namespace engine
