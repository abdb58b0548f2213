#pragma once
// Runs the real program headless and hands back its exit code, its output and its summary.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

struct GameRun {
    int exitCode = -1;
    std::string output;      // stdout and stderr together
    nlohmann::json summary;  // the last line, when it is a JSON object
};

// Each run gets a fresh data folder unless one is given with --data-dir.
GameRun runGame(std::vector<std::string> args);
std::string freshDataDir();
// Runs `words` as one command (through the shell, each word quoted), output and all.
GameRun runCommand(const std::vector<std::string>& words);
