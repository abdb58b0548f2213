#pragma once
// The keyboard's keys for play in "Controls.json" in the data folder (the format is in
// persistence/keyboard_bindings.h): read once, when the program starts, into the session's
// keyboard, and written whole and atomically whenever the key configuration changes a key.
// Without the file the first keys play. A file that is not a JSON object with a "keyboard"
// object is kept aside under a dated name ("Controls.corrupt-YYYYMMDD-HHMMSS.json") and the
// first keys play; one with keys the game refuses is copied once as it was
// ("Controls.as-found-YYYYMMDD-HHMMSS.json") and the rest of it plays. Either way a notice
// says what was done and where the file as it was is kept. A replay plays its own keys and
// reads nothing; a program that may not write the folder reads the file and writes nothing.
#include <string_view>

#include "engine/scene/scene.h"

namespace game {

class ControlsFile {
public:
    static constexpr std::string_view kFileName = "Controls.json";
    // The copies Load() keeps, as an fnmatch(3) pattern.
    static constexpr std::string_view kAsFoundPattern =
        "Controls.as-found-[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]-[0-9][0-9][0-9][0-9][0-9][0-9].json";
    static constexpr std::string_view kNoticeKey = "controls";
    // Unscaled seconds a notice of a file repaired or kept aside stays, as the save file's do.
    static constexpr float kNoticeSeconds = 15;

    // The file's keys into the session's keyboard (the first keys without a file).
    static void Load(engine::World& world);
    // The session's keyboard into the file; false when it is not written (nothing may be
    // written, or the write failed, which a notice tells until a later save succeeds).
    static bool Save(engine::World& world);
};

}  // namespace game
