// Bullet palettes for colour-blind and low-vision players: a busy frame (enemy bullets of every
// kind, the ship's shots of every kind, coins and power-up choices over the first stage's
// background) drawn under each palette, its pixels turned into what a viewer with the
// palette's colour vision sees, and the four kinds measured apart by colour and by lightness.
//
// Colour vision is simulated with the matrices of Machado, Oliveira and Fernandes, "A
// Physiologically-based Model for Simulation of Color Vision Deficiency", IEEE Transactions on
// Visualization and Computer Graphics 15(6), 2009 (severity 1.0: dichromacy), applied to
// linear sRGB. Colours are compared in CIELAB (D65): ΔE*ab between two kinds' mean colours.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/content/content.h"
#include "engine/render/render.h"
#include "game/core/game_manager.h"
#include "game/core/session.h"
#include "game/definition.h"
#include "game/enemies/stage_generator.h"
#include "game/persistence/save_data_json.h"
#include "game/projectiles/bullet_shot.h"
#include "game/projectiles/bullet_store.h"
#include "game/projectiles/object_pool.h"
#include "game/projectiles/stored_bullet.h"
#include "tests/play/run_game.h"

namespace {

using Rgb = std::array<double, 3>;  // linear sRGB, 0..1
using Matrix = std::array<Rgb, 3>;

const Matrix kNormal = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
const Matrix kProtanopia = {
    {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
const Matrix kDeuteranopia = {
    {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};
const Matrix kTritanopia = {
    {{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}};

double Linear(uint8_t channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

Rgb Seen(const Matrix& m, const Rgb& c) {
    Rgb out{};
    for (size_t i = 0; i < 3; ++i)
        out[i] = std::clamp(m[i][0] * c[0] + m[i][1] * c[1] + m[i][2] * c[2], 0.0, 1.0);
    return out;
}

struct Lab {
    double L, a, b;
};

Lab ToLab(const Rgb& c) {
    const double X = 0.4124 * c[0] + 0.3576 * c[1] + 0.1805 * c[2];
    const double Y = 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
    const double Z = 0.0193 * c[0] + 0.1192 * c[1] + 0.9505 * c[2];
    auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
    const double fx = f(X / 0.95047), fy = f(Y), fz = f(Z / 1.08883);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double DeltaE(const Lab& p, const Lab& q) {
    return std::sqrt((p.L - q.L) * (p.L - q.L) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b));
}

// The four kinds and the bands of the frame (world y) they are laid out in.
enum Kind { kEnemyBullets, kShots, kCoins, kPickups, kKinds };
const char* const kKindNames[kKinds] = {"enemy bullets", "the ship's shots", "coins", "pickups"};
struct Band {
    float bottom, top;
};
const Band kBands[kKinds] = {{4, 7.5f}, {0.5f, 3.5f}, {-3, 0}, {-5.6f, -4.4f}};

struct Frames {
    engine::Image background, busy;  // without and with the four kinds
};

// The first stage started and stopped: no enemies, the clock at a standstill, so what a test
// puts in it stays where it is put; drawing on (a headless run draws nothing otherwise).
class StillFirstStage {
public:
    StillFirstStage() {
        game::SaveData save;
        save.isFirstPlay = false;
        std::ofstream(dir_ + "/Save Data.json") << game::SaveDataToJson(save);
        std::ofstream(dir_ + "/start.txt") << "5 key_down Enter\n6 key_up Enter\n";
        session_.seed = 11;
        session_.invulnerable = true;
        engine::AppOptions options;
        options.headless = true;
        options.dataDir = dir_;
        options.scene = "Main";
        options.inputScript = dir_ + "/start.txt";
        app_ = std::make_unique<engine::Application>(game::GameDefinition(session_), options,
                                                     std::string(QV_BINARY_DIR) + "/quorvane");
        for (int i = 0; i < 10; ++i) app_->frame();
        if (auto* controller = game::GameManager::FindGameManager(world()))
            for (auto& generator : controller->stageGenerators)
                if (generator) generator->entity().setActive(false);
        for (int i = 0; i < 60; ++i) app_->frame();
        world().clock().timeScale = 0;
        app_->renderer().setDrawing(true);
    }
    engine::World& world() { return app_->world(); }
    engine::Renderer& renderer() { return app_->renderer(); }
    void frame() { app_->frame(); }
    void SetPalette(game::BulletPalette palette) { session_.activeData.gameSettings.bulletPalette = palette; }

private:
    std::string dir_ = freshDataDir();
    game::Session session_;
    std::unique_ptr<engine::Application> app_;
};

class PaletteScene {
public:
    PaletteScene() {
        busy_ = &world().createEntity("Busy");
        Lay();
    }

    Frames Draw(game::BulletPalette palette) {
        stage_.SetPalette(palette);
        Frames out;
        busy_->setActive(false);
        stage_.frame();  // the palette takes its sprites
        stage_.frame();
        out.background = renderer().readPixels();
        busy_->setActive(true);
        stage_.frame();
        out.busy = renderer().readPixels();
        return out;
    }
    engine::Renderer& renderer() { return stage_.renderer(); }

private:
    engine::World& world() { return stage_.world(); }
    void Put(const char* id, float x, float y) {
        const engine::Entity* source = world().service<engine::Content>()->findTemplate(id);
        ASSERT_NE(source, nullptr) << id;
        world().clone(*source, engine::Vec3{x, y, 0}, 0, &busy_->transform());
    }
    // Rows of each kind across its band, the kinds' templates in turn.
    void Lay() {
        const std::vector<const char*> enemy = {"bullet_small_orb", "bullet_medium_orb", "bullet_rice",
                                                "bullet_burst_orb", "bullet_enemy_homing_laser"};
        const std::vector<const char*> shots = {
            "bullet_needle",    "bullet_arrowhead",    "bullet_missile",    "bullet_beam_segment",
            "bullet_rail_bolt", "bullet_homing_laser", "bullet_homing_dart"};
        const std::vector<const char*> coins = {"coin_s", "coin_m"};
        auto rows = [&](const std::vector<const char*>& ids, Band band, float dx, float dy) {
            int n = 0;
            for (float y = band.bottom + dy / 2; y < band.top; y += dy)
                for (float x = -4.8f; x <= 4.8f; x += dx)
                    Put(ids[static_cast<size_t>(n++) % ids.size()], x, y);
        };
        rows(enemy, kBands[kEnemyBullets], 0.8f, 0.7f);
        rows(shots, kBands[kShots], 0.6f, 0.5f);
        rows(coins, kBands[kCoins], 0.6f, 0.5f);
        for (float x : {-2.6f, 2.6f}) Put("power_up_choice", x, -5);
    }

    StillFirstStage stage_;
    engine::Entity* busy_ = nullptr;
};

// The mean colour (linear sRGB) and the count of the pixels between two world corners that the
// busy frame changes.
Rgb MeanChanged(const Frames& f, const engine::Renderer& renderer, engine::Vec2 low, engine::Vec2 high,
                int& count) {
    const engine::Vec2 lo = renderer.camera().worldToScreen(low);
    const engine::Vec2 hi = renderer.camera().worldToScreen(high);
    Rgb sum{};
    count = 0;
    for (int y = f.busy.height - 1 - static_cast<int>(hi.y); y < f.busy.height - 1 - static_cast<int>(lo.y);
         ++y)
        for (int x = static_cast<int>(lo.x); x < static_cast<int>(hi.x); ++x) {
            const uint8_t* p = f.busy.pixel(x, y);
            const uint8_t* q = f.background.pixel(x, y);
            if (std::max({std::abs(p[0] - q[0]), std::abs(p[1] - q[1]), std::abs(p[2] - q[2])}) < 32)
                continue;
            for (size_t c = 0; c < 3; ++c) sum[c] += Linear(p[c]);
            ++count;
        }
    for (size_t c = 0; c < 3; ++c) sum[c] = count ? sum[c] / count : 0;
    return sum;
}

// The mean colour of each kind's band.
std::array<Rgb, kKinds> MeanColours(const Frames& f, const engine::Renderer& renderer) {
    std::array<Rgb, kKinds> out{};
    int count = 0;
    for (int k = 0; k < kKinds; ++k)
        out[static_cast<size_t>(k)] =
            MeanChanged(f, renderer, {-5.6f, kBands[k].bottom}, {5.6f, kBands[k].top}, count);
    return out;
}

struct Apart {
    double colour = 1e9;        // the least ΔE*ab between two kinds
    std::string closest;        // which two
    double enemyOverShots = 0;  // L* of enemy bullets less that of the ship's shots
};

Apart Measure(const std::array<Rgb, kKinds>& means, const Matrix& vision) {
    Apart out;
    std::array<Lab, kKinds> lab{};
    for (size_t k = 0; k < kKinds; ++k) lab[k] = ToLab(Seen(vision, means[k]));
    for (size_t i = 0; i < kKinds; ++i)
        for (size_t j = i + 1; j < kKinds; ++j)
            if (double d = DeltaE(lab[i], lab[j]); d < out.colour) {
                out.colour = d;
                out.closest = std::string(kKindNames[i]) + " and " + kKindNames[j];
            }
    out.enemyOverShots = lab[kEnemyBullets].L - lab[kShots].L;
    return out;
}

// The mean relative luminance of the play area (the middle of the frame, the HUD's bands left out).
double MeanLuminance(const engine::Image& frame) {
    double sum = 0;
    int n = 0;
    for (int y = frame.height / 8; y < frame.height * 7 / 8; y += 2)
        for (int x = 0; x < frame.width; x += 2) {
            const uint8_t* p = frame.pixel(x, y);
            sum += 0.2126 * Linear(p[0]) + 0.7152 * Linear(p[1]) + 0.0722 * Linear(p[2]);
            ++n;
        }
    return sum / n;
}

// A small orb as an entity (its template put in the scene) beside one of the pool's store (as
// a gun fires it under a palette: untinted), standing still over the first stage.
class StoredOrbScene {
public:
    static constexpr float kEntityX = -2.5f, kStoredX = 2.5f, kY = 5;

    StoredOrbScene() {
        entity_ = &world().createEntity("Orb");
        const engine::Entity* source = world().service<engine::Content>()->findTemplate("bullet_small_orb");
        if (source) world().clone(*source, engine::Vec3{kEntityX, kY, 0}, 0, &entity_->transform());
        entity_->setActive(false);
    }

    // The frame without the orbs, then with both.
    Frames Draw(game::BulletPalette palette, bool& stored) {
        stage_.SetPalette(palette);
        Frames out;
        stage_.frame();  // the palette takes its sprites
        stage_.frame();
        out.background = renderer().readPixels();
        entity_->setActive(true);
        game::ObjectPool* pool = world().service<game::ObjectPool>();
        game::BulletShot shot;
        shot.spawn = engine::Vec3{kStoredX, kY, 0};
        shot.targetTag = "Player";
        shot.lifetime = 100;
        const game::FiredBullet fired =
            pool ? pool->Fire(game::ObjectPool::BulletType::Type2, shot) : game::FiredBullet{};
        stored = fired && !fired.entity && pool->Store().Exists(fired.stored);
        stage_.frame();
        out.busy = renderer().readPixels();
        if (fired.entity) fired.entity->DestroyBullet();
        if (pool) pool->DestroyBullet(fired.stored);
        entity_->setActive(false);
        return out;
    }
    const engine::Renderer& renderer() { return stage_.renderer(); }

private:
    engine::World& world() { return stage_.world(); }
    StillFirstStage stage_;
    engine::Entity* entity_ = nullptr;
};

// The same about a world position.
Rgb MeanAround(const Frames& f, const engine::Renderer& renderer, float x, float y, int& count) {
    return MeanChanged(f, renderer, {x - 0.5f, y - 0.5f}, {x + 0.5f, y + 0.5f}, count);
}

}  // namespace

// A bullet of the pool's store is drawn from the same sprite as its entity, so a palette's
// look of that sprite reaches it: under each palette it looks as the entity does, and under
// a palette otherwise than under the standard look.
TEST(BulletPalettes, AStoredBulletTakesThePalettesLookOfItsSprite) {
    using game::BulletPalette;
    StoredOrbScene scene;
    Lab standardStored{};
    for (BulletPalette palette :
         {BulletPalette::Standard, BulletPalette::HighContrast, BulletPalette::Tritanopia}) {
        const std::string name(engine::EnumNames<BulletPalette>::names[static_cast<size_t>(palette)]);
        bool stored = false;
        const Frames frames = scene.Draw(palette, stored);
        ASSERT_TRUE(stored) << name << ": the small orb is no longer a kind of the store";
        int entityPixels = 0, storedPixels = 0;
        const Lab entity = ToLab(
            MeanAround(frames, scene.renderer(), StoredOrbScene::kEntityX, StoredOrbScene::kY, entityPixels));
        const Lab fromStore = ToLab(
            MeanAround(frames, scene.renderer(), StoredOrbScene::kStoredX, StoredOrbScene::kY, storedPixels));
        ASSERT_GT(entityPixels, 20) << name;
        EXPECT_NEAR(storedPixels, entityPixels, entityPixels / 5 + 2) << name;
        EXPECT_LT(DeltaE(fromStore, entity), 4) << name;
        if (palette == BulletPalette::Standard)
            standardStored = fromStore;
        else
            EXPECT_GE(DeltaE(fromStore, standardStored), 10) << name << ": drawn with the standard look";
    }
}

TEST(BulletPalettes, EachKeepsTheFourKindsApartForTheColourVisionItIsFor) {
    using game::BulletPalette;
    PaletteScene scene;
    const Frames standardFrames = scene.Draw(BulletPalette::Standard);
    const auto standard = MeanColours(standardFrames, scene.renderer());
    struct Case {
        BulletPalette palette;
        const Matrix* vision;
        const char* seenBy;
    };
    for (const Case& c : {Case{BulletPalette::HighContrast, &kNormal, "normal colour vision"},
                          Case{BulletPalette::Deuteranopia, &kDeuteranopia, "deuteranopia"},
                          Case{BulletPalette::Protanopia, &kProtanopia, "protanopia"},
                          Case{BulletPalette::Tritanopia, &kTritanopia, "tritanopia"}}) {
        const Frames frames = scene.Draw(c.palette);
        const Apart palette = Measure(MeanColours(frames, scene.renderer()), *c.vision);
        const Apart plain = Measure(standard, *c.vision);
        const std::string what =
            std::string(engine::EnumNames<BulletPalette>::names[static_cast<size_t>(c.palette)]) +
            " seen with " + c.seenBy;
        // Every two kinds plainly apart in colour, and much farther than the standard look.
        EXPECT_GE(palette.colour, 20) << what << ": " << palette.closest;
        EXPECT_GE(palette.colour, plain.colour + 10) << what << " (standard: " << plain.colour << ")";
        // Enemy bullets plainly lighter than the ship's shots.
        EXPECT_GE(palette.enemyOverShots, 15) << what;
        if (c.palette == BulletPalette::HighContrast) {
            EXPECT_LT(MeanLuminance(frames.background), 0.7 * MeanLuminance(standardFrames.background));
        }
    }
}
