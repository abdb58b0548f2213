/*
 * Copies the session's text size, a percentage, into the canvas's scale after the updates: 150
 * becomes 1.5.
 */
#include "game/presentation/text_size.h"

#include "engine/ui/ui.h"
#include "game/core/session.h"

namespace game {

void TextSize::onLateUpdate() {
    auto* canvas = entity().getComponent<engine::ui::Canvas>();
    const Session* session = world().service<Session>();
    if (!canvas || !session) return;
    canvas->textScale = static_cast<float>(session->activeData.gameSettings.textSize) / 100;
}

}  // namespace game
