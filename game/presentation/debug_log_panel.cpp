/*
 * Mirrors plain log lines into a text widget, holding the log subscription by its handle from
 * creation to destruction.
 */
#include "game/presentation/debug_log_panel.h"

#include "engine/io/log.h"

namespace game {

void DebugLogPanel::describe(engine::Fields<DebugLogPanel>& f) {
    f.field("message", &DebugLogPanel::message);
}

void DebugLogPanel::onCreated() {
    subscription_ = world().log().subscribe([this](engine::LogKind kind, std::string_view text) {
        if (kind != engine::LogKind::Plain || !message) return;
        message->text.append(text);
        message->text += '\n';
    });
}

void DebugLogPanel::onDestroyed() {
    // The callback captures this component, so it must leave the log first.
    if (subscription_) world().log().unsubscribe(subscription_);
    subscription_ = 0;
}

}  // namespace game
