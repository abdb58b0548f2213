/*
 * Turns the replay names held by ranking entries into JSON text and pairs such a text with the
 * rankings of an already loaded record. Writing and reading both walk the same table of boards, so
 * their keys cannot drift apart. The reader collects one board's usable entries first, then hands
 * their names to the record's entries that describe the same run. The record's rankings must
 * therefore be filled before the names are read.
 */
#include "game/persistence/ranking_replays.h"

#include <nlohmann/json.hpp>
#include <regex>

#include "engine/io/json_nesting.h"
#include "engine/scene/fields.h"

namespace game {

namespace {

using Json = nlohmann::ordered_json;

struct Board {
    const char* name;
    std::vector<RankingData> SaveData::*list;
};
constexpr Board kBoards[] = {{"Normal", &SaveData::rankingDataList_normal},
                             {"Hard", &SaveData::rankingDataList_hard},
                             {"Endless", &SaveData::rankingDataList_endless}};

// Leaves replayName out of the comparison, since that is the value being paired. Power-ups must
// agree in order and in repeats.
bool SameRun(const RankingData& a, const RankingData& b) {
    return a.score == b.score && a.seed == b.seed && a.playerType == b.playerType && a.powerUps == b.powerUps;
}

}  // namespace

// The whole name has to match, so a folder in front fails. Only digit counts are checked, not the
// calendar: "99999999-999999-0.qvr" passes.
bool IsReplayName(std::string_view name) {
    static const std::regex pattern("[0-9]{8}-[0-9]{6}-[0-9]{1,10}(-[0-9]{1,4})?\\.qvr");
    return std::regex_match(name.begin(), name.end(), pattern);
}

bool HasReplayNames(const SaveData& data) {
    for (const Board& board : kBoards)
        for (const RankingData& r : data.*board.list)
            if (!r.replayName.empty()) return true;
    return false;
}

std::string RankingReplaysToJson(const SaveData& data) {
    Json doc = Json::object();
    for (const Board& board : kBoards) {
        Json entries = Json::array();
        for (const RankingData& r : data.*board.list)
            if (!r.replayName.empty())
                entries.push_back({{"score", r.score},
                                   {"seed", r.seed},
                                   {"playerType", r.playerType},
                                   {"powerUps", r.powerUps},
                                   {"replay", r.replayName}});
        doc[board.name] = std::move(entries);
    }
    // With the replace handler, invalid UTF-8 in a string becomes a replacement character; the
    // default handler would throw here.
    return doc.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool ReadRankingReplays(std::string_view text, SaveData& data, std::string* error) {
    try {
        if (auto deep = engine::jsonNestingProblem(text)) throw std::runtime_error(*deep);
        const Json doc = Json::parse(text);
        if (!doc.is_object()) throw std::runtime_error("not one JSON object");
        for (const Board& board : kBoards) {
            // A missing board is skipped, and its entries stay as they were.
            if (!doc.contains(board.name)) continue;
            const Json& listed = doc.at(board.name);
            if (!listed.is_array()) throw std::runtime_error(std::string(board.name) + " is not a list");
            std::vector<RankingData> named;
            for (const Json& j : listed) {
                try {
                    RankingData r;
                    r.score = engine::numberAs<int64_t>(j.at("score"));
                    r.seed = engine::numberAs<int32_t>(j.at("seed"));
                    r.playerType = engine::numberAs<int32_t>(j.at("playerType"));
                    r.powerUps = j.at("powerUps").get<std::vector<std::string>>();
                    r.replayName = j.at("replay").get<std::string>();
                    if (IsReplayName(r.replayName)) named.push_back(std::move(r));
                } catch (const std::exception&) {
                    // One entry that cannot be read costs that entry's name only.
                }
            }
            for (RankingData& entry : data.*board.list) {
                auto match = std::find_if(named.begin(), named.end(),
                                          [&](const RankingData& n) { return SameRun(n, entry); });
                if (match == named.end()) continue;
                entry.replayName = std::move(match->replayName);
                // Erasing the used name lets identical runs each get their own: two equal entries
                // listed with names A and B receive A, then B.
                named.erase(match);
            }
        }
        return true;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
}

}  // namespace game
