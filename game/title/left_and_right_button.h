#pragma once
// A selector stepped with left and right: while its entity has the focus, the left and right
// inputs click its two arrow buttons. The title's tab switching leaves it alone (UIAssistant).
// Give the selector's own button vertical navigation, so left and right do not move the focus.
#include "engine/ui/ui.h"

namespace game {

class LeftAndRightButton : public engine::Component {
public:
    static constexpr const char* kTypeName = "LeftAndRightButton";
    engine::Ref<engine::ui::Button> leftButton;
    engine::Ref<engine::ui::Button> rightButton;

    void onUpdate() override;
    static void describe(engine::Fields<LeftAndRightButton>& f);
};

}  // namespace game
