/*
 * Keeps the best practice entry for each stage in two modes and converts the record to and from
 * JSON. Enter is where entries are added, both in play and when a file is read, so its rules hold
 * for loaded data as well: known mode and stage, one entry a stage, ascending order.
 */
#include "game/persistence/practice_record.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/io/json_nesting.h"
#include "engine/scene/fields.h"

namespace game {

namespace {

using Json = nlohmann::ordered_json;

// The index is the mode number used for `stages`, and the text is the member name in the JSON.
constexpr const char* kModes[] = {"Normal", "Hard"};
constexpr int32_t kStages = 6;

}  // namespace

// The pointer leads into the mode's vector, so a later Enter for that mode may leave it dangling.
const PracticeStage* PracticeRecord::Find(int32_t mode, int32_t stage) const {
    if (mode < 0 || mode > 1) return nullptr;
    for (const PracticeStage& s : stages[mode])
        if (s.stage == stage) return &s;
    return nullptr;
}

void PracticeRecord::Enter(int32_t mode, int32_t stage, int64_t score, std::vector<std::string> powerUps) {
    if (mode < 0 || mode > 1 || stage < 0 || stage >= kStages) return;
    std::vector<PracticeStage>& list = stages[mode];
    // Finds the first entry not below `stage`: either the stage itself or the place to insert it.
    // With stages 0 and 3 stored, stage 2 goes in before 3.
    auto at =
        std::find_if(list.begin(), list.end(), [&](const PracticeStage& s) { return s.stage >= stage; });
    if (at != list.end() && at->stage == stage) {
        // Score and power-ups are replaced together, so they belong to the same run. An equal
        // score keeps the older entry.
        if (score > at->score) *at = {stage, score, std::move(powerUps)};
        return;
    }
    list.insert(at, {stage, score, std::move(powerUps)});
}

std::string PracticeRecordToJson(const PracticeRecord& record) {
    Json doc = Json::object();
    for (int32_t mode = 0; mode < 2; ++mode) {
        Json list = Json::array();
        for (const PracticeStage& s : record.stages[mode])
            list.push_back({{"stage", s.stage}, {"score", s.score}, {"powerUps", s.powerUps}});
        doc[kModes[mode]] = std::move(list);
    }
    // With the replace handler, invalid UTF-8 in a power-up name becomes a replacement character;
    // the default handler would throw.
    return doc.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<PracticeRecord> PracticeRecordFromJson(std::string_view text, std::string* error) {
    try {
        if (auto deep = engine::jsonNestingProblem(text)) throw std::runtime_error(*deep);
        const Json doc = Json::parse(text);
        if (!doc.is_object()) throw std::runtime_error("not one JSON object");
        PracticeRecord record;
        for (int32_t mode = 0; mode < 2; ++mode) {
            if (!doc.contains(kModes[mode])) continue;
            const Json& list = doc.at(kModes[mode]);
            if (!list.is_array()) throw std::runtime_error(std::string(kModes[mode]) + " is not a list");
            for (const Json& j : list) {
                try {
                    const int32_t stage = engine::numberAs<int32_t>(j.at("stage"));
                    if (stage < 0 || stage >= kStages) continue;
                    // All fields are converted before Enter runs, so a bad one throws with the
                    // record unchanged. Repeated stages in the file merge to the highest score.
                    record.Enter(mode, stage, engine::numberAs<int64_t>(j.at("score")),
                                 j.at("powerUps").get<std::vector<std::string>>());
                } catch (const std::exception&) {
                    // That entry only.
                }
            }
        }
        return record;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

}  // namespace game
