#pragma once
// Engine systems (physics, user interface, tweens, animation, audio, ...) plug into fixed points of
// the frame. Each registers itself once with TS_SYSTEM(Type, order); every game run makes one of
// each, and within a phase they are called in ascending order.
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

namespace ts {

class Game;

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // After the input is latched, before any Start.
    virtual void beginFrame() {}
    // One physics step, after every FixedUpdate: advance the simulation and report its events.
    virtual void fixedStep(float step) {}
    // Pointer events of the frame, after the physics steps.
    virtual void pointerEvents() {}
    // After every Update, before LateUpdate (tweens, animators).
    virtual void afterUpdate(float dt) {}
    // After LateUpdate and the frame's destruction and scene change.
    virtual void endFrame() {}
    // A new scene has been created and woken.
    virtual void sceneLoaded() {}
};

struct SystemEntry {
    std::type_index type;
    int order;
    std::function<std::unique_ptr<EngineSystem>(Game&)> create;
};

void registerSystem(SystemEntry entry);
const std::vector<SystemEntry>& registeredSystems();

}  // namespace ts

#define TS_SYSTEM(Type, order)                                                                         \
    namespace {                                                                                        \
    [[maybe_unused]] const bool TS_CONCAT(ts_system_registered_, __LINE__) = [] {                      \
        ::ts::registerSystem({typeid(Type), order,                                                     \
                              [](::ts::Game& g) { return std::unique_ptr<::ts::EngineSystem>(new Type(g)); }}); \
        return true;                                                                                   \
    }();                                                                                               \
    }
