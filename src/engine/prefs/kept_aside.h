#pragma once
// Moving a damaged store file out of the way without ever overwriting anything: the player's
// file is evidence (and maybe recoverable), so it keeps its bytes under a new, unused name.
#include <filesystem>
#include <string>

namespace ts {

// Renames `file` to "<file>.corrupt-<local time>" (with "-2", "-3", ... appended when that name is
// taken) and moves its SQLite companions ("-wal", "-journal") along, so that a fresh store at the
// old name cannot pick up a stale log. The shared-memory index ("-shm") is derived data and is
// removed. Returns the new path of the file, or an empty path with `errorOut` set.
std::filesystem::path keepAside(const std::filesystem::path& file, std::string& errorOut);

}  // namespace ts
