#pragma once
// A slider's value as a caption: the value times `multipliar` with `decimalPoint` digits after
// the point, then `unit` (a volume at 0.75 with multipliar 100 reads 75%).
#include <cstdint>
#include <string>

#include "engine/ui/ui.h"

namespace game {

class SliderText : public engine::Component {
public:
    static constexpr const char* kTypeName = "SliderText";
    engine::Ref<engine::ui::Text> text;
    std::string unit = "%";
    int32_t multipliar = 1;
    uint32_t decimalPoint = 0;

    // After the frame's updates, so a value set by the settings this frame shows at once.
    void onLateUpdate() override;
    static void describe(engine::Fields<SliderText>& f);
    // The caption for a value.
    std::string Format(float value) const;

private:
    engine::ui::Slider* slider = nullptr;  // on this entity, found at the first frame
};

}  // namespace game
