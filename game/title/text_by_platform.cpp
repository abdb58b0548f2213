/*
 * Finds the text widget on its own entity at creation, fills in the desktop caption, then hides
 * the entity if disableOnPC is set.
 */
#include "game/title/text_by_platform.h"

namespace game {

void TextByPlatform::describe(engine::Fields<TextByPlatform>& f) {
    f.field("text_mobile", &TextByPlatform::text_mobile);
    f.field("text_pc", &TextByPlatform::text_pc);
    f.field("disableOnPC", &TextByPlatform::disableOnPC);
    f.field("disableOnMobile", &TextByPlatform::disableOnMobile);
}

void TextByPlatform::onCreated() {
    // Has to come before SetText, which does nothing while the pointer is null.
    text = entity().getComponent<engine::ui::Text>();
    SetText();
    SetActive();
}

void TextByPlatform::SetText() {
    if (text) text->text = text_pc;
}

void TextByPlatform::SetActive() {
    if (disableOnPC) entity().setActive(false);
}

}  // namespace game
