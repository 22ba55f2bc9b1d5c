#pragma once
// The component reference: every registered component with its settings (type, default, meaning),
// its run-time state and its operations, as Markdown. `trisize --list-components [TYPE]` prints it
// and docs/components.md is this text for every type.
#include <string>

namespace ts {

// The whole reference.
std::string componentReference();
// One type's section; empty with `error` set (naming the nearest type) when there is no such type.
std::string componentReference(const std::string& typeName, std::string& error);
// --list-components: prints the reference (or one type's section); 0, or 2 for an unknown type.
int runListComponents(const std::string& typeName);

}  // namespace ts
