#pragma once
// What is wrong with the texts a frame draws, for the layout tests of larger text: letters
// past their rectangles or off the screen, and texts over one another (canvas units, with a
// unit of slack for anti-aliased edges).
#include <string>
#include <vector>

#include "engine/ui/ui.h"

inline std::vector<std::string> TextLayoutFaults(const std::vector<engine::ui::TextBox>& boxes,
                                                 engine::Vec2 canvas = {1080, 1920}) {
    constexpr float kSlack = 1;
    auto overlap = [](const engine::Rect& a, const engine::Rect& b) {
        const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
        const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
        return w > kSlack && h > kSlack;
    };
    auto quoted = [](const engine::ui::TextBox& b) { return "\"" + b.text->text + "\""; };
    std::vector<std::string> faults;
    for (size_t i = 0; i < boxes.size(); ++i) {
        const engine::ui::TextBox& b = boxes[i];
        const engine::Rect& r = b.rect;
        const engine::Rect& l = b.letters;
        if (l.x < r.x - kSlack || l.y < r.y - kSlack || l.x + l.width > r.x + r.width + kSlack ||
            l.y + l.height > r.y + r.height + kSlack)
            faults.push_back(quoted(b) + " passes its rectangle");
        if (l.x < 0 || l.y < 0 || l.x + l.width > canvas.x || l.y + l.height > canvas.y)
            faults.push_back(quoted(b) + " is off the screen");
        for (size_t j = i + 1; j < boxes.size(); ++j)
            if (overlap(l, boxes[j].letters)) faults.push_back(quoted(b) + " overlaps " + quoted(boxes[j]));
    }
    return faults;
}
