/*
 * Turns a "Type.Operation" string and its JSON argument into a call that is ready to run, and runs
 * it on an object. parse does all the name lookups and argument checks and throws FieldError on
 * the first mismatch; invoke then only has to find the component on the target.
 * GameObject.SetActive bypasses the registry: its type and operation stay null, and isSetActive
 * recognises it by that.
 */
#include "engine/ui/operation_call.h"

#include "engine/core/object.h"

namespace ts {

namespace {
constexpr const char* kSetActive = "GameObject.SetActive";
}

OperationCall OperationCall::parse(const nlohmann::json& call, const nlohmann::json& arg,
                                   const ObjectReader& readObject) {
    if (!call.is_string()) throw FieldError("\"call\" must be a string \"Type.Operation\", got " + codec::describeJson(call));
    OperationCall out;
    out.name = call.get<std::string>();
    out.argJson = arg;
    // This must come before the registry lookup, since GameObject is not looked up as a component
    // type here.
    if (out.name == kSetActive) {
        if (!arg.is_boolean()) throw FieldError(std::string(kSetActive) + " takes true or false, got " + codec::describeJson(arg));
        out.arg = arg.get<bool>();
        return out;
    }
    // Splitting at the last dot makes "A.B.Run" the operation Run of type "A.B"; "Run", ".Run" and
    // "Run." are refused below.
    const std::size_t dot = out.name.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == out.name.size())
        throw FieldError("\"call\" must name a component type and an operation, as \"Type.Operation\", got \"" +
                         out.name + "\"");
    const std::string typeName = out.name.substr(0, dot);
    const std::string opName = out.name.substr(dot + 1);
    out.type = Registry::instance().find(typeName);
    if (!out.type) throw FieldError("unknown component type \"" + typeName + "\" in \"" + out.name + "\"");
    out.operation = out.type->operation(opName);
    if (!out.operation) throw FieldError(typeName + " has no operation \"" + opName + "\"");
    const ArgKind kind = out.operation->arg;
    if (kind == ArgKind::None) {
        if (!arg.is_null()) throw FieldError(out.name + " takes no argument, got " + codec::describeJson(arg));
        return out;
    }
    try {
        if (kind == ArgKind::Object) {
            out.arg = readObject(arg);
        } else {
            // Only object arguments need the context; the others are plain values.
            struct NoContext : ReadContext {
                GameObject* resolveObject(const nlohmann::json&) override { return nullptr; }
                // An argument kind that asks for the game ends as a FieldError, which the handler
                // below wraps like any other.
                Game& game() override { throw FieldError("no game to read this argument in"); }
            } none;
            out.arg = readOpArg(kind, arg, none);
        }
    } catch (const FieldError& e) {
        // Puts the call's name and expected kind in front of the reader's message; errors from
        // readObject pass through here too.
        throw FieldError(out.name + " takes " + (kind == ArgKind::Object ? std::string("an object") : toString(kind)) +
                         ": " + e.what());
    }
    return out;
}

ArgKind OperationCall::argKind() const {
    if (operation) return operation->arg;
    return isSetActive() ? ArgKind::Bool : ArgKind::None;
}

bool OperationCall::invoke(GameObject& target, const OpArg& callArg, std::string& why) const {
    if (isSetActive()) {
        // A caller that passes its own argument must match argKind(), here a bool, because parse
        // checked only the stored one.
        target.setActive(detail::argAs<bool>(callArg));
        return true;
    }
    // A default-constructed call has an empty name, so it is not taken for SetActive and ends
    // here.
    if (!type || !operation) {
        why = "nothing to call";
        return false;
    }
    Component* c = target.getComponent(*type);
    if (!c) {
        why = "object \"" + target.path() + "\" has no " + type->name;
        return false;
    }
    operation->call(*c, callArg);
    return true;
}

}  // namespace ts
