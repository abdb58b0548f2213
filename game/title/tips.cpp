/*
 * Registers the two languages' texts as fields, each a name with its information text.
 */
#include "game/title/tips.h"

namespace game {

void Tips::TextData::describe(engine::Fields<TextData>& f) {
    f.field("name", &TextData::name);
    f.field("info", &TextData::info);
}

void Tips::describe(engine::Fields<Tips>& f) {
    f.field("text_english", &Tips::text_english);
    f.field("text_japanese", &Tips::text_japanese);
}

}  // namespace game
