/*
 * Plays one script file from start to exit code. The file is checked and read whole before
 * anything is set up, then a log, a store and the driver are built on top of each other, and the
 * driver's result becomes the return value. The log and the store are shared with the driver
 * through its options.
 */
#include "app/driver/run_script.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"

namespace ts {

namespace {

// A folder of its own under the system's temporary folder, removed with everything in it.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::error_code ec;
        // mkdtemp replaces the six X in place, hence the writable string. If it fails, path_ stays
        // empty, which callers must test.
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "trisize-script-XXXXXX").string();
        if (ec) pattern = "/tmp/trisize-script-XXXXXX";
        if (char* made = mkdtemp(pattern.data())) path_ = made;
    }
    ~TemporaryFolder() {
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace

// cl.script must hold a value, as it is read without a test.
int runScriptCommand(const CommandLine& cl, const std::string& dataDir, const script::ScriptHost& host) {
    const std::filesystem::path file = *cl.script;
    auto refuse = [&](const std::string& why) {
        std::printf("%s: error: %s\n0 passed, 0 failed\n", file.string().c_str(), why.c_str());
        return 2;
    };
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) return refuse("is a folder, not a script");
    const auto size = std::filesystem::file_size(file, ec);
    // A file whose size cannot be told skips this limit and is still read.
    if (!ec && size > kMaxScriptBytes)
        return refuse("the script is larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB");
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    // An empty file passes: copying nothing marks the text stream as failed, not the input stream
    // tested here.
    if (!in || in.bad()) return refuse("cannot read the script");

    // Declared in this order so that the store closes before its folder goes.
    auto log = std::make_shared<Log>();
    log->setMinimumEchoLevel(LogLevel::Warning);
    TemporaryFolder temporary;
    std::shared_ptr<PrefsStore> prefs;
    if (cl.prefsPath) {
        prefs = std::make_shared<PrefsStore>(*log, *cl.prefsPath);
    } else if (!temporary.path().empty()) {
        prefs = std::make_shared<PrefsStore>(*log, temporary.path() / "prefs.db");
    } else {
        log->warning("no temporary folder for the script's store: it lives in memory");
        prefs = std::make_shared<PrefsStore>(*log);
    }

    script::DriverOptions options;
    options.dataDir = dataDir;
    options.seed = cl.seed.value_or(0);
    options.headless = cl.headless || !host.afterFrame;  // no window to draw in: headless
    options.prefs = prefs;
    options.log = log;
    options.scriptName = file.string();
    int code = 2;
    {
        // The inner scope ends the driver before the last flush, so whatever it still prints while
        // closing is flushed too.
        script::ScriptDriver driver(options, std::cout, host);
        code = driver.runText(text.str()).exitCode;
    }
    std::cout.flush();
    return code;
}

}  // namespace ts
