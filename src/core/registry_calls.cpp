/*
 * Reaches components, operations and fields through their registered names instead of their C++
 * types. A caller gets a component from an object or the scene and passes it on to call, read or
 * write; those accept the null of a failed lookup, so no check is needed in between.
 */
#include "core/registry_calls.h"

#include "engine/core/game.h"

namespace ts {

Component* componentNamed(const GameObject* object, std::string_view typeName) {
    if (!object) return nullptr;
    const TypeInfo* type = Registry::instance().find(typeName);
    return type ? object->getComponent(*type) : nullptr;
}

Component* findComponentNamed(const World& world, std::string_view typeName) {
    const TypeInfo* type = Registry::instance().find(typeName);
    return type ? world.findComponent(*type) : nullptr;
}

bool callOperation(Component* component, std::string_view operation, const OpArg& arg) {
    if (!component) return false;
    const OperationInfo* op = component->type().operation(operation);
    if (!op) return false;
    op->call(*component, arg);
    return true;
}

std::optional<json> readField(const Component* component, std::string_view field) {
    if (!component) return std::nullopt;
    const FieldInfo* f = component->type().field(field);
    if (!f) return std::nullopt;
    // The directions are named from the component's side: write puts the field out as JSON, read
    // takes JSON in.
    return f->write(*component);
}

namespace {
// Values written from code carry no references to resolve.
class NoReferences : public ReadContext {
public:
    explicit NoReferences(Game& game) : game_(game) {}
    // A null reference gives no object, while any other throws the FieldError that writeField
    // turns into false.
    GameObject* resolveObject(const json& ref) override {
        if (ref.is_null()) return nullptr;
        throw FieldError("references cannot be written from here");
    }
    Game& game() override { return game_; }

private:
    Game& game_;
};
}  // namespace

bool writeField(Component* component, std::string_view field, const json& value) {
    if (!component) return false;
    const FieldInfo* f = component->type().field(field);
    if (!f) return false;
    NoReferences ctx(component->game());
    try {
        // Only a FieldError counts as a value that does not fit; other exceptions reach the
        // caller.
        f->read(*component, value, ctx);
    } catch (const FieldError&) {
        return false;
    }
    return true;
}

}  // namespace ts
