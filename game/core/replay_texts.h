#pragma once
// What the game says about replays, practice and the daily run, in English and Japanese: the
// viewer's bar, the notices of a replay that cannot be watched, the words on the rows of the
// rankings and the replay list. One ReplayTexts asset in content ("replay_texts"); without
// it the English defaults below stand for both languages.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/scene/fields.h"
#include "game/core/game_mode.h"
#include "game/persistence/language.h"

namespace engine {
class World;
}

namespace game {

struct TwoLanguageText {
    std::string text_en;
    std::string text_jp;
    const std::string& In(Language language) const {
        return language == Language::English ? text_en : text_jp;
    }
    static void describe(engine::Fields<TwoLanguageText>& f);
};

struct ReplayTexts {
    static constexpr const char* kTypeName = "ReplayTexts";
    // The bar.
    TwoLanguageText pause{"Pause", "Pause"}, play{"Play", "Play"}, nextStage{"Next stage", "Next stage"},
        back{"Back", "Back"}, end{"The end", "The end"};
    // Notices; "{name}" is the replay's name, "{time}" where it went its own way.
    TwoLanguageText missingNotice{"The replay {name} is missing: it cannot be watched.",
                                  "The replay {name} is missing: it cannot be watched."};
    TwoLanguageText damagedNotice{"The replay {name} is damaged: it cannot be watched.",
                                  "The replay {name} is damaged: it cannot be watched."};
    TwoLanguageText divergesNotice{"The replay {name} does not play as it was recorded (from {time}).",
                                   "The replay {name} does not play as it was recorded (from {time})."};
    // Rows.
    TwoLanguageText watch{"Watch", "Watch"}, noReplay{"No replay", "No replay"},
        missing{"Missing", "Missing"}, damaged{"Damaged", "Damaged"}, diverges{"Diverges", "Diverges"};
    TwoLanguageText practice{"Practice", "Practice"}, daily{"Daily", "Daily"}, custom{"Custom", "Custom"};
    TwoLanguageText stage{"Stage {n}", "Stage {n}"};
    TwoLanguageText noReplays{"No replays yet", "No replays yet"};
    // The practice panel: the power-ups a practice starts with, "{list}", or none.
    TwoLanguageText loadout{"Starts with: {list}", "Starts with: {list}"};
    TwoLanguageText startingLoadout{"Starts with the ship's own guns", "Starts with the ship's own guns"};

    // The asset of the world's content, or the defaults.
    static const ReplayTexts& Of(const engine::World& world);
    static void describe(engine::Fields<ReplayTexts>& f);
};

// The mode as the ship panel and the result show it: "Custom" for a custom game, "Practice
// Stage 3 (Normal)", "Daily 2024-03-05", else the mode's name.
std::string RunModeCaption(const ReplayTexts& texts, Language language, GameMode mode, bool custom,
                           int32_t practiceStage, std::string_view daily);

// `text` with every "{key}" replaced by `value`.
std::string Filled(std::string text, std::string_view key, std::string_view value);

}  // namespace game
