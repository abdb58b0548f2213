#pragma once
// A text the player reads in two languages: a name and a description in English and in
// Japanese. Power-ups, ships and the title's tips carry one each; the title's tips and
// how-to-play pages are Tip assets, each with its picture.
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

    // The English text for English, the Japanese one otherwise (the settings' language).
    const TextData& GetText(Language language) const {
        return language == Language::English ? text_english : text_japanese;
    }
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
