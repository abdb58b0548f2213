/*
 * Lets the player step through modes and reached stages and hands the pair to the title. The
 * arrows change only `mode` and `stage`; onUpdate turns these into texts on each update, so no
 * handler has to refresh anything. Stages is the one source of what may be chosen: both steppers
 * and onUpdate check `stage` against it, which keeps the value given to ChoosePractice on a stage
 * the record holds.
 */
#include "game/title/practice_ui.h"

#include <algorithm>
#include <functional>

#include "game/core/daily_run.h"
#include "game/core/display_text.h"
#include "game/core/power_up.h"
#include "game/core/replay_texts.h"
#include "game/core/session.h"
#include "game/core/tips.h"
#include "game/powerups/power_up_manager.h"
#include "game/title/title_manager.h"

namespace game {

void PracticeUI::describe(engine::Fields<PracticeUI>& f) {
    f.field("practiceButton", &PracticeUI::practiceButton);
    f.field("dailyButton", &PracticeUI::dailyButton);
    f.field("dailyText", &PracticeUI::dailyText);
    f.field("modeLeft", &PracticeUI::modeLeft);
    f.field("modeRight", &PracticeUI::modeRight);
    f.field("stageLeft", &PracticeUI::stageLeft);
    f.field("stageRight", &PracticeUI::stageRight);
    f.field("nextButton", &PracticeUI::nextButton);
    f.field("backButton", &PracticeUI::backButton);
    f.field("modeText", &PracticeUI::modeText);
    f.field("stageText", &PracticeUI::stageText);
    f.field("loadoutText", &PracticeUI::loadoutText);
    f.field("mode", &PracticeUI::mode);
    f.field("stage", &PracticeUI::stage);
}

void PracticeUI::onCreated() {
    // The title is looked up at each click and not kept, so a click finds nothing and does nothing
    // if there is no title manager.
    auto title = [this] { return TitleManager::FindTitleManager(world()); };
    // Holds pointers to the members, so the loop below can skip buttons that are not set.
    const std::pair<ButtonRef*, std::function<void()>> wiring[] = {
        {&practiceButton,
         [title] {
             if (TitleManager* t = title()) t->OpenPractice();
         }},
        {&dailyButton,
         [title] {
             if (TitleManager* t = title()) t->StartDaily();
         }},
        {&modeLeft, [this] { ChangeMode(); }},
        {&modeRight, [this] { ChangeMode(); }},
        {&stageLeft, [this] { ChangeStage(-1); }},
        {&stageRight, [this] { ChangeStage(1); }},
        {&nextButton,
         [this, title] {
             if (TitleManager* t = title()) t->ChoosePractice(mode, stage);
         }},
        {&backButton,
         [title] {
             if (TitleManager* t = title()) t->OpenModeSelect();
         }},
    };
    for (const auto& [button, click] : wiring)
        if (*button) (*button)->onClick = click;
}

// Never empty, as stage 0 is put in first; callers rely on this for front, back and the modulo by
// its size. The other stages keep the record's order, and a recorded stage 0 is passed over so
// that it is not listed twice.
std::vector<int32_t> PracticeUI::Stages(GameMode of) const {
    // The first stage is there from the start; the others once a run of the mode reached them.
    std::vector<int32_t> stages{0};
    for (const PracticeStage& s : Session::Of(world()).practiceRecord.stages[of == GameMode::Hard ? 1 : 0])
        if (s.stage > 0) stages.push_back(s.stage);
    return stages;
}

void PracticeUI::ChangeMode() {
    mode = mode == GameMode::Hard ? GameMode::Normal : GameMode::Hard;
    const std::vector<int32_t> stages = Stages(mode);
    // A stage not reached in the new mode falls back to the last one offered there: from stage 4
    // with {0, 1, 2} on offer, stage becomes 2.
    if (std::find(stages.begin(), stages.end(), stage) == stages.end()) stage = stages.back();
}

void PracticeUI::ChangeStage(int32_t by) {
    const std::vector<int32_t> stages = Stages(mode);
    auto at = std::find(stages.begin(), stages.end(), stage);
    const int32_t count = static_cast<int32_t>(stages.size());
    // A stage that is not on offer steps as if from the first.
    const int32_t index = at == stages.end() ? 0 : static_cast<int32_t>(at - stages.begin());
    // Wraps at both ends. In C++ the remainder of a negative number is negative, hence the added
    // count: with 3 stages, stepping -1 from index 0 gives (-1 + 3) % 3 = 2, the last.
    stage = stages[static_cast<size_t>(((index + by) % count + count) % count)];
}

std::string PracticeUI::LoadoutText() const {
    const Session& session = Session::Of(world());
    const ReplayTexts& texts = ReplayTexts::Of(world());
    const Language language = CurrentLanguage(world());
    const PracticeStage* best = session.practiceRecord.Find(mode == GameMode::Hard ? 1 : 0, stage);
    // A stage without a record, or one entered with no power-ups, starts with the plain loadout.
    if (!best || best->powerUps.empty()) return texts.startingLoadout.In(language);
    const TitleManager* title = TitleManager::FindTitleManager(world());
    const PowerUpManager* catalogue = title ? title->powerUpManager.get() : nullptr;
    // Each power-up once, in the order first taken, with how often.
    std::vector<std::pair<std::string, int32_t>> counted;
    for (const std::string& id : best->powerUps) {
        const PowerUp* p = catalogue ? catalogue->GetPowerUp(id) : nullptr;
        // An id the catalogue does not know is left out of the list.
        if (!p) continue;
        const std::string name = p->info.GetText(language).name;
        // Counts by shown name, so two ids with the same name share one entry. A vector is
        // searched because a map would lose the order in which they were taken.
        auto it =
            std::find_if(counted.begin(), counted.end(), [&](const auto& c) { return c.first == name; });
        if (it == counted.end())
            counted.emplace_back(name, 1);
        else
            ++it->second;
    }
    // Reached when no id was known, or when there is no catalogue; the list would otherwise be
    // blank.
    if (counted.empty()) return texts.startingLoadout.In(language);
    std::string list;
    // A count is written only from two on, so taking A, B, A gives "A ×2, B".
    for (const auto& [name, times] : counted)
        list += (list.empty() ? "" : ", ") + name + (times > 1 ? " ×" + std::to_string(times) : "");
    return Filled(texts.loadout.In(language), "list", list);
}

void PracticeUI::onUpdate() {
    const ReplayTexts& texts = ReplayTexts::Of(world());
    const Language language = CurrentLanguage(world());
    if (dailyText) dailyText->text = texts.daily.In(language) + " " + DailyDateText(TodaysDate());
    // A stage the record no longer holds (a new save file) is not offered.
    const std::vector<int32_t> stages = Stages(mode);
    // Here the fallback is the first stage, which is always offered, and not the last as in
    // ChangeMode.
    if (std::find(stages.begin(), stages.end(), stage) == stages.end()) stage = stages.front();
    if (modeText) modeText->text = GameModeName(mode);
    // Stages are kept from 0 and shown from 1.
    if (stageText) stageText->text = Filled(texts.stage.In(language), "n", std::to_string(stage + 1));
    if (loadoutText) loadoutText->text = LoadoutText();
}

}  // namespace game
