#pragma once
// Whether the player drives the interface with the pointer, the keyboard or a gamepad (kept in
// the session, so it carries across scenes), and the highlight frame around the focused widget
// for the keyboard and the gamepad. A key or gamepad press while nothing has the focus gives it
// to the menu's first button (the title's menu, or the HUD's panel of the run's state); a
// pointer press goes back to the pointer, and its release takes the focus away. In both scenes.
#include <cstdint>

#include "engine/ui/ui.h"

namespace game {

class GameManager;
class TitleManager;

class InputStateManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "InputStateManager";
    enum class State : int32_t { Keyboard = 0, Mouse = 1, Gamepad = 2 };

    engine::Ref<engine::ui::RectTransform> highlightImage;

    static State state(const engine::World& world);

    void onCreated() override;
    void onUpdate() override;
    // The frame goes where the focus is after the frame's updates, so it never lags behind.
    void onLateUpdate() override;
    static void describe(engine::Fields<InputStateManager>& f);

private:
    void SetState(State s);
    void SelectFirstButton();

    GameManager* gameManager = nullptr;
    TitleManager* titleManager = nullptr;
};

}  // namespace game
