#pragma once
// What the front checks of a submission before it queues it: the player's name, the score the
// player claims, and that the body is a replay of a run that can rank, recorded by the version
// of the game this server verifies with. Playing it is the worker's part; these checks only
// turn away at once what could never be verified, with a reason a person can read.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace server {

inline constexpr size_t kMaxReplayBytes = size_t(8) << 20;  // a run of hours is well under
inline constexpr size_t kMaxNameCharacters = 16;

// A problem found in a submission: the HTTP status (400 malformed, 413 too large, 422 well
// formed but not a run that can rank here) and a reason for the player.
struct Refusal {
    int status = 400;
    std::string reason;
};

// The name, or why it cannot be one: 1 to 16 printable characters (engine::printableLength),
// not only spaces.
std::optional<Refusal> checkPlayerName(std::string_view name);
// The claimed end score: a whole number from 0 up.
std::optional<int64_t> readClaimedScore(std::string_view text);

struct ReplayFacts {
    std::string program;  // the version that recorded it
    long frames = 0;      // from the end line
};

// Reads the replay's outline (format line, program, header, end line) and refuses what the
// game would refuse or what cannot rank: another format or version, a damaged file, a scene
// other than the main one, a custom game, a practice, a run started at a later stage, one given
// power-ups or made unhurtable, or a daily run whose day is not a date. `version` is the game's version, from
// its --version.
struct ReplayCheck {
    std::optional<ReplayFacts> facts;
    Refusal refusal;  // when facts is empty
};
ReplayCheck checkReplay(std::string_view body, const std::string& version);

// The replay's content hash (SHA-256, lowercase hex): the same file is the same run.
std::string contentHash(std::string_view body);
// A run's id: 32 hex digits of the hash of its replay and the score claimed for it. The same
// file with the same claim is the same run; a claim that was wrong does not hold the file back
// from a right one.
std::string runId(std::string_view body, int64_t claimedScore);
bool isRunId(std::string_view text);

// "YYYYMMDD" of a real day from 2000 on: a daily run's day.
bool isDay(std::string_view text);
// "normal", "hard", "endless" or "daily-YYYYMMDD" of a real day.
bool isBoardName(std::string_view board);

}  // namespace server
