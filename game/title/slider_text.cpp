/*
 * Once a frame, after the updates, formats the value of the slider on the same entity into the
 * caption, looking the slider up again as long as none has been found.
 */
#include "game/title/slider_text.h"

#include <algorithm>
#include <cstdio>

namespace game {

void SliderText::describe(engine::Fields<SliderText>& f) {
    f.field("text", &SliderText::text);
    f.field("unit", &SliderText::unit);
    f.field("multipliar", &SliderText::multipliar);
    f.field("decimalPoint", &SliderText::decimalPoint);
}

std::string SliderText::Format(float value) const {
    char number[64];
    // The cap comes before the cast, so a huge decimalPoint cannot turn into a negative precision,
    // which printf would ignore and print six digits.
    int digits = static_cast<int>(std::min<uint32_t>(decimalPoint, 15));
    // A value of 0.5 with multipliar 100 and decimalPoint 1 gives "50.0", and the unit follows.
    std::snprintf(number, sizeof number, "%.*f", digits, static_cast<double>(value) * multipliar);
    return number + unit;
}

void SliderText::onLateUpdate() {
    if (!slider) slider = entity().getComponent<engine::ui::Slider>();
    if (slider && text) text->text = Format(slider->value());
}

}  // namespace game
