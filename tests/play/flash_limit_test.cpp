// Reduced flashing over the brightest moment of a stage, a boss's death: no part of the
// picture the size of a quarter of the screen changes brightness three times a second or
// more. Flashes are counted as the common guideline for flashing content counts them: a flash
// is a pair of opposite changes of at least a tenth of the full relative luminance, the
// darker side below 0.8, in the mean of the region.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/render/render.h"
#include "game/core/game_manager.h"
#include "game/core/session.h"
#include "game/definition.h"
#include "game/enemies/boss_controller.h"
#include "game/enemies/stage.h"
#include "game/enemies/stage_area.h"
#include "game/enemies/stage_generator.h"
#include "game/persistence/save_data_json.h"
#include "game/presentation/camera_effect_manager.h"
#include "game/projectiles/aircraft.h"
#include "tests/play/run_game.h"

namespace {

// sRGB 0..255 to linear light.
double Linear(uint8_t channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The mean relative luminance of each of nine regions a quarter of the frame in size (half its
// width, half its height), on a grid a quarter of the frame apart.
std::vector<double> RegionLuminance(const engine::Image& frame) {
    static std::vector<double> table = [] {
        std::vector<double> t(256);
        for (int i = 0; i < 256; ++i) t[static_cast<size_t>(i)] = Linear(static_cast<uint8_t>(i));
        return t;
    }();
    const int w = frame.width, h = frame.height;
    std::vector<double> out;
    for (int gy = 0; gy < 3; ++gy)
        for (int gx = 0; gx < 3; ++gx) {
            double sum = 0;
            const int x0 = gx * w / 4, y0 = gy * h / 4;
            for (int y = y0; y < y0 + h / 2; y += 2)
                for (int x = x0; x < x0 + w / 2; x += 2) {
                    const uint8_t* p = frame.pixel(x, y);
                    sum += 0.2126 * table[p[0]] + 0.7152 * table[p[1]] + 0.0722 * table[p[2]];
                }
            out.push_back(sum / ((h / 4) * (w / 4)));
        }
    return out;
}

// The frames at which a region's brightness turned: each a change of at least 0.1 from the
// last extreme, against the way it went before, with its darker end below 0.8.
std::vector<int> Turns(const std::vector<double>& series) {
    std::vector<int> turns;
    double low = series.empty() ? 0 : series[0], high = low;
    int going = 0;  // +1 brighter, -1 darker, 0 not yet
    for (size_t i = 0; i < series.size(); ++i) {
        const double y = series[i];
        high = std::max(high, y);
        low = std::min(low, y);
        if (going >= 0 && high - y >= 0.1 && y < 0.8) {  // fell from its high
            if (going > 0) turns.push_back(static_cast<int>(i));
            going = -1;
            low = high = y;
        } else if (going <= 0 && y - low >= 0.1 && low < 0.8) {  // rose from its low
            if (going < 0) turns.push_back(static_cast<int>(i));
            going = 1;
            low = high = y;
        }
    }
    return turns;
}

// The most flashes (pairs of turns) any one second of the series holds, at 60 frames a second.
int MostFlashesInASecond(const std::vector<double>& series) {
    const std::vector<int> turns = Turns(series);
    int most = 0;
    for (size_t i = 0; i < turns.size(); ++i) {
        size_t j = i;
        while (j < turns.size() && turns[j] - turns[i] < 60) ++j;
        most = std::max(most, static_cast<int>(j - i) / 2);
    }
    return most;
}

// Stage 1's boss brought in at once and shot down as it arrives, and the screen asked to flash
// again and again; every frame from its death to the end of the stage drawn. The most flashes
// a second of any region.
int FlashesOverABossDeath(bool reduced) {
    const std::string dir = freshDataDir();
    game::SaveData save;
    save.isFirstPlay = false;
    save.gameSettings.reducedFlashing = reduced;
    std::ofstream(dir + "/Save Data.json") << game::SaveDataToJson(save);
    std::ofstream(dir + "/start.txt") << "5 key_down Enter\n6 key_up Enter\n";

    game::Session session;
    session.seed = 7;
    session.invulnerable = true;
    engine::AppOptions options;
    options.headless = true;
    options.dataDir = dir;
    options.scene = "Main";
    options.inputScript = dir + "/start.txt";
    engine::Application app(game::GameDefinition(session), options, std::string(QV_BINARY_DIR) + "/quorvane");
    for (int i = 0; i < 20; ++i) app.frame();
    game::GameManager* controller = game::GameManager::FindGameManager(app.world());
    EXPECT_TRUE(controller && controller->stageGenerator());
    if (!controller || !controller->stageGenerator()) return -1;
    game::StageGenerator& stage = *controller->stageGenerator();
    stage.InstantiateStage(*stage.stageAreas_boss.front()->stageTemplates.front());
    game::BossController* boss = nullptr;
    for (int i = 0; i < 600 && !(boss && boss->enabled()); ++i) {
        app.frame();
        for (engine::Entity* root : app.world().roots())
            if (auto* found = root->getComponentInChildren<game::BossController>()) boss = found;
    }
    EXPECT_TRUE(boss && boss->enabled()) << "the boss never came in";
    if (!boss || !boss->aircraft) return -1;
    boss->aircraft->Damage(1e9f, false);

    app.renderer().setDrawing(true);
    std::vector<std::vector<double>> regions(9);
    game::CameraEffectManager* camera = controller->cameraEffectManager.get();
    EXPECT_NE(camera, nullptr);
    for (int i = 0; i < 5 * 60; ++i) {
        // The screen asked to flash six times in the death's first second, as a death of
        // many explosions might.
        if (camera && i < 60 && i % 10 == 0) camera->Flash(0);
        app.frame();
        const std::vector<double> y = RegionLuminance(app.renderer().readPixels());
        for (size_t r = 0; r < regions.size(); ++r) regions[r].push_back(y[r]);
    }
    int most = 0;
    for (const auto& series : regions) most = std::max(most, MostFlashesInASecond(series));
    return most;
}

}  // namespace

TEST(FlashLimit, ReducedFlashingKeepsABossDeathUnderThreeFlashesASecond) {
    EXPECT_LT(FlashesOverABossDeath(true), 3);
    // The count sees the flashes when they are let through.
    EXPECT_GE(FlashesOverABossDeath(false), 3);
}
