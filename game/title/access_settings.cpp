/*
 * Each row's buttons are bound once to Step, which reads the setting's present choice as an index
 * with ChoiceOf, adds the step and hands the sum to Choose to wrap and write back. The choice
 * itself is held nowhere in the component: the session's settings are the one copy, and onUpdate
 * reads them again each frame to fill the captions. A change of value or of language therefore
 * shows without any notice being sent.
 */
#include "game/title/access_settings.h"

#include <algorithm>
#include <iterator>

#include "game/core/session.h"
#include "game/player/input_assistant.h"
#include "game/title/settings_manager.h"

namespace game {

namespace {

GameSettings& Settings(const engine::World& world) {
    return Session::Of(world).activeData.gameSettings;
}

// The position of a value in a fixed list. A value that is not listed counts as choice 0, so its
// row shows the first caption, and a step on from there writes the second entry.
template <size_t N>
int32_t IndexIn(const int32_t (&choices)[N], int32_t value) {
    const auto* found = std::find(std::begin(choices), std::end(choices), value);
    return found == std::end(choices) ? 0 : static_cast<int32_t>(found - std::begin(choices));
}

}  // namespace

void AccessSettings::Caption::describe(engine::Fields<Caption>& f) {
    f.field("text_en", &Caption::text_en);
    f.field("text_jp", &Caption::text_jp);
}

void AccessSettings::Row::describe(engine::Fields<Row>& f) {
    f.field("setting", &Row::setting);
    f.field("button", &Row::button);
    f.field("left", &Row::left);
    f.field("right", &Row::right);
    f.field("value", &Row::value);
    f.field("names", &Row::names);
}

void AccessSettings::describe(engine::Fields<AccessSettings>& f) {
    f.field("rows", &AccessSettings::rows);
    f.field("backButton", &AccessSettings::backButton);
    f.field("settingsManager", &AccessSettings::settingsManager);
}

int32_t AccessSettings::ChoiceCount(Setting setting) {
    switch (setting) {
        case Setting::BulletPalette:
            return kBulletPaletteCount;
        case Setting::ReducedFlashing:
            return 2;
        case Setting::GameSpeed:
            return static_cast<int32_t>(std::size(GameSettings::kGameSpeeds));
        case Setting::TextSize:
            return static_cast<int32_t>(std::size(GameSettings::kTextSizes));
    }
    // A value outside the enumerators has one choice, which keeps the remainder in Choose from
    // dividing by zero.
    return 1;
}

int32_t AccessSettings::ChoiceOf(const GameSettings& settings, Setting setting) {
    switch (setting) {
        case Setting::BulletPalette:
            return static_cast<int32_t>(settings.bulletPalette);
        case Setting::ReducedFlashing:
            return settings.reducedFlashing ? 1 : 0;
        case Setting::GameSpeed:
            return IndexIn(GameSettings::kGameSpeeds, settings.gameSpeed);
        case Setting::TextSize:
            return IndexIn(GameSettings::kTextSizes, settings.textSize);
    }
    return 0;
}

void AccessSettings::Choose(GameSettings& settings, Setting setting, int32_t choice) {
    const int32_t count = ChoiceCount(setting);
    // The remainder of a negative number is negative in C++, so the count is added and the
    // remainder taken again. With 5 choices, -1 gives -1, then 4, the last one; 5 gives 0, the
    // first. The result is a valid index into the lists below.
    choice = ((choice % count) + count) % count;
    switch (setting) {
        case Setting::BulletPalette:
            settings.bulletPalette = static_cast<BulletPalette>(choice);
            break;
        case Setting::ReducedFlashing:
            // Only 0 and 1 are left after the wrap, so a step either way flips the flag.
            settings.reducedFlashing = choice == 1;
            break;
        case Setting::GameSpeed:
            settings.gameSpeed = GameSettings::kGameSpeeds[choice];
            break;
        case Setting::TextSize:
            settings.textSize = GameSettings::kTextSizes[choice];
            break;
    }
}

void AccessSettings::Step(size_t row, int32_t steps) {
    // The handlers keep a row's index, not its address, so the index is checked against the list
    // as it is at the click.
    if (row >= rows.size()) return;
    GameSettings& settings = Settings(world());
    const Setting setting = rows[row].setting;
    Choose(settings, setting, ChoiceOf(settings, setting) + steps);
}

void AccessSettings::onCreated() {
    for (size_t i = 0; i < rows.size(); ++i) {
        if (engine::ui::Button* button = rows[i].button.get()) button->onClick = [this, i] { Step(i, 1); };
        if (engine::ui::Button* left = rows[i].left.get()) left->onClick = [this, i] { Step(i, -1); };
        if (engine::ui::Button* right = rows[i].right.get()) right->onClick = [this, i] { Step(i, 1); };
    }
    if (backButton)
        backButton->onClick = [this] {
            if (settingsManager) settingsManager->OpenBasicSetting();
        };
}

void AccessSettings::onUpdate() {
    const GameSettings& settings = Settings(world());
    const bool english = settings.language == Language::English;
    for (const Row& row : rows) {
        if (!row.value) continue;
        // With fewer captions than choices the bare index is shown: choice 3 of a row with three
        // names reads "3".
        const auto choice = static_cast<size_t>(ChoiceOf(settings, row.setting));
        row.value->text = choice < row.names.size()
                              ? (english ? row.names[choice].text_en : row.names[choice].text_jp)
                              : std::to_string(choice);
    }
    if (settingsManager && InputAssistant(world()).WasBackButtonPressedThisFrame())
        settingsManager->OpenBasicSetting();
}

}  // namespace game
