#pragma once
// A host bridge that plays the host for tests and the automation driver: it accepts every class,
// remembers what the game asked for, and lets the caller post the host's answers.
#include "engine/host/host_bridge.h"

namespace ts {

class RecordingHostBridge final : public HostBridge {
public:
    struct StaticCall {
        std::string className;
        std::string method;
        std::vector<std::string> args;

        bool operator==(const StaticCall&) const = default;
    };
    // What the game did, in order. Shared with the handles it created, so a handle that outlives
    // the bridge still records safely.
    struct Record {
        std::vector<std::string> createdInstances;  // class names
        std::vector<StaticCall> calls;
    };

    RecordingHostBridge();

    std::unique_ptr<HostObject> createInstance(std::string_view className, std::string& errorOut) override;

    // Queues an answer as the host would send it: `method(argument)` on the object named `objectName`.
    void postAnswer(std::string_view objectName, std::string_view method, std::string_view argument);

    const std::vector<std::string>& createdInstances() const { return record_->createdInstances; }
    const std::vector<StaticCall>& calls() const { return record_->calls; }
    void clearRecord();

private:
    std::shared_ptr<Record> record_;
};

}  // namespace ts
