#pragma once
// A caption that differs between phones and the desktop ("Tap" and "Click"), or a widget that
// only one of them shows. This is the desktop build: the text widget on the same entity shows
// text_pc, and the entity is hidden when disableOnPC is set; the phone's pair is kept for
// content written for both.
#include <string>

#include "engine/ui/ui.h"

namespace game {

class TextByPlatform : public engine::Component {
public:
    static constexpr const char* kTypeName = "TextByPlatform";
    std::string text_mobile;
    std::string text_pc;
    bool disableOnPC = false;
    bool disableOnMobile = false;

    void SetText();
    void SetActive();
    void onCreated() override;
    void onUpdate() override { SetText(); }
    static void describe(engine::Fields<TextByPlatform>& f);

private:
    engine::ui::Text* text = nullptr;  // on this entity
};

}  // namespace game
