// The custom game panel: its difficulty and the seed typed for the next run.
#include <charconv>

#include "game/core/display_text.h"
#include "game/core/session.h"
#include "game/title/title_ui_manager.h"

namespace game {

void TitleUIManager::CustomGameUI::describe(engine::Fields<CustomGameUI>& f) {
    f.field("difficultyText", &CustomGameUI::difficultyText);
    f.field("seedInputField", &CustomGameUI::seedInputField);
}

// The digit check turns away signs, spaces and points, so a seed is never negative. "007" gives 7,
// while "-5" and "12a" give nothing.
std::optional<int32_t> TitleUIManager::CustomGameUI::ReadSeed(const std::string& text) {
    if (text.empty()) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    int32_t seed = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
    // Digits alone can still overflow: 2147483647 is accepted, 2147483648 sets the error code and
    // gives no seed.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return seed;
}

void TitleUIManager::CustomGameUI::Refresh(engine::World& world) {
    Session& s = Session::Of(world);
    // Every frame while a custom game is chosen: once the field holds a number, it is that
    // game's seed. A ranked run never plays it (StartGame draws a fresh one).
    if (seedInputField && s.customizedGame)
        if (std::optional<int32_t> seed = ReadSeed(seedInputField->text)) s.seed = *seed;
    if (difficultyText) difficultyText->text = GameModeName(s.selectedGameMode);
}

// Steps Normal, Hard, Endless and round to Normal. The reference points into the session, so the
// assignment is itself the change and Refresh shows it.
void TitleUIManager::CustomGameUI::NextGameMode(engine::World& world) {
    GameMode& mode = Session::Of(world).selectedGameMode;
    switch (mode) {
        case GameMode::Normal:
            mode = GameMode::Hard;
            break;
        case GameMode::Hard:
            mode = GameMode::Endless;
            break;
        case GameMode::Endless:
            mode = GameMode::Normal;
            break;
    }
}

// The exact reverse of NextGameMode; a mode added to one cycle has to be added to the other.
void TitleUIManager::CustomGameUI::PreviousGameMode(engine::World& world) {
    GameMode& mode = Session::Of(world).selectedGameMode;
    switch (mode) {
        case GameMode::Normal:
            mode = GameMode::Endless;
            break;
        case GameMode::Endless:
            mode = GameMode::Hard;
            break;
        case GameMode::Hard:
            mode = GameMode::Normal;
            break;
    }
}

}  // namespace game
