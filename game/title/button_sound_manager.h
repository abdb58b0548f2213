#pragma once
// The menus' button sounds: a press and a release sound for the pointer over a button and for
// Enter, Escape, Space or the gamepad's south button while a widget has the focus, and a move
// sound for the arrows, the d-pad and the stick while a widget has the focus.
#include <functional>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"

namespace game {

class AudioManager;

class ButtonSoundManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "ButtonSoundManager";
    float volume = 0.7f;
    const engine::AudioClip* buttonSound_down = nullptr;
    const engine::AudioClip* buttonSound_up = nullptr;
    const engine::AudioClip* buttouSound_move = nullptr;
    engine::Ref<AudioManager> audioManager;

    // Which of the three sounds a frame asks for.
    struct Sounds {
        bool down = false, up = false, move = false;
        bool operator==(const Sounds&) const = default;
    };
    // `onButton` answers whether the pointer is over an interactable button; it is asked only
    // in a frame in which the pointer's button went down or up.
    static Sounds SoundsOf(const engine::InputState& in, bool widgetFocused, bool arrowPressed,
                           const std::function<bool()>& onButton);

    // Every interface element under the pointer, top-most first.
    std::vector<engine::ui::UiHit> GetAllUIs() const;
    // True when one of them carries a button whose interactable flag is set.
    bool IsOnButton() const;

    void onUpdate() override;
    static void describe(engine::Fields<ButtonSoundManager>& f);

private:
    void PlaySE(const engine::AudioClip* clip);
};

}  // namespace game
