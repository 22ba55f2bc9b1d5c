// The manual page and --help say the same: every option with the same argument, both ways round.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "app/command_line.h"

namespace ts {
namespace {

using Options = std::map<std::string, std::string>;  // option -> its argument ("" for none)

// The options of the usage's synopsis: "[--scene NAME]", "[--list-components [TYPE]]".
Options usageOptions(const std::string& usage) {
    Options out;
    const std::string synopsis = usage.substr(0, usage.find("\n\n"));
    static const std::regex option(R"(\[(--[a-z-]+)((?: \[[^\]]+\])|(?: [^\[\]]+))?\])");
    for (std::sregex_iterator it(synopsis.begin(), synopsis.end(), option), end; it != end; ++it) {
        std::string arg = (*it)[2].str();
        out[(*it)[1].str()] = arg.empty() ? "" : arg.substr(1);
    }
    return out;
}

// The options of the page's OPTIONS section: ".B \-\-check" or ".BI \-\-scene " NAME"".
Options pageOptions(const std::string& page) {
    Options out;
    std::istringstream in(page.substr(page.find(".SH OPTIONS"), page.find(".SH FILES") - page.find(".SH OPTIONS")));
    std::string line;
    bool term = false;
    static const std::regex item(R"re(^\.BI? ((?:\\-|[a-z])+)(?: "\s*([^"]*)")?\s*$)re");
    while (std::getline(in, line)) {
        if (line == ".TP") {
            term = true;
            continue;
        }
        std::smatch m;
        if (term && std::regex_match(line, m, item)) {
            out[std::regex_replace(m[1].str(), std::regex(R"(\\-)"), "-")] =
                std::regex_replace(m[2].str(), std::regex(R"(\\-)"), "-");
        }
        term = false;
    }
    return out;
}

TEST(ManualPage, ListsEveryOptionOfTheUsageWithItsArgument) {
    std::ifstream file(std::string(TRISIZE_TEST_DIR) + "/../packaging/trisize.6");
    ASSERT_TRUE(file) << "packaging/trisize.6 is missing";
    std::stringstream page;
    page << file.rdbuf();
    const Options usage = usageOptions(usageText());
    const Options manual = pageOptions(page.str());
    ASSERT_GE(usage.size(), 15u) << "the usage's synopsis was not read";
    for (const auto& [option, arg] : usage) {
        auto it = manual.find(option);
        if (it == manual.end()) ADD_FAILURE() << option << " is in --help but not in the manual page";
        else EXPECT_EQ(it->second, arg) << "the argument of " << option;
    }
    for (const auto& [option, arg] : manual)
        EXPECT_TRUE(usage.count(option)) << option << " is in the manual page but not in --help";
    // Every option of the synopsis is explained below it in the usage too.
    for (const auto& [option, arg] : usage)
        EXPECT_NE(std::string(usageText()).find("\n  " + option), std::string::npos) << option;
}

}  // namespace
}  // namespace ts
