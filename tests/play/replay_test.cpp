// Runs are recorded as replays and play back exactly, headless, whatever the time steps and the
// window of the recording; a replay that no longer plays as recorded names its frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/app/app.h"
#include "engine/io/files.h"
#include "game/core/session.h"
#include "game/definition.h"
#include "tests/play/run_game.h"

namespace fs = std::filesystem;

namespace {

// Start, hold fire, fly left, drag the ship right with the mouse, fly up; the turrets shoot
// the ship down once or twice on the way.
constexpr const char* kScript =
    "30 key_down Space\n31 key_up Space\n40 key_down Space\n"
    "60 key_down Left\n90 key_up Left\n"
    "250 mouse_move 300 700\n251 mouse_down 0\n260 mouse_move 420 690\n290 mouse_move 520 650\n"
    "300 mouse_up 0\n"
    "420 key_down Up\n470 key_up Up\n";

std::string write(const std::string& path, const std::string& text) {
    // Binary mode keeps the bytes as given, which matters for the garbled cases. The stream closes
    // at the end of the statement, so the file is complete when the path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// An unreadable file gives an empty string, so a test then fails on its own search for text
// instead of on an empty optional.
std::string read(const std::string& path) {
    return engine::readWholeFile(path).value_or("");
}

std::vector<std::string> replaysIn(const std::string& dataDir) {
    std::vector<std::string> out;
    std::error_code ec;
    // With the error code, a missing replays folder gives an empty list instead of an exception.
    // Directory order is unspecified, so the paths are sorted afterwards.
    for (const auto& e : fs::directory_iterator(dataDir + "/replays", ec)) out.push_back(e.path().string());
    std::sort(out.begin(), out.end());
    return out;
}

// The sandbox in this process as a window runs it: frames of uneven length and a window of
// 720 x 1280 pixels. Returns the replay it wrote.
std::string recordWindowedRun(const std::string& dir, int frames) {
    // Declared before the application, and so destroyed after it, because the game definition is
    // built on this session.
    game::Session session;
    engine::AppOptions options;
    options.headless = true;
    options.dataDir = dir;
    options.scene = "Sandbox";
    options.inputScript = write(dir + "/input.txt", kScript);
    options.windowWidth = 720;
    options.windowHeight = 1280;
    // The last argument names the built program, the same one runGame starts, although this
    // recording is made inside the test process. The playback is expected to report sameProgram as
    // true.
    engine::Application app(game::GameDefinition(session), options, std::string(QV_BINARY_DIR) + "/quorvane");
    // One round of the six steps adds up to about 0.131 s, where six headless frames take 0.1 s.
    // The steps run from about 0.007 s to 0.05 s, on both sides of 1/60 s.
    const float steps[] = {1 / 60.0f, 1 / 144.0f, 1 / 30.0f, 0.011f, 0.05f, 1 / 75.0f};
    for (int i = 0; i < frames && app.running(); ++i) app.frame(steps[i % 6]);
    app.stop();
    // Asked for only after stop(), when the run is over. Tests check that the path is not empty
    // before relying on it.
    return app.replays().lastWritten();
}

}  // namespace

TEST(Replays, AWindowedRunWithUnevenStepsPlaysBackHeadless) {
    std::string dir = freshDataDir();
    std::string replay = recordWindowedRun(dir, 700);
    ASSERT_FALSE(replay.empty());
    EXPECT_EQ(fs::path(replay).parent_path(), fs::path(dir) / "replays");
    EXPECT_NE(read(replay).find("0 screen 720 1280 720 1280"), std::string::npos);

    std::string elsewhere = freshDataDir();
    GameRun run = runGame({"--headless", "--replay", replay, "--data-dir", elsewhere});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.summary["replay"]["matched"], true);
    EXPECT_EQ(run.summary["replay"]["sameProgram"], true);
    EXPECT_EQ(run.summary["scene"], "Sandbox");
    EXPECT_EQ(run.summary["frames"], run.summary["replay"]["frames"]);
    EXPECT_GT(run.summary["frames"].get<int>(), 300);
    EXPECT_LT(run.summary["stock"].get<int>(), 2) << "the run should have lost a ship";
    // Playing back writes nothing at all in the data folder: no save file, games service or
    // replay of its own, no log and no lock, so it may play beside a copy that holds the folder.
    std::vector<std::string> written;
    for (const auto& e : fs::directory_iterator(elsewhere)) written.push_back(e.path().filename().string());
    EXPECT_EQ(written, std::vector<std::string>());
}

// A lost ship slows play for a moment (the time scale is part of play) and comes back blinking
// from the stock; the replay of the run holds both and plays back as recorded.
TEST(Replays, ALostShipsSlowDownAndRevivalPlayBackAsRecorded) {
    std::string dir = freshDataDir();
    game::Session session;
    engine::AppOptions options;
    options.headless = true;
    options.dataDir = dir;
    options.scene = "Sandbox";
    options.inputScript = write(dir + "/input.txt", kScript);
    engine::Application app(game::GameDefinition(session), options, std::string(QV_BINARY_DIR) + "/quorvane");
    float slowest = 1;
    int lostAt = -1, backAt = -1;
    for (int i = 0; i < 700 && app.running(); ++i) {
        app.frame(1 / 60.0f);
        const game::RunData* run = session.activeRunData.get();
        const bool lost = run && run->stock < 2;
        if (lost && lostAt < 0) lostAt = i;
        if (lostAt >= 0 && backAt < 0) {
            slowest = std::min(slowest, app.world().clock().timeScale);
            if (app.world().findWithTag("Player")) backAt = i;
        }
    }
    app.stop();
    ASSERT_GE(lostAt, 0) << "the turrets should have shot the ship down";
    EXPECT_LT(slowest, 0.5f);
    ASSERT_GT(backAt, lostAt) << "revived from the stock";
    // 1.5 s of game time, most of the first 0.8 s of it at a third of the speed.
    EXPECT_GT(backAt - lostAt, 100);

    GameRun played =
        runGame({"--headless", "--replay", app.replays().lastWritten(), "--data-dir", freshDataDir()});
    ASSERT_EQ(played.exitCode, 0) << played.output;
    EXPECT_EQ(played.summary["replay"]["matched"], true);
}

TEST(Replays, OneChangedEventIsCaughtAtTheNextStoredHash) {
    std::string dir = freshDataDir();
    std::string text = read(recordWindowedRun(dir, 700));
    // Fly right instead of left at frame 60: the hash after 300 frames no longer matches.
    size_t at = text.find("\n60 key_down Left\n");
    // The search text begins and ends with a line break, so it matches a whole event line and not
    // the tail of another frame number such as 160. Those 18 characters, breaks included, are what
    // the replacement takes out.
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 18, "\n60 key_down Right\n");
    std::string changed = write(dir + "/changed.qvr", text);
    GameRun run = runGame({"--headless", "--replay", changed});
    // Exit code 3 means a replay that was read but played differently; a file that cannot be used
    // gives 2.
    EXPECT_EQ(run.exitCode, 3) << run.output;
    EXPECT_NE(run.output.find("quorvane: replay " + changed + " diverges at frame 300 (expected "),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.summary["replay"]["matched"], false);
    // Playback stops at the first hash that differs instead of running to the recorded end.
    EXPECT_EQ(run.summary["frames"], 300);
}

TEST(Replays, TruncatedAndGarbledFilesAreRefusedWithTwo) {
    std::string dir = freshDataDir();
    std::string text = read(recordWindowedRun(dir, 400));
    size_t event = text.find("\n251 mouse_down 0\n");
    ASSERT_NE(event, std::string::npos);
    std::string garbled = text;
    garbled.replace(event + 1, 16, "251 mouse_dwn 0 ");
    // Cut inside a line, not just after one.
    size_t cut = text.size() * 2 / 3;
    if (text[cut - 1] == '\n') --cut;
    struct Case {
        std::string text, message;
    };
    for (const Case& c :
         {Case{text.substr(0, cut), "cut short: its last line is not complete"},
          Case{text.substr(0, text.rfind("end ")), "cut short: it has no end line"},
          Case{garbled, "unknown verb 'mouse_dwn'"},
          Case{std::string(5000, '\xff') + "\n", "not a Quorvane replay"}, Case{"", "an empty file"}}) {
        std::string path = write(dir + "/bad.qvr", c.text);
        GameRun run = runGame({"--headless", "--replay", path});
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_NE(run.output.find("quorvane: " + path), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
    GameRun missing = runGame({"--headless", "--replay", dir + "/none.qvr"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.output.find("cannot read the replay"), std::string::npos) << missing.output;
}

// Texts from outside that are not UTF-8 (a replay's program line and file name, a folder's
// name in a notice) reach the summary line with those bytes escaped: the line is written, and
// a replay that diverges ends with 3 as any other.
TEST(Replays, TextsThatAreNotUtf8ReachTheSummaryLineEscaped) {
    std::string dir = freshDataDir();
    std::string text = read(recordWindowedRun(dir, 400));
    text.replace(text.find("\nprogram 0.1.0\n"), 15, "\nprogram 0.1\xff\n");
    size_t hash = text.find("\n300 hash ");
    ASSERT_NE(hash, std::string::npos);
    text.replace(hash + 10, 16, "0123456789abcdef");
    std::string path = write(dir + "/\xff.qvr", text);
    GameRun run = runGame({"--headless", "--replay", path});
    EXPECT_EQ(run.exitCode, 3) << run.output;
    EXPECT_NE(run.output.find("quorvane: replay " + dir +
                              "/\\xff.qvr diverges at frame 300 (expected "
                              "0123456789abcdef, got "),
              std::string::npos)
        << run.output;
    ASSERT_TRUE(run.summary.is_object()) << run.output;
    EXPECT_EQ(run.summary["replay"]["file"], dir + "/\\xff.qvr");
    EXPECT_EQ(run.summary["replay"]["recordedBy"], "0.1\\xff");

    const std::string folder = freshDataDir() + "/\xff";
    fs::create_directories(folder + "/Save Data.json");
    GameRun blocked = runGame({"--headless", "--frames", "2", "--data-dir", folder});
    EXPECT_EQ(blocked.exitCode, 0) << blocked.output;
    ASSERT_TRUE(blocked.summary.is_object()) << blocked.output;
    EXPECT_NE(blocked.summary["notices"][0].get<std::string>().find("/\\xff/Save Data.json\" is a folder"),
              std::string::npos)
        << blocked.summary["notices"];
}

// A header listing more than a run can hold (a power-up more often than it has levels, one
// the catalogue lacks) is refused at once, before the run is built.
TEST(Replays, AHeaderListingMoreThanARunCanHoldIsRefused) {
    std::string dir = freshDataDir();
    const std::string text = read(recordWindowedRun(dir, 60));
    ASSERT_NE(text.find("\"grants\":[]"), std::string::npos);
    std::string many = "\"wide_shot\"";
    for (int i = 1; i < 10000; ++i) many += ",\"wide_shot\"";
    struct Case {
        std::string grants, problem;
    };
    for (const Case& c : {Case{many, "its grants: \"wide_shot\" more often than its 3 levels"},
                          Case{"\"mega_laser\"", "its grants: no power-up \"mega_laser\" (there are: "}}) {
        std::string changed = text;
        changed.replace(changed.find("\"grants\":[]"), 11, "\"grants\":[" + c.grants + "]");
        const std::string path = write(dir + "/granted.qvr", changed);
        GameRun run = runGame({"--headless", "--replay", path});
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_TRUE(run.output.starts_with("quorvane: " + path + ": the header cannot be used: " + c.problem))
            << run.output;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    }
}

// Outside text in a message (a file name, a folder name) shows its control bytes escaped, so
// a message never drives the terminal.
TEST(Messages, OutsideTextInEveryMessageIsEscaped) {
    std::string dir = freshDataDir();
    std::string text = read(recordWindowedRun(dir, 400));
    size_t hash = text.find("\n300 hash ");
    ASSERT_NE(hash, std::string::npos);
    text.replace(hash + 10, 16, "0123456789abcdef");
    const std::string red = dir + "/\x1b[31mred";
    const std::string replay = write(red + ".qvr", text);
    fs::create_directories(red + "/Save Data.json");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    for (const Case& c :
         {Case{
              {"--replay", replay}, 3, "quorvane: replay " + dir + "/\\x1b[31mred.qvr diverges at frame 300"},
          Case{{"--frames", "2", "--data-dir", red},
               0,
               "error: progress cannot be saved: \"" + dir +
                   "/\\x1b[31mred/Save Data.json\" is a folder, not a file"}}) {
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "--headless");
        GameRun run = runGame(args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << run.output;
    }
}

TEST(Replays, ARunToItsGameOverIsWrittenAndPlaysBack) {
    std::string dir = freshDataDir();
    // The fixed seed makes the fight come out the same each time, so the ship is reliably lost
    // within 3000 frames, which is 50 s of play.
    GameRun run = runGame({"--headless", "--scene", "Sandbox", "--seed", "4242", "--frames", "3000",
                           "--input", write(dir + "/input.txt", kScript), "--data-dir", dir});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The scene has already gone back to the title by the last frame, which is how a finished run
    // shows from outside.
    ASSERT_EQ(run.summary["scene"], "Title") << "the ship should have been lost three times";
    std::vector<std::string> replays = replaysIn(dir);
    ASSERT_EQ(replays.size(), 1u);
    EXPECT_TRUE(fs::path(replays[0]).filename().string().ends_with("-4242.qvr")) << replays[0];
    GameRun played = runGame({"--headless", "--replay", replays[0]});
    ASSERT_EQ(played.exitCode, 0) << played.output;
    // The recording ends with the run, so its playback stops at the game over and does not go on
    // to the title as the live run did.
    EXPECT_EQ(played.summary["state"], "GameOver");
    EXPECT_EQ(played.summary["score"], run.summary["score"]);
    EXPECT_EQ(played.summary["seed"], 4242);
}

// An author's run (a later stage, a ship that takes no hits) is recorded as one and plays back
// so, with no option given to the playback; it writes no save file.
TEST(Replays, AnAuthorsRunPlaysBackAtItsStageWithItsShipUnhurt) {
    std::string dir = freshDataDir();
    GameRun run = runGame({"--headless", "--scene", "Main", "--stage", "3", "--invulnerable", "--bot",
                           "--seed", "77", "--frames", "2400", "--data-dir", dir});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.summary["stageIndex"], 2);
    EXPECT_EQ(run.summary["counted"], false);
    EXPECT_FALSE(fs::exists(dir + "/Save Data.json"));
    std::vector<std::string> replays = replaysIn(dir);
    ASSERT_EQ(replays.size(), 1u);
    GameRun played = runGame({"--headless", "--replay", replays[0]});
    ASSERT_EQ(played.exitCode, 0) << played.output;
    EXPECT_TRUE(played.summary["replay"]["matched"]);
    EXPECT_EQ(played.summary["stageIndex"], 2);
    EXPECT_EQ(played.summary["counted"], false);
    EXPECT_EQ(played.summary["score"], run.summary["score"]);
    EXPECT_EQ(played.summary["stock"], 2);
}

TEST(Replays, ARunStartedFromTheTitleBeginsWhereTheRunDoes) {
    // Any key, then Start, the mode and the ship by Enter, holding Left into the run.
    std::string dir = freshDataDir();
    // Left goes down at frame 90 and comes up only at 300. The press falls before the recording
    // begins, so the replay has to carry it as a held key; without that the ship would not fly
    // left on playback.
    std::string script = write(dir + "/input.txt",
                               "20 key_down Enter\n21 key_up Enter\n40 key_down Enter\n41 key_up Enter\n"
                               "60 key_down Enter\n61 key_up Enter\n80 key_down Enter\n81 key_up Enter\n"
                               "90 key_down Left\n100 key_down Enter\n101 key_up Enter\n"
                               "200 key_down Space\n300 key_up Left\n");
    GameRun run = runGame({"--headless", "--frames", "700", "--input", script, "--data-dir", dir});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(run.summary["scene"], "Main");
    std::vector<std::string> replays = replaysIn(dir);
    // The title adds no replay of its own: one run, one file.
    ASSERT_EQ(replays.size(), 1u);
    std::string text = read(replays[0]);
    EXPECT_NE(text.find("\"scene\":\"Main\""), std::string::npos);
    EXPECT_NE(text.find("held key_down Left"), std::string::npos) << "held through the scene's load";
    GameRun played = runGame({"--headless", "--replay", replays[0]});
    ASSERT_EQ(played.exitCode, 0) << played.output;
    EXPECT_EQ(played.summary["hash"], run.summary["hash"]);
    EXPECT_LT(played.summary["frames"].get<int>(), 700) << "the title's frames are not the run's";
}

TEST(CommandLine, SeedShipAndModeReachTheRun) {
    std::string dir = freshDataDir();
    std::string script = write(dir + "/start.txt", "10 key_down Space\n11 key_up Space\n");
    auto hashOf = [&](const std::string& seed) {
        // Without --data-dir each call gets an empty folder, so equal hashes cannot come from
        // anything saved by an earlier call.
        GameRun run = runGame({"--headless", "--scene", "Main", "--frames", "120", "--input", script,
                               "--seed", seed, "--ship", "4", "--mode", "Endless"});
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda returns a
        // string.
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.summary["seed"], std::stoi(seed));
        EXPECT_EQ(run.summary["mode"], "Endless");
        EXPECT_EQ(run.summary["stock"], 0);  // Endless: no spare ships
        return run.summary["hash"].get<std::string>();
    };
    std::string first = hashOf("123456");
    EXPECT_EQ(first.size(), 16u);
    EXPECT_EQ(hashOf("123456"), first);
    EXPECT_NE(hashOf("123457"), first);

    // In this process: the seed reaches the run's dice too.
    game::Session session;
    engine::AppDefinition definition = game::GameDefinition(session);
    // The game's own options come in through definition.options; they are what makes --seed and
    // --ship known to the engine's parser.
    engine::OptionsResult parsed = engine::parseOptions(
        {"--headless", "--scene", "Main", "--seed", "99", "--ship", "6", "--data-dir", dir},
        definition.options);
    ASSERT_EQ(parsed.error, "");
    engine::Application app(definition, parsed.options, std::string(QV_BINARY_DIR) + "/quorvane");
    // The run data is looked at after one frame. The ASSERT that follows guards the pointer, which
    // is dereferenced from there on.
    app.frame();
    ASSERT_TRUE(session.activeRunData);
    EXPECT_EQ(session.activeRunData->seed, 99);
    EXPECT_EQ(session.activeRunData->playerType, 6);
    EXPECT_EQ(session.seedFromCommandLine, 99);
    // Builds a second set of dice from the same seed and compares the internal states, so no roll
    // is needed to show that the seed arrived.
    EXPECT_EQ(session.dice_stage->state, game::Dice(app.world().random(), 99).state);
}

TEST(CommandLine, BadGameOptionsExitWithTwoAndOneLine) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    for (const Case& c : {
             Case{{"--seed", "-1"}, "--seed needs a whole number from 0 to 2147483647, not \"-1\""},
             Case{{"--seed", "2147483648"}, "--seed needs a whole number from 0 to 2147483647"},
             Case{{"--seed", "12ab"}, "--seed needs a whole number"},
             Case{{"--ship", "7"}, "--ship needs a whole number from 0 to 6, not \"7\""},
             Case{{"--mode", "Easy"}, "--mode needs Normal, Hard, Endless, Practice or Daily, not \"Easy\""},
             Case{{"--mode", "Practice"}, "--mode Practice needs --stage N, the stage to practise"},
             Case{{"--mode", "Daily", "--scene", "Sandbox"},
                  "--mode Daily plays in the main scene: leave out --scene \"Sandbox\""},
             Case{{"--mode", "Daily", "--stage", "3"},
                  "--mode Daily plays from the first stage: leave out --stage"},
             Case{{"--mode", "Practice", "--stage", "2", "--replay",
                   std::string(QV_SOURCE_DIR) + "/tests/replays/main.qvr"},
                  "--mode Practice cannot be given with --replay"},
             Case{{"--replay"}, "--replay needs a file name"},
             Case{{"--seed"}, "--seed needs a seed"},
             Case{{"--replay", "x.qvr", "--scene", "Main"},
                  "--replay plays its own scene: leave out --scene"},
             Case{{"--stage", "0", "--scene", "Main"}, "--stage needs a whole number from 1 to 6, not \"0\""},
             Case{{"--stage", "2"}, "--stage plays in the main scene only: give --scene Main"},
             Case{{"--stage", "2", "--scene", "Sandbox"},
                  "--stage plays in the main scene only: give --scene Main, not \"Sandbox\""},
             Case{{"--invulnerable", "--scene", "Title"},
                  "--invulnerable plays in the main scene only: give --scene Main, not \"Title\""},
             Case{{"--invulnerable", "--replay", std::string(QV_SOURCE_DIR) + "/tests/replays/main.qvr"},
                  "--invulnerable cannot be given with --replay"},
         }) {
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "--headless");
        GameRun run = runGame(args);
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_EQ(run.output, "quorvane: " + run.output.substr(10, run.output.find('\n') - 10) + "\n");
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
    GameRun help = runGame({"--help"});
    for (const char* option :
         {"--seed N", "--ship N", "--mode NAME", "--replay FILE", "--stage N", "--invulnerable"})
        EXPECT_NE(help.output.find(option), std::string::npos) << option;
    // Every line fits a terminal of 88 columns, the game's options' long texts wrapped.
    std::istringstream lines(help.output);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 88u) << line;
}

// Replays recorded once and kept with the tests: a change that alters play shows here.
// After a change that alters play on purpose, scripts/record-replays records them again.
TEST(PinnedReplays, PlayAsRecorded) {
    std::vector<std::string> pinned;
    for (const auto& e : fs::directory_iterator(std::string(QV_SOURCE_DIR) + "/tests/replays"))
        if (e.path().extension() == ".qvr") pinned.push_back(e.path().string());
    // Without a minimum, an empty folder would let the loop below pass with nothing played.
    ASSERT_GE(pinned.size(), 2u);
    for (const std::string& path : pinned) {
        GameRun run = runGame({"--headless", "--replay", path});
        EXPECT_EQ(run.exitCode, 0) << path << "\n"
                                   << run.output
                                   << "\nIf play changed on purpose, run scripts/record-replays.";
        EXPECT_EQ(run.summary["replay"]["matched"], true) << path;
    }
}
