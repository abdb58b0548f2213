/*
 * Carries scores, achievements and review requests from the game to the session's service clients,
 * and replays to the online client where there is one. At the start it sets up the local service's
 * storage before signing in, then sends pending online runs. Both kinds of score meet in Post,
 * which fills the entry from the active run, posts it locally and then tries the replay. Requests
 * for the service's lists travel as messages to the title's controller instead. The review is a
 * sequence that waits across frames.
 */
#include "game/services/leader_board_manager.h"

#include <filesystem>
#include <optional>

#include "engine/app/replay.h"
#include "engine/io/files.h"
#include "engine/io/log.h"
#include "game/core/daily_run.h"
#include "game/core/game_manager.h"
#include "game/core/session.h"
#include "game/core/tag_names.h"
#include "game/services/online_client.h"

namespace game {

namespace {

void logResult(engine::Log& log, bool ok) {
    log.info(ok ? "Success" : "Failed");
}

}  // namespace

std::string LeaderBoardManager::IDs::GetID(int32_t type) {
    switch (type) {
        case 0:
            return leaderBoardId_normal;
        case 1:
            return leaderBoardId_hard;
        case 2:
            return leaderBoardId_endless;
        default:
            return "error";
    }
}

LocalGamesService& LeaderBoardManager::gamesService() const {
    return Session::Of(world()).gamesService;
}

void LeaderBoardManager::onStarted() {
    engine::Entity* controller = world().findWithTag(TagNames::GameController);
    // The main scene's controller is told apart by its GameManager. There titleManager stays
    // empty, and the two Show calls do nothing.
    if (controller && !controller->getComponent<GameManager>()) titleManager = engine::EntityRef(controller);
    // A replay plays without the service's file; without persistence nothing posted is kept.
    const Session& session = Session::Of(world());
    // Folder and write permission are set before Initialize, so that signing in already works with
    // the right storage.
    gamesService().setFolder(session.replaying ? nullptr : world().service<engine::DataFolder>(),
                             world().log());
    gamesService().setWritable(session.persistent);
    Initialize();
    if (OnlineClient* online = onlineClient(); online && session.persistent)
        online->SendPending(session.activeData.onlineSettings);
}

void LeaderBoardManager::onUpdate() {
    if (OnlineClient* online = onlineClient()) online->Update();
}

OnlineClient* LeaderBoardManager::onlineClient() const {
    return world().service<OnlineClient>();
}

void LeaderBoardManager::Initialize() {
    world().log().info(gamesService().SignIn() ? "Success" : "Failed to authenticate");
}

void LeaderBoardManager::SendScore(int64_t score, LeaderBoardType leaderBoardType) {
    int32_t type = static_cast<int32_t>(leaderBoardType);
    Post(type >= 0 && type <= 2 ? IDs::GetID(type) : std::string(), score, type);
}

void LeaderBoardManager::SendDailyScore(int64_t score, const std::string& date) {
    // A daily run is recorded under the Normal mode; only its board sets it apart.
    Post(IsDailyDate(date) ? DailyBoardId(date) : std::string(), score,
         static_cast<int32_t>(GameMode::Normal));
}

void LeaderBoardManager::Post(const std::string& boardId, int64_t score, int32_t mode) {
    PostedScore entry;
    entry.score = score;
    entry.date = LocalGamesService::Now();
    entry.mode = mode;
    // Without an active run the entry keeps its default seed, ship and replay name, and is posted
    // all the same.
    if (const RunData* run = Session::Of(world()).activeRunData.get()) {
        entry.seed = run->seed;
        entry.ship = run->playerType;
        entry.replay = run->replayName;
    }
    logResult(world().log(), gamesService().PostScore(boardId, std::move(entry)));
    // Tried whatever the local result was: a refused local post does not hold back the replay.
    SendReplay(score);
}

void LeaderBoardManager::SendReplay(int64_t score) {
    const Session& session = Session::Of(world());
    OnlineClient* online = onlineClient();
    const auto* recorder = world().service<engine::ReplayRecorder>();
    // Nothing is logged here, because having no online leaderboard set up is an ordinary case,
    // unlike the missing replay further down.
    if (!online || !recorder || !session.persistent || !session.activeData.onlineSettings.Enabled()) return;
    // The run's own replay: an older one, left as the last written when this run's could not
    // be written, is not this run's.
    const std::string& path = recorder->lastWritten();
    const RunData* run = session.activeRunData.get();
    // Only the file name of the path is compared, as the run stores its replay's name without the
    // folder. A run with no replay name does not match.
    const bool thisRun =
        run && !run->replayName.empty() && std::filesystem::path(path).filename() == run->replayName;
    const std::string name = std::filesystem::path(path).stem().string();
    // Stands as the reason when no file of this run exists and the read is not attempted; a failed
    // read can put its own reason here.
    std::string error = "none was written";
    std::optional<std::string> replay =
        thisRun ? engine::readUserFile(path, 64u << 20, &error) : std::nullopt;
    if (!replay) {
        world().log().warning("the run's replay cannot be sent: " + error);
        return;
    }
    online->Submit(session.activeData.onlineSettings, *replay, score, name);
}

void LeaderBoardManager::ReportProgress(const std::string& achievementKey, double) {
    logResult(world().log(), gamesService().Unlock(achievementKey, LocalGamesService::Now()));
}

void LeaderBoardManager::ShowLeaderBoard() {
    if (engine::Entity* title = titleManager.get()) title->notify("ShowLeaderBoard");
}

void LeaderBoardManager::ShowAchievements() {
    if (engine::Entity* title = titleManager.get()) title->notify("ShowAchievements");
}

void LeaderBoardManager::RequestReview() {
    startSequence("RequestReviewAndroid", RequestReviewAndroid());
}

// Two steps, each awaited until done: the request, then the launch. An error in either leaves
// isRequestedReview as it was, so the flag is set only after both have succeeded. The waiting
// lambdas hold their own shared pointer to the step, which keeps it alive while the sequence is
// suspended.
engine::Sequence LeaderBoardManager::RequestReviewAndroid() {
    ReviewClient& client = *Session::Of(world()).reviewClient;
    std::shared_ptr<ReviewStep> request = client.RequestReviewFlow();
    auto requested = [request] { return request->done; };
    co_await engine::Until(requested);
    if (request->error) co_return;
    std::shared_ptr<ReviewStep> launch = client.LaunchReviewFlow();
    auto launched = [launch] { return launch->done; };
    co_await engine::Until(launched);
    if (!launch->error) Session::Of(world()).activeData.isRequestedReview = true;
}

}  // namespace game
