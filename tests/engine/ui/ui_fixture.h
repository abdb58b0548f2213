#pragma once
// A world with an event system, one root canvas and input applied by hand, frame by frame.
// The window is the event system's default 540 x 960, so a canvas unit is half a pixel.
#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/input/input.h"
#include "engine/ui/ui.h"

namespace engine::test {

class UiTest : public ::testing::Test {
protected:
    UiTest() {
        world.setService<InputState>(&in);
        events = &world.createEntity("EventSystem").addComponent<ui::EventSystem>();
        canvas = &world.createEntity("Canvas").addComponent<ui::Canvas>();
    }

    // An entity under `parent` (the canvas by default) with a rectangle of `size` centred at
    // `centre` of a full-canvas parent (canvas units).
    Entity& widget(const char* name, Vec2 centre, Vec2 size, Entity* parent = nullptr) {
        Entity& e = world.createEntity(name, &(parent ? *parent : canvas->entity()).transform());
        auto& rt = e.addComponent<ui::RectTransform>();
        rt.anchorMin = rt.anchorMax = {0, 0};
        rt.anchoredPosition = centre;
        rt.sizeDelta = size;
        return e;
    }

    ui::Button& button(const char* name, Vec2 centre, Vec2 size = {300, 120}, Entity* parent = nullptr) {
        Entity& e = widget(name, centre, size, parent);
        e.addComponent<ui::Image>();
        return e.addComponent<ui::Button>();
    }

    // The window pixel (y down) over a canvas point.
    static Vec2 pixelAt(Vec2 canvasPoint) { return {canvasPoint.x / 2, 960 - canvasPoint.y / 2}; }

    void frame(std::initializer_list<InputEvent> happenings = {}) {
        in.beginFrame();
        for (const InputEvent& e : happenings) in.apply(e);
        world.step(1 / 60.0f);
    }
    void tap(Vec2 canvasPoint) {
        frame({InputEvent::mouseMove(pixelAt(canvasPoint)), InputEvent::mouseDown(0)});
        frame({InputEvent::mouseUp(0)});
    }
    void key(Key k) {
        frame({InputEvent::keyDown(k)});
        frame({InputEvent::keyUp(k)});
    }

    World world;
    InputState in;
    ui::EventSystem* events = nullptr;
    ui::Canvas* canvas = nullptr;
};

}  // namespace engine::test
