// The component reference: what a section shows of a component, and docs/components.md being the
// reference the game itself prints.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/component_reference.h"
#include "engine/core/registry.h"
#include "support/sandbox.h"

namespace ts::test {

struct ReferenceProbe : Component {
    int level = 3;
    float speed = 0.25f;
    LayerMask layers = LayerMask::all();
    bool held = false;
    static void describe(TypeBuilder<ReferenceProbe>& t) {
        t.field("level", &ReferenceProbe::level, "how high it climbs | at most")
            .field("speed", &ReferenceProbe::speed)
            .field("layers", &ReferenceProbe::layers, "what it sees")
            .state("held", &ReferenceProbe::held, "the player holds it");
        t.op("Climb", &ReferenceProbe::Climb);
    }
    void Climb(int) {}
};

}  // namespace ts::test

TS_COMPONENT(ts::test::ReferenceProbe)

namespace ts::test {
namespace {

TEST(ComponentReference, SectionShowsSettingsWithDefaultsAndStateApart) {
    std::string error;
    const std::string text = componentReference("ReferenceProbe", error);
    ASSERT_TRUE(error.empty()) << error;
    const std::size_t settings = text.find("| setting | type | default | meaning |");
    const std::size_t state = text.find("| state | type | meaning |");
    ASSERT_NE(settings, std::string::npos) << text;
    ASSERT_NE(state, std::string::npos) << text;
    EXPECT_LT(settings, state);
    // A '|' in a meaning cannot end the cell; a field without a meaning says so.
    EXPECT_NE(text.find("| `level` | int | `3` | how high it climbs \\| at most |"), std::string::npos) << text;
    EXPECT_NE(text.find("| `speed` | float | `0.25` | *(no meaning written yet)* |"), std::string::npos) << text;
    EXPECT_NE(text.find("| `layers` | layer mask | `\"all\"` | what it sees |"), std::string::npos) << text;
    // State has no default column and is not among the settings.
    EXPECT_NE(text.find("| `held` | bool | the player holds it |"), std::string::npos) << text;
    EXPECT_EQ(text.find("`held`"), text.rfind("`held`"));
    EXPECT_NE(text.find("`Climb` (int)"), std::string::npos) << text;
}

TEST(ComponentReference, UnknownTypeNamesTheNearest) {
    std::string error;
    EXPECT_TRUE(componentReference("ScaleObjcet", error).empty());
    EXPECT_EQ(error, "no component type \"ScaleObjcet\" (did you mean \"ScaleObject\"?)");
    error.clear();
    EXPECT_TRUE(componentReference("Zeppelin", error).empty());
    EXPECT_EQ(error, "no component type \"Zeppelin\"");
}

std::string runBinary(const std::string& args, int& status) {
    return runCommand(std::string(TRISIZE_BINARY) + " " + args, status);
}

// docs/components.md is the game's own reference: regenerate it with ./do components.
TEST(ComponentReference, DocsAreCurrent) {
    int status = -1;
    const std::string printed = runBinary("--list-components", status);
    ASSERT_EQ(status, 0) << printed;
    std::ifstream in(std::string(TRISIZE_DATA_DIR) + "/../docs/components.md");
    ASSERT_TRUE(in) << "docs/components.md is missing: run ./do components";
    std::stringstream file;
    file << in.rdbuf();
    EXPECT_TRUE(file.str() == printed) << "docs/components.md is not what trisize --list-components prints: "
                                          "run ./do components and commit the result";
    // The probe above lives in the tests only; the game's reference does not list it.
    EXPECT_EQ(printed.find("ReferenceProbe"), std::string::npos);
}

TEST(ComponentReference, CommandLineListsOneType) {
    int status = -1;
    const std::string one = runBinary("--list-components ScaleObject", status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(one.rfind("### ScaleObject\n", 0), 0u) << one;
    EXPECT_NE(one.find("| `size` | int | `1` |"), std::string::npos) << one;
    const std::string bad = runBinary("--list-components scaleobject", status);
    EXPECT_NE(status, 0);
    EXPECT_NE(bad.find("did you mean \"ScaleObject\""), std::string::npos) << bad;
}

}  // namespace
}  // namespace ts::test
