/*
 * Names the text types' fields for the engine, and picks a text by following the world to its
 * session's language setting.
 */
#include "game/core/tips.h"

#include "game/core/session.h"

namespace game {

void Tips::TextData::describe(engine::Fields<TextData>& f) {
    f.field("name", &TextData::name);
    f.field("info", &TextData::info);
}

void Tips::describe(engine::Fields<Tips>& f) {
    f.field("text_english", &Tips::text_english);
    f.field("text_japanese", &Tips::text_japanese);
}

const Tips::TextData& Tips::GetText(const engine::World& world) const {
    return GetText(CurrentLanguage(world));
}

void Tip::describe(engine::Fields<Tip>& f) {
    f.field("texture", &Tip::texture);
    f.field("tip", &Tip::tip);
}

Language CurrentLanguage(const engine::World& world) {
    // Read afresh on each call, never cached here; throws std::logic_error when the world offers
    // no session.
    return Session::Of(world).activeData.gameSettings.language;
}

}  // namespace game
