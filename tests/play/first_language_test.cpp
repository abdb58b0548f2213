// The first start takes the system's language, whichever scene the program opens on; after it
// the language is the player's.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/io/files.h"
#include "tests/play/run_game.h"

namespace {

// The program started on a fresh data folder (or `dataDir`) with this locale in the environment.
GameRun startWithLocale(const std::string& lcAll, const std::string& lang, const std::string& scene,
                        const std::string& dataDir) {
    // Clears the variables a message locale is read from, so that the language of the machine
    // running the tests does not leak in. An empty argument leaves its variable unset rather than
    // set to nothing.
    std::vector<std::string> words{"env", "-u", "LC_ALL", "-u", "LC_MESSAGES", "-u", "LANG"};
    if (!lcAll.empty()) words.push_back("LC_ALL=" + lcAll);
    if (!lang.empty()) words.push_back("LANG=" + lang);
    // env reads assignments only before the command, so the program's path has to come after the
    // LC_ALL and LANG words.
    for (const char* w : {QV_BINARY_DIR "/quorvane", "--headless", "--frames", "5", "--scene"})
        words.push_back(w);
    words.push_back(scene);
    words.push_back("--data-dir");
    words.push_back(dataDir);
    return runCommand(words);
}

// An entry has to equal the text in full; a longer one that contains it does not count.
bool shows(const GameRun& run, const std::string& text) {
    const auto& texts = run.summary["texts"];
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// A text the scene shows within its first five frames, in both languages, so that finding one
// tells which language the run took.
struct Prompt {
    const char* scene;
    const char* english;
    const char* japanese;
};
const Prompt kPrompts[] = {
    {"Title", "Press any key, click or tap", "キーを押すか、クリック・タップしてください"},
    {"Main", "Press Space or tap to start", "スペースキーかタップでスタート"},
    {"Sandbox", "Press Space or tap to start", "スペースキーかタップでスタート"},
};

}  // namespace

// LC_ALL outranks LANG, which the last two cases check from both sides: Japanese over English
// gives Japanese, and en_GB over ja_JP gives English.
TEST(FirstLanguage, TheSystemsLanguageInEverySceneAndEnglishForAnyOther) {
    struct Case {
        const char* lcAll;
        const char* lang;
        bool japanese;
    } cases[] = {
        {"", "ja_JP.UTF-8", true},
        {"", "en_US.UTF-8", false},
        {"", "C.UTF-8", false},
        {"", "de_DE.UTF-8", false},
        {"", "", false},
        {"ja_JP.UTF-8", "en_US.UTF-8", true},
        {"en_GB.UTF-8", "ja_JP.UTF-8", false},
    };
    for (const Case& c : cases)
        for (const Prompt& p : kPrompts) {
            SCOPED_TRACE(std::string(p.scene) + " LC_ALL=" + c.lcAll + " LANG=" + c.lang);
            // Each run needs a new folder, since a language saved by an earlier run would be used
            // instead of the locale.
            GameRun run = startWithLocale(c.lcAll, c.lang, p.scene, freshDataDir());
            ASSERT_EQ(run.exitCode, 0) << run.output;
            EXPECT_TRUE(shows(run, c.japanese ? p.japanese : p.english)) << run.summary["texts"].dump();
        }
}

TEST(FirstLanguage, AfterTheFirstStartTheSavedLanguageStays) {
    std::string dir = freshDataDir();
    engine::DataFolder folder(dir);
    // English chosen in the settings, on a Japanese system.
    ASSERT_TRUE(folder.write("Save Data.json", R"({"gameSettings":{"language":1},"isFirstPlay":false})"));
    for (const Prompt& p : kPrompts) {
        // The locale is Japanese each time, so English can only come from the save. The folder is
        // shared by the three runs, so the choice also has to outlast whatever the earlier ones
        // saved.
        GameRun run = startWithLocale("", "ja_JP.UTF-8", p.scene, dir);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(shows(run, p.english)) << p.scene << " " << run.summary["texts"].dump();
    }
}
