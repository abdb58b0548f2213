/*
 * Polls the session's palette setting and switches the atlas only when its current variant differs
 * from the one wanted.
 */
#include "game/presentation/palette_manager.h"

#include "engine/render/sprites.h"
#include "game/core/session.h"
#include "game/persistence/bullet_palette.h"

namespace game {

void PaletteManager::onUpdate() {
    engine::Atlas* atlas = world().service<engine::Atlas>();
    const Session* session = world().service<Session>();
    if (!atlas || !session) return;
    const BulletPalette palette = session->activeData.gameSettings.bulletPalette;
    // The enum's value indexes the name table, so the names must stay in the order of the values.
    const std::string_view name = palette == BulletPalette::Standard
                                      ? std::string_view()
                                      : engine::EnumNames<BulletPalette>::names[static_cast<size_t>(palette)];
    // A palette the content has no set for keeps the sprites' own looks.
    if (atlas->variant() != name && !atlas->useVariant(name)) atlas->useVariant({});
}

}  // namespace game
