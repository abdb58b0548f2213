#pragma once
// A button showing a picture: one entry of the title's power-up collection.
#include "engine/ui/ui.h"

namespace game {

class IconButton : public engine::Component {
public:
    static constexpr const char* kTypeName = "IconButton";
    engine::Ref<engine::ui::Image> icon;
    engine::Ref<engine::ui::Button> button;

    static void describe(engine::Fields<IconButton>& f) {
        f.field("icon", &IconButton::icon);
        f.field("button", &IconButton::button);
    }
};

}  // namespace game
