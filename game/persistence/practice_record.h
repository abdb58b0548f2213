#pragma once
// The stages reached in Normal and Hard, each with the power-ups the best run (the one with
// the highest score) had when it entered it: what stage practice offers. In a file of its own
// beside the save file ("Practice.json"):
//   {"Normal": [{"stage": 1, "score": 12345, "powerUps": ["wide_shot", "barrier"]}], "Hard": []}
// where "stage" is the stage's index (0 the first stage, 5 the extra one).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

inline constexpr std::string_view kPracticeFile = "Practice.json";

struct PracticeStage {
    int32_t stage = 0;  // index
    int64_t score = 0;  // the best run's, at its end
    std::vector<std::string> powerUps;
    bool operator==(const PracticeStage&) const = default;
};

struct PracticeRecord {
    // By mode: 0 Normal, 1 Hard (GameMode); by stage index, ascending.
    std::vector<PracticeStage> stages[2];

    // The stage of that mode (0 Normal, 1 Hard) when a run has reached it; none otherwise.
    const PracticeStage* Find(int32_t mode, int32_t stage) const;
    // A run of `mode` that entered `stage` with `powerUps` ended with `score`: kept when the
    // stage was not reached before or that run scored less.
    void Enter(int32_t mode, int32_t stage, int64_t score, std::vector<std::string> powerUps);

    bool operator==(const PracticeRecord&) const = default;
};

std::string PracticeRecordToJson(const PracticeRecord& record);
// The record of `text`; nothing, with the reason in `error`, for a text that is not such a
// file. An entry that cannot be read (a stage out of range) is left out.
std::optional<PracticeRecord> PracticeRecordFromJson(std::string_view text, std::string* error);

}  // namespace game
