/*
 * Keeps the component types, findable by name and by C++ type, and a list of systems sorted by
 * their order value. Both live in function-local statics, so they exist at the first call, even
 * when that comes from a static initialiser in another source file. Each TypeInfo has its own
 * allocation, so pointers to it stay valid while more types are added.
 */
#include "engine/core/registry.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/system.h"

namespace ts {

const char* toString(ArgKind kind) {
    switch (kind) {
    case ArgKind::None: return "no argument";
    case ArgKind::Bool: return "bool";
    case ArgKind::Int: return "int";
    case ArgKind::Float: return "float";
    case ArgKind::String: return "string";
    case ArgKind::Object: return "object";
    }
    return "?";
}

const FieldInfo* TypeInfo::field(std::string_view fieldName) const {
    for (const FieldInfo& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::operation(std::string_view opName) const {
    for (const OperationInfo& o : operations)
        if (o.name == opName) return &o;
    return nullptr;
}

Registry& Registry::instance() {
    static Registry registry;
    return registry;
}

// Names are stored without namespaces, so classes of the same name in two namespaces clash here
// and throw. The index by type only points at entries that byName_ owns.
const TypeInfo& Registry::insert(std::unique_ptr<TypeInfo> info) {
    auto [it, inserted] = byName_.try_emplace(info->name, std::move(info));
    if (!inserted) throw std::logic_error("component type registered twice: " + it->first);
    byType_[it->second->type] = it->second.get();
    return *it->second;
}

const TypeInfo* Registry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

// Null for an unregistered type, in which case getComponent in object.h falls back to
// dynamic_cast.
const TypeInfo* registeredType(std::type_index type) { return Registry::instance().find(type); }

int componentFamily(const Component& c) { return c.type().family; }

int detail::nextFamilyId() {
    static int next = 0;
    // Counts from 1, since family 0 means none.
    return ++next;
}

const TypeInfo* Registry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> Registry::all() const {
    std::vector<const TypeInfo*> out;
    for (const auto& [name, info] : byName_) out.push_back(info.get());
    return out;
}

// For bool, int, float and string, a JSON null gives false, 0, 0.0 or an empty string. An object
// that does not resolve gives a default reference.
OpArg readOpArg(ArgKind kind, const json& value, ReadContext& ctx) {
    switch (kind) {
    case ArgKind::None: return std::monostate{};
    case ArgKind::Bool: return value.is_null() ? false : codec::readBool(value);
    case ArgKind::Int: return value.is_null() ? 0 : codec::readInt(value);
    case ArgKind::Float: return value.is_null() ? 0.0f : codec::readFloat(value);
    case ArgKind::String: return value.is_null() ? std::string() : codec::readString(value);
    case ArgKind::Object: {
        GameObject* o = ctx.resolveObject(value);
        return o ? o->ref() : Ref<GameObject>();
    }
    }
    return std::monostate{};
}

// ---- systems ----

namespace {
std::vector<SystemEntry>& systemList() {
    static std::vector<SystemEntry> list;
    return list;
}
}  // namespace

void registerSystem(SystemEntry entry) {
    auto& list = systemList();
    list.push_back(std::move(entry));
    // The stable sort keeps systems of equal order in the sequence they were registered.
    std::stable_sort(list.begin(), list.end(), [](const SystemEntry& a, const SystemEntry& b) { return a.order < b.order; });
}

const std::vector<SystemEntry>& registeredSystems() { return systemList(); }

}  // namespace ts
