#pragma once
// A graphic that breathes: the opacity of the Text or Image on this entity rises and falls
// between `lowest` and its authored opacity once each `period` seconds of unscaled time. The
// title's prompt does, so a waiting screen never stands still. Scenery for the state hash.
#include "engine/ui/ui.h"

namespace game {

class Breathing : public engine::Component {
public:
    static constexpr const char* kTypeName = "Breathing";
    float period = 2.4f;   // seconds, at least 0.1
    float lowest = 0.35f;  // opacity at the breath's lowest, as a fraction of the authored one

    void onCreated() override;
    void onUpdate() override;
    HashRole hashRole() const override { return HashRole::Scenery; }
    static void describe(engine::Fields<Breathing>& f);

private:
    float authored_ = 1;
};

}  // namespace game
