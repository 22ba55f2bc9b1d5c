#pragma once
// The preferences store: the integer key-value table that the game's save lives in.
//
// Reads and writes go to memory; flush() makes everything since the last flush durable in one
// SQLite transaction, so a crash leaves either the previous save or the new one, never a mix.
// A damaged or foreign store file is never overwritten: it is renamed aside and the game starts
// from an empty store.
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace ts {

class Log;

class PrefsStore {
public:
    // Where the store lives when the player has not chosen otherwise:
    // $XDG_DATA_HOME/trisize/prefs.db, or $HOME/.local/share/trisize/prefs.db.
    static std::filesystem::path defaultPath();

    // A store that lives in memory only, for tests and tools; flush() always succeeds.
    explicit PrefsStore(Log& log);
    // A store backed by the file at `path` (see open()).
    PrefsStore(Log& log, const std::filesystem::path& path);
    ~PrefsStore();  // closes without flushing: unflushed values are dropped on purpose
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // Opens (creating the folder and the file when needed) the store at `path`, dropping whatever
    // the store held before. Returns true when the store is backed by a writable file, which
    // includes the case where a damaged file was kept aside and a fresh one created. On false the
    // store keeps working in memory and every flush reports failure.
    bool open(const std::filesystem::path& path);

    int getInt(std::string_view key) const;  // an absent key reads as 0
    void setInt(std::string_view key, int value);
    bool hasKey(std::string_view key) const;
    void deleteAll();
    // Commits every change since the last successful flush. On failure the changes stay pending,
    // so a later flush retries them; the failure is logged.
    bool flush();

    std::vector<std::string> keys() const;  // sorted
    bool hasPendingChanges() const { return pendingDeleteAll_ || !pendingSets_.empty(); }

    // True when flush() can make values durable (a file store that opened read-write).
    bool isPersistent() const { return mode_ == Mode::File; }
    const std::filesystem::path& path() const { return path_; }
    // Where the last open() moved a damaged store file; empty when it moved nothing.
    const std::filesystem::path& keptAsidePath() const { return keptAside_; }

    // How long a flush waits for another process (a second game) that holds the store's lock.
    void setBusyTimeout(std::chrono::milliseconds timeout);

private:
    enum class Mode {
        Memory,      // asked for: no file at all
        File,        // backed by a writable database
        ReadOnly,    // the file loaded but cannot be written
        Unavailable  // a file was asked for but could not be used
    };
    enum class Verdict {
        Ours,      // our layout, values loaded
        Fresh,     // empty database, ready for our layout
        Damaged,   // corrupt, not a database, unreadable or someone else's: keep it aside
        Unusable   // cannot be used now (locked, newer version, no space): leave it untouched
    };

    void close();
    Verdict inspect(std::string& reason);
    bool prepareForWriting(bool fresh, std::string& reason);
    bool commitPending();
    void fallBackToMemory(std::string_view why);

    Log& log_;
    Mode mode_ = Mode::Memory;
    std::filesystem::path path_;
    std::filesystem::path keptAside_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    std::chrono::milliseconds busyTimeout_{2000};

    // The values as the game sees them: the committed ones with the pending changes applied.
    std::map<std::string, int, std::less<>> values_;
    // Changes since the last successful flush, replayed in this order: delete all, then the sets.
    bool pendingDeleteAll_ = false;
    std::map<std::string, int, std::less<>> pendingSets_;
};

}  // namespace ts
