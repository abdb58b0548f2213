/*
 * Lets the player rebind the keyboard, two places to an action. A click on a place goes through
 * WaitForKey, which remembers the place and waits for the choosing key to be released; only then
 * does onUpdate take the next key press and pass it to Take. Take has Bind apply the rules, saves
 * or warns by the outcome, and ends the wait. The bindings live in the session and the texts are
 * rebuilt from them each frame, so a new binding or a reset needs no refresh.
 */
#include "game/title/keyboard_config_manager.h"

#include <algorithm>

#include "engine/input/input.h"
#include "game/core/controls_file.h"
#include "game/core/session.h"
#include "game/player/input_assistant.h"
#include "game/title/settings_manager.h"

namespace game {

namespace {

using engine::Key;

// What an empty place shows.
constexpr const char* kNoKey = "---";

void Focus(const engine::World& world, engine::ui::Selectable* widget) {
    if (auto* events = engine::ui::EventSystem::current(world)) events->setSelected(widget);
}

}  // namespace

void KeyboardConfigManager::describe(engine::Fields<KeyboardConfigManager>& f) {
    f.field("firstButtons", &KeyboardConfigManager::firstButtons);
    f.field("secondButtons", &KeyboardConfigManager::secondButtons);
    f.field("firstTexts", &KeyboardConfigManager::firstTexts);
    f.field("secondTexts", &KeyboardConfigManager::secondTexts);
    f.field("resetButton", &KeyboardConfigManager::resetButton);
    f.field("backButton", &KeyboardConfigManager::backButton);
    f.field("settingsManager", &KeyboardConfigManager::settingsManager);
    f.field("reservedWarning", &KeyboardConfigManager::reservedWarning);
    f.field("takenWarning", &KeyboardConfigManager::takenWarning);
    f.field("fadeSeconds", &KeyboardConfigManager::fadeSeconds);
    f.field("warningSeconds", &KeyboardConfigManager::warningSeconds);
}

// Applies one key to one place and reports what happened, without saving or showing anything. The
// order of the tests matters: a key that cannot be bound is refused first, then a repeat of the
// place's own key is handled, and only then is it asked who holds the key.
KeyboardConfigManager::Outcome KeyboardConfigManager::Bind(KeyboardBindings& keys, PlayAction action,
                                                           int place, Key key) {
    place = std::clamp(place, 0, kKeysPerAction - 1);
    KeyboardBindings::Keys& own = keys.Of(action);
    if (!KeyboardBindings::CanBind(key)) return Outcome::Reserved;
    // Pressing the key a place already holds empties the second place but leaves the first as it
    // is.
    if (own[static_cast<size_t>(place)] == key) {
        if (place == 0) return Outcome::Unchanged;
        own[static_cast<size_t>(place)] = Key::Unknown;
        return Outcome::Cleared;
    }
    const std::optional<PlayAction> holder = keys.ActionOf(key);
    // A key held by another action is refused, not taken from it, so that action keeps its
    // binding.
    if (holder && *holder != action) return Outcome::Taken;
    // The place asked for was found above to hold something else, so the key sits in the other one
    // and a swap puts it where it was wanted: with X and Y, pressing Y for the first place gives Y
    // and X.
    if (holder) {  // the action's other key: the two trade places
        std::swap(own[0], own[1]);
        return Outcome::Traded;
    }
    own[static_cast<size_t>(place)] = key;
    // A second key alone moves up to the first place.
    if (own[0] == Key::Unknown) std::swap(own[0], own[1]);
    return Outcome::Bound;
}

KeyboardBindings& KeyboardConfigManager::Keys() const {
    return Session::Of(world()).keyboard;
}

// Null when the list is shorter than the actions or its entry is unset; callers must allow for
// that.
engine::ui::Button* KeyboardConfigManager::PlaceButton(PlayAction action, int place) const {
    const auto& buttons = place == 0 ? firstButtons : secondButtons;
    const auto i = static_cast<size_t>(action);
    return i < buttons.size() ? buttons[i].get() : nullptr;
}

void KeyboardConfigManager::onCreated() {
    for (int a = 0; a < kPlayActionCount; ++a)
        for (int place = 0; place < kKeysPerAction; ++place)
            if (engine::ui::Button* button = PlaceButton(static_cast<PlayAction>(a), place))
                button->onClick = [this, a, place] { WaitForKey(static_cast<PlayAction>(a), place); };
    if (resetButton) resetButton->onClick = [this] { ResetKeys(); };
    if (backButton)
        backButton->onClick = [this] {
            if (settingsManager) settingsManager->OpenBasicSetting();
        };
}

// The warnings are hidden by opacity, so one that was showing when the page was left does not
// greet the player on return.
void KeyboardConfigManager::onEnabled() {
    for (engine::ui::Text* warning : {reservedWarning.get(), takenWarning.get()})
        if (warning) warning->color.a = 0;
}

// Only notes the place; waiting_ is still false here, so onUpdate ignores key presses until the
// sequence sets it.
void KeyboardConfigManager::WaitForKey(PlayAction action, int place) {
    action_ = action;
    place_ = std::clamp(place, 0, kKeysPerAction - 1);
    startSequence("DelayWaitForKey", DelayWaitForKey());
}

engine::Sequence KeyboardConfigManager::DelayWaitForKey() {
    // The key, button or click that chose the place must not be taken as its new key.
    co_await engine::Until([this] {
        const engine::InputState& in = engine::input(world());
        return !in.keyHeld(Key::Enter) && !in.keyHeld(Key::KpEnter) && !in.keyHeld(Key::Space) &&
               !in.pointerHeld(0) && !in.gamepadHeld(engine::GamepadButton::South);
    });
    waiting_ = true;
}

// Replaces the keys of all actions at once and writes the controls file straight away.
void KeyboardConfigManager::ResetKeys() {
    Keys() = KeyboardBindings::Defaults();
    ControlsFile::Save(world());
}

// onUpdate clears the focus in each frame of the wait, so it is given back here to the button that
// started it; otherwise the keyboard would have lost its place on the page.
void KeyboardConfigManager::EndWait() {
    waiting_ = false;
    Focus(world(), PlaceButton(action_, place_));
}

// Shows one warning at a time: both are hidden before the chosen one appears, and a null warning
// ends the sequence there.
engine::Sequence KeyboardConfigManager::FadeWarning(engine::ui::Text* warning) {
    for (engine::ui::Text* other : {reservedWarning.get(), takenWarning.get()})
        if (other) other->color.a = 0;
    if (!warning) co_return;
    warning->color.a = 1;
    for (float elapsed = 0;;) {  // scaled seconds
        co_await engine::NextFrame();
        elapsed += world().clock().frameDeltaTime;
        if (elapsed >= warningSeconds) break;
        // Opacity falls in a straight line and is held at 0 once fadeSeconds have passed: with
        // fadeSeconds at 2, half a second in gives 0.75.
        warning->color.a = std::max(0.0f, 1 - elapsed / fadeSeconds);
    }
    warning->color.a = 0;
}

void KeyboardConfigManager::Take(Key key) {
    const Outcome outcome = Bind(Keys(), action_, place_, key);
    if (outcome == Outcome::Reserved || outcome == Outcome::Taken) {
        // A fade still running is stopped first, since two at once would both be writing the
        // warnings' opacity.
        stopSequence("FadeWarning");
        startSequence("FadeWarning",
                      FadeWarning(outcome == Outcome::Reserved ? reservedWarning.get() : takenWarning.get()));
    } else if (outcome != Outcome::Unchanged) {
        // Reached for Bound, Traded and Cleared, the outcomes that changed the bindings; an
        // unchanged key causes no write.
        ControlsFile::Save(world());
    }
    // The wait ends on a refusal as well, so the player must choose the place again to try another
    // key.
    EndWait();
}

void KeyboardConfigManager::onUpdate() {
    // Taken before the wait can end below. Escape pressed during a wait goes to Take, which clears
    // waiting_; without this copy the test at the end would see the same press as back and leave
    // the page.
    const bool waited = waiting_;  // a key that ends the wait (Escape too) is the key's, not back
    if (waiting_) {
        // With no widget focused, the key about to be bound cannot also move the focus or press a
        // button.
        if (auto* events = engine::ui::EventSystem::current(world())) events->clearSelected();
        const engine::InputState& in = engine::input(world());
        // A pointer press or the gamepad's east button gives up the wait and leaves the bindings
        // as they were.
        if (in.pointerPressed(0) || in.pointerPressed(1) ||
            (in.gamepadConnected() && in.gamepadPressed(engine::GamepadButton::East))) {
            EndWait();
        } else {
            // Enter with Alt switches fullscreen: never a binding.
            const bool alt = in.keyHeld(Key::LeftAlt) || in.keyHeld(Key::RightAlt);
            // One key is taken a frame: if several go down together, the lowest code wins and the
            // loop stops, because Take has already ended the wait.
            for (int code = 1; code < engine::kKeyCount; ++code) {
                const auto key = static_cast<Key>(code);
                if (!in.keyPressed(key)) continue;
                // F11 is passed on in place of Enter, so Take still runs and the wait ends as it
                // does for other keys.
                Take(alt && (key == Key::Enter || key == Key::KpEnter) ? Key::F11 : key);
                break;
            }
        }
    }
    const KeyboardBindings& keys = Keys();
    for (int a = 0; a < kPlayActionCount; ++a) {
        const auto action = static_cast<PlayAction>(a);
        for (int place = 0; place < kKeysPerAction; ++place) {
            const auto& texts = place == 0 ? firstTexts : secondTexts;
            engine::ui::Text* text =
                static_cast<size_t>(a) < texts.size() ? texts[static_cast<size_t>(a)].get() : nullptr;
            if (!text) continue;
            const Key key = keys.Of(action)[static_cast<size_t>(place)];
            // Dots mark the place being waited for; they appear only once the choosing key is
            // released, since waiting_ is set then.
            const bool awaited = waiting_ && action == action_ && place == place_;
            text->text = awaited ? "..." : key == Key::Unknown ? kNoKey : std::string(engine::keyName(key));
        }
    }
    // Both flags are needed: waited covers a wait that ended in this frame, waiting_ one that is
    // still on.
    if (!waited && !waiting_ && settingsManager && InputAssistant(world()).WasBackButtonPressedThisFrame())
        settingsManager->OpenBasicSetting();
}

}  // namespace game
