#pragma once
// Texts written in both languages: a name and an information text each. The ships' and
// power-ups' descriptions use them, and the title's tips and how-to-play pages are Tip assets.
#include <string>

#include "engine/render/sprites.h"
#include "engine/scene/fields.h"
#include "game/persistence/language.h"

namespace engine {
class World;
}

namespace game {

struct Tips {
    struct TextData {
        std::string name;
        std::string info;
        static void describe(engine::Fields<TextData>& f);
    };
    TextData text_english;
    TextData text_japanese;

    // English while the language is English, Japanese otherwise.
    const TextData& GetText(Language language) const;
    // In the language of the world's session.
    const TextData& GetText(const engine::World& world) const;
    static void describe(engine::Fields<Tips>& f);
};

// One entry of the tips or of the how-to-play pages, with its picture.
struct Tip {
    static constexpr const char* kTypeName = "Tip";
    const engine::Sprite* texture = nullptr;
    Tips tip;
    static void describe(engine::Fields<Tip>& f);
};

// The session's language.
Language CurrentLanguage(const engine::World& world);

}  // namespace game
