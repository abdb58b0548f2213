/*
 * Answers HTTP requests to submit a run, read its state, fetch its replay and list a board. Impl's
 * constructor registers the routes and two fallback handlers; each route checks its input, asks
 * the store and writes one answer, with refusals as JSON under "error". Replays are not played
 * here: submit puts the run in the store and answers at once, and the client asks for the state
 * later. Handlers run on several threads, so the store must bear concurrent calls. bind must
 * succeed before serve.
 */
#include "server/front.h"

#include <httplib.h>

#include <ctime>
#include <iostream>
#include <nlohmann/json.hpp>

#include "engine/io/printable.h"
#include "server/submission.h"
#include "server/worker.h"

namespace server {

namespace {

using nlohmann::json;

// dump throws on text that is not valid UTF-8, so strings placed in a body must be valid. The
// exception handler then replaces the status set here.
void answer(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

void refuse(httplib::Response& res, int status, const std::string& reason) {
    answer(res, status, {{"error", reason}});
}

// "2024-03-05T14:07:09Z"
std::string isoDate(int64_t milliseconds) {
    // Whole division drops the milliseconds: 1709647629999 becomes 1709647629, which is
    // 2024-03-05T14:07:09Z.
    std::time_t seconds = static_cast<std::time_t>(milliseconds / 1000);
    std::tm utc{};
    // gmtime_r fills a local struct; gmtime would share one buffer between the request threads.
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::string replayAddress(const std::string& id) {
    return "/v1/runs/" + id + "/replay";
}

// Tests whether a value is present, not whether it is zero: a score of 0 stays 0.
template <class T>
json orNull(const std::optional<T>& v) {
    return v ? json(*v) : json();
}

// Every key is always present, with null for what is not known, so clients need not test for
// missing keys. The replay's address is given only once the status is "verified".
json runJson(const RunRecord& r) {
    const bool verified = r.status == "verified";
    json out{{"id", r.id},
             {"status", r.status},
             {"player", r.player},
             {"claimedScore", r.claimedScore},
             {"submitted", isoDate(r.submittedAt)},
             {"score", orNull(r.score)},
             {"mode", r.mode.empty() ? json() : json(r.mode)},
             {"board", r.board.empty() ? json() : json(r.board)},
             {"rank", orNull(r.rank)},
             {"ship", orNull(r.ship)},
             {"seed", orNull(r.seed)},
             {"reason", r.reason.empty() ? json() : json(r.reason)},
             {"replay", verified ? json(replayAddress(r.id)) : json()}};
    return out;
}

}  // namespace

// The route handlers capture `this`, so an Impl must stay at one address; Front holds it by
// unique_ptr. The store is not owned and must outlive it.
struct Front::Impl {
    FrontDef def;
    std::unique_ptr<httplib::Server> http;

    explicit Impl(FrontDef d) : def(std::move(d)) {
        if (!def.tlsCertificate.empty())
            http = std::make_unique<httplib::SSLServer>(def.tlsCertificate.c_str(), def.tlsKey.c_str());
        else
            http = std::make_unique<httplib::Server>();
        http->set_payload_max_length(kMaxReplayBytes);
        http->set_read_timeout(10);
        http->set_write_timeout(10);
        http->Post("/v1/runs",
                   [this](const httplib::Request& req, httplib::Response& res) { submit(req, res); });
        // The pattern must match the whole path and [^/]* stops at a slash, so this route does not
        // take the /replay addresses.
        http->Get(R"(/v1/runs/([^/]*))", [this](const httplib::Request& req, httplib::Response& res) {
            showRun(req.matches[1], res);
        });
        http->Get(R"(/v1/runs/([^/]*)/replay)", [this](const httplib::Request& req, httplib::Response& res) {
            sendReplay(req.matches[1], res);
        });
        http->Get(R"(/v1/leaderboards/([^/]*))", [this](const httplib::Request& req, httplib::Response& res) {
            showBoard(req.matches[1], req, res);
        });
        http->set_exception_handler(
            [](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
                try {
                    std::rethrow_exception(ep);
                } catch (const StoreError& e) {
                    // The details go to the log and the client gets a fixed text.
                    std::cerr << "quorvane-server: " << e.what() << std::endl;
                    refuse(res, 503, "the database cannot be reached; try again later");
                } catch (const std::exception& e) {
                    std::cerr << "quorvane-server: " << e.what() << std::endl;
                    refuse(res, 500, "the server failed on this request");
                }
            });
        http->set_error_handler([this](const httplib::Request& req, httplib::Response& res) {
            // This handler also sees errors already answered by refuse; their bodies must be kept.
            if (!res.body.empty()) return;
            if (res.status == 413) {
                // Fixed wording: a change to kMaxReplayBytes needs a change here too.
                const std::string reason = "the body is larger than 8 MB";
                try {
                    // If the store fails to note the rejection, the client must still get its 413.
                    def.store->addRejection(req.remote_addr, reason, "", nowMilliseconds());
                } catch (const std::exception&) {
                }
                refuse(res, 413, reason);
            } else if (res.status == 404) {
                refuse(res, 404, "nothing here: the interface is under /v1/");
            } else {
                refuse(res, res.status, "the request cannot be served");
            }
        });
    }

    // Notes the rejection before answering, so a store that throws turns the answer into the
    // exception handler's. `hash` is empty when the refusal came before the body was hashed.
    void reject(const httplib::Request& req, httplib::Response& res, const Refusal& refusal,
                const std::string& hash) {
        def.store->addRejection(req.remote_addr, refusal.reason, hash, nowMilliseconds());
        refuse(res, refusal.status, refusal.reason);
    }

    void submit(const httplib::Request& req, httplib::Response& res) {
        const int64_t now = nowMilliseconds();
        // A flood is counted, never stored run by run.
        if (def.store->countSubmission(req.remote_addr, now / 60000) > def.submissionsPerMinute) {
            res.set_header("Retry-After", "60");
            refuse(res, 429,
                   "too many submissions from this address: " + std::to_string(def.submissionsPerMinute) +
                       " a minute at most");
            return;
        }
        const std::string name = req.get_param_value("name");
        if (std::optional<Refusal> r = checkPlayerName(name)) return reject(req, res, *r, "");
        const std::optional<int64_t> claimed = readClaimedScore(req.get_param_value("score"));
        if (!claimed)
            return reject(req, res, {400, "the score must be given as a whole number from 0 up (?score=N)"},
                          "");
        const std::string hash = contentHash(req.body);
        ReplayCheck check = checkReplay(req.body, def.gameVersion);
        if (!check.facts) return reject(req, res, check.refusal, hash);

        NewRun run;
        // The id depends on the file and the claimed score, so the same file with another claim is
        // not the same input.
        run.id = runId(req.body, *claimed);
        run.player = name;
        run.claimedScore = *claimed;
        run.address = req.remote_addr;
        run.program = check.facts->program;
        run.replay = req.body;
        run.submittedAt = now;
        def.store->addRun(run);
        // The same file again is the same run, in whatever state it is now.
        std::optional<RunRecord> known = def.store->run(run.id);
        // 202 means accepted but not yet judged.
        answer(res, 202, {{"id", run.id}, {"status", known ? known->status : "pending"}});
    }

    void showRun(const std::string& id, httplib::Response& res) {
        // An id of the wrong form is quoted before it is repeated and never reaches the store.
        if (!isRunId(id)) return refuse(res, 404, "no run " + engine::quote(id));
        std::optional<RunRecord> run = def.store->run(id);
        if (!run) return refuse(res, 404, "no run " + id);
        answer(res, 200, runJson(*run));
    }

    void sendReplay(const std::string& id, httplib::Response& res) {
        if (!isRunId(id)) return refuse(res, 404, "no run " + engine::quote(id));
        std::optional<std::string> replay = def.store->replay(id);
        if (!replay) return refuse(res, 404, "no verified run " + id);
        res.status = 200;
        res.set_header("Content-Disposition", "attachment; filename=\"" + id + ".qvr\"");
        res.set_content(std::move(*replay), "application/octet-stream");
    }

    void showBoard(const std::string& board, const httplib::Request& req, httplib::Response& res) {
        if (!isBoardName(board))
            return refuse(
                res, 404,
                "no board " + engine::quote(board) + " (there are normal, hard, endless and daily-YYYYMMDD)");
        int limit = 10;
        if (req.has_param("limit")) {
            // Reuses the score reader for its whole-number check; the range is tested next, before
            // the cast to int.
            const std::optional<int64_t> n = readClaimedScore(req.get_param_value("limit"));
            if (!n || *n < 1 || *n > 100)
                return refuse(res, 400, "limit must be a whole number from 1 to 100");
            limit = static_cast<int>(*n);
        }
        // Starts as an array so that an empty board gives [] and not null.
        json rows = json::array();
        for (const BoardRow& row : def.store->board(board, limit))
            rows.push_back({{"rank", row.rank},
                            {"id", row.id},
                            {"score", row.score},
                            {"player", row.player},
                            {"ship", row.ship},
                            {"seed", row.seed},
                            {"date", isoDate(row.submittedAt)},
                            {"replay", replayAddress(row.id)}});
        answer(res, 200, {{"board", board}, {"runs", std::move(rows)}});
    }
};

Front::Front(FrontDef def) : impl_(std::make_unique<Impl>(std::move(def))) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
Front::~Front() = default;

int Front::bind(const std::string& host, int port) {
    // An SSLServer that could not load its certificate or key is not valid, and the caller sees
    // the same 0 as for a port that cannot be bound.
    if (!impl_->http->is_valid()) return 0;
    if (port == 0) return std::max(impl_->http->bind_to_any_port(host), 0);
    return impl_->http->bind_to_port(host, port) ? port : 0;
}

// Blocks until stop is called, so it needs a thread of its own.
void Front::serve() {
    impl_->http->listen_after_bind();
}

void Front::stop() {
    impl_->http->stop();
}

}  // namespace server
