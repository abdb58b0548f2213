// The server's command line: each bad option one line and exit code 2; a store that cannot be
// opened exit code 1.
#include <gtest/gtest.h>

#include "tests/play/run_game.h"

namespace {

// The output is compared whole with the one expected line plus a newline, so a usage text printed
// after the error would fail the test as surely as a wrong message.
TEST(ServerCommandLine, ABadOptionIsOneLineAndExitCodeTwo) {
    const std::string server = std::string(QV_BINARY_DIR) + "/quorvane-server";
    struct Case {
        std::vector<std::string> args;
        std::string line;
    };
    // The cases sit at the edges of what is accepted: 70000 is past 65535, the highest port, and
    // -1 is just below the range 0 to 64. An option with its value left out gets a shorter
    // message, since there is nothing to quote.
    for (const Case& c : std::vector<Case>{
             {{"--listen", "8642"},
              "quorvane-server: --listen needs ADDR:PORT (such as 127.0.0.1:8642), not \"8642\""},
             {{"--listen", "127.0.0.1:70000"},
              "quorvane-server: --listen needs ADDR:PORT (such as 127.0.0.1:8642), not \"127.0.0.1:70000\""},
             {{"--listen"}, "quorvane-server: --listen needs ADDR:PORT"},
             {{"--db", "mysql://x"},
              "quorvane-server: --db needs sqlite:FILE or postgresql://..., not \"mysql://x\""},
             {{"--workers", "-1"},
              "quorvane-server: --workers needs a whole number from 0 to 64, not \"-1\""},
             {{"--tls-key", "k.pem"}, "quorvane-server: --tls-certificate and --tls-key go together"},
             {{"--frobnicate"}, "quorvane-server: unknown option \"--frobnicate\" (--help lists them)"},
             {{"--help=x"}, "quorvane-server: --help takes no value"},
         }) {
        std::vector<std::string> words = {server};
        words.insert(words.end(), c.args.begin(), c.args.end());
        GameRun run = runCommand(words);
        EXPECT_EQ(run.exitCode, 2) << c.line;
        EXPECT_EQ(run.output, c.line + "\n");
    }
    // Asking for help is no error, hence exit code 0. Only a piece of the text is looked for, so
    // the rest can be reworded freely.
    GameRun help = runCommand({server, "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--db URL"), std::string::npos);
}

TEST(ServerCommandLine, AStoreOrGameThatCannotBeUsedEndsItWithExitCodeOne) {
    const std::string server = std::string(QV_BINARY_DIR) + "/quorvane-server";
    // SQLite creates a missing file but not a missing folder, so this path cannot be opened
    // whoever runs the test.
    GameRun store = runCommand({server, "--db", "sqlite:/nonexistent/folder/scores.db"});
    EXPECT_EQ(store.exitCode, 1);
    EXPECT_NE(store.output.find("cannot open the database"), std::string::npos) << store.output;
    GameRun game = runCommand({server, "--game", "/nonexistent/quorvane"});
    EXPECT_EQ(game.exitCode, 1);
    EXPECT_NE(game.output.find("cannot run the game"), std::string::npos) << game.output;
}

}  // namespace
