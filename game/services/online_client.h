#pragma once
// The game's client of an online leaderboard (quorvane-server, docs/score-server.md): sends
// the replay of each ranked run, fetches the online boards and downloads a board's replays.
// Nothing is sent unless the player set an address and a name. A submission is kept in
// "online-outbox/" of the data folder from the moment it is made until the server takes it (or
// refuses it for good), and what is there is sent again at the next start: a run is never
// lost to a server that was down. The requests go out on the HTTP client's thread; Update(),
// on the main thread each frame, takes the answers.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/http_client.h"
#include "game/persistence/online_settings.h"

namespace engine {
class DataFolder;
class Log;
}  // namespace engine

namespace game {

class OnlineClient {
public:
    static constexpr const char* kOutboxFolder = "online-outbox";
    static constexpr const char* kOutboxPattern = "online-outbox/*.json";

    struct Row {
        int64_t rank = 0, score = 0, seed = 0;
        int32_t ship = 0;
        std::string player, date, id;
    };
    struct Board {
        enum class State { None, Loading, Shown, Failed };
        State state = State::None;
        std::vector<Row> rows;
        std::string error;  // why it failed, for the screen
    };

    // `http` for tests; by default one that trusts the system's authorities.
    explicit OnlineClient(std::unique_ptr<engine::HttpClient> http = nullptr);
    // Gives the submissions under way a few seconds to arrive (those that do not are still in
    // the outbox).
    ~OnlineClient();

    // The data folder the outbox lives in (none: nothing is kept, nothing sent; a copy is
    // kept) and the log, which must outlive every call but the destructor.
    void SetFolder(const engine::DataFolder* folder, engine::Log* log);

    // Keeps the run in the outbox and sends it, when `settings` are enabled; false when
    // nothing was sent.
    bool Submit(const OnlineSettings& settings, const std::string& replay, int64_t score,
                const std::string& name);
    // Sends what the outbox holds, once a process (the first call with settings enabled).
    void SendPending(const OnlineSettings& settings);

    // Asks for a board ("normal", "hard", "endless"); BoardNamed() shows it once it came.
    void FetchBoard(const OnlineSettings& settings, const std::string& board);
    const Board& BoardNamed(const std::string& board) const;

    // Downloads a run's replay into "replays/online-ID.qvr"; TakeDownloaded() gives its path
    // once it is there.
    void DownloadReplay(const OnlineSettings& settings, const std::string& id);
    std::optional<std::string> TakeDownloaded();
    // The last thing that went wrong, for the screen; empty after a success.
    const std::string& LastProblem() const { return lastProblem; }

    // Takes the answers that came in: each frame, on the main thread.
    void Update();
    // Requests sent and not answered yet.
    size_t Outstanding() const;

private:
    enum class Kind { Submission, Board, Replay };
    struct Pending {
        Kind kind;
        std::string key;  // the outbox file, the board or the run id
    };
    void SendEntry(const std::string& file, const std::string& text);
    void Answered(const Pending& pending, const engine::HttpAnswer& answer);

    std::unique_ptr<engine::HttpClient> http;
    std::unique_ptr<engine::DataFolder> folder;
    engine::Log* log = nullptr;
    bool pendingSent = false;
    std::map<engine::HttpClient::Ticket, Pending> waiting;
    std::map<std::string, Board> boards;
    std::optional<std::string> downloaded;
    std::string lastProblem;
};

}  // namespace game
