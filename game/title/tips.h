#pragma once
// A text the player reads in two languages: a name and a description in English and in
// Japanese. Power-ups, ships and the title's tips carry one each.
#include <string>

#include "engine/scene/fields.h"
#include "game/persistence/language.h"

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
    static void describe(engine::Fields<Tips>& f);
};

}  // namespace game
