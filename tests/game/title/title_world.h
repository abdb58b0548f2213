/*
 * Gives each test a world of its own with short ways to drive it and look into it. SetUp registers
 * the services and the scene builder but opens nothing, so a test can set the language or put
 * files in the data folder before openTitle builds the scene and runs its first frame. From then
 * on all input passes through frame, on which press, pad and wait are built. Lookups by path go
 * through at, which records a test failure for a missing entity.
 */
#pragma once
// The real title scene, built from the game's content folder, with input fed frame by frame,
// a data folder of its own and a system whose language the test chooses. Loading "Main"
// records the load and builds nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/content/content.h"
#include "engine/input/input.h"
#include "engine/io/app_services.h"
#include "engine/physics/physics.h"
#include "engine/render/content_section.h"
#include "engine/ui/ui.h"
#include "game/core/session.h"
#include "game/registry.h"
#include "game/title/title_manager.h"
#include "game/title/title_ui_manager.h"
#include "tests/game/game_content.h"
#include "tests/game/temp_folder.h"

class TitleWorld : public ::testing::Test, protected GameContent {
protected:
    struct System : engine::AppServices {
        engine::SystemLanguage language = engine::SystemLanguage::Other;
        engine::SystemLanguage systemLanguage() const override { return language; }
        // Only notes the address and reports success, so no test opens a browser.
        bool openAddress(std::string_view address) override {
            opened.emplace_back(address);
            return true;
        }
        std::vector<std::string> opened;
    };

    void SetUp() override {
        loadContent(world);
        world.setService(&assets);
        world.setService(&session);
        world.setService(&temp.folder);
        world.setService(&input);
        // The type is named so that the service is registered as the interface. Left to deduction
        // it would be registered as the test's own System.
        world.setService<engine::AppServices>(&system);
        world.setSceneBuilder([this](engine::World&, const std::string& name) {
            // Noted for every name, also those that build nothing, so a test can check which scene
            // was asked for.
            loads.push_back(name);
            if (name == "Title") content->buildScene(name);
        });
    }

    // The title as the program opens it (or as a run's end opens it again).
    void openTitle() {
        world.loadSceneNow("Title");
        frame();
    }

    game::TitleManager& title() {
        game::TitleManager* found = game::TitleManager::FindTitleManager(world);
        EXPECT_NE(found, nullptr);
        return *found;
    }
    game::TitleUIManager& panels() { return *title().titleUIManager; }
    engine::ui::EventSystem& events() { return *engine::ui::EventSystem::current(world); }
    // The entity at a path under the scene's root entity `root` ("Canvas/Home/PC/Start").
    engine::Entity& at(const std::string& path) {
        // "Canvas/Home/PC/Start" splits into the root "Canvas" and the rest "Home/PC/Start".
        // Without a slash the whole path is the root's name. If a root of that name lacks the
        // rest, the search goes on with the next root.
        size_t slash = path.find('/');
        std::string root = path.substr(0, slash);
        for (engine::Entity* e : world.roots())
            if (e->name() == root) {
                if (slash == std::string::npos) return *e;
                if (engine::Transform* t = e->transform().find(path.substr(slash + 1))) return t->entity();
            }
        ADD_FAILURE() << "no entity " << path;
        // A reference has to be returned, so after the recorded failure the test goes on with the
        // first root.
        return *world.roots().front();
    }
    template <class T>
    T& get(const std::string& path) {
        T* c = at(path).getComponent<T>();
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }
    std::string text(const std::string& path) { return get<engine::ui::Text>(path).text; }
    std::vector<std::string> visibleTexts() {
        std::vector<std::string> out;
        for (const engine::ui::Text* t : engine::ui::visibleTexts(world)) out.push_back(t->text);
        return out;
    }
    bool showing(const std::string& caption) {
        std::vector<std::string> texts = visibleTexts();
        return std::find(texts.begin(), texts.end(), caption) != texts.end();
    }

    void frame(std::vector<engine::InputEvent> happenings = {}) {
        // The order matters: the frame begins, then its events are applied, then the world steps,
        // so all the events given belong to this one step.
        input.beginFrame();
        for (const auto& e : happenings) input.apply(e);
        world.step(1.0f / 60.0f);
    }
    void press(engine::Key key) {
        // Press and release get a frame each, so code that waits for the release sees it one step
        // after the press.
        frame({engine::InputEvent::keyDown(key)});
        frame({engine::InputEvent::keyUp(key)});
    }
    void pad(engine::GamepadButton button) {
        frame({engine::InputEvent::gamepadDown(button)});
        frame({engine::InputEvent::gamepadUp(button)});
    }
    void wait(float seconds) {
        // Adding a half rounds to the nearest frame, so 1.3 s gives 78 frames even if the product
        // falls just under 78.
        for (int i = 0, n = static_cast<int>(seconds * 60.0f + 0.5f); i < n; ++i) frame();
    }

    TempFolder temp;
    engine::InputState input;
    System system;
    game::Session session;
    // Members are destroyed in reverse order, so the world goes before the services above it,
    // whose addresses it was given.
    engine::World world;
    std::vector<std::string> loads;
};
