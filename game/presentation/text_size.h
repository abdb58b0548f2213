#pragma once
// The user's text size on the canvas of its own entity (ui::Canvas::textScale): every text of
// that tree grows by it as far as its rectangle holds it. On the root canvas of each menu and
// of the HUD; a change in the settings shows in the same frame.
#include "engine/scene/scene.h"

namespace game {

class TextSize : public engine::Component {
public:
    static constexpr const char* kTypeName = "TextSize";
    static void describe(engine::Fields<TextSize>&) {}

    void onEnabled() override { onLateUpdate(); }
    // After the updates, so a size just chosen is drawn at once.
    void onLateUpdate() override;
    HashRole hashRole() const override { return HashRole::Presentation; }
};

}  // namespace game
