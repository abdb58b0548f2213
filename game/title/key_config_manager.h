#pragma once
// The settings' control page, on the page's own entity: pick one of the three bindings (0 the
// shot, 1 the special weapon, 2 slow movement) and press the gamepad button to bind to it. The
// d-pad and Start are reserved: pressing one shows a warning that fades, and the binding stays.
// While a binding waits for its button no widget has the focus and the title's tabs and back
// do nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/ui.h"

namespace game {

class KeyConfigManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "KeyConfigManager";

    struct KeyConfigUI {
        std::vector<engine::Ref<engine::ui::Button>> keyConfigButtons;  // by binding
        std::vector<engine::Ref<engine::ui::Text>> keyTexts;            // by binding
        static void describe(engine::Fields<KeyConfigUI>& f);
    };
    KeyConfigUI keyConfigUI;
    engine::Ref<engine::ui::Text> warningText;

    bool IsWaiting() const { return waitingForInput; }
    // Waits for binding `id`'s button, from the release of the Enter or south button that
    // chose it on.
    void WaitForInput(int32_t id);
    // South, East and West for the shot, the special weapon and slow movement.
    void ResetConfig();
    // "A", "B", "X", "Y", "LB", "RB", "LT", "RT", "LeftStick", "RightStick", "Select"; the
    // button's name for the reserved ones; the number for a code that names no button.
    static std::string ButtonLabel(int32_t code);

    void onEnabled() override;
    void onDisabled() override { waitingForInput = false; }
    void onUpdate() override;
    static void describe(engine::Fields<KeyConfigManager>& f);

private:
    engine::Sequence DelayWaitForInput();
    // The warning at full opacity, fading out over 1.3 s of scaled time; over at 1.8 s.
    engine::Sequence FadeText();
    int32_t& Binding(int32_t id);
    void SetWarningOpacity(float alpha);

    int32_t inputID = 0;
    bool waitingForInput = false;
};

}  // namespace game
