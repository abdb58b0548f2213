#pragma once
// The settings' access page, on the page's own entity: the bullet palette, reduced flashing,
// the practice speed and the text size, each a row that shows its choice in the current
// language and steps through the choices: Enter (or a click on the row) and its right arrow
// step on, its left arrow back, round at the ends. Left and right on a focused row click the
// arrows (a LeftAndRightButton beside it). Everything is written straight into the save
// record's settings and takes effect at once; the title's next save keeps it. Escape or the
// back button return to the first page.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/ui.h"
#include "game/persistence/game_settings.h"

namespace game {

class SettingsManager;

class AccessSettings : public engine::Component {
public:
    static constexpr const char* kTypeName = "AccessSettings";
    enum class Setting : int32_t { BulletPalette, ReducedFlashing, GameSpeed, TextSize };

    struct Caption {
        std::string text_en, text_jp;
        static void describe(engine::Fields<Caption>& f);
    };
    struct Row {
        Setting setting = Setting::BulletPalette;
        engine::Ref<engine::ui::Button> button, left, right;
        engine::Ref<engine::ui::Text> value;
        // One a choice, in the choices' order (ChoiceCount of them).
        std::vector<Caption> names;
        static void describe(engine::Fields<Row>& f);
    };
    std::vector<Row> rows;
    engine::Ref<engine::ui::Button> backButton;
    engine::Ref<SettingsManager> settingsManager;

    // The choices of a setting, in order: the five palettes, off and on, the speeds and the
    // text sizes as GameSettings lists them.
    static int32_t ChoiceCount(Setting setting);
    static int32_t ChoiceOf(const GameSettings& settings, Setting setting);
    static void Choose(GameSettings& settings, Setting setting, int32_t choice);
    // Row `row`'s setting `steps` choices on (back for a negative number), round at the ends.
    void Step(size_t row, int32_t steps);

    void onCreated() override;
    void onUpdate() override;
    static void describe(engine::Fields<AccessSettings>& f);
};

}  // namespace game

template <>
struct engine::EnumNames<game::AccessSettings::Setting> {
    static constexpr std::string_view names[] = {"BulletPalette", "ReducedFlashing", "GameSpeed", "TextSize"};
};
