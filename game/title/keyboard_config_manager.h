#pragma once
// The settings' keyboard page, on the page's own entity: every action of play shows its two
// keys as two buttons (a first and a second), and choosing one waits for the next key pressed
// and binds it there. A key that cannot be bound (the game's own, or one without a name) or
// that another action holds is refused with a warning that fades, and the keys stay; the key a
// second place already holds clears that place (a first key is never cleared), and the other
// key of the same action trades places. A pointer press or the gamepad's east button ends the
// wait with nothing changed. Every change is written to Controls.json at once. While a key is
// awaited no widget has the focus and the title's tabs and back do nothing; on this page Left
// and Right move between an action's two keys, not between the tabs.
#include <cstdint>
#include <vector>

#include "engine/ui/ui.h"
#include "game/persistence/keyboard_bindings.h"

namespace game {

class SettingsManager;

class KeyboardConfigManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "KeyboardConfigManager";

    // By action, in the order of PlayAction: the buttons of its first and second key, and
    // the texts on them.
    std::vector<engine::Ref<engine::ui::Button>> firstButtons, secondButtons;
    std::vector<engine::Ref<engine::ui::Text>> firstTexts, secondTexts;
    engine::Ref<engine::ui::Button> resetButton, backButton;
    engine::Ref<SettingsManager> settingsManager;
    // One shows, fading, when a key is refused: the game's own key, or one already bound.
    engine::Ref<engine::ui::Text> reservedWarning, takenWarning;
    // Scaled seconds: a warning fades out over fadeSeconds and is gone after warningSeconds.
    float fadeSeconds = 1.3f, warningSeconds = 1.8f;

    // What pressing `key` for `place` (0 the first, 1 the second) of `action` does.
    enum class Outcome { Bound, Cleared, Traded, Unchanged, Reserved, Taken };
    static Outcome Bind(KeyboardBindings& keys, PlayAction action, int place, engine::Key key);

    bool IsWaiting() const { return waiting_; }
    // Waits for the key of `place` of `action`, from the release of what chose it on.
    void WaitForKey(PlayAction action, int place);
    // The first keys again, written at once.
    void ResetKeys();

    void onCreated() override;
    void onEnabled() override;
    void onDisabled() override { waiting_ = false; }
    void onUpdate() override;
    static void describe(engine::Fields<KeyboardConfigManager>& f);

private:
    engine::Sequence DelayWaitForKey();
    engine::Sequence FadeWarning(engine::ui::Text* warning);
    void Take(engine::Key key);
    void EndWait();
    engine::ui::Button* PlaceButton(PlayAction action, int place) const;
    KeyboardBindings& Keys() const;

    PlayAction action_ = PlayAction::Up;
    int place_ = 0;
    bool waiting_ = false;
};

}  // namespace game
