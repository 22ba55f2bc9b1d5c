#pragma once
// A call of a component operation by name, as level data writes it in button bindings and animation
// events: "Type.Operation" with an optional argument. The operation is looked up in the registry and
// the argument parsed for it when the data is read, so a typo or a wrong argument is a load error
// naming the field, never a silent no-op at run time. "GameObject.SetActive" (a bool) is built in,
// so that a panel can be shown or hidden without a component of its own.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/registry.h"

namespace ts {

class GameObject;

struct OperationCall {
    std::string name;                          // "Type.Operation" as written
    const TypeInfo* type = nullptr;            // null for the built-in GameObject.SetActive
    const OperationInfo* operation = nullptr;  // null for the built-in GameObject.SetActive
    OpArg arg;                                 // parsed for the operation's argument kind
    nlohmann::json argJson;                    // the argument as written, for dumps

    // Parses `call` ("Type.Operation") and `arg` (null when none was written). Object arguments are
    // read by `readObject`, which differs between button bindings (ids of the file) and clip events
    // (paths below the animated object). Throws FieldError.
    using ObjectReader = std::function<OpArg(const nlohmann::json&)>;
    static OperationCall parse(const nlohmann::json& call, const nlohmann::json& arg, const ObjectReader& readObject);

    ArgKind argKind() const;
    bool isSetActive() const { return type == nullptr && !name.empty(); }

    // Calls the operation on the first component of the type on `target`, with `callArg` (normally
    // `arg`). False, with the reason in `why`, when the target lacks the component.
    bool invoke(GameObject& target, const OpArg& callArg, std::string& why) const;
    bool invoke(GameObject& target, std::string& why) const { return invoke(target, arg, why); }
};

}  // namespace ts
