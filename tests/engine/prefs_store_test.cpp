/*
 * These tests drive PrefsStore through real files and check what it holds in memory, what a flush
 * makes durable and what a later store reads from the same path. Changes stay pending until flush
 * commits them together, so many tests close one store and open another to tell the two states
 * apart. The fixture gives each test its own temporary folder and log, and helpers build damaged
 * or foreign files whose bytes must survive being moved aside. One test forks a writer, kills it
 * at random moments and compares the reopened store with the rounds reported through a pipe. The
 * last group changes environment variables to check the default path and puts them back
 * afterwards.
 */
#include "engine/prefs/prefs_store.h"

#include "engine/core/log.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sqlite3.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ts {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes exact for comparisons. A file that cannot be opened yields an empty
// string rather than an error, so a caller that depends on content has to check for that.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncation replaces whatever was at the path. The stream closes when the function returns, so a
// store opened next sees all the bytes.
void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs SQL on a database file with a plain connection, as another program would.
void runSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    // sqlite3_exec runs every statement in the string. The message is copied before SQLite's
    // buffer is freed, and the connection is closed before the code is asserted, so a failing
    // statement leaves no open handle.
    int code = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(code, SQLITE_OK) << message;
}

// The kept-aside store files in `folder`, without their "-wal" companions.
std::vector<fs::path> keptAsideFiles(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (name.starts_with("prefs.db.corrupt-") && !name.ends_with("-wal")) found.push_back(entry.path());
    }
    // Directory iteration has no defined order; sorting makes the result comparable with an
    // expected list.
    std::sort(found.begin(), found.end());
    return found;
}

class PrefsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "trisize-prefs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        path_ = folder_ / "prefs.db";
        log_.setEchoToStderr(false);
    }
    void TearDown() override {
        std::error_code ec;
        // A test may have taken permissions away from the folder, which would block the removal.
        // The error_code overloads keep a failed cleanup from throwing out of TearDown.
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(folder_, ec);
    }

    // Searches the log from its beginning. A test that cares only about later messages takes
    // nextSerial() first and searches from there.
    bool logged(std::string_view needle) const { return log_.containsSince(0, needle); }

    fs::path folder_;
    fs::path path_;
    Log log_;
};

TEST_F(PrefsStoreTest, ReadsBackWhatWasSetAndAbsentKeysReadZero) {
    PrefsStore store(log_);
    EXPECT_EQ(store.getInt("level3"), 0);
    EXPECT_FALSE(store.hasKey("level3"));

    store.setInt("level3", 2);
    store.setInt("coins", -5);
    // Setting a key again replaces its value, so coins reads 7 and is listed once.
    store.setInt("coins", 7);
    store.setInt("zero", 0);
    EXPECT_EQ(store.getInt("level3"), 2);
    EXPECT_EQ(store.getInt("coins"), 7);
    EXPECT_TRUE(store.hasKey("zero"));  // a stored 0 is still a key
    // Keys match as a whole: "level" is only a prefix of the stored "level3" and must not be
    // found.
    EXPECT_FALSE(store.hasKey("level"));
    EXPECT_EQ(store.keys(), (std::vector<std::string>{"coins", "level3", "zero"}));
    // A store built without a path has nowhere to write, yet its flush succeeds. That differs from
    // a store that was given a path it could not use, whose flush reports failure.
    EXPECT_TRUE(store.flush());
}

TEST_F(PrefsStoreTest, ValuesSurviveFlushAndReopen) {
    // Keys come from level data: they may hold quotes, SQL, non-ASCII text and even NUL bytes.
    const std::vector<std::pair<std::string, int>> values = {
        {"world1.level2", 3},
        {"max", INT_MAX},
        {"min", INT_MIN},
        {"it's", 1},
        {"'); DROP TABLE prefs; --", 2},
        {"größe", 4},
        {std::string("nul\0key", 7), 5},
        {"", 6},
    };
    {
        PrefsStore store(log_, path_);
        ASSERT_TRUE(store.isPersistent());
        for (const auto& [key, value] : values) store.setInt(key, value);
        ASSERT_TRUE(store.flush());
    }
    PrefsStore reopened(log_, path_);
    ASSERT_TRUE(reopened.isPersistent());
    // The count reveals keys that were merged or split on the way to disk, which the lookups by
    // key alone could miss.
    EXPECT_EQ(reopened.keys().size(), values.size());
    for (const auto& [key, value] : values) {
        EXPECT_TRUE(reopened.hasKey(key)) << key;
        EXPECT_EQ(reopened.getInt(key), value) << key;
    }
    // The key "nul\0key" is built with an explicit length of 7. Handling it as a C string would
    // cut it at the NUL and leave a key named "nul".
    EXPECT_FALSE(reopened.hasKey("nul"));
}

TEST_F(PrefsStoreTest, UnflushedChangesReadBackButAreNotDurable) {
    {
        PrefsStore store(log_, path_);
        store.setInt("kept", 1);
        ASSERT_TRUE(store.flush());
        // The scope ends without another flush, so this also checks that destroying a store does
        // not save its pending changes: the next store must read kept as 1, not 2.
        store.setInt("kept", 2);
        store.setInt("lost", 3);
        EXPECT_EQ(store.getInt("kept"), 2);
        EXPECT_EQ(store.getInt("lost"), 3);
        EXPECT_TRUE(store.hasPendingChanges());
    }
    {
        PrefsStore store(log_, path_);
        EXPECT_EQ(store.getInt("kept"), 1);
        EXPECT_FALSE(store.hasKey("lost"));
        store.deleteAll();  // not flushed either
        EXPECT_FALSE(store.hasKey("kept"));
    }
    PrefsStore store(log_, path_);
    EXPECT_EQ(store.getInt("kept"), 1);
}

TEST_F(PrefsStoreTest, DeleteAllThenSetsCommitAsOneChange) {
    {
        PrefsStore store(log_, path_);
        store.setInt("a", 1);
        store.setInt("b", 2);
        ASSERT_TRUE(store.flush());
        // The wipe and the two sets wait for one flush, and their order matters: a and the old b
        // go, then b = 20 and c = 30 are written. A wipe applied after the sets would leave
        // nothing.
        store.deleteAll();
        store.setInt("b", 20);
        store.setInt("c", 30);
        EXPECT_EQ(store.keys(), (std::vector<std::string>{"b", "c"}));
        ASSERT_TRUE(store.flush());
        EXPECT_FALSE(store.hasPendingChanges());
    }
    PrefsStore store(log_, path_);
    EXPECT_EQ(store.keys(), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(store.getInt("b"), 20);
    EXPECT_EQ(store.getInt("c"), 30);
}

TEST_F(PrefsStoreTest, FailedFlushKeepsChangesForALaterRetry) {
    PrefsStore store(log_, path_);
    ASSERT_TRUE(store.isPersistent());
    // A short wait keeps the test quick, because the flush below has to run into the lock and give
    // up.
    store.setBusyTimeout(std::chrono::milliseconds(20));
    store.setInt("a", 1);
    ASSERT_TRUE(store.flush());

    // A second program holds the write lock, so the commit cannot happen now.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once; a plain BEGIN would take it only at the first
    // write and leave the store free to commit.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store.deleteAll();
    store.setInt("b", 2);
    // Marks the current end of the log, so that only a message from the failing flush can satisfy
    // the check.
    unsigned long before = log_.nextSerial();
    EXPECT_FALSE(store.flush());
    EXPECT_TRUE(log_.containsSince(before, "not saved"));
    EXPECT_TRUE(store.hasPendingChanges());
    // Both halves of the failed change are still pending. Had the wipe been dropped, the committed
    // key "a" would show up again.
    EXPECT_EQ(store.keys(), (std::vector<std::string>{"b"}));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // The retry needs no new calls to deleteAll or setInt: the changes kept from the failed flush
    // are enough.
    EXPECT_TRUE(store.flush());
    PrefsStore reopened(log_, path_);
    EXPECT_EQ(reopened.keys(), (std::vector<std::string>{"b"}));
    EXPECT_EQ(reopened.getInt("b"), 2);
}

TEST_F(PrefsStoreTest, EmptyFileIsAFreshStoreNotADamagedOne) {
    // Zero bytes is a valid empty SQLite database, so nothing may be moved aside here.
    writeBytes(path_, "");
    PrefsStore store(log_, path_);
    EXPECT_TRUE(store.isPersistent());
    EXPECT_TRUE(store.keptAsidePath().empty());
    EXPECT_TRUE(keptAsideFiles(folder_).empty());
}

// Each case leaves something at the store's path that must not be taken for a store.
struct DamagedCase {
    const char* name;
    void (*make)(const fs::path& file);
};

void makeRandomBytes(const fs::path& file) {
    // The fixed seed produces the same garbage in every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string bytes(5000, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    writeBytes(file, bytes);
}

void makeTextFile(const fs::path& file) { writeBytes(file, "level1=3\nlevel2=1\n# my notes\n"); }

void makeTruncatedStore(const fs::path& file) {
    Log quiet;
    quiet.setEchoToStderr(false);
    {
        PrefsStore store(quiet, file);
        // Two thousand long keys spread the table over many pages, so that cutting the file in
        // half really loses some of them.
        for (int i = 0; i < 2000; ++i) store.setInt("world.level.with.a.long.name." + std::to_string(i), i);
        ASSERT_TRUE(store.flush());
    }
    std::string bytes = readBytes(file);
    ASSERT_GT(bytes.size(), 8 * 4096u);
    // The first half still begins with the SQLite header, so the file looks like a database at
    // first sight and the damage lies in the pages that are gone.
    writeBytes(file, bytes.substr(0, bytes.size() / 2));
}

void makeForeignDatabase(const fs::path& file) {
    runSql(file, "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('ann', 12)");
}

// Same table and columns as ours, but written by some other program.
void makeLookalikeDatabase(const fs::path& file) {
    runSql(file, "CREATE TABLE prefs (key TEXT PRIMARY KEY, value INTEGER);"
                 "INSERT INTO prefs VALUES ('x', 1)");
}

void makeOursWithExtraTable(const fs::path& file) {
    Log quiet;
    quiet.setEchoToStderr(false);
    {
        // The store is closed before another connection adds the table. The file is then a sound
        // database with our own content, and the extra table alone must disqualify it.
        PrefsStore store(quiet, file);
        store.setInt("level1", 3);
        ASSERT_TRUE(store.flush());
    }
    runSql(file, "CREATE TABLE notes (text TEXT)");
}

// WithParamInterface adds GetParam() to the existing fixture. TestWithParam would bring in a
// second ::testing::Test base beside the one from PrefsStoreTest.
class DamagedStoreTest : public PrefsStoreTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedStoreTest, IsKeptAsideAndTheGameStartsEmpty) {
    GetParam().make(path_);
    // A failed ASSERT inside a helper returns only from that helper, so the test has to stop here
    // itself.
    if (HasFatalFailure()) return;
    const std::string original = readBytes(path_);

    {
        PrefsStore store(log_, path_);
        EXPECT_TRUE(store.isPersistent());
        EXPECT_TRUE(store.keys().empty());
        EXPECT_TRUE(logged("kept it as"));
        ASSERT_FALSE(store.keptAsidePath().empty());
        // Exactly one file was set aside, and it is the one the store names.
        EXPECT_EQ(keptAsideFiles(folder_), std::vector<fs::path>{store.keptAsidePath()});
        EXPECT_EQ(readBytes(store.keptAsidePath()), original);

        store.setInt("level1", 1);
        ASSERT_TRUE(store.flush());
    }
    PrefsStore reopened(log_, path_);
    // The replacement must pass as a proper store on the next start; otherwise each start would
    // set another file aside and lose progress.
    EXPECT_TRUE(reopened.keptAsidePath().empty());
    EXPECT_EQ(reopened.getInt("level1"), 1);
    ASSERT_EQ(keptAsideFiles(folder_).size(), 1u);
    EXPECT_EQ(readBytes(keptAsideFiles(folder_)[0]), original);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedStoreTest,
                         ::testing::Values(DamagedCase{"RandomBytes", makeRandomBytes},
                                           DamagedCase{"TextFile", makeTextFile},
                                           DamagedCase{"TruncatedStore", makeTruncatedStore},
                                           DamagedCase{"ForeignDatabase", makeForeignDatabase},
                                           DamagedCase{"LookalikeDatabase", makeLookalikeDatabase},
                                           DamagedCase{"OursWithExtraTable", makeOursWithExtraTable}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(PrefsStoreTest, EveryDamagedFileIsKeptUnderItsOwnName) {
    // Two damaged files within the same second must not share a name.
    writeBytes(path_, "first damaged file");
    { PrefsStore store(log_, path_); }
    writeBytes(path_, "second damaged file");
    { PrefsStore store(log_, path_); }

    std::vector<fs::path> kept = keptAsideFiles(folder_);
    ASSERT_EQ(kept.size(), 2u);
    std::vector<std::string> contents = {readBytes(kept[0]), readBytes(kept[1])};
    // The order of the kept names need not be the order in which the files were damaged, so the
    // contents are sorted before comparing.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first damaged file", "second damaged file"}));
}

TEST_F(PrefsStoreTest, ForeignDatabaseKeepsItsUnfoldedLogWhenKeptAside) {
    // A foreign database whose latest rows are still in its write-ahead log. The log must travel
    // with it: left behind, it would be replayed into the fresh store.
    fs::path scratch = folder_ / "other.db";
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(scratch.c_str(), &other), SQLITE_OK);
    // With automatic checkpoints off, the table and its row stay in the \"-wal\" file instead of
    // being folded into the main one.
    ASSERT_EQ(sqlite3_exec(other,
                           "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                           "CREATE TABLE scores (name TEXT); INSERT INTO scores VALUES ('ann')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    fs::copy_file(scratch, path_);
    // Both files are copied while the connection is open, because closing the last connection
    // folds the log into the database and removes it.
    fs::copy_file(fs::path(scratch.string() + "-wal"), fs::path(path_.string() + "-wal"));
    sqlite3_close(other);
    const std::string mainBytes = readBytes(path_);
    const std::string logBytes = readBytes(path_.string() + "-wal");
    ASSERT_FALSE(logBytes.empty());

    fs::path kept;
    {
        PrefsStore store(log_, path_);
        ASSERT_TRUE(store.isPersistent());
        kept = store.keptAsidePath();
        ASSERT_FALSE(kept.empty());
        store.setInt("level1", 1);
        ASSERT_TRUE(store.flush());
    }
    EXPECT_EQ(readBytes(kept), mainBytes);
    EXPECT_EQ(readBytes(kept.string() + "-wal"), logBytes);

    PrefsStore reopened(log_, path_);
    EXPECT_TRUE(reopened.keptAsidePath().empty());
    // Finding level1 alone shows that no page of the foreign log was replayed into the fresh
    // store.
    EXPECT_EQ(reopened.keys(), std::vector<std::string>{"level1"});
}

TEST_F(PrefsStoreTest, WorksInMemoryWhenNoFileCanBeCreated) {
    // A regular file stands where a folder is needed, so creating the store fails even for the
    // superuser, whom permissions would not stop.
    writeBytes(folder_ / "not-a-folder", "x");
    PrefsStore store(log_, folder_ / "not-a-folder" / "prefs.db");
    EXPECT_FALSE(store.isPersistent());
    EXPECT_TRUE(logged("in memory only"));
    store.setInt("level1", 2);
    EXPECT_EQ(store.getInt("level1"), 2);
    unsigned long before = log_.nextSerial();
    EXPECT_FALSE(store.flush());
    EXPECT_TRUE(log_.containsSince(before, "not saved"));
    EXPECT_EQ(store.getInt("level1"), 2);
}

TEST_F(PrefsStoreTest, ReadOnlyFolderLeavesTheStoreInMemory) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    fs::path sub = folder_ / "locked";
    fs::create_directory(sub);
    // Read and execute allow the folder to be listed and entered, but without write permission no
    // file can be created in it.
    fs::permissions(sub, fs::perms::owner_read | fs::perms::owner_exec);
    PrefsStore store(log_, sub / "prefs.db");
    EXPECT_FALSE(store.isPersistent());
    store.setInt("a", 1);
    EXPECT_EQ(store.getInt("a"), 1);
    EXPECT_FALSE(store.flush());
    // TearDown restores permissions only on the top folder, so this one has to be reopened here
    // for its removal.
    fs::permissions(sub, fs::perms::owner_all);
}

TEST_F(PrefsStoreTest, UnreadableFileIsKeptAside) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    writeBytes(path_, "secret");
    // Renaming a file needs write permission on its folder, not on the file, so it can still be
    // moved aside although it cannot be opened.
    fs::permissions(path_, fs::perms::none);
    PrefsStore store(log_, path_);
    EXPECT_TRUE(store.isPersistent());
    ASSERT_FALSE(store.keptAsidePath().empty());
    fs::permissions(store.keptAsidePath(), fs::perms::owner_read);
    EXPECT_EQ(readBytes(store.keptAsidePath()), "secret");
}

TEST_F(PrefsStoreTest, ReadOnlyFileLoadsButDoesNotPretendToSave) {
    {
        PrefsStore store(log_, path_);
        store.setInt("level1", 3);
        ASSERT_TRUE(store.flush());
    }
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    // The file can be read but not written. That is no damage, so it stays in place and loads;
    // only the flush has to report that 4 was not saved.
    fs::permissions(path_, fs::perms::owner_read);
    PrefsStore store(log_, path_);
    EXPECT_EQ(store.getInt("level1"), 3);
    EXPECT_TRUE(store.keptAsidePath().empty());
    store.setInt("level1", 4);
    EXPECT_FALSE(store.flush());
}

// The writer in the child process: every round replaces a few values together, adds one key of
// its own and, every kWipeEvery rounds, starts over with deleteAll. It reports a round through
// the pipe only after flush returned.
constexpr int kWipeEvery = 8;
constexpr int kSlots = 6;

// The loop ends only by a signal or by _exit, which skips the exit handlers and buffered output
// inherited from the test process. Codes 3, 4 and 5 tell a bad open, a failed flush and a failed
// report apart.
[[noreturn]] void runWriter(const fs::path& path, int reportFd) {
    Log log;
    log.setEchoToStderr(false);
    PrefsStore store(log, path);
    if (!store.isPersistent() || !store.keptAsidePath().empty()) _exit(3);
    // Each life continues after the last durable round. An absent key reads 0, so the very first
    // round is 1.
    for (int round = store.getInt("round") + 1;; ++round) {
        if (round % kWipeEvery == 0) store.deleteAll();
        store.setInt("round", round);
        store.setInt("n" + std::to_string(round), round);
        for (int slot = 0; slot < kSlots; ++slot) store.setInt("slot" + std::to_string(slot), round);
        if (!store.flush()) _exit(4);
        if (write(reportFd, &round, sizeof round) != sizeof round) _exit(5);
    }
}

TEST_F(PrefsStoreTest, KillAtAnyMomentNeverLosesAFlushNorDamagesTheStore) {
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> delayMicros(0, 15000);
    // Kept across all the lives: a round reported before an earlier kill must still be covered
    // after every later one.
    int highestReported = 0;
    for (int kill = 0; kill < 30; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            runWriter(path_, fds[1]);
        }
        // The parent has to drop its copy of the write end, or the draining loop below would wait
        // forever instead of seeing end of file once the child is dead.
        close(fds[1]);
        if (kill % 2 == 0) {
            // Every other life first waits for one finished flush (on a busy machine the first one can
            // take longer than the longest delay), so that later flushes are cut at random moments too.
            pollfd pfd{fds[0], POLLIN, 0};
            if (poll(&pfd, 1, 5000) == 1) {
                int round = 0;
                if (read(fds[0], &round, sizeof round) == sizeof round)
                    highestReported = std::max(highestReported, round);
            }
        }
        usleep(static_cast<useconds_t>(delayMicros(random)));
        ::kill(child, SIGKILL);
        int round = 0;
        // Reports written before the kill stay in the pipe after the writer's death, so they are
        // drained here to learn the highest round that was promised.
        while (read(fds[0], &round, sizeof round) == sizeof round)
            highestReported = std::max(highestReported, round);
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with " << WEXITSTATUS(status);

        PrefsStore store(log_, path_);
        ASSERT_TRUE(store.isPersistent());
        ASSERT_TRUE(store.keptAsidePath().empty());
        const int last = store.getInt("round");
        // Greater is allowed: the kill may fall between a finished flush and its report, leaving a
        // durable round that was not announced.
        ASSERT_GE(last, highestReported);
        // All of a round or none of it: the slots always agree with the round.
        for (int slot = 0; slot < kSlots; ++slot)
            ASSERT_EQ(store.getInt("slot" + std::to_string(slot)), last);
        // Every round since the last wipe is there; nothing from before it survived the wipe.
        const int wipe = last - last % kWipeEvery;
        for (int n = std::max(wipe, 1); n <= last; ++n) ASSERT_EQ(store.getInt("n" + std::to_string(n)), n);
        // For last = 19 the wipe was at 16, so n16 to n19 make 4 keys, plus 6 slots and \"round\"
        // gives 11. For last = 5 no wipe has happened and counting starts at n1: 5 + 6 + 1 = 12.
        // With last = 0 no round was committed, so the store must be empty instead of holding the
        // 7 the formula gives.
        const std::size_t expectedKeys = static_cast<std::size_t>(last - std::max(wipe, 1) + 1) + kSlots + 1;
        ASSERT_EQ(store.keys().size(), last == 0 ? 0u : expectedKeys);
    }
    EXPECT_TRUE(keptAsideFiles(folder_).empty());
    EXPECT_GT(highestReported, kWipeEvery) << "the writer hardly ran; the kills proved little";
}

// The store's default place follows the XDG base directory rules.
struct DefaultPathCase {
    // nullopt means the variable is unset, while an empty string means it is set but empty; both
    // must lead to the fallback under HOME.
    std::optional<std::string> xdgDataHome;
    std::optional<std::string> home;
    std::string expected;
};

class DefaultPathTest : public ::testing::TestWithParam<DefaultPathCase> {
protected:
    // The environment belongs to the whole process, so the old values, including \"was not set\",
    // are saved here and restored in TearDown for the tests that follow.
    void SetUp() override {
        for (const char* name : {"XDG_DATA_HOME", "HOME"})
            if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
            else saved_.emplace_back(name, std::nullopt);
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) set(name.c_str(), value);
    }
    static void set(const char* name, const std::optional<std::string>& value) {
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_P(DefaultPathTest, FollowsTheDataHome) {
    set("XDG_DATA_HOME", GetParam().xdgDataHome);
    set("HOME", GetParam().home);
    EXPECT_EQ(PrefsStore::defaultPath(), fs::path(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Environments, DefaultPathTest,
    ::testing::Values(DefaultPathCase{"/data/me", "/home/me", "/data/me/trisize/prefs.db"},
                      DefaultPathCase{std::nullopt, "/home/me", "/home/me/.local/share/trisize/prefs.db"},
                      DefaultPathCase{"", "/home/me", "/home/me/.local/share/trisize/prefs.db"},
                      DefaultPathCase{"relative/data", "/home/me",
                                      "/home/me/.local/share/trisize/prefs.db"}));

}  // namespace
}  // namespace ts
