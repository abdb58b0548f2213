#pragma once
// What a button of the main scene's panels does when clicked: pause, resume, restart, leave
// for the title, confirm, or decline (back to the pause panel).
#include <cstdint>

#include "engine/ui/ui.h"

namespace game {

class GameButton : public engine::Component {
public:
    static constexpr const char* kTypeName = "GameButton";
    enum class Action : int32_t { Pause, Resume, Restart, Quit, Confirm, Decline };
    Action action = Action::Resume;

    void Click();
    void onCreated() override;
    static void describe(engine::Fields<GameButton>& f);
};

}  // namespace game

template <>
struct engine::EnumNames<game::GameButton::Action> {
    static constexpr const char* names[] = {"Pause", "Resume", "Restart", "Quit", "Confirm", "Decline"};
};
