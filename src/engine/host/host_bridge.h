#pragma once
// The bridge to a host application around the game. A phone build would talk to its platform
// layer through it; the desktop has no host, so every request is refused with a clear message.
//
// Requests go out as static calls on host classes. Answers come back later, possibly from another
// thread, as "call this method with this argument on the scene object of this name"; they wait in
// a queue until the engine's main loop takes them and routes them to the object's operation.
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ts {

struct HostAnswer {
    std::string objectName;
    std::string method;
    std::string argument;

    bool operator==(const HostAnswer&) const = default;
};

// A handle on a class of the host application.
class HostObject {
public:
    virtual ~HostObject() = default;
    virtual void callStatic(std::string_view method, std::span<const std::string> args) = 0;
};

class HostBridge {
public:
    virtual ~HostBridge() = default;

    // Returns a handle on the host class, or nullptr with `errorOut` saying why.
    virtual std::unique_ptr<HostObject> createInstance(std::string_view className, std::string& errorOut) = 0;

    // Hands out every answer that arrived since the last call, oldest first, each exactly once.
    // Safe to call while the host posts answers from another thread.
    std::vector<HostAnswer> takeAnswers();

protected:
    // For bridges: queue an answer for the main loop. Callable from any thread.
    void enqueueAnswer(HostAnswer answer);

private:
    std::mutex answersMutex_;
    std::vector<HostAnswer> answers_;
};

// The desktop: there is no host application, so nothing can be created.
class DesktopHostBridge final : public HostBridge {
public:
    std::unique_ptr<HostObject> createInstance(std::string_view className, std::string& errorOut) override;
};

}  // namespace ts
