/*
 * Supplies the words shown for replays and run modes, from content when it has them and from
 * built-in defaults otherwise. Callers get the texts through ReplayTexts::Of, choose a language
 * with In and put values into the marks with Filled; RunModeCaption combines these steps for a
 * run's mode.
 */
#include "game/core/replay_texts.h"

#include "engine/content/content.h"
#include "engine/scene/scene.h"
#include "game/core/daily_run.h"
#include "game/core/display_text.h"

namespace game {

void TwoLanguageText::describe(engine::Fields<TwoLanguageText>& f) {
    f.field("text_en", &TwoLanguageText::text_en);
    f.field("text_jp", &TwoLanguageText::text_jp);
}

void ReplayTexts::describe(engine::Fields<ReplayTexts>& f) {
    f.field("pause", &ReplayTexts::pause);
    f.field("play", &ReplayTexts::play);
    f.field("nextStage", &ReplayTexts::nextStage);
    f.field("back", &ReplayTexts::back);
    f.field("end", &ReplayTexts::end);
    f.field("missingNotice", &ReplayTexts::missingNotice);
    f.field("damagedNotice", &ReplayTexts::damagedNotice);
    f.field("divergesNotice", &ReplayTexts::divergesNotice);
    f.field("watch", &ReplayTexts::watch);
    f.field("noReplay", &ReplayTexts::noReplay);
    f.field("missing", &ReplayTexts::missing);
    f.field("damaged", &ReplayTexts::damaged);
    f.field("diverges", &ReplayTexts::diverges);
    f.field("practice", &ReplayTexts::practice);
    f.field("daily", &ReplayTexts::daily);
    f.field("custom", &ReplayTexts::custom);
    f.field("stage", &ReplayTexts::stage);
    f.field("noReplays", &ReplayTexts::noReplays);
    f.field("loadout", &ReplayTexts::loadout);
    f.field("startingLoadout", &ReplayTexts::startingLoadout);
}

// Falls back to the defaults both when the world has no asset service and when content holds no
// such asset. With several assets the first one listed is used.
const ReplayTexts& ReplayTexts::Of(const engine::World& world) {
    static const ReplayTexts defaults;  // constant: the words without content
    const auto* assets = world.service<engine::Assets>();
    const std::vector<const ReplayTexts*> all =
        assets ? assets->all<ReplayTexts>() : std::vector<const ReplayTexts*>();
    return all.empty() ? defaults : *all.front();
}

// The order of the checks decides: custom hides practice, and practice hides the daily date. Stage
// indices start at 0, so practiceStage 2 reads "Stage 3", and any negative value means no
// practice.
std::string RunModeCaption(const ReplayTexts& texts, Language language, GameMode mode, bool custom,
                           int32_t practiceStage, std::string_view daily) {
    if (custom) return "Custom";
    if (practiceStage >= 0)
        return texts.practice.In(language) + " " +
               Filled(texts.stage.In(language), "n", std::to_string(practiceStage + 1)) + " (" +
               GameModeName(mode) + ")";
    if (!daily.empty()) return texts.daily.In(language) + " " + DailyDateText(daily);
    return GameModeName(mode);
}

std::string Filled(std::string text, std::string_view key, std::string_view value) {
    const std::string mark = "{" + std::string(key) + "}";
    // The search resumes after the inserted value, so a value that itself contains the mark is not
    // replaced again, which would never end.
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
    return text;
}

}  // namespace game
