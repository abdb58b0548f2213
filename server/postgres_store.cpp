// The store in PostgreSQL, shared by every server process: connections kept in a small pool,
// each with the statements prepared once. The queue is the runs table itself: a worker takes
// the oldest pending run no one holds with FOR UPDATE SKIP LOCKED, so two workers never take
// the same run and neither waits for the other.
#include <pqxx/pqxx>

#include <mutex>
#include <utility>
#include <vector>

#include "server/store.h"

namespace server {

namespace {

constexpr const char* kSchema = R"sql(
SELECT pg_advisory_xact_lock(8642);
CREATE TABLE IF NOT EXISTS runs (
  id TEXT PRIMARY KEY,
  status TEXT NOT NULL,
  player TEXT NOT NULL,
  claimed_score BIGINT NOT NULL,
  address TEXT NOT NULL,
  program TEXT NOT NULL,
  submitted_at BIGINT NOT NULL,
  replay BYTEA,
  lease_owner TEXT,
  lease_until BIGINT,
  attempts INTEGER NOT NULL DEFAULT 0,
  score BIGINT, mode TEXT, board TEXT, ship INTEGER, seed BIGINT, play_key TEXT,
  reason TEXT, verified_at BIGINT, verified_by TEXT);
CREATE INDEX IF NOT EXISTS runs_queue ON runs (submitted_at) WHERE status = 'pending';
CREATE INDEX IF NOT EXISTS runs_board ON runs (board, score DESC, submitted_at) WHERE status = 'verified';
CREATE UNIQUE INDEX IF NOT EXISTS runs_same_play ON runs (play_key) WHERE status = 'verified';
CREATE TABLE IF NOT EXISTS rejections (
  at BIGINT NOT NULL, address TEXT NOT NULL, reason TEXT NOT NULL, content_hash TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS submissions_per_minute (
  address TEXT NOT NULL, minute BIGINT NOT NULL, count BIGINT NOT NULL,
  PRIMARY KEY (address, minute));
)sql";

const std::vector<std::pair<const char*, const char*>> kStatements = {
    {"add_run",
     "INSERT INTO runs (id, status, player, claimed_score, address, program, submitted_at, replay) "
     "VALUES ($1, 'pending', $2, $3, $4, $5, $6, $7) ON CONFLICT (id) DO NOTHING"},
    {"add_rejection", "INSERT INTO rejections (at, address, reason, content_hash) VALUES ($1, $2, $3, $4)"},
    {"count_submission",
     "INSERT INTO submissions_per_minute (address, minute, count) VALUES ($1, $2, 1) "
     "ON CONFLICT (address, minute) DO UPDATE SET count = submissions_per_minute.count + 1 RETURNING count"},
    {"forget_counts", "DELETE FROM submissions_per_minute WHERE minute < $1"},
    {"claim",
     "UPDATE runs SET lease_owner = $1, lease_until = $2, attempts = attempts + 1 WHERE id = ("
     "  SELECT id FROM runs WHERE status = 'pending' AND (lease_until IS NULL OR lease_until < $3) "
     "  ORDER BY submitted_at, id LIMIT 1 FOR UPDATE SKIP LOCKED) "
     "RETURNING id, replay, claimed_score, attempts"},
    {"same_play", "SELECT id FROM runs WHERE status = 'verified' AND play_key = $1"},
    {"verify",
     "UPDATE runs SET status = 'verified', score = $1, mode = $2, board = $3, ship = $4, seed = $5, play_key "
     "= $6, "
     "verified_at = $7, verified_by = $8, lease_owner = NULL, lease_until = NULL "
     "WHERE id = $9 AND status = 'pending' AND lease_owner = $8"},
    {"reject",
     "UPDATE runs SET status = 'rejected', reason = $1, replay = NULL, verified_at = $2, verified_by = $3, "
     "lease_owner = NULL, lease_until = NULL WHERE id = $4 AND status = 'pending' AND lease_owner = $3"},
    {"release",
     "UPDATE runs SET lease_owner = NULL, lease_until = NULL WHERE id = $1 AND status = 'pending' AND "
     "lease_owner = $2"},
    {"run",
     "SELECT id, status, player, claimed_score, submitted_at, score, mode, board, ship, seed, reason, "
     "verified_at "
     "FROM runs WHERE id = $1"},
    {"rank",
     "SELECT COUNT(*) FROM runs WHERE status = 'verified' AND board = $1 AND "
     "(score > $2 OR (score = $2 AND (submitted_at < $3 OR (submitted_at = $3 AND id < $4))))"},
    {"replay", "SELECT replay FROM runs WHERE id = $1 AND status = 'verified'"},
    {"board",
     "SELECT id, player, score, ship, seed, submitted_at FROM runs WHERE status = 'verified' AND board = $1 "
     "ORDER BY score DESC, submitted_at, id LIMIT $2"},
    {"counts", "SELECT status, COUNT(*), SUM(attempts) FROM runs GROUP BY status"},
    {"rejections", "SELECT COUNT(*) FROM rejections"},
    {"workers", "SELECT DISTINCT verified_by FROM runs WHERE verified_by IS NOT NULL ORDER BY 1"},
};

template <class T>
std::optional<T> optional(const pqxx::field& f) {
    if (f.is_null()) return std::nullopt;
    return f.as<T>();
}

std::string text(const pqxx::field& f) {
    return f.is_null() ? std::string() : f.as<std::string>();
}

class PostgresStore final : public Store {
public:
    explicit PostgresStore(std::string url) : url_(std::move(url)) {
        Connection c = borrow();
        pqxx::work w(*c);
        w.exec(kSchema);
        w.commit();
    }

    bool addRun(const NewRun& r) override {
        return write([&](pqxx::work& w) {
            return w.exec_prepared("add_run", r.id, r.player, r.claimedScore, r.address, r.program,
                                   r.submittedAt, pqxx::binarystring(r.replay))
                       .affected_rows() == 1;
        });
    }

    void addRejection(const std::string& address, const std::string& reason, const std::string& hash,
                      int64_t at) override {
        write([&](pqxx::work& w) {
            w.exec_prepared("add_rejection", at, address, reason, hash);
            return true;
        });
    }

    int64_t countSubmission(const std::string& address, int64_t minute) override {
        return write([&](pqxx::work& w) {
            return w.exec_prepared1("count_submission", address, minute)[0].as<int64_t>();
        });
    }

    void forgetCountsBefore(int64_t minute) override {
        write([&](pqxx::work& w) {
            w.exec_prepared("forget_counts", minute);
            return true;
        });
    }

    std::optional<Job> claimJob(const std::string& worker, int64_t now, int64_t leaseUntil) override {
        return write([&](pqxx::work& w) -> std::optional<Job> {
            pqxx::result r = w.exec_prepared("claim", worker, leaseUntil, now);
            if (r.empty()) return std::nullopt;
            return Job{r[0][0].as<std::string>(), pqxx::binarystring(r[0][1]).str(), r[0][2].as<int64_t>(),
                       r[0][3].as<int32_t>()};
        });
    }

    bool finishVerified(const std::string& id, const std::string& worker, const Verified& v,
                        int64_t now) override {
        try {
            return write([&](pqxx::work& w) {
                pqxx::result same = w.exec_prepared("same_play", v.playKey);
                if (!same.empty())
                    return rejectIn(
                        w, id, worker,
                        "the same play as the run " + same[0][0].as<std::string>() + ", ranked already", now);
                return w.exec_prepared("verify", v.score, v.mode, v.board, v.ship, v.seed, v.playKey, now,
                                       worker, id)
                           .affected_rows() == 1;
            });
        } catch (const pqxx::unique_violation&) {
            // Another process ranked the same play between our look and our write.
            return finishVerified(id, worker, v, now);
        }
    }

    bool finishRejected(const std::string& id, const std::string& worker, const std::string& reason,
                        int64_t now) override {
        return write([&](pqxx::work& w) { return rejectIn(w, id, worker, reason, now); });
    }

    void releaseJob(const std::string& id, const std::string& worker) override {
        write([&](pqxx::work& w) {
            w.exec_prepared("release", id, worker);
            return true;
        });
    }

    std::optional<RunRecord> run(const std::string& id) override {
        return write([&](pqxx::work& w) -> std::optional<RunRecord> {
            pqxx::result rows = w.exec_prepared("run", id);
            if (rows.empty()) return std::nullopt;
            const pqxx::row row = rows[0];
            RunRecord r;
            r.id = text(row[0]);
            r.status = text(row[1]);
            r.player = text(row[2]);
            r.claimedScore = row[3].as<int64_t>();
            r.submittedAt = row[4].as<int64_t>();
            r.score = optional<int64_t>(row[5]);
            r.mode = text(row[6]);
            r.board = text(row[7]);
            r.ship = optional<int32_t>(row[8]);
            r.seed = optional<int64_t>(row[9]);
            r.reason = text(row[10]);
            r.verifiedAt = optional<int64_t>(row[11]);
            if (r.status == "verified" && r.score)
                r.rank =
                    w.exec_prepared1("rank", r.board, *r.score, r.submittedAt, r.id)[0].as<int64_t>() + 1;
            return r;
        });
    }

    std::optional<std::string> replay(const std::string& id) override {
        return write([&](pqxx::work& w) -> std::optional<std::string> {
            pqxx::result r = w.exec_prepared("replay", id);
            if (r.empty() || r[0][0].is_null()) return std::nullopt;
            return pqxx::binarystring(r[0][0]).str();
        });
    }

    std::vector<BoardRow> board(const std::string& board, int limit) override {
        return write([&](pqxx::work& w) {
            std::vector<BoardRow> rows;
            for (const pqxx::row& row : w.exec_prepared("board", board, limit))
                rows.push_back({static_cast<int64_t>(rows.size()) + 1, text(row[0]), text(row[1]),
                                row[2].as<int64_t>(), row[3].as<int32_t>(), row[4].as<int64_t>(),
                                row[5].as<int64_t>()});
            return rows;
        });
    }

    Counts counts() override {
        return write([&](pqxx::work& w) {
            Counts c;
            for (const pqxx::row& row : w.exec_prepared("counts")) {
                const std::string status = text(row[0]);
                (status == "pending"    ? c.pending
                 : status == "verified" ? c.verified
                                        : c.rejected) = row[1].as<int64_t>();
                c.attempts += row[2].as<int64_t>(0);
            }
            c.rejections = w.exec_prepared1("rejections")[0].as<int64_t>();
            for (const pqxx::row& row : w.exec_prepared("workers")) c.workers.push_back(text(row[0]));
            return c;
        });
    }

private:
    // A connection taken from the pool for one transaction; back to the pool after it, unless
    // it broke.
    class Connection {
    public:
        Connection(PostgresStore& store, std::unique_ptr<pqxx::connection> c)
            : store_(store), c_(std::move(c)) {}
        Connection(const Connection&) = delete;
        ~Connection() {
            if (c_ && c_->is_open()) store_.giveBack(std::move(c_));
        }
        pqxx::connection& operator*() { return *c_; }
        void drop() { c_.reset(); }

    private:
        PostgresStore& store_;
        std::unique_ptr<pqxx::connection> c_;
    };

    Connection borrow() {
        {
            std::lock_guard lock(mutex_);
            if (!idle_.empty()) {
                auto c = std::move(idle_.back());
                idle_.pop_back();
                return Connection(*this, std::move(c));
            }
        }
        try {
            auto c = std::make_unique<pqxx::connection>(url_);
            for (const auto& [name, sql] : kStatements) c->prepare(name, sql);
            return Connection(*this, std::move(c));
        } catch (const std::exception& e) {
            throw StoreError(std::string("cannot reach the database: ") + e.what());
        }
    }

    void giveBack(std::unique_ptr<pqxx::connection> c) {
        std::lock_guard lock(mutex_);
        if (idle_.size() < 16) idle_.push_back(std::move(c));
    }

    // One transaction on a pooled connection; a connection that broke is dropped and the
    // transaction tried once more on a fresh one.
    template <class Fn>
    auto write(Fn&& fn) -> decltype(fn(std::declval<pqxx::work&>())) {
        for (int attempt = 0;; ++attempt) {
            Connection c = borrow();
            try {
                pqxx::work w(*c);
                auto result = fn(w);
                w.commit();
                return result;
            } catch (const pqxx::broken_connection& e) {
                c.drop();
                if (attempt > 0) throw StoreError(std::string("lost the database: ") + e.what());
            } catch (const pqxx::unique_violation&) {
                throw;
            } catch (const pqxx::sql_error& e) {
                throw StoreError(std::string("the database refused a statement: ") + e.what());
            }
        }
    }

    static bool rejectIn(pqxx::work& w, const std::string& id, const std::string& worker,
                         const std::string& reason, int64_t now) {
        return w.exec_prepared("reject", reason, now, worker, id).affected_rows() == 1;
    }

    std::string url_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<pqxx::connection>> idle_;
};

}  // namespace

std::unique_ptr<Store> openPostgresStore(const std::string& url) {
    return std::make_unique<PostgresStore>(url);
}

}  // namespace server
