#pragma once
// A caption in both languages: every frame its text widget shows the one of the current
// language, so a change in the settings shows at once.
#include <string>

#include "engine/ui/ui.h"

namespace game {

class TextTranslator : public engine::Component {
public:
    static constexpr const char* kTypeName = "TextTranslator";
    std::string text_en;
    std::string text_jp;
    engine::Ref<engine::ui::Text> text;

    void onEnabled() override { Apply(); }
    void onUpdate() override { Apply(); }
    static void describe(engine::Fields<TextTranslator>& f);

private:
    void Apply();
};

}  // namespace game
