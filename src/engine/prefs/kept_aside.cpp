#include "engine/prefs/kept_aside.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

namespace ts {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCompanions[] = {"-wal", "-journal"};

std::string localTimestamp() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

// Anything but a clear "does not exist" counts as taken: when in doubt, never overwrite.
bool pathTaken(const fs::path& p) {
    struct stat info;
    return ::lstat(p.c_str(), &info) == 0 || errno != ENOENT;
}

fs::path withSuffix(const fs::path& p, const char* suffix) {
    fs::path out = p;
    out += suffix;
    return out;
}

// Renames without replacing an existing target. Returns 0 or an errno value.
int renameNoReplace(const fs::path& from, const fs::path& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    int err = errno;
    if (err != EINVAL && err != ENOSYS) return err;
    // The file system cannot rename atomically without replacing; checking first is the best left.
    if (pathTaken(to)) return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

fs::path keepAside(const fs::path& file, std::string& errorOut) {
    const std::string stamp = localTimestamp();
    fs::path target;
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        fs::path candidate = file;
        candidate += ".corrupt-" + stamp;
        if (attempt > 1) candidate += "-" + std::to_string(attempt);
        bool companionTaken = false;
        for (const char* suffix : kCompanions) companionTaken |= pathTaken(withSuffix(candidate, suffix));
        if (companionTaken) continue;
        int err = renameNoReplace(file, candidate);
        if (err == EEXIST) continue;
        if (err != 0) {
            errorOut = "cannot rename " + file.string() + " to " + candidate.string() + ": " +
                       std::strerror(err);
            return {};
        }
        target = candidate;
        break;
    }
    if (target.empty()) {
        errorOut = "no free name to keep " + file.string() + " aside";
        return {};
    }
    for (const char* suffix : kCompanions) {
        fs::path companion = withSuffix(file, suffix);
        if (!pathTaken(companion)) continue;
        // An empty log holds nothing (opening the file to inspect it may have created one).
        std::error_code ec;
        if (fs::file_size(companion, ec) == 0 && !ec && fs::remove(companion, ec)) continue;
        if (int err = renameNoReplace(companion, withSuffix(target, suffix)); err != 0) {
            errorOut = "kept " + file.string() + " aside as " + target.string() + " but cannot move " +
                       companion.string() + ": " + std::strerror(err);
            return {};
        }
    }
    std::error_code ignored;
    fs::remove(withSuffix(file, "-shm"), ignored);
    return target;
}

}  // namespace ts
