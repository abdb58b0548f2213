#pragma once
// The game's own content in a world of the test's: the real ship, its guns and options, the
// catalogue and the ships' data, in the real main scene (or the sandbox). Frames of 1/60 s
// with scripted devices; physics with the game's layers; a data folder of its own.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/content/content.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/components.h"
#include "engine/render/content_section.h"
#include "game/core/game_manager.h"
#include "game/core/session.h"
#include "game/enemies/stage_generator.h"
#include "game/player/player_controller.h"
#include "game/player/player_status_manager.h"
#include "game/powerups/power_up_manager.h"
#include "game/projectiles/shooter.h"
#include "game/registry.h"
#include "tests/game/game_content.h"
#include "tests/game/temp_folder.h"

class ContentWorld : public ::testing::Test, protected GameContent {
protected:
    void SetUp() override {
        world.setService(&assets);
        world.setService(&session);
        world.setService(&temp.folder);
        devices.attach(world);
        engine::addPhysics(world, physics);
        engine::RenderSystem::install(world);
        loadContent(world);
        world.setSceneBuilder([this](engine::World&, const std::string& name) { content->buildScene(name); });
    }

    // The scene as the title would start it, a frame in, before the start input.
    void Load(const std::string& scene = "Main", int ship = 0) {
        session.selectedPlayer = ship;
        world.loadSceneNow(scene);
        Frame();
    }
    // The scene without its stage: no enemies come, only the test's own bullets fly.
    void HoldTheStage() {
        for (auto& generator : Controller().stageGenerators)
            if (generator) generator->entity().setActive(false);
    }
    // The start input: the stage begins, the ship is revived and its power-ups applied.
    void Start() {
        Frame({engine::InputEvent::keyDown(engine::Key::Enter)});
        Frame({engine::InputEvent::keyUp(engine::Key::Enter)});
    }

    void Frame(std::initializer_list<engine::InputEvent> events = {}) {
        devices.state().beginFrame();
        for (const auto& e : events) devices.state().apply(e);
        world.step(1.0f / 60.0f);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    game::GameManager& Controller() { return *game::GameManager::FindGameManager(world); }
    game::PlayerController& Ship() { return *Controller().player; }
    game::PlayerStatusManager& Status() { return *Ship().playerStatusManager; }
    game::PlayerStatusManager::PlayerShooters& Guns() { return Status().playerShooters; }
    const game::PowerUp& PowerUpNamed(const std::string& id) {
        const game::PowerUp* p = assets.find<game::PowerUp>(id);
        EXPECT_NE(p, nullptr) << id;
        return *p;
    }
    std::vector<const game::PowerUp*> Catalogue() const { return assets.all<game::PowerUp>(); }
    // Takes power-ups as a pickup would give them.
    void Take(std::initializer_list<const char*> ids) {
        for (const char* id : ids) Ship().PowerUp(PowerUpNamed(id));
    }

    TempFolder temp;
    game::Session session;
    engine::World world;
    engine::InputDevices devices;
};
