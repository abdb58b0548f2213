/*
 * Turns each frame's input into up to three menu sounds. onUpdate gathers the focus and the arrow
 * state, SoundsOf decides from them without touching the component, and PlaySE sends the chosen
 * clips to the audio manager. The search for a button under the pointer is passed in as a
 * callback, so its cost arises only when the pointer's button changes.
 */
#include "game/title/button_sound_manager.h"

#include "game/player/input_assistant.h"
#include "game/presentation/audio_manager.h"

namespace game {

using engine::GamepadButton;
using engine::Key;

void ButtonSoundManager::describe(engine::Fields<ButtonSoundManager>& f) {
    f.field("volume", &ButtonSoundManager::volume);
    f.field("buttonSound_down", &ButtonSoundManager::buttonSound_down);
    f.field("buttonSound_up", &ButtonSoundManager::buttonSound_up);
    f.field("buttouSound_move", &ButtonSoundManager::buttouSound_move);
    f.field("audioManager", &ButtonSoundManager::audioManager);
}

ButtonSoundManager::Sounds ButtonSoundManager::SoundsOf(const engine::InputState& in, bool widgetFocused,
                                                        bool arrowPressed,
                                                        const std::function<bool()>& onButton) {
    // The helper takes the edge test as a parameter, so presses and releases check the same three
    // keys.
    auto anyKey = [](auto edge) { return edge(Key::Enter) || edge(Key::Escape) || edge(Key::Space); };
    bool keyDown = anyKey([&](Key k) { return in.keyPressed(k); }) || in.gamepadPressed(GamepadButton::South);
    bool keyUp = anyKey([&](Key k) { return in.keyReleased(k); }) || in.gamepadReleased(GamepadButton::South);
    Sounds s;
    // A pointer press takes precedence over the keys: clicking an empty spot while pressing Space
    // in the same frame gives no down sound, even with a widget focused. The focus does not matter
    // for the pointer.
    s.down = in.pointerPressed(0) ? onButton() : widgetFocused && keyDown;
    s.up = in.pointerReleased(0) ? onButton() : widgetFocused && keyUp;
    s.move = widgetFocused && arrowPressed;
    return s;
}

std::vector<engine::ui::UiHit> ButtonSoundManager::GetAllUIs() const {
    auto* events = engine::ui::EventSystem::current(world());
    // Without an event system the list is empty, so IsOnButton answers false.
    return events ? events->widgetsUnderPointer() : std::vector<engine::ui::UiHit>{};
}

bool ButtonSoundManager::IsOnButton() const {
    // The search goes through all hits, not just the top one, so an interactable button counts
    // even when another element lies over it.
    for (const engine::ui::UiHit& hit : GetAllUIs())
        if (auto* button = hit.entity().getComponent<engine::ui::Button>(); button && button->interactable)
            return true;
    return false;
}

void ButtonSoundManager::onUpdate() {
    auto* events = engine::ui::EventSystem::current(world());
    bool focused = events && events->selected();
    Sounds s = SoundsOf(engine::input(world()), focused, InputAssistant(world()).IsArrowButtonPressed(),
                        [this] { return IsOnButton(); });
    // The three tests are independent: a press and a release within one frame play both sounds.
    if (s.down) PlaySE(buttonSound_down);
    if (s.up) PlaySE(buttonSound_up);
    if (s.move) PlaySE(buttouSound_move);
}

// Every menu sound is of the kind that is neither a shot nor a coin.
void ButtonSoundManager::PlaySE(const engine::AudioClip* clip) {
    // An unassigned clip or a missing audio manager means silence, so each sound can be left out
    // on its own.
    if (clip && audioManager) audioManager->PlaySE(clip, AudioManager::SEType::Explosion, volume);
}

}  // namespace game
