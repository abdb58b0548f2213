/*
 * Carries the window's state from one run to the next through a small JSON file, and merges it
 * with the command line. readWindowSettings gives the saved state, windowForRun lays the options
 * over it, settingsToKeep folds the window's last placement back in, and writeWindowSettings
 * stores the result. The functions share no state; each works on the values passed to it.
 */
#include "engine/app/window_settings.h"

#include <nlohmann/json.hpp>

#include "engine/io/files.h"
#include "engine/io/log.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// The limits --window takes, and a desktop far larger than any made.
constexpr int kSmallestWidth = 90, kSmallestHeight = 160, kLargest = 16384, kFarthest = 1 << 16;

struct BadMember {
    std::string what;
};

// Throws BadMember for a wrong kind or range: as a width 540 passes, 540.0 is not an integer and
// 89 is too small. For a missing member at() throws a Json::exception instead, which
// readWindowSettings reports in its own words.
int wholeNumber(const Json& doc, const char* name, int lo, int hi) {
    const Json& v = doc.at(name);
    if (!v.is_number_integer() || v.get<int64_t>() < lo || v.get<int64_t>() > hi)
        throw BadMember{std::string("\"") + name + "\" must be a whole number from " + std::to_string(lo) +
                        " to " + std::to_string(hi)};
    return v.get<int>();
}

bool flag(const Json& doc, const char* name, bool fallback) {
    if (!doc.contains(name)) return fallback;
    if (!doc[name].is_boolean()) throw BadMember{std::string("\"") + name + "\" must be true or false"};
    return doc[name].get<bool>();
}

WindowSettings parse(const std::string& text) {
    // With exceptions turned off, broken text comes back as a discarded value and gets the same
    // message as a non-object.
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) throw BadMember{"it is not a JSON object"};
    WindowSettings s;
    // Either size member makes all four numbers required; with neither, the place and fullscreen
    // are ignored and window stays empty.
    if (doc.contains("width") || doc.contains("height")) {
        WindowPlacement w;
        w.width = wholeNumber(doc, "width", kSmallestWidth, kLargest);
        w.height = wholeNumber(doc, "height", kSmallestHeight, kLargest);
        w.x = wholeNumber(doc, "x", -kFarthest, kFarthest);
        w.y = wholeNumber(doc, "y", -kFarthest, kFarthest);
        w.fullscreen = flag(doc, "fullscreen", false);
        s.window = w;
    }
    s.vsync = flag(doc, "vsync", true);
    return s;
}

}  // namespace

WindowSettings readWindowSettings(const DataFolder& folder, Log& log) {
    if (!folder.exists(kWindowSettingsFile)) return {};
    std::optional<std::string> text = folder.read(kWindowSettingsFile);
    try {
        if (!text) throw BadMember{"it cannot be read"};
        // One bad member drops everything: a wrong vsync loses a good width too.
        return parse(*text);
    } catch (const BadMember& bad) {
        log.warning(std::string("the window settings in ") + folder.pathOf(kWindowSettingsFile) +
                    " are ignored: " + bad.what);
    } catch (const Json::exception&) {
        log.warning(std::string("the window settings in ") + folder.pathOf(kWindowSettingsFile) +
                    " are ignored: a member is missing");
    }
    return {};
}

bool writeWindowSettings(const DataFolder& folder, const WindowSettings& settings, std::string* error) {
    Json doc = Json::object();
    if (const auto& w = settings.window) {
        doc["x"] = w->x;
        doc["y"] = w->y;
        doc["width"] = w->width;
        doc["height"] = w->height;
        doc["fullscreen"] = w->fullscreen;
    }
    doc["vsync"] = settings.vsync;
    return folder.write(kWindowSettingsFile, doc.dump(4) + "\n", error);
}

WindowDef windowForRun(const WindowSettings& saved, const AppOptions& options) {
    WindowDef def{.width = options.windowWidth,
                  .height = options.windowHeight,
                  .headless = options.headless,
                  .sizeGiven = options.windowSizeGiven,
                  .vsync = options.vsync.value_or(saved.vsync),
                  .fullscreen = options.fullscreen};
    if (const auto& w = saved.window) {
        def.place = {w->x, w->y};
        // The saved place applies even beside a size from the command line; the saved size and
        // fullscreen do not.
        if (!options.windowSizeGiven) {
            def.width = w->width;
            def.height = w->height;
            def.fullscreen = options.fullscreen || w->fullscreen;
        }
    }
    return def;
}

WindowSettings settingsToKeep(const WindowSettings& saved, const AppOptions& options,
                              const WindowPlacement& now) {
    WindowSettings keep = saved;
    keep.vsync = options.vsync.value_or(saved.vsync);
    // A size given for this run leaves the whole saved window as it was, its place included.
    if (options.windowSizeGiven) return keep;
    WindowPlacement w = now;
    // The window may be fullscreen only because of the option, so the earlier value is kept, or
    // false with nothing saved.
    if (options.fullscreen) w.fullscreen = saved.window ? saved.window->fullscreen : false;
    keep.window = w;
    return keep;
}

}  // namespace engine
