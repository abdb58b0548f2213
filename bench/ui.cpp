// Widget frame cost: a title-sized interface (17 panels of 12 buttons with captions, one shown)
// with the pointer moving and a key pressed every frame.
#include <benchmark/benchmark.h>

#include "engine/input/input.h"
#include "engine/render/draw_list.h"
#include "engine/ui/ui.h"

using namespace engine;

namespace {

// The world holds the address of `in`, and `events` points at a component in the world, so a Menus
// must stay where it was built.
struct Menus {
    World world;
    InputState in;
    ui::EventSystem* events;
    Menus() {
        world.setService<InputState>(&in);
        events = &world.createEntity("EventSystem").addComponent<ui::EventSystem>();
        Entity& canvas = world.createEntity("Canvas");
        canvas.addComponent<ui::Canvas>();
        for (int p = 0; p < 17; ++p) {
            Entity& panel = world.createEntity("panel", &canvas.transform());
            panel.addComponent<ui::RectTransform>().stretch();
            panel.addComponent<ui::Image>();
            for (int b = 0; b < 12; ++b) {
                Entity& e = world.createEntity("button", &panel.transform());
                auto& rt = e.addComponent<ui::RectTransform>();
                // Two columns and six rows; b / 2 is an integer division that gives the row.
                // Button 7 is in column 1, row 3, at (200, 50).
                rt.anchoredPosition = {float(b % 2) * 400 - 200, float(b / 2) * 150 - 400};
                rt.sizeDelta = {350, 120};
                e.addComponent<ui::Image>();
                e.addComponent<ui::Button>().onClick = [] {};
                Entity& label = world.createEntity("label", &e.transform());
                label.addComponent<ui::RectTransform>().stretch();
                label.addComponent<ui::Text>().text = "Caption";
            }
            // All 204 buttons exist, but only the first panel's 12 are active.
            panel.setActive(p == 0);
        }
    }
};

void BM_WidgetFrame(benchmark::State& state) {
    Menus m;
    // Depends on the order of creation: root 0 is the event system and root 1 the canvas, whose
    // first child is the active panel, and that panel's first child is a button.
    m.events->setSelected(
        m.world.roots()[1]->transform().child(0)->child(0)->entity().getComponent<ui::Button>());
    int frame = 0;
    for (auto _ : state) {
        // The input frame is opened first, then filled with events, and only then does the world
        // step and read it.
        m.in.beginFrame();
        m.in.apply(InputEvent::mouseMove({float(frame % 540), float(frame % 960)}));
        // Even frames press Up and release Down, odd frames the reverse. Each key is released
        // before its next press, so every frame has a fresh key press.
        m.in.apply(InputEvent::keyDown(frame % 2 ? Key::Down : Key::Up));
        m.in.apply(InputEvent::keyUp(frame % 2 ? Key::Up : Key::Down));
        m.world.step(1 / 60.0f);
        ++frame;
    }
}
BENCHMARK(BM_WidgetFrame);

void BM_DrawInterfaceWithoutText(benchmark::State& state) {
    Menus m;
    DrawList list;
    for (auto _ : state) {
        ui::drawInterface(m.world, list, nullptr, {540, 960});
        benchmark::DoNotOptimize(list.quadCount());
        // The list is reused, so without this each pass would add its quads to those of the last.
        list.clear();
    }
}
BENCHMARK(BM_DrawInterfaceWithoutText);

}  // namespace
