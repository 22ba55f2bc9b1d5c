#include "engine/prefs/prefs_store.h"

#include "engine/core/log.h"
#include "engine/prefs/kept_aside.h"

#include <sqlite3.h>

#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace ts {
namespace {

namespace fs = std::filesystem;

// Written into the database header so that a store is recognised as ours and not merely as
// some SQLite file that happens to have a table of the same name.
constexpr int kApplicationId = 0x54535a31;  // "TSZ1"
constexpr int kSchemaVersion = 1;

constexpr const char* kCreateSchema =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) STRICT, WITHOUT ROWID";

// One prepared statement, finalized on scope exit. Keeps the last result code so that callers
// can tell a damaged file (corrupt, not a database, unreadable) from a passing trouble (busy).
class Query {
public:
    Query(sqlite3* db, const char* sql) : db_(db) {
        code_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
    }
    ~Query() { sqlite3_finalize(stmt_); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // True while a row is available; false at the end or on error (see failed()).
    bool next() {
        if (!stmt_) return false;
        code_ = sqlite3_step(stmt_);
        return code_ == SQLITE_ROW;
    }
    bool failed() const { return code_ != SQLITE_OK && code_ != SQLITE_ROW && code_ != SQLITE_DONE; }
    int code() const { return code_; }
    std::string error() const { return sqlite3_errmsg(db_); }

    long long integer(int column) const { return sqlite3_column_int64(stmt_, column); }
    int type(int column) const { return sqlite3_column_type(stmt_, column); }
    std::string text(int column) const {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
        int size = sqlite3_column_bytes(stmt_, column);
        return bytes ? std::string(bytes, static_cast<std::size_t>(size)) : std::string();
    }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    int code_ = SQLITE_OK;
};

// Result codes that say the file itself cannot serve as a store. Everything else (busy, locked,
// out of memory, disk full) is a passing condition that must never cost the player the file.
bool meansDamaged(int code) {
    switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_FORMAT:
        return true;
    default:
        return false;
    }
}

bool exec(sqlite3* db, const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

fs::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home && fs::path(home).is_absolute())
        return home;
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir &&
        fs::path(found->pw_dir).is_absolute())
        return found->pw_dir;
    return {};
}

}  // namespace

fs::path PrefsStore::defaultPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "trisize" / "prefs.db";
    fs::path home = homeFolder();
    // Without any home the working folder is the only place left that the player can find.
    if (home.empty()) return fs::path("trisize") / "prefs.db";
    return home / ".local" / "share" / "trisize" / "prefs.db";
}

PrefsStore::PrefsStore(Log& log) : log_(log) {}

PrefsStore::PrefsStore(Log& log, const fs::path& path) : log_(log) { open(path); }

PrefsStore::~PrefsStore() { close(); }

void PrefsStore::setBusyTimeout(std::chrono::milliseconds timeout) {
    busyTimeout_ = timeout;
    if (db_) sqlite3_busy_timeout(db_, static_cast<int>(busyTimeout_.count()));
}

void PrefsStore::close() {
    sqlite3_finalize(insert_);
    sqlite3_finalize(deleteAll_);
    insert_ = deleteAll_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool PrefsStore::open(const fs::path& path) {
    close();
    values_.clear();
    pendingSets_.clear();
    pendingDeleteAll_ = false;
    keptAside_.clear();
    path_ = path;
    mode_ = Mode::Unavailable;

    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    if (ec) {
        fallBackToMemory("cannot create the folder " + path.parent_path().string() + ": " + ec.message());
        return false;
    }
    fs::file_type type = fs::symlink_status(path, ec).type();
    if (type == fs::file_type::symlink) type = fs::status(path, ec).type();
    if (type != fs::file_type::not_found && type != fs::file_type::regular) {
        fallBackToMemory(path.string() + " exists and is not a file");
        return false;
    }

    std::string reason;
    Verdict verdict = inspect(reason);
    if (verdict == Verdict::Damaged) {
        close();
        values_.clear();
        std::string error;
        fs::path aside = keepAside(path_, error);
        if (aside.empty()) {
            fallBackToMemory("the store file " + path_.string() + " is unusable (" + reason +
                             ") and cannot be kept aside: " + error);
            return false;
        }
        keptAside_ = aside;
        log_.warning("prefs: the store file " + path_.string() + " is unusable (" + reason +
                     "); kept it as " + aside.string() + " and started an empty store");
        verdict = inspect(reason);
        if (verdict != Verdict::Fresh) {
            close();
            values_.clear();
            fallBackToMemory("cannot create a fresh store file " + path_.string() + ": " + reason);
            return false;
        }
    }
    if (verdict == Verdict::Unusable) {
        close();
        values_.clear();
        fallBackToMemory("cannot use the store file " + path_.string() + ": " + reason);
        return false;
    }
    if (sqlite3_db_readonly(db_, "main") == 1) {
        if (verdict == Verdict::Fresh) {
            close();
            fallBackToMemory("cannot write the store file " + path_.string());
            return false;
        }
        mode_ = Mode::ReadOnly;
        log_.error("prefs: the store file " + path_.string() +
                   " is read-only; saved progress loads but new progress will not be saved");
        return false;
    }
    if (!prepareForWriting(verdict == Verdict::Fresh, reason)) {
        close();
        values_.clear();
        fallBackToMemory("cannot prepare the store file " + path_.string() + ": " + reason);
        return false;
    }
    mode_ = Mode::File;
    return true;
}

PrefsStore::Verdict PrefsStore::inspect(std::string& reason) {
    int code = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) {
        reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        close();
        std::error_code ec;
        return fs::exists(path_, ec) && meansDamaged(code) ? Verdict::Damaged : Verdict::Unusable;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, static_cast<int>(busyTimeout_.count()));
    // Until the file is known to be ours, closing must not fold its write-ahead log into it:
    // a file that is kept aside keeps exactly the bytes it had.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // The file is outside input: nothing in its schema may run code or be written around us.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);

    auto verdictOf = [&](const Query& q) {
        reason = q.error();
        return meansDamaged(q.code()) ? Verdict::Damaged : Verdict::Unusable;
    };

    long long applicationId = 0, version = 0;
    {
        Query q(db_, "PRAGMA application_id");
        if (!q.next()) return verdictOf(q);
        applicationId = q.integer(0);
    }
    {
        Query q(db_, "PRAGMA user_version");
        if (!q.next()) return verdictOf(q);
        version = q.integer(0);
    }
    std::vector<std::pair<std::string, std::string>> objects;  // type, name
    {
        Query q(db_, "SELECT type, name FROM sqlite_schema");
        while (q.next()) objects.emplace_back(q.text(0), q.text(1));
        if (q.failed()) return verdictOf(q);
    }
    if (objects.empty() && (applicationId == 0 || applicationId == kApplicationId)) return Verdict::Fresh;
    if (applicationId != kApplicationId) {
        reason = "not a trisize store";
        return Verdict::Damaged;
    }
    if (version > kSchemaVersion) {
        reason = "written by a newer version of the game (store version " + std::to_string(version) + ")";
        return Verdict::Unusable;
    }
    bool onlyOurTable = objects.size() == 1 && objects[0].first == "table" && objects[0].second == "prefs";
    if (onlyOurTable) {
        std::vector<std::string> columns;
        Query q(db_, "SELECT name, type FROM pragma_table_info('prefs')");
        while (q.next()) columns.push_back(q.text(0) + " " + q.text(1));
        if (q.failed()) return verdictOf(q);
        onlyOurTable = columns == std::vector<std::string>{"key TEXT", "value INTEGER"};
    }
    if (version != kSchemaVersion || !onlyOurTable) {
        reason = "unexpected store layout";
        return Verdict::Damaged;
    }
    {
        // A truncated or scribbled file often reads fine until the damaged page; check them all.
        Query q(db_, "PRAGMA quick_check");
        std::string first;
        if (q.next()) first = q.text(0);
        if (q.failed()) return verdictOf(q);
        if (first != "ok") {
            reason = "integrity check failed: " + first;
            return Verdict::Damaged;
        }
    }
    Query q(db_, "SELECT key, value FROM prefs");
    while (q.next()) {
        std::string key = q.text(0);
        long long value = q.integer(1);
        if (value < INT_MIN || value > INT_MAX) {
            log_.warning("prefs: ignored the out-of-range value of key " + key);
            continue;
        }
        values_.emplace(std::move(key), static_cast<int>(value));
    }
    if (q.failed()) {
        values_.clear();
        return verdictOf(q);
    }
    return Verdict::Ours;
}

bool PrefsStore::prepareForWriting(bool fresh, std::string& reason) {
    // A write-ahead log with full sync: a commit is durable once flush returns and a crash at any
    // moment leaves the last committed save. Where the file system cannot host the log's shared
    // index, the rollback journal (also crash-safe) remains.
    {
        Query q(db_, "PRAGMA journal_mode=WAL");
        std::string mode = q.next() ? q.text(0) : std::string();
        if (q.failed()) {
            reason = q.error();
            return false;
        }
        if (mode != "wal") log_.info("prefs: the store uses a rollback journal (" + mode + ")");
    }
    if (!exec(db_, "PRAGMA synchronous=FULL", reason)) return false;
    if (fresh) {
        std::string schema = "BEGIN IMMEDIATE; PRAGMA application_id=" + std::to_string(kApplicationId) +
                             "; PRAGMA user_version=" + std::to_string(kSchemaVersion) + "; " +
                             kCreateSchema + "; COMMIT";
        if (!exec(db_, schema.c_str(), reason)) {
            std::string ignored;
            if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK", ignored);
            return false;
        }
    }
    const char* upsert =
        "INSERT INTO prefs (key, value) VALUES (?1, ?2)"
        " ON CONFLICT (key) DO UPDATE SET value = excluded.value";
    if (sqlite3_prepare_v3(db_, upsert, -1, SQLITE_PREPARE_PERSISTENT, &insert_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db_, "DELETE FROM prefs", -1, SQLITE_PREPARE_PERSISTENT, &deleteAll_, nullptr) !=
            SQLITE_OK) {
        reason = sqlite3_errmsg(db_);
        return false;
    }
    // From here on the file is ours: closing may fold the log back into it.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return true;
}

void PrefsStore::fallBackToMemory(std::string_view why) {
    mode_ = Mode::Unavailable;
    log_.error("prefs: " + std::string(why) +
               "; the store works in memory only and progress will not be saved");
}

int PrefsStore::getInt(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

bool PrefsStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PrefsStore::setInt(std::string_view key, int value) {
    auto assign = [&](std::map<std::string, int, std::less<>>& map) {
        if (auto it = map.find(key); it != map.end())
            it->second = value;
        else
            map.emplace(std::string(key), value);
    };
    assign(values_);
    assign(pendingSets_);
}

void PrefsStore::deleteAll() {
    values_.clear();
    pendingSets_.clear();
    pendingDeleteAll_ = true;
}

std::vector<std::string> PrefsStore::keys() const {
    std::vector<std::string> out;
    out.reserve(values_.size());
    for (const auto& entry : values_) out.push_back(entry.first);
    return out;
}

bool PrefsStore::flush() {
    switch (mode_) {
    case Mode::Memory:
        pendingSets_.clear();
        pendingDeleteAll_ = false;
        return true;
    case Mode::ReadOnly:
    case Mode::Unavailable:
        log_.error("prefs: progress not saved: the store file " + path_.string() + " cannot be written");
        return false;
    case Mode::File:
        break;
    }
    if (!hasPendingChanges()) return true;
    if (!commitPending()) return false;
    pendingSets_.clear();
    pendingDeleteAll_ = false;
    return true;
}

bool PrefsStore::commitPending() {
    std::string error;
    auto fail = [&](std::string_view what) {
        if (error.empty()) error = sqlite3_errmsg(db_);
        std::string ignored;
        if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK", ignored);
        log_.error("prefs: progress not saved (" + std::string(what) + " failed: " + error +
                   "); will retry at the next save");
        return false;
    };
    auto run = [&](sqlite3_stmt* stmt) {
        int code = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        return code == SQLITE_DONE;
    };

    // IMMEDIATE takes the write lock up front, so a second game holding it shows up here and
    // not halfway through the changes.
    if (!exec(db_, "BEGIN IMMEDIATE", error)) return fail("begin");
    if (pendingDeleteAll_ && !run(deleteAll_)) return fail("delete all");
    for (const auto& [key, value] : pendingSets_) {
        sqlite3_bind_text(insert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(insert_, 2, value);
        bool ok = run(insert_);
        sqlite3_clear_bindings(insert_);
        if (!ok) return fail("write of " + key);
    }
    if (!exec(db_, "COMMIT", error)) return fail("commit");
    return true;
}

}  // namespace ts
