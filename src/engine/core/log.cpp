/*
 * Writes each log line to up to three places: stderr, an optional file and a bounded list in
 * memory. The echo level filters stderr only, so the file and the list get every line.
 */
#include "engine/core/log.h"

namespace ts {

const char* toString(LogLevel level) {
    switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "?";
}

Log::~Log() {
    if (file_) std::fclose(file_);
}

bool Log::openFile(const std::filesystem::path& path) {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    file_ = std::fopen(path.c_str(), "a");
    if (!file_) {
        std::fprintf(stderr, "[warning] cannot open log file %s\n", path.c_str());
        return false;
    }
    return true;
}

void Log::write(LogLevel level, std::string_view text) {
    if (echo_ && level >= minEcho_)
        std::fprintf(stderr, "[%s] %.*s\n", toString(level), static_cast<int>(text.size()), text.data());
    // The precision is needed because a string_view need not end in a null character. Flushing
    // each line keeps it if the program later crashes.
    if (file_) {
        std::fprintf(file_, "[%s] %.*s\n", toString(level), static_cast<int>(text.size()), text.data());
        std::fflush(file_);
    }
    recent_.push_back(Line{level, std::string(text), serial_++});
    if (recent_.size() > kKeep) recent_.pop_front();
}

bool Log::containsSince(unsigned long since, std::string_view needle) const {
    // Serials rise along the list, so the walk from the newest line can stop at the first older
    // one. Lines already dropped from the list are not found.
    for (auto it = recent_.rbegin(); it != recent_.rend() && it->serial >= since; ++it)
        if (it->text.find(needle) != std::string::npos) return true;
    return false;
}

}  // namespace ts
