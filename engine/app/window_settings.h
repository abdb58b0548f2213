#pragma once
// The window as the player left it, for the next run: its place, its size out of fullscreen,
// fullscreen, and vertical sync. Kept in "Window.json" in the data folder, beside the save
// file and apart from it; written whole and atomically when the program stops.
//
//   {"x": 100, "y": 80, "width": 540, "height": 960, "fullscreen": false, "vsync": true}
//
// --window and --fullscreen choose for their run only: what they set is not remembered.
// --vsync is a choice like any setting, and is.
#include <optional>
#include <string>

#include "engine/app/options.h"
#include "engine/render/render.h"

namespace engine {

class DataFolder;

inline constexpr const char* kWindowSettingsFile = "Window.json";

struct WindowSettings {
    std::optional<WindowPlacement> window;  // none before the first windowed run
    bool vsync = true;
    bool operator==(const WindowSettings&) const = default;
};

// The file's settings; the defaults when there is none, or, with a warning in `log`, when it
// cannot be read or a member is of the wrong kind or out of range.
WindowSettings readWindowSettings(const DataFolder& folder, Log& log);
// False (the old file kept whole) when the write fails; `error` says why.
bool writeWindowSettings(const DataFolder& folder, const WindowSettings& settings,
                         std::string* error = nullptr);

// The window of this run: the command line over the remembered settings.
WindowDef windowForRun(const WindowSettings& saved, const AppOptions& options);
// What to remember once the run ends with the window at `now`: its place, size and mode,
// except those the command line chose for this run.
WindowSettings settingsToKeep(const WindowSettings& saved, const AppOptions& options,
                              const WindowPlacement& now);

}  // namespace engine
