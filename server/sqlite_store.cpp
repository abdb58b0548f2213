// The store in one SQLite file, for one server process: one connection, its statements
// prepared once, taken by one thread at a time.
#include <sqlite3.h>

#include <map>
#include <mutex>

#include "server/store.h"

namespace server {

namespace {

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS runs (
  id TEXT PRIMARY KEY,
  status TEXT NOT NULL,
  player TEXT NOT NULL,
  claimed_score INTEGER NOT NULL,
  address TEXT NOT NULL,
  program TEXT NOT NULL,
  submitted_at INTEGER NOT NULL,
  replay BLOB,
  lease_owner TEXT,
  lease_until INTEGER,
  attempts INTEGER NOT NULL DEFAULT 0,
  score INTEGER, mode TEXT, board TEXT, ship INTEGER, seed INTEGER, play_key TEXT,
  reason TEXT, verified_at INTEGER, verified_by TEXT);
CREATE INDEX IF NOT EXISTS runs_queue ON runs (submitted_at) WHERE status = 'pending';
CREATE INDEX IF NOT EXISTS runs_board ON runs (board, score DESC, submitted_at) WHERE status = 'verified';
CREATE UNIQUE INDEX IF NOT EXISTS runs_same_play ON runs (play_key) WHERE status = 'verified';
CREATE TABLE IF NOT EXISTS rejections (
  at INTEGER NOT NULL, address TEXT NOT NULL, reason TEXT NOT NULL, content_hash TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS submissions_per_minute (
  address TEXT NOT NULL, minute INTEGER NOT NULL, count INTEGER NOT NULL,
  PRIMARY KEY (address, minute));
)sql";

constexpr const char* kRunColumns =
    "id, status, player, claimed_score, submitted_at, score, mode, board, ship, seed, reason, verified_at";

class SqliteStore final : public Store {
public:
    explicit SqliteStore(const std::string& file) {
        if (sqlite3_open_v2(file.c_str(), &db_,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw StoreError("cannot open the database " + file + ": " + why);
        }
        sqlite3_busy_timeout(db_, 5000);
        run("PRAGMA journal_mode = WAL");
        run("PRAGMA synchronous = NORMAL");
        run(kSchema);
    }
    ~SqliteStore() override {
        for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
        sqlite3_close(db_);
    }

    bool addRun(const NewRun& r) override {
        std::lock_guard lock(mutex_);
        Statement s = prepare(
            "INSERT INTO runs (id, status, player, claimed_score, address, program, submitted_at, replay) "
            "VALUES (?, 'pending', ?, ?, ?, ?, ?, ?) ON CONFLICT (id) DO NOTHING");
        s.bind(1, r.id).bind(2, r.player).bind(3, r.claimedScore).bind(4, r.address).bind(5, r.program);
        s.bind(6, r.submittedAt).bindBlob(7, r.replay);
        s.done();
        return sqlite3_changes(db_) == 1;
    }

    void addRejection(const std::string& address, const std::string& reason, const std::string& hash,
                      int64_t at) override {
        std::lock_guard lock(mutex_);
        Statement s =
            prepare("INSERT INTO rejections (at, address, reason, content_hash) VALUES (?, ?, ?, ?)");
        s.bind(1, at).bind(2, address).bind(3, reason).bind(4, hash);
        s.done();
    }

    int64_t countSubmission(const std::string& address, int64_t minute) override {
        std::lock_guard lock(mutex_);
        Statement s = prepare(
            "INSERT INTO submissions_per_minute (address, minute, count) VALUES (?, ?, 1) "
            "ON CONFLICT (address, minute) DO UPDATE SET count = count + 1 RETURNING count");
        s.bind(1, address).bind(2, minute);
        if (!s.step()) throw StoreError("the count of submissions gave no row");
        return s.integer(0);
    }

    void forgetCountsBefore(int64_t minute) override {
        std::lock_guard lock(mutex_);
        Statement s = prepare("DELETE FROM submissions_per_minute WHERE minute < ?");
        s.bind(1, minute);
        s.done();
    }

    std::optional<Job> claimJob(const std::string& worker, int64_t now, int64_t leaseUntil) override {
        std::lock_guard lock(mutex_);
        Transaction t(*this);
        Statement pick = prepare(
            "SELECT id FROM runs WHERE status = 'pending' AND (lease_until IS NULL OR lease_until < ?) "
            "ORDER BY submitted_at, id LIMIT 1");
        pick.bind(1, now);
        if (!pick.step()) return std::nullopt;
        const std::string id = pick.text(0);
        pick.reset();
        Statement take = prepare(
            "UPDATE runs SET lease_owner = ?, lease_until = ?, attempts = attempts + 1 WHERE id = ? "
            "RETURNING replay, claimed_score, attempts");
        take.bind(1, worker).bind(2, leaseUntil).bind(3, id);
        if (!take.step()) return std::nullopt;
        Job job{id, take.blob(0), take.integer(1), static_cast<int32_t>(take.integer(2))};
        take.reset();
        t.commit();
        return job;
    }

    bool finishVerified(const std::string& id, const std::string& worker, const Verified& v,
                        int64_t now) override {
        std::lock_guard lock(mutex_);
        Transaction t(*this);
        Statement same = prepare("SELECT id FROM runs WHERE status = 'verified' AND play_key = ?");
        same.bind(1, v.playKey);
        if (same.step()) {
            const std::string first = same.text(0);
            same.reset();
            bool changed = reject(id, worker, "the same play as the run " + first + ", ranked already", now);
            t.commit();
            return changed;
        }
        same.reset();
        Statement s = prepare(
            "UPDATE runs SET status = 'verified', score = ?, mode = ?, board = ?, ship = ?, seed = ?, "
            "play_key = ?, "
            "verified_at = ?, verified_by = ?, lease_owner = NULL, lease_until = NULL "
            "WHERE id = ? AND status = 'pending' AND lease_owner = ?");
        s.bind(1, v.score)
            .bind(2, v.mode)
            .bind(3, v.board)
            .bind(4, v.ship)
            .bind(5, v.seed)
            .bind(6, v.playKey);
        s.bind(7, now).bind(8, worker).bind(9, id).bind(10, worker);
        s.done();
        const bool changed = sqlite3_changes(db_) == 1;
        t.commit();
        return changed;
    }

    bool finishRejected(const std::string& id, const std::string& worker, const std::string& reason,
                        int64_t now) override {
        std::lock_guard lock(mutex_);
        return reject(id, worker, reason, now);
    }

    void releaseJob(const std::string& id, const std::string& worker) override {
        std::lock_guard lock(mutex_);
        Statement s = prepare(
            "UPDATE runs SET lease_owner = NULL, lease_until = NULL WHERE id = ? AND status = 'pending' AND "
            "lease_owner = ?");
        s.bind(1, id).bind(2, worker);
        s.done();
    }

    std::optional<RunRecord> run(const std::string& id) override {
        std::lock_guard lock(mutex_);
        Statement s = prepare(std::string("SELECT ") + kRunColumns + " FROM runs WHERE id = ?");
        s.bind(1, id);
        if (!s.step()) return std::nullopt;
        RunRecord r;
        r.id = s.text(0);
        r.status = s.text(1);
        r.player = s.text(2);
        r.claimedScore = s.integer(3);
        r.submittedAt = s.integer(4);
        r.score = s.optionalInteger(5);
        r.mode = s.text(6);
        r.board = s.text(7);
        if (auto ship = s.optionalInteger(8)) r.ship = static_cast<int32_t>(*ship);
        r.seed = s.optionalInteger(9);
        r.reason = s.text(10);
        r.verifiedAt = s.optionalInteger(11);
        s.reset();
        if (r.status == "verified" && r.score) {
            Statement above = prepare(
                "SELECT COUNT(*) FROM runs WHERE status = 'verified' AND board = ? AND "
                "(score > ? OR (score = ? AND (submitted_at < ? OR (submitted_at = ? AND id < ?))))");
            above.bind(1, r.board).bind(2, *r.score).bind(3, *r.score).bind(4, r.submittedAt);
            above.bind(5, r.submittedAt).bind(6, r.id);
            if (above.step()) r.rank = above.integer(0) + 1;
        }
        return r;
    }

    std::optional<std::string> replay(const std::string& id) override {
        std::lock_guard lock(mutex_);
        Statement s = prepare("SELECT replay FROM runs WHERE id = ? AND status = 'verified'");
        s.bind(1, id);
        if (!s.step()) return std::nullopt;
        return s.blob(0);
    }

    std::vector<BoardRow> board(const std::string& board, int limit) override {
        std::lock_guard lock(mutex_);
        Statement s = prepare(
            "SELECT id, player, score, ship, seed, submitted_at FROM runs WHERE status = 'verified' AND "
            "board = ? "
            "ORDER BY score DESC, submitted_at, id LIMIT ?");
        s.bind(1, board).bind(2, limit);
        std::vector<BoardRow> rows;
        while (s.step())
            rows.push_back({static_cast<int64_t>(rows.size()) + 1, s.text(0), s.text(1), s.integer(2),
                            static_cast<int32_t>(s.integer(3)), s.integer(4), s.integer(5)});
        return rows;
    }

    Counts counts() override {
        std::lock_guard lock(mutex_);
        Statement s = prepare("SELECT status, COUNT(*), SUM(attempts) FROM runs GROUP BY status");
        Counts c;
        while (s.step()) {
            const std::string status = s.text(0);
            (status == "pending" ? c.pending : status == "verified" ? c.verified : c.rejected) = s.integer(1);
            c.attempts += s.integer(2);
        }
        s.reset();
        Statement r = prepare("SELECT COUNT(*) FROM rejections");
        if (r.step()) c.rejections = r.integer(0);
        r.reset();
        Statement w =
            prepare("SELECT DISTINCT verified_by FROM runs WHERE verified_by IS NOT NULL ORDER BY 1");
        while (w.step()) c.workers.push_back(w.text(0));
        return c;
    }

private:
    // One prepared statement, reset and its bindings cleared when it goes out of scope.
    class Statement {
    public:
        Statement(sqlite3* db, sqlite3_stmt* s) : db_(db), s_(s) {}
        Statement(const Statement&) = delete;
        ~Statement() { reset(); }
        Statement& bind(int i, const std::string& v) {
            check(sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
            return *this;
        }
        Statement& bind(int i, int64_t v) {
            check(sqlite3_bind_int64(s_, i, v));
            return *this;
        }
        Statement& bindBlob(int i, const std::string& v) {
            check(sqlite3_bind_blob64(s_, i, v.data(), v.size(), SQLITE_TRANSIENT));
            return *this;
        }
        // True while a row is there.
        bool step() {
            int rc = sqlite3_step(s_);
            if (rc == SQLITE_ROW) return true;
            if (rc == SQLITE_DONE) return false;
            throw StoreError(std::string("the database refused a statement: ") + sqlite3_errmsg(db_));
        }
        void done() {
            while (step()) {
            }
        }
        void reset() {
            sqlite3_reset(s_);
            sqlite3_clear_bindings(s_);
        }
        int64_t integer(int column) { return sqlite3_column_int64(s_, column); }
        std::optional<int64_t> optionalInteger(int column) {
            if (sqlite3_column_type(s_, column) == SQLITE_NULL) return std::nullopt;
            return integer(column);
        }
        std::string text(int column) {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, column));
            return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(s_, column))) : std::string();
        }
        std::string blob(int column) {
            const auto* p = static_cast<const char*>(sqlite3_column_blob(s_, column));
            return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(s_, column))) : std::string();
        }

    private:
        void check(int rc) {
            if (rc != SQLITE_OK) throw StoreError(std::string("cannot bind a value: ") + sqlite3_errmsg(db_));
        }
        sqlite3* db_;
        sqlite3_stmt* s_;
    };

    // BEGIN IMMEDIATE: the write lock is taken at the start, so a claim cannot race another.
    class Transaction {
    public:
        explicit Transaction(SqliteStore& store) : store_(store) { store_.run("BEGIN IMMEDIATE"); }
        ~Transaction() {
            if (!done_) sqlite3_exec(store_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        void commit() {
            store_.run("COMMIT");
            done_ = true;
        }

    private:
        SqliteStore& store_;
        bool done_ = false;
    };

    Statement prepare(const std::string& sql) {
        auto it = statements_.find(sql);
        if (it == statements_.end()) {
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
                throw StoreError(std::string("cannot prepare a statement: ") + sqlite3_errmsg(db_));
            it = statements_.emplace(sql, s).first;
        }
        return Statement(db_, it->second);
    }

    void run(const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            std::string why = error ? error : "unknown";
            sqlite3_free(error);
            throw StoreError("the database refused a statement: " + why);
        }
    }

    bool reject(const std::string& id, const std::string& worker, const std::string& reason, int64_t now) {
        Statement s = prepare(
            "UPDATE runs SET status = 'rejected', reason = ?, replay = NULL, verified_at = ?, verified_by = "
            "?, "
            "lease_owner = NULL, lease_until = NULL WHERE id = ? AND status = 'pending' AND lease_owner = ?");
        s.bind(1, reason).bind(2, now).bind(3, worker).bind(4, id).bind(5, worker);
        s.done();
        return sqlite3_changes(db_) == 1;
    }

    sqlite3* db_ = nullptr;
    std::mutex mutex_;
    std::map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace

std::unique_ptr<Store> openSqliteStore(const std::string& file) {
    return std::make_unique<SqliteStore>(file);
}

std::unique_ptr<Store> openStore(const std::string& url) {
    if (url.rfind("sqlite:", 0) == 0) return openSqliteStore(url.substr(7));
    return openPostgresStore(url);
}

std::string withoutPassword(const std::string& url) {
    // postgresql://user:secret@host/db -> postgresql://user:***@host/db
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos) return url;
    const size_t at = url.find('@', scheme + 3);
    const size_t colon = url.find(':', scheme + 3);
    if (at == std::string::npos || colon == std::string::npos || colon > at) return url;
    return url.substr(0, colon + 1) + "***" + url.substr(at);
}

}  // namespace server
