#pragma once
// Where the server keeps its runs: one table of runs that is also the queue of runs to verify,
// the rejections, and the count of submissions per address and minute. Nothing is kept in a
// server process between requests, so any number of processes can share one PostgreSQL
// database; SQLite serves one process. Every statement is prepared, with the request's
// values bound as parameters. Times are milliseconds since 1970 (UTC).
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace server {

// The database cannot be reached or refused a statement: the request gets a 503.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct NewRun {
    std::string id;  // from the content hash
    std::string player;
    int64_t claimedScore = 0;
    std::string address;  // the submitter's, for the record
    std::string program;  // the version that recorded it
    std::string replay;
    int64_t submittedAt = 0;
};

// A run as GET /v1/runs/{id} shows it; the fields after `status` are known once it is verified.
struct RunRecord {
    std::string id;
    std::string status;  // "pending", "verified" or "rejected"
    std::string player;
    int64_t claimedScore = 0;
    int64_t submittedAt = 0;
    std::optional<int64_t> score;
    std::string mode, board;  // "Normal"...; "normal", "hard", "endless" or "daily-YYYYMMDD"
    std::optional<int32_t> ship;
    std::optional<int64_t> seed;
    std::string reason;  // why it was rejected
    std::optional<int64_t> verifiedAt;
    std::optional<int64_t> rank;  // its place on its board, from 1
};

// A run taken from the queue by one worker until `leaseUntil`; after that another may take it.
struct Job {
    std::string id;
    std::string replay;
    int64_t claimedScore = 0;
    int32_t attempts = 0;  // this one included
};

// What playing a run decided.
struct Verified {
    int64_t score = 0;
    std::string mode, board;
    int32_t ship = 0;
    int64_t seed = 0;
    std::string playKey;  // frames and end hash: the same play submitted in another file
};

struct BoardRow {
    int64_t rank = 0;
    std::string id, player;
    int64_t score = 0;
    int32_t ship = 0;
    int64_t seed = 0;
    int64_t submittedAt = 0;
};

class Store {
public:
    virtual ~Store() = default;
    // Adds a pending run; false when one with that id is already there (it is left as it is).
    virtual bool addRun(const NewRun& run) = 0;
    virtual void addRejection(const std::string& address, const std::string& reason,
                              const std::string& contentHash, int64_t at) = 0;
    // Counts one more submission from `address` in `minute` (minutes since 1970) and returns
    // how many that minute now holds, over every process.
    virtual int64_t countSubmission(const std::string& address, int64_t minute) = 0;
    // Forgets the counts of minutes before `minute`.
    virtual void forgetCountsBefore(int64_t minute) = 0;

    // The oldest pending run no worker holds (or whose holder's lease ran out), now held by
    // `worker` until `leaseUntil`.
    virtual std::optional<Job> claimJob(const std::string& worker, int64_t now, int64_t leaseUntil) = 0;
    // Verified: ranked on its board, or rejected as a copy of a play already ranked. False when
    // `worker` no longer held it (its lease ran out and another took it): nothing changed.
    virtual bool finishVerified(const std::string& id, const std::string& worker, const Verified& v,
                                int64_t now) = 0;
    // Rejected: its replay is dropped, its reason kept.
    virtual bool finishRejected(const std::string& id, const std::string& worker, const std::string& reason,
                                int64_t now) = 0;
    // Back to the queue (the worker stops, or the game could not run): the next worker takes it.
    virtual void releaseJob(const std::string& id, const std::string& worker) = 0;

    virtual std::optional<RunRecord> run(const std::string& id) = 0;
    // The replay of a verified run.
    virtual std::optional<std::string> replay(const std::string& id) = 0;
    // Verified runs best first: higher score, then the earlier submission.
    virtual std::vector<BoardRow> board(const std::string& board, int limit) = 0;

    // For tests and the benchmark: how many runs are in each status, and the attempts made.
    struct Counts {
        int64_t pending = 0, verified = 0, rejected = 0, attempts = 0;
        int64_t rejections = 0;            // refused at the door
        std::vector<std::string> workers;  // that gave a verdict
    };
    virtual Counts counts() = 0;
};

// "sqlite:FILE" or "postgresql://..."; throws StoreError when it cannot be opened. The tables
// are made when missing.
std::unique_ptr<Store> openStore(const std::string& url);
std::unique_ptr<Store> openSqliteStore(const std::string& file);
std::unique_ptr<Store> openPostgresStore(const std::string& url);

// The URL with any password in it hidden, for messages.
std::string withoutPassword(const std::string& url);

}  // namespace server
