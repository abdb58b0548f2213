#pragma once
// Shows the debug log on screen: every plain message (not warnings or errors) written while the
// panel exists is appended, with a line break, to the text widget `message`. Scenery for the
// state hash.
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"

namespace game {

class DebugLogPanel : public engine::Component {
public:
    static constexpr const char* kTypeName = "DebugLogPanel";
    static void describe(engine::Fields<DebugLogPanel>& f);

    engine::Ref<engine::ui::Text> message;

    void onCreated() override;
    void onDestroyed() override;
    HashRole hashRole() const override { return HashRole::Scenery; }

private:
    int subscription_ = 0;
};

}  // namespace game
