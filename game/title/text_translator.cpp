/*
 * Copies text_jp into the widget while the current language is Japanese and text_en otherwise;
 * without a widget nothing happens.
 */
#include "game/title/text_translator.h"

#include "game/core/tips.h"

namespace game {

void TextTranslator::describe(engine::Fields<TextTranslator>& f) {
    f.field("text_en", &TextTranslator::text_en);
    f.field("text_jp", &TextTranslator::text_jp);
    f.field("text", &TextTranslator::text);
}

void TextTranslator::Apply() {
    if (engine::ui::Text* t = text.get())
        t->text = CurrentLanguage(world()) == Language::Japanese ? text_jp : text_en;
}

}  // namespace game
