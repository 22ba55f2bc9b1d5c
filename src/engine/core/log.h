#pragma once
// The developer log: lines go to stderr and, once a file is opened, to a log file beside the save.
// Recent lines are kept in memory so that tests and the automation driver can look for a line.
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace ts {

enum class LogLevel { Debug, Info, Warning, Error };

class Log {
public:
    struct Line {
        LogLevel level;
        std::string text;
        unsigned long serial;  // increases by one per line written, for "since" queries
    };

    Log() = default;
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void write(LogLevel level, std::string_view text);
    void debug(std::string_view text) { write(LogLevel::Debug, text); }
    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }

    // Opens (appends to) a log file; failure is reported on stderr and the log stays usable.
    bool openFile(const std::filesystem::path& path);
    void setEchoToStderr(bool on) { echo_ = on; }
    void setMinimumEchoLevel(LogLevel level) { minEcho_ = level; }

    // Serial number of the next line; lines written later have a serial >= this value.
    unsigned long nextSerial() const { return serial_; }
    // True when a line written at or after `since` contains `needle`.
    bool containsSince(unsigned long since, std::string_view needle) const;
    const std::deque<Line>& recent() const { return recent_; }

private:
    std::FILE* file_ = nullptr;
    bool echo_ = true;
    LogLevel minEcho_ = LogLevel::Debug;
    unsigned long serial_ = 0;
    std::deque<Line> recent_;
    static constexpr std::size_t kKeep = 4096;
};

const char* toString(LogLevel level);

}  // namespace ts
