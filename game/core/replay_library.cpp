/*
 * Works out what each replay is from its file name, its header and the rankings or boards that
 * name it. NamedReplays collects the names in use, ListReplays merges them with the files in the
 * folder, and KeepReplays removes old files whose names are not in the set it is given. Listing
 * and removal both order names through AgeOf, so "newest" means the same in both.
 */
#include "game/core/replay_library.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/app/replay.h"
#include "engine/io/printable.h"
#include "game/core/daily_run.h"
#include "game/persistence/ranking_replays.h"

namespace game {

namespace fs = std::filesystem;

namespace {

// Newest first: by the time in the name, then by the "-N" of a name taken in the same second.
struct Age {
    // Fixed-width digits from year down to second, so comparing the text compares the times.
    std::string stamp;
    // A name without a suffix counts as the first of its second, so a "-2" sorts as newer.
    int32_t again = 1;
    std::string name;  // two runs of one second apart, in a fixed order
    bool operator<(const Age& o) const {
        if (stamp != o.stamp) return stamp < o.stamp;
        return again != o.again ? again < o.again : name < o.name;
    }
};

// For "20240305-140709-123456-2.qvr" the stamp is the first 15 characters. The search starts at
// 16, past the dash that ends the stamp, and finds the one before the 2; atoi stops at the dot.
Age AgeOf(const std::string& name) {
    Age age{name.substr(0, 15), 1, name};
    const size_t dash = name.find('-', 16);
    if (dash != std::string::npos) age.again = std::atoi(name.c_str() + dash + 1);
    return age;
}

// Uses the error-code forms of the directory calls, so a replay folder that does not exist gives
// an empty list instead of an exception.
std::vector<std::string> FolderNames(const engine::DataFolder& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (auto it = fs::directory_iterator(fs::path(folder.path()) / kReplayFolder, ec);
         !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (it->is_regular_file(ec) && IsReplayName(name)) names.push_back(std::move(name));
    }
    return names;
}

// The index in the name table is taken as the enum value, so the table has to stay in the enum's
// order. The match is exact, including case.
std::optional<GameMode> ModeNamed(const std::string& name) {
    const auto& names = engine::EnumNames<GameMode>::names;
    for (size_t i = 0; i < std::size(names); ++i)
        if (names[i] == name) return static_cast<GameMode>(i);
    return std::nullopt;
}

}  // namespace

// The name check comes first because the fixed offsets below rely on the shape it accepts.
std::string ReplayDate(const std::string& name) {
    if (!IsReplayName(name)) return {};
    return name.substr(0, 4) + "-" + name.substr(4, 2) + "-" + name.substr(6, 2) + " " + name.substr(9, 2) +
           ":" + name.substr(11, 2);
}

// Fractions are cut off and negative lengths count as 0: 65.9 gives "1:05", 3725 gives "1:02:05".
std::string ReplayClock(double seconds) {
    const long whole = std::max(0L, static_cast<long>(seconds));
    char text[32];
    if (whole >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

// try_emplace keeps the first entry for a name. The rankings are read before the boards, so where
// both name a replay the ranking's details stand, and a board's date is used only for replays no
// ranking names.
std::map<std::string, ReplayListing> NamedReplays(const SaveData& save, const LocalGamesService& service) {
    std::map<std::string, ReplayListing> named;
    const std::pair<const std::vector<RankingData>*, GameMode> rankings[] = {
        {&save.rankingDataList_normal, GameMode::Normal},
        {&save.rankingDataList_hard, GameMode::Hard},
        {&save.rankingDataList_endless, GameMode::Endless}};
    for (const auto& [list, mode] : rankings)
        for (const RankingData& r : *list)
            if (!r.replayName.empty())
                named.try_emplace(r.replayName, ReplayListing{.name = r.replayName,
                                                              .mode = mode,
                                                              .ship = r.playerType,
                                                              .seed = r.seed,
                                                              .score = r.score});
    for (const auto& [board, scores] : service.leaderboards())
        for (const PostedScore& s : scores)
            if (IsReplayName(s.replay)) {
                // The mode comes from the service's file as a plain number, so it is clamped into
                // the enum's range before the cast.
                ReplayListing listing{.name = s.replay,
                                      .mode = static_cast<GameMode>(std::clamp(s.mode, 0, 2)),
                                      .ship = s.ship,
                                      .seed = s.seed,
                                      .score = s.score};
                if (board.starts_with(kDailyBoardPrefix))
                    listing.daily = board.substr(kDailyBoardPrefix.size());
                named.try_emplace(s.replay, std::move(listing));
            }
    return named;
}

// Reads only the first kReplayInfoBytes of the file, which keeps listing a full folder cheap. A
// file that cannot be opened is reported as not found; one that opens but does not parse stays
// found with readable false, and may carry the fields filled in before the failure.
ReplayListing ReadListing(const engine::DataFolder& folder, const std::string& name) {
    ReplayListing listing;
    listing.name = name;
    const std::string path = folder.pathOf(std::string(kReplayFolder) + "/" + name);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        listing.found = false;
        return listing;
    }
    std::string start(engine::kReplayInfoBytes, '\0');
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    // A file shorter than the buffer leaves zero bytes at its end; they are cut so the parser sees
    // only what was read.
    start.resize(static_cast<size_t>(in.gcount()));
    try {
        const engine::ReplayInfo info = engine::parseReplayInfo(start, name);
        const engine::Json& game = info.game;
        listing.scene = info.scene;
        listing.seconds = info.seconds;
        listing.ship = engine::numberAs<int32_t>(game.at("ship"));
        listing.mode = ModeNamed(game.at("mode").get<std::string>()).value_or(GameMode::Normal);
        listing.custom = game.value("customizedGame", false);
        listing.seed = game.contains("seed") ? engine::numberAs<int32_t>(game.at("seed")) : -1;
        if (const auto p = game.find("practice"); p != game.end() && p->is_object())
            listing.practiceStage = engine::numberAs<int32_t>(p->at("stage"));
        if (const auto d = game.find("daily"); d != game.end() && d->is_string())
            listing.daily = d->get<std::string>();
        // The outcome's seed replaces the one from the game settings. Without an outcome the score
        // stays -1, meaning not known.
        if (info.outcome.is_object()) {
            listing.score = engine::numberAs<int64_t>(info.outcome.at("score"));
            listing.seed = engine::numberAs<int32_t>(info.outcome.at("seed"));
        }
    } catch (const std::exception&) {
        listing.readable = false;
    }
    return listing;
}

std::vector<ReplayListing> ListReplays(const engine::DataFolder& folder,
                                       const std::map<std::string, ReplayListing>& named) {
    std::vector<ReplayListing> list;
    std::set<std::string> seen;
    for (const std::string& name : FolderNames(folder)) {
        ReplayListing listing = ReadListing(folder, name);
        // A file that says nothing is still told by a ranking that names it.
        if (!listing.readable)
            if (auto it = named.find(name); it != named.end()) {
                // The copy from the map brings its own readable flag, so the flag has to be
                // cleared again afterwards.
                listing = it->second;
                listing.readable = false;
            }
        seen.insert(name);
        list.push_back(std::move(listing));
    }
    // What is named but was not met in the folder is added as missing, so a ranking's row still
    // has a listing to show.
    for (const auto& [name, listing] : named)
        if (!seen.contains(name)) {
            list.push_back(listing);
            list.back().found = false;
        }
    // The operands are swapped: Age orders older before newer, and the list wants the newest
    // first.
    std::sort(list.begin(), list.end(),
              [](const ReplayListing& a, const ReplayListing& b) { return AgeOf(b.name) < AgeOf(a.name); });
    return list;
}

std::vector<std::string> ReplaysToLetGo(std::vector<std::string> names, const std::set<std::string>& named,
                                        size_t keptOthers) {
    // Named replays leave before the count, so they do not use up any of the keptOthers places.
    // With 25 unnamed replays and 20 places, the 5 oldest are returned.
    std::erase_if(names, [&](const std::string& n) { return !IsReplayName(n) || named.contains(n); });
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return AgeOf(b) < AgeOf(a); });
    if (names.size() <= keptOthers) return {};
    return std::vector<std::string>(names.begin() + static_cast<std::ptrdiff_t>(keptOthers), names.end());
}

// `named` must hold every name still in use, since an old file left out of it can be deleted here.
// A failed removal is logged and the loop goes on with the next file.
void KeepReplays(const engine::DataFolder& folder, const std::set<std::string>& named, engine::Log& log) {
    if (!folder.writable()) return;
    for (const std::string& name : ReplaysToLetGo(FolderNames(folder), named, kKeptOtherReplays)) {
        if (folder.remove(std::string(kReplayFolder) + "/" + name))
            log.info("replay " + name + " let go: no ranking names it, and " +
                     std::to_string(kKeptOtherReplays) + " newer ones are kept");
        else
            log.warning("the replay " + name + " could not be removed");
    }
}

}  // namespace game
