/*
 * Builds a shell command from a list of words, runs it and reads its output to the end. runGame
 * puts the program's path in front, adds a fresh data folder if needed and hands over to
 * runCommand, which fills the GameRun.
 */
#include "tests/play/run_game.h"

#include <sys/wait.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace {
// Inside single quotes only the quote itself is special, so a'b becomes 'a'\''b'.
std::string shellQuote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}
}  // namespace

std::string freshDataDir() {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("quorvane-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    // Process ids get reused, so an old folder may have this name.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

GameRun runGame(std::vector<std::string> args) {
    bool hasDataDir = false;
    for (const auto& a : args) hasDataDir |= a == "--data-dir";
    if (!hasDataDir) {
        args.push_back("--data-dir");
        args.push_back(freshDataDir());
    }
    args.insert(args.begin(), std::string(QV_BINARY_DIR) + "/quorvane");
    return runCommand(args);
}

GameRun runCommand(const std::vector<std::string>& words) {
    std::string command;
    for (const auto& w : words) command += (command.empty() ? "" : " ") + shellQuote(w);
    command += " 2>&1";
    GameRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.output.append(buffer.data(), n);
    int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    auto end = run.output.find_last_not_of('\n');
    if (end != std::string::npos) {
        // For "log\n{}\n", end is 5 and start is 3, giving "{}".
        auto start = run.output.rfind('\n', end);
        std::string last = run.output.substr(start == std::string::npos ? 0 : start + 1,
                                             end + 1 - (start == std::string::npos ? 0 : start + 1));
        // Exceptions are off: a last line that is not JSON gives a discarded value.
        run.summary = nlohmann::json::parse(last, nullptr, false);
    }
    return run;
}
