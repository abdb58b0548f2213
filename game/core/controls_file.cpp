/*
 * Loads the player's keys from the data folder into the session's keyboard, and writes that
 * keyboard back. Load() puts the first keys in place before it looks at the disk, so a return at
 * any later point leaves a playable keyboard; only a reading with bindings replaces them. Save()
 * turns the keyboard as it stands into JSON and does nothing in a replay or a session that may not
 * write. Both tell the player through one notice key, which a successful Save() clears.
 */
#include "game/core/controls_file.h"

#include "engine/app/notices.h"
#include "engine/io/files.h"
#include "engine/io/log.h"
#include "engine/io/printable.h"
#include "game/core/session.h"
#include "game/persistence/corrupt_file.h"
#include "game/persistence/keyboard_bindings.h"

namespace game {

namespace {

// Far more than a file of eight short lists.
constexpr size_t kMaxControlsFileBytes = 64 * 1024;

// Without a notices service nothing is shown, so what must not be lost is logged by the callers as
// well.
void Tell(const engine::World& world, const std::string& text, float seconds) {
    if (auto* notices = world.service<engine::Notices>())
        notices->show(std::string(ControlsFile::kNoticeKey), text, seconds);
}

// The first few refusals, as a player may read them, and how many more there are.
std::string Listed(const std::vector<std::string>& refused) {
    constexpr size_t kShown = 2;
    std::string out;
    // Five refusals a, b, c, d, e read "a; b and 3 more"; two read "a; b" with no tail.
    for (size_t i = 0; i < refused.size() && i < kShown; ++i) out += (i == 0 ? "" : "; ") + refused[i];
    if (refused.size() > kShown) out += " and " + std::to_string(refused.size() - kShown) + " more";
    return out;
}

}  // namespace

void ControlsFile::Load(engine::World& world) {
    Session& session = Session::Of(world);
    session.keyboard = KeyboardBindings::Defaults();
    const engine::DataFolder* data = world.service<engine::DataFolder>();
    // A replay returns here with the first keys, before the player's file can touch its keyboard.
    if (session.replaying || !data || !data->exists(kFileName)) return;
    std::string error;
    std::optional<std::string> text =
        engine::readUserFile(data->pathOf(kFileName), kMaxControlsFileBytes, &error);
    // A failed read carries its error in a reading without bindings, so it takes the same path as
    // a file that cannot be parsed.
    ControlsReading reading = text ? ReadControlsFile(*text) : ControlsReading{.error = error};
    const std::string file(kFileName);
    if (!reading.bindings) {
        // Keeping the file aside changes the folder, so a session that may not write only logs the
        // trouble and leaves the file where it is.
        if (!session.persistent) {
            world.log().warning("\"" + file + "\" cannot be read (" +
                                engine::printable(reading.error, engine::kMaxLongChars) +
                                "): the first keys play");
            return;
        }
        std::string aside = KeepCorruptFileAside(*data, kFileName, reading.error, world.log());
        if (!aside.empty())
            Tell(world,
                 "The keyboard's keys could not be read, so the first keys play.\nThe file is kept as " +
                     engine::printable(data->pathOf(aside), engine::kMaxLongChars),
                 kNoticeSeconds);
        return;
    }
    session.keyboard = *reading.bindings;
    if (reading.refused.empty()) return;
    world.log().warning("\"" + file + "\": keys left out: " + Listed(reading.refused));
    std::string kept;
    if (session.persistent) {
        // The copy is made from the text already read. If it fails, `kept` stays empty: the
        // accepted keys still play, and the notice leaves out the line about the copy.
        kept = KeepCopyAsFound(*data, kFileName, *text, &error);
        if (kept.empty()) world.log().error("cannot keep \"" + file + "\" as it was: " + error);
    }
    Tell(world,
         "Keys in " + file + " that the game cannot use are left out (" + Listed(reading.refused) +
             "); the rest is kept." +
             (kept.empty() ? std::string()
                           : "\nThe file as it was is kept as " +
                                 engine::printable(data->pathOf(kept), engine::kMaxLongChars)),
         kNoticeSeconds);
}

bool ControlsFile::Save(engine::World& world) {
    const Session& session = Session::Of(world);
    const engine::DataFolder* data = world.service<engine::DataFolder>();
    // Besides a folder that may not be written, this keeps a replay's keyboard from replacing the
    // player's own file.
    if (!data || !session.persistent || session.replaying) return false;
    std::string error;
    if (!data->write(kFileName, ControlsToJson(session.keyboard), &error)) {
        world.log().error("the keys cannot be saved: " + error);
        // Zero seconds sets no time limit: the notice stays until a later save clears its key.
        Tell(world, "The keys cannot be saved:\n" + error, 0);
        return false;
    }
    if (auto* notices = world.service<engine::Notices>()) notices->clear(kNoticeKey);
    return true;
}

}  // namespace game
