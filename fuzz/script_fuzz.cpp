// Fuzzes the scenario script parser: every input is one script. A script that parses is read back
// command by command, as the driver does when it plays it, and every value it holds is printed and
// compared with itself. Whatever the input, the parser must end in a line error: no crash, no hang.
#include <cstdint>
#include <string_view>

#include "app/driver/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ts::script;
    Script script;
    try {
        script = parseScript(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const LineError&) {
        return 0;
    }
    for (std::size_t i = 0; i < script.size(); ++i) {
        const Command c = script.command(i);
        for (const Value* v : {&c.check.expected, c.value ? &*c.value : nullptr}) {
            if (!v) continue;
            (void)format(*v);
            (void)toJson(*v);
            try {
                (void)compare(*v, CompareOp::Equal, *v);
            } catch (const ScriptError&) {
            }
        }
    }
    return 0;
}
