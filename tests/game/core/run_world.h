#pragma once
// A small main scene for the run controller: the GameController entity with its managers,
// rebuilt at every load of "Main", input fed frame by frame, a data folder of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "game/core/game_manager.h"
#include "game/core/run_data.h"
#include "game/core/save_data_manager.h"
#include "game/core/score_manager.h"
#include "game/core/session.h"
#include "game/services/leader_board_manager.h"
#include "tests/game/temp_folder.h"

class RunWorld : public ::testing::Test {
protected:
    void SetUp() override {
        session.seed = -1;  // as the title leaves it: a fresh seed for the run
        world.setService(&session);
        world.setService(&temp.folder);
        world.setService(&input);
        world.setSceneBuilder([this](engine::World&, const std::string& name) {
            loads.push_back(name);
            if (name == "Main") buildMain();
        });
    }

    // Starts the main scene as the title would, in `mode`.
    void startRun(game::GameMode mode = game::GameMode::Normal, int ship = 0) {
        session.selectedGameMode = mode;
        session.selectedPlayer = ship;
        world.loadSceneNow("Main");
        frame();
    }

    void buildMain() {
        engine::Entity& e = world.createEntity("GameController");
        e.setTag("GameController");
        auto& save = e.addComponent<game::SaveDataManager>();
        auto& score = e.addComponent<game::ScoreManager>();
        auto& board = e.addComponent<game::LeaderBoardManager>();
        auto& gm = e.addComponent<game::GameManager>();
        gm.saveDataManager = engine::Ref<game::SaveDataManager>(&save);
        gm.scoreManager = engine::Ref<game::ScoreManager>(&score);
        gm.leaderboardManager = engine::Ref<game::LeaderBoardManager>(&board);
    }

    game::GameManager& gm() {
        game::GameManager* found = game::GameManager::FindGameManager(world);
        EXPECT_NE(found, nullptr);
        return *found;
    }
    game::RunData& run() { return *session.activeRunData; }

    // One frame of 1/60 s with these device events.
    void frame(std::vector<engine::InputEvent> events = {}) {
        input.beginFrame();
        for (const auto& e : events) input.apply(e);
        world.step(1.0f / 60.0f);
    }
    void press(engine::Key key) {
        frame({engine::InputEvent::keyDown(key)});
        frame({engine::InputEvent::keyUp(key)});
    }
    void wait(float seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 60.0f + 0.5f); i < n; ++i) frame();
    }
    std::vector<std::string> achievements() const {
        std::vector<std::string> ids;
        for (const auto& a : session.gamesService.achievements()) ids.push_back(a.id);
        return ids;
    }

    TempFolder temp;
    engine::InputState input;
    game::Session session;
    engine::World world;
    std::vector<std::string> loads;
};
