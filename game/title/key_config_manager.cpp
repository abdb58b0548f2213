/*
 * Rebinds the three gamepad actions kept in the session's active save data. WaitForInput notes the
 * binding and starts a sequence that arms the wait once the choosing button is released. From then
 * on onUpdate polls the button codes, and the first frame with a press either stores the new
 * button or starts the fading warning, then ends the wait. The same update rewrites the labels
 * every frame, so a new binding or a reset shows without further calls.
 */
#include "game/title/key_config_manager.h"

#include <algorithm>

#include "engine/input/input.h"
#include "game/core/session.h"

namespace game {

namespace {

// Every button code by name, in ascending code order; an aliased code once per name.
constexpr int32_t kCodesByName[] = {0, 1, 2, 3, 4, 4, 4,  5,  5,  5,  6,  6,
                                    6, 7, 7, 7, 8, 9, 10, 11, 12, 13, 32, 33};

}  // namespace

void KeyConfigManager::KeyConfigUI::describe(engine::Fields<KeyConfigUI>& f) {
    f.field("keyConfigButtons", &KeyConfigUI::keyConfigButtons);
    f.field("keyTexts", &KeyConfigUI::keyTexts);
}

void KeyConfigManager::describe(engine::Fields<KeyConfigManager>& f) {
    f.field("keyConfigUI", &KeyConfigManager::keyConfigUI);
    f.field("warningText", &KeyConfigManager::warningText);
}

// The switch gives short names to eight codes; the rest fall back on the engine's name, then on
// the bare number, so the label is never empty.
std::string KeyConfigManager::ButtonLabel(int32_t code) {
    switch (code) {
        case 4:
            return "Y";
        case 5:
            return "B";
        case 6:
            return "A";
        case 7:
            return "X";
        case 10:
            return "LB";
        case 11:
            return "RB";
        case 32:
            return "LT";
        case 33:
            return "RT";
        default: {
            std::string_view name = engine::gamepadButtonName(code);
            return name.empty() ? std::to_string(code) : std::string(name);
        }
    }
}

// Returns a reference into the session's settings, so assigning to it changes the binding itself.
// An id other than 1 or 2 means the shot.
int32_t& KeyConfigManager::Binding(int32_t id) {
    KeyConfig& keys = Session::Of(world()).activeData.gameSettings.keyConfig;
    return id == 1 ? keys.spButton : id == 2 ? keys.lowSpeedButton : keys.shotButton;
}

void KeyConfigManager::WaitForInput(int32_t id) {
    // An id out of range is pulled to the nearest binding: -1 becomes 0 and 7 becomes 2. onUpdate
    // relies on this range when it indexes the buttons.
    inputID = std::clamp(id, 0, 2);
    startSequence("DelayWaitForInput", DelayWaitForInput());
}

engine::Sequence KeyConfigManager::DelayWaitForInput() {
    // The press that chose the binding must not be taken as its new button.
    co_await engine::Until([this] {
        const engine::InputState& in = engine::input(world());
        return in.keyReleased(engine::Key::Enter) || in.gamepadReleased(engine::GamepadButton::South);
    });
    waitingForInput = true;
}

void KeyConfigManager::ResetConfig() {
    Session::Of(world()).activeData.gameSettings.keyConfig.ResetButtonConfig();
}

void KeyConfigManager::SetWarningOpacity(float alpha) {
    if (warningText) warningText->color.a = alpha;
}

// Hides the warning whatever opacity it was left with, so the page opens without it.
void KeyConfigManager::onEnabled() {
    SetWarningOpacity(0);
}

// Opacity falls in a straight line: 0.5 after 0.65 s and 0 at 1.3 s. The clamp holds it at 0 from
// there until the loop ends at 1.8 s.
engine::Sequence KeyConfigManager::FadeText() {
    SetWarningOpacity(1);
    float elapsed = 0;  // scaled seconds
    while (true) {
        co_await engine::NextFrame();
        elapsed += world().clock().frameDeltaTime;
        if (elapsed >= 1.8f) break;
        SetWarningOpacity(std::max(0.0f, 1 - elapsed / 1.3f));
    }
    SetWarningOpacity(0);
}

void KeyConfigManager::onUpdate() {
    if (waitingForInput) {
        // Cleared every frame of the wait, so no widget holds the focus when the new button is
        // pressed.
        if (auto* events = engine::ui::EventSystem::current(world())) events->clearSelected();
        const engine::InputState& in = engine::input(world());
        if (in.gamepadConnected())
            for (int32_t code : kCodesByName) {
                // The loop does not stop at a match. With two accepted buttons pressed in the same
                // frame the later code wins: 5 and 6 together leave 6 bound.
                if (!in.gamepadPressed(code)) continue;
                if (KeyConfig::IsUsed(inputID, code)) {
                    // A fade still running is stopped first, so a second refused press starts the
                    // warning again at full opacity and two fades do not set it at once.
                    stopSequence("FadeText");
                    startSequence("FadeText", FadeText());
                } else {
                    Binding(inputID) = code;
                }
                auto* events = engine::ui::EventSystem::current(world());
                const auto& buttons = keyConfigUI.keyConfigButtons;
                // Hands the focus back to the button of this binding, which the wait took away. A
                // refused press ends the wait too, so the player must choose the binding again to
                // retry.
                if (events && static_cast<size_t>(inputID) < buttons.size() &&
                    buttons[static_cast<size_t>(inputID)])
                    events->setSelected(buttons[static_cast<size_t>(inputID)].get());
                waitingForInput = false;
            }
    }
    // Runs after the polling, so a button bound in this frame is already on its label. The limit
    // of 3 matches the number of bindings; further texts are left alone.
    for (size_t k = 0; k < keyConfigUI.keyTexts.size() && k < 3; ++k) {
        engine::ui::Text* text = keyConfigUI.keyTexts[k].get();
        if (!text) continue;
        bool waited = waitingForInput && static_cast<size_t>(inputID) == k;
        text->text = waited ? "..." : ButtonLabel(Binding(static_cast<int32_t>(k)));
    }
}

}  // namespace game
