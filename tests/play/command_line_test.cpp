/*
 * Plays short runs of the game through runGame and judges them by exit code, printed output, the
 * summary's notices and the files left in the data folder. The first tests give options and read
 * the answer; the folder tests first bring a folder into a chosen state, run on it, then look at
 * what is there. That order matters, because files written before a run are compared afterwards to
 * see what the run touched. Each test takes new folders from freshDataDir, so none depends on what
 * another left.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/io/files.h"
#include "tests/play/run_game.h"

namespace fs = std::filesystem;

namespace {

// Counts newline characters, so a last line without one adds nothing: "a\nb" gives 1 and empty
// output gives 0.
size_t lines(const std::string& text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

// A refusal has to print one newline and no raw escape byte, which is why control characters in
// the input come back escaped. A frame count of "1\n2" printed as typed would spread the message
// over two lines.
TEST(CommandLine, BadInputIsRefusedInOneLineWithExitTwo) {
    const std::string dir = freshDataDir();
    const std::string empty = freshDataDir();
    struct Case {
        std::vector<std::string> args;
        // Only a part of the output, looked up with find, so an entry may stop where a list
        // begins, as after "(there are: ".
        std::string message;
    };
    // The cases cover paths of the wrong kind, options without their value, and values outside
    // what is accepted. A following option is not taken as a value: "--scene --headless" lacks a
    // scene name. Long values are cut, here from 200 characters to 80 and "...". "\x07" and "9"
    // are separate literals because a hex escape takes in every hex digit after it, and "\x079"
    // would be one character.
    const Case cases[] = {
        {{"--input", dir}, "cannot read the input script: it is a folder, not a file"},
        {{"--input", "/dev/zero"}, "/dev/zero: cannot read the input script: it is larger than 64 MB"},
        {{"--replay", dir}, "cannot read the replay \"" + dir + "\": it is a folder, not a file"},
        {{"--scene", "--headless"}, "quorvane: --scene needs a scene name"},
        {{"--headless", "--frames"}, "quorvane: --frames needs a number of frames"},
        {{"--data-dir", "--headless"}, "quorvane: --data-dir needs a folder"},
        {{"--seed", "--headless"}, "quorvane: --seed needs a seed"},
        {{"--ship"}, "quorvane: --ship needs a ship number"},
        {{"--mode", "--ship", "1"}, "quorvane: --mode needs a mode name"},
        {{"--vsync", "--headless"}, "quorvane: --vsync needs on or off"},
        {{"--screenshot", dir + "/no/such/shot.png"}, "the folder \"" + dir + "/no/such\" does not exist"},
        {{"--record", dir}, "--record \"" + dir + "\" is a folder, not a file"},
        {{"--scene", "Ma\x1b[31min"}, "no scene \"Ma\\x1b[31min\" (there are: "},
        {{"--frames", "1\n2"}, "--frames needs a whole number of at least 1, not \"1\\n2\""},
        {{"--mode", std::string(200, 'N')},
         "--mode needs Normal, Hard, Endless, Practice or Daily, not \"" + std::string(80, 'N') + "...\""},
        {{"--ship",
          "\x07"
          "9"},
         "--ship needs a whole number from 0 to 6, not \"\\x079\""},
        {{"--content", empty}, "quorvane: \"" + empty + "\": this folder holds no content (no .json files)"},
        {{"--quality", "Low\x1b[2J"}, "--quality needs VeryLow, Low or Medium, not \"Low\\x1b[2J\""},
        {{"--grant", "\x1b[2J"}, "--grant: no power-up \"\\x1b[2J\" (there are: wide_shot, "},
        {{"--grant", "wide_shot,wide_shot,wide_shot,wide_shot"},
         "--grant: \"wide_shot\" more often than its 3 levels"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        // These words come after the case's own, so a lone "--ship" is followed by "--headless"
        // and still has no number. The bad "--frames" value has to be refused although a good one
        // follows it. If a case were wrongly accepted, its run would end after two frames.
        args.insert(args.end(), {"--headless", "--frames", "2"});
        GameRun run = runGame(args);
        EXPECT_EQ(run.exitCode, 2) << c.message << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        EXPECT_EQ(lines(run.output), 1u) << run.output;
        EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << run.output;
    }
}

TEST(CommandLine, AMainSceneRunPrintsNothingButItsSummary) {
    const std::string dir = freshDataDir();
    GameRun run = runGame({"--headless", "--frames", "30", "--scene", "Main", "--data-dir", dir});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(lines(run.output), 1u) << run.output;  // no "Success" from the games service
    // The log file has the run's lines, each with its time.
    std::string log = engine::readWholeFile(dir + "/last-run.log").value_or("");
    // A log that could not be read is empty text here, so the searches below fail with a message
    // instead of throwing on an empty optional.
    EXPECT_NE(log.find(" quorvane 0.1.0 starts in scene \"Main\""), std::string::npos) << log;
    EXPECT_NE(log.find(" Success\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" stops after 30 frames\n"), std::string::npos) << log;
    // Index 4 for the first character that is not a digit means that exactly four digits open the
    // log; a line starting with its message would give 0.
    EXPECT_EQ(log.find_first_not_of("0123456789"), 4u) << log;  // "2026-..."
}

// The second program on a folder plays without writing anything there and says so.
TEST(DataFolder, ASecondProgramOnOneFolderPlaysWithoutSaving) {
    const std::string dir = freshDataDir();
    engine::DataFolder folder(dir);
    // The count of -1 serves both halves of the test. While the lock is held it must stay as
    // written, so not even a repair reaches the disk; later it is what brings up the notice about
    // repaired values.
    ASSERT_TRUE(folder.write("Save Data.json", "{\"playData\":{\"gamePlayedTimes\":-1}}"));
    ASSERT_TRUE(folder.write("last-run.log", "the first program's log\n"));
    {
        // The enclosing block sets how long the lock lives: it has to be held before the run
        // inside starts and be released before the run after the block.
        engine::DataFolderLock first(folder);  // the first program, holding the folder
        ASSERT_EQ(first.state(), engine::DataFolderLock::State::Held);
        // F12 takes no screenshot into a folder that is not this program's.
        const std::string script = freshDataDir() + "/f12.txt";
        // The script lies in a folder of its own, since a file in `dir` would turn up in the
        // listing compared below.
        std::ofstream(script) << "10 key_down F12\n11 key_up F12\n";
        GameRun run = runGame(
            {"--headless", "--frames", "30", "--scene", "Main", "--input", script, "--data-dir", dir});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("warning: another quorvane is using the data folder \"" + dir +
                                  "\": this one plays without saving"),
                  std::string::npos)
            << run.output;
        // A run with nothing to tell has no "notices" in its summary, so this is asserted before
        // the entries are read by index.
        ASSERT_TRUE(run.summary["notices"].is_array()) << run.output;
        EXPECT_EQ(run.summary["notices"][0],
                  "Another copy of the game is using this data folder:\nnothing is saved");
        EXPECT_EQ(run.summary["notices"][1],
                  "The screenshot could not be saved: another program is using the data folder");
        // The walk is recursive and lists folders too, so even an empty replays/ would add a name.
        // Directory order is unspecified, hence the sort; by byte value '.' comes before 'S' and
        // 'S' before 'l'.
        std::vector<std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(dir))
            files.push_back(e.path().filename().string());
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, (std::vector<std::string>{".lock", "Save Data.json", "last-run.log"}));
        // The names alone would not show a file that was overwritten, so the contents are compared
        // as well.
        EXPECT_EQ(folder.read("last-run.log").value(), "the first program's log\n");
        EXPECT_EQ(folder.read("Save Data.json").value(), "{\"playData\":{\"gamePlayedTimes\":-1}}");
    }
    // Once the first has gone, the next program holds the folder and saves (and, as the file
    // had a count below 0, says that it was repaired).
    GameRun run = runGame({"--headless", "--frames", "30", "--scene", "Main", "--data-dir", dir});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(run.summary["notices"].size(), 1u) << run.output;
    EXPECT_TRUE(run.summary["notices"][0].get<std::string>().starts_with("Values in the save file"));
    // The listing above had no replays/, so this run made it, which shows that it could write to
    // the folder again.
    EXPECT_TRUE(fs::exists(dir + "/replays"));
}

TEST(DataFolder, ASaveThatCannotBeWrittenIsToldAtStartAndTheRunGoesOn) {
    const std::string blocked = freshDataDir();
    // A folder with the save file's name stands where the file has to go, so the save fails
    // although the data folder itself can be written.
    fs::create_directory(blocked + "/Save Data.json");
    const std::string closed = geteuid() == 0 ? "/sys" : freshDataDir();  // root writes through modes
    // Read and execute stay, so the folder can still be listed and entered, but nothing can be
    // created in it.
    if (geteuid() != 0) fs::permissions(closed, fs::perms::owner_read | fs::perms::owner_exec);
    for (const std::string& dir : {blocked, closed}) {
        GameRun run = runGame({"--headless", "--frames", "10", "--data-dir", dir});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("error: progress cannot be saved: "), std::string::npos) << run.output;
        ASSERT_TRUE(run.summary["notices"].is_array()) << run.output;
        EXPECT_TRUE(run.summary["notices"][0].get<std::string>().starts_with("Progress cannot be saved:\n"))
            << run.summary["notices"];
        EXPECT_EQ(run.summary["frames"], 10);
    }
    if (geteuid() != 0) fs::permissions(closed, fs::perms::owner_all);
}

// With --data-dir pointing at a folder of the user's own, only what the game's interrupted
// writes left goes at start: files of other programs of the same shape, and anything deeper
// than the folder and its replays/, stay.
TEST(DataFolder, OnlyTheGamesOwnTemporaryFilesGoAtStart) {
    const std::string dir = freshDataDir();
    fs::create_directories(dir + "/Save Data.json.tmp");  // a folder an older version's write left
    fs::create_directories(dir + "/Documents/thesis");
    fs::create_directories(dir + "/replays");
    // The suffix alone does not decide. "Save Data.json.tmp-Ab12Cd" goes from the top folder but
    // stays in Documents/thesis, and "report.odt.tmp-a1b2c3" stays although a replay's leftover
    // with the same ending goes.
    const std::vector<std::string> stale = {"Save Data.json.tmp-Ab12Cd", "Services.json.tmp-x9Y8z7",
                                            "Window.json.tmp", "replays/20240305-140709-7.qvr.tmp-a1b2c3"};
    const std::vector<std::string> kept = {"Documents/thesis/chapter1.tmp", "report.odt.tmp-a1b2c3",
                                           "Documents/thesis/Save Data.json.tmp-Ab12Cd",
                                           "replays/clip.mp4.tmp"};
    for (const auto* names : {&stale, &kept})
        for (const std::string& name : *names) std::ofstream(dir + "/" + name) << "{\"half";
    GameRun run = runGame({"--headless", "--frames", "2", "--data-dir", dir});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const std::string& name : stale) EXPECT_FALSE(fs::exists(dir + "/" + name)) << name;
    // An empty optional is unequal to the text, so one check catches both a deleted file and a
    // changed one.
    for (const std::string& name : kept)
        EXPECT_EQ(engine::readWholeFile(dir + "/" + name), "{\"half") << name;
    EXPECT_FALSE(run.summary.contains("notices")) << run.output;  // the folder no longer blocks a save
}

// A ".lock" the program cannot open (another user's, or a folder of that name) may be how
// another copy holds the folder: this one plays, says so, and writes nothing there.
TEST(DataFolder, ALockThatCannotBeTakenCountsAsHeldByAnotherCopy) {
    const std::string dir = freshDataDir();
    // Opening a folder for writing fails for root too, which taking permissions away from a file
    // would not ensure.
    fs::create_directory(dir + "/.lock");
    engine::DataFolder folder(dir);
    ASSERT_TRUE(folder.write("Save Data.json", "{\"playData\":{\"gamePlayedTimes\":3}}"));
    GameRun run = runGame({"--headless", "--frames", "30", "--scene", "Main", "--data-dir", dir});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("warning: another quorvane is using the data folder \"" + dir + "\" (\"" + dir +
                              "/.lock\" cannot be opened: Is a directory): this one plays without saving"),
              std::string::npos)
        << run.output;
    ASSERT_TRUE(run.summary["notices"].is_array()) << run.output;
    EXPECT_EQ(run.summary["notices"][0],
              "Another copy of the game is using this data folder:\nnothing is saved");
    // ".lock" in this list is the folder made above.
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir)) files.push_back(e.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{".lock", "Save Data.json"})) << "no log, no replay";
    EXPECT_EQ(folder.read("Save Data.json").value(), "{\"playData\":{\"gamePlayedTimes\":3}}");
}

// Every scene the game can change to is there before it starts, not found missing at the
// change.
TEST(Content, AMissingSceneStopsTheStartNamingItsFile) {
    for (const char* scene : {"Title", "Main"}) {
        const std::string content = freshDataDir() + "/content";
        fs::copy(std::string(QV_SOURCE_DIR) + "/content", content, fs::copy_options::recursive);
        fs::remove(content + "/scenes/" + scene + ".json");
        // Sandbox is neither of the scenes removed, so the refusal cannot come from failing to
        // open the starting scene.
        GameRun run = runGame({"--headless", "--frames", "2", "--scene", "Sandbox", "--content", content});
        EXPECT_EQ(run.exitCode, 2) << run.output;
        // The whole output is compared, so nothing else may be printed, and the path begins at
        // content/ without the temporary folder before it.
        EXPECT_EQ(run.output, std::string("quorvane: content/scenes/") + scene +
                                  ".json: missing (the game loads the scene \"" + scene + "\")\n");
    }
}

}  // namespace
