/*
 * Control runs in two stages each frame. onUpdate turns the frame's presses into a state kept in
 * the session and gives or takes the focus; onLateUpdate then reads both and moves or hides the
 * highlight frame. The state is stored as a plain integer and cast on the way in and out, so the
 * enumerators' numbers matter to whatever else reads it.
 */
#include "game/title/input_state_manager.h"

#include "engine/input/input.h"
#include "game/core/game_manager.h"
#include "game/core/session.h"
#include "game/hud/ui_manager.h"
#include "game/title/title_manager.h"
#include "game/title/title_ui_manager.h"

namespace game {

namespace {

// Every gamepad button code there is (the input layer's numbering, not a choice of ours).
constexpr int32_t kButtonCodes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 32, 33};

// The keys that move or use the focus.
bool MenuKeyPressed(const engine::InputState& in) {
    using engine::Key;
    for (Key k : {Key::Up, Key::Down, Key::Left, Key::Right, Key::Enter, Key::KpEnter, Key::Space, Key::Tab})
        if (in.keyPressed(k)) return true;
    return false;
}

}  // namespace

void InputStateManager::describe(engine::Fields<InputStateManager>& f) {
    f.field("highlightImage", &InputStateManager::highlightImage);
}

InputStateManager::State InputStateManager::state(const engine::World& world) {
    return static_cast<State>(Session::Of(world).inputState);
}

void InputStateManager::SetState(State s) {
    Session::Of(world()).inputState = static_cast<int32_t>(s);
}

// Both managers are looked up once and kept as plain pointers; either may be null, so they are
// tested before each use.
void InputStateManager::onCreated() {
    gameManager = GameManager::FindGameManager(world());
    titleManager = TitleManager::FindTitleManager(world());
}

void InputStateManager::SelectFirstButton() {
    auto* events = engine::ui::EventSystem::current(world());
    // A widget that already has the focus keeps it, so a key press in the middle of a menu does
    // not jump back to the first button.
    if (!events || events->selected()) return;
    // While the title is loading no title button is given the focus, so a key press cannot bring
    // one back into use.
    if (titleManager && titleManager->titleUIManager && !titleManager->IsLoading())
        titleManager->titleUIManager->firstButtons.SelectFirstButton(titleManager->selectedMenu, world());
    if (gameManager && gameManager->uiManager)
        gameManager->uiManager->firstButtons.SelectFirstButton(gameManager->state, world());
}

void InputStateManager::onUpdate() {
    const engine::InputState& in = engine::input(world());
    if (in.gamepadConnected()) {
        for (int32_t code : kButtonCodes) {
            if (!in.gamepadPressed(code)) continue;
            SetState(State::Gamepad);
            SelectFirstButton();
        }
    }
    // The keyboard works the menus as the gamepad does: without a visible frame and a way back
    // to the focus after a click, it could not.
    if (MenuKeyPressed(in)) {
        SetState(State::Keyboard);
        SelectFirstButton();
    }
    // Tested after the gamepad and the keyboard, so a pointer press in the same frame as a key
    // wins.
    if (in.pointerPressed(0)) SetState(State::Mouse);
    auto* events = engine::ui::EventSystem::current(world());
    // The focus goes only if the pointer is still the latest device. Press the pointer, then an
    // arrow before letting go: the state is Keyboard by the release, and the focus stays.
    if (state(world()) == State::Mouse && events && in.pointerReleased(0)) events->clearSelected();
}

void InputStateManager::onLateUpdate() {
    engine::ui::RectTransform* highlight = highlightImage.get();
    if (!highlight) return;
    auto* events = engine::ui::EventSystem::current(world());
    engine::Entity* focused = events ? events->selectedEntity() : nullptr;
    // The frame is hidden for the pointer even while a widget still has the focus, as it does
    // between the press and the release.
    if (state(world()) == State::Mouse) {
        highlight->entity().setActive(false);
        return;
    }
    if (!focused) {
        highlight->entity().setActive(false);
        return;
    }
    highlight->entity().setActive(true);
    // As a child of the focused widget the frame moves along with it; the parent is changed only
    // when the focus has moved to another widget.
    if (highlight->transform().parent() != &focused->transform())
        highlight->transform().setParent(&focused->transform(), false);
    highlight->stretch();
}

}  // namespace game
