/*
 * Holds leaderboards and achievements in memory and mirrors them to one JSON file. setFolder
 * replaces the state in memory with the file's contents and has to run before anything can be
 * saved. PostScore and Unlock change the memory first and then call save, which rewrites the whole
 * document. A change whose write fails is therefore still there for the next save to include.
 */
#include "game/core/local_games_service.h"

#include <algorithm>
#include <ctime>
#include <nlohmann/json.hpp>

#include "engine/io/json_nesting.h"
#include "engine/io/log.h"
#include "engine/scene/fields.h"
#include "game/core/daily_run.h"
#include "game/persistence/corrupt_file.h"

namespace game {

namespace {

using Json = nlohmann::ordered_json;

Json toJson(const PostedScore& s) {
    Json j{{"score", s.score}, {"date", s.date}, {"seed", s.seed}, {"ship", s.ship}, {"mode", s.mode}};
    if (!s.replay.empty()) j["replay"] = s.replay;
    return j;
}

// A missing key makes at() throw, and setFolder's catch then drops the whole file, not just this
// entry.
PostedScore scoreFrom(const Json& j) {
    PostedScore s;
    s.score = engine::numberAs<int64_t>(j.at("score"));
    s.date = j.at("date").get<std::string>();
    s.seed = engine::numberAs<int32_t>(j.at("seed"));
    s.ship = engine::numberAs<int32_t>(j.at("ship"));
    s.mode = engine::numberAs<int32_t>(j.at("mode"));
    // Scores posted before boards kept their runs' replays have none.
    if (j.contains("replay")) s.replay = j.at("replay").get<std::string>();
    return s;
}

bool IsDailyBoard(const std::string& id) {
    return id.starts_with(kDailyBoardPrefix);
}

}  // namespace

std::string LocalGamesService::Now() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

void LocalGamesService::setFolder(const engine::DataFolder* folder, engine::Log& log) {
    folder_ = folder;
    log_ = &log;
    leaderboards_.clear();
    achievements_.clear();
    keptAside_ = false;
    if (!folder_ || !folder_->exists(kFileName)) return;
    try {
        std::optional<std::string> text = folder_->read(kFileName);
        if (!text) throw std::runtime_error("unreadable");
        if (auto deep = engine::jsonNestingProblem(*text)) throw std::runtime_error(*deep);
        Json j = Json::parse(*text);
        for (const auto& [id, list] : j.at("leaderboards").items())
            for (const Json& entry : list) leaderboards_[id].push_back(scoreFrom(entry));
        // A file written before the boards kept only their top, or by hand.
        for (auto& [id, list] : leaderboards_) {
            // The stable sort leaves equal scores in the file's order, which matches the
            // older-first rule PostScore keeps.
            std::stable_sort(list.begin(), list.end(),
                             [](const PostedScore& a, const PostedScore& b) { return a.score > b.score; });
            if (list.size() > kKeptScores) list.resize(kKeptScores);
        }
        for (const auto& [id, entry] : j.at("achievements").items())
            achievements_.push_back({id, entry.at("date").get<std::string>()});
    } catch (const std::exception& e) {
        // The exception may come halfway through, so what was already loaded is dropped; otherwise
        // the next save would write a partial set as if it were complete.
        leaderboards_.clear();
        achievements_.clear();
        keptAside_ = true;
        KeepCorruptFileAside(*folder_, kFileName, e.what(), log);
    }
}

bool LocalGamesService::PostScore(const std::string& leaderboardId, PostedScore entry) {
    if (leaderboardId.empty()) return false;
    auto& list = leaderboards_[leaderboardId];
    // Best first; an equal score goes below the older one.
    auto at = std::upper_bound(list.begin(), list.end(), entry.score,
                               [](int64_t score, const PostedScore& e) { return score > e.score; });
    // With 300, 200, 200, 100 on the board, a new 200 goes in at index 3, just before the 100.
    list.insert(at, std::move(entry));
    // The entry cut off here can be the new one itself; the result still tells only whether the
    // save worked.
    if (list.size() > kKeptScores) list.resize(kKeptScores);
    // The ids' dates sort as their text does: the oldest daily boards come first.
    std::vector<std::string> daily;
    for (const auto& [id, scores] : leaderboards_)
        if (IsDailyBoard(id)) daily.push_back(id);
    // With 32 daily boards the first two go. Adding on the left keeps the unsigned arithmetic from
    // wrapping when there are fewer than kKeptDailyBoards.
    for (size_t i = 0; i + kKeptDailyBoards < daily.size(); ++i) leaderboards_.erase(daily[i]);
    return save();
}

bool LocalGamesService::Unlock(const std::string& achievementId, std::string date) {
    if (achievementId.empty()) return false;
    bool known = std::any_of(achievements_.begin(), achievements_.end(),
                             [&](const UnlockedAchievement& a) { return a.id == achievementId; });
    if (!known) achievements_.push_back({achievementId, std::move(date)});
    // A known achievement changes nothing, so it counts as success without a write.
    return known || save();
}

const std::vector<PostedScore>& LocalGamesService::scores(const std::string& leaderboardId) const {
    // Static, so the reference returned for an unknown board stays valid after the call.
    static const std::vector<PostedScore> none;
    auto it = leaderboards_.find(leaderboardId);
    return it == leaderboards_.end() ? none : it->second;
}

bool LocalGamesService::save() const {
    // setFolder sets folder_ and log_ together, so past this check log_ can be used.
    if (!folder_ || !writable_) return false;
    Json boards = Json::object();
    for (const auto& [id, list] : leaderboards_) {
        Json entries = Json::array();
        for (const PostedScore& s : list) entries.push_back(toJson(s));
        boards[id] = std::move(entries);
    }
    Json unlocked = Json::object();
    for (const UnlockedAchievement& a : achievements_) unlocked[a.id] = {{"date", a.date}};
    Json doc = {{"leaderboards", std::move(boards)}, {"achievements", std::move(unlocked)}};
    std::string error;
    // The replace handler writes a substitute character for invalid UTF-8, where the default one
    // would throw out of save.
    if (folder_->write(kFileName, doc.dump(-1, ' ', false, Json::error_handler_t::replace), &error))
        return true;
    log_->error("cannot save \"" + std::string(kFileName) + "\": " + error);
    return false;
}

}  // namespace game
