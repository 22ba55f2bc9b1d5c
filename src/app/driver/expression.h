#pragma once
// OBJECT and EXPR of a script: what they name, parsed once with the script, and their values in a
// running game.
#include <string>
#include <string_view>

#include "app/driver/value.h"
#include "app/driver/words.h"

namespace ts {
class Game;
class GameObject;
class PrefsStore;
class World;
struct FieldInfo;
struct TypeInfo;
}  // namespace ts

namespace ts::script {

// An object's name (the first of that name in creation order, active or not), a path of names from
// the scene root ("Canvas/InGameMenu/NextSong"), or "tag:NAME" (the first object with that tag).
struct ObjectRef {
    std::string name;
    bool byTag = false;
    std::string written;  // as the script wrote it, for messages
};

ObjectRef objectRefFromWord(const Word& w);
// For references written inside values (`set`, `call`): "tag:" is a tag, anything else a name or path.
ObjectRef objectRefFromText(std::string_view text);
GameObject* findObject(const World& world, const ObjectRef& ref);
// The object, or a ScriptError naming what was looked for.
GameObject& requireObject(const World& world, const ObjectRef& ref);
// " (did you mean "X"?)" for the object (or tag) of the scene nearest to a reference that found none.
std::string nearestObject(const World& world, const ObjectRef& ref);
// The same for a field of a component type.
std::string nearestField(const TypeInfo& type, const std::string& name);

struct Expr {
    enum class Kind {
        Scene,          // scene
        Time,           // time
        Frame,          // frame
        CursorVisible,  // cursor.visible
        Quit,           // quit: the game asked to quit
        Prefs,          // prefs.KEY
        Property,       // OBJECT.active, OBJECT.position.x, ...
        Enabled,        // OBJECT.COMPONENT.enabled
        Field,          // OBJECT.COMPONENT.FIELD[.count|.x|.y|.z|.w]
    };
    Kind kind = Kind::Scene;
    ObjectRef object;
    std::string property;
    const TypeInfo* type = nullptr;
    const FieldInfo* field = nullptr;
    std::string suffix;  // "", "x", "y", "z", "w" or "count"
    std::string prefsKey;
    std::string text;  // as written
};

// Component types and fields are checked here, objects only when the expression is evaluated.
Expr parseExpr(const Word& w);

// The expression's value. Throws ScriptError for an object that does not exist (except for
// OBJECT.exists), a missing component, or when no game is running.
Value evaluate(const Expr& e, Game* game, PrefsStore& prefs);

// The registered component type of that name, or a ScriptError listing what exists.
const TypeInfo& componentType(const std::string& name);

}  // namespace ts::script
