#pragma once
// A small world with physics, scripted devices, a run controller and the ship, stepped one
// physics step (0.02 s) per frame.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene.h"
#include "game/core/game_manager.h"
#include "game/core/session.h"
#include "game/core/tag_names.h"
#include "game/player/player_controller.h"
#include "game/player/ship_links.h"
#include "game/projectiles/aircraft.h"

class ShipTest : public ::testing::Test {
public:
    static constexpr float kFrame = 0.02f;

protected:
    game::Session session;
    engine::World world;
    engine::InputDevices devices;
    engine::Entity* controllerEntity = nullptr;
    game::GameManager* controller = nullptr;
    engine::Entity* shipEntity = nullptr;
    game::PlayerController* ship = nullptr;
    game::Aircraft* hull = nullptr;

    void SetUp() override {
        world.setService(&session);
        devices.attach(world);
        engine::addPhysics(world);
        controllerEntity = &world.createEntity("GameController");
        controllerEntity->setTag(std::string(game::TagNames::GameController));
        controller = &controllerEntity->addComponent<game::GameManager>();

        shipEntity = &world.createEntity("Ship");
        shipEntity->setTag(std::string(game::TagNames::Player));
        shipEntity->setLayer(game::Layers::Player);
        shipEntity->addComponent<engine::Body>().setKind(engine::BodyKind::Kinematic);
        shipEntity->addComponent<engine::CircleCollider>().setRadius(0.1f);
        hull = &shipEntity->addComponent<game::Aircraft>();
        hull->maxHP = 1;
        hull->dontDestroyOnDied = true;
        ship = &shipEntity->addComponent<game::PlayerController>();
        ship->movementRange = {{-4, -8}, {4, 8}};
        Frame();
        // Already flying: a first touch would otherwise start the stage and revive the ship.
        controller->state = game::GameManager::State::Playing;
    }

    // One frame in which `events` happen.
    void Frame(std::initializer_list<engine::InputEvent> events = {}) {
        devices.state().beginFrame();
        for (const auto& e : events) devices.state().apply(e);
        world.step(kFrame);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    engine::Vec2 Position() const { return shipEntity->transform().position().xy(); }
    void Place(engine::Vec2 p) { shipEntity->transform().setPosition(engine::Vec3(p, 0)); }
    // Window pixels of a world position, the way the ship reads fingers.
    engine::Vec2 Pixels(engine::Vec2 worldPosition) const { return worldPosition; }
};
