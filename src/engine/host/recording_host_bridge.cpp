/*
 * Writes each created class name and static call into one record, owned jointly by the bridge and
 * its handles, while posted answers take the base class's queue. The record has no lock, unlike
 * that queue, so its users must not touch it from several threads at once.
 */
#include "engine/host/recording_host_bridge.h"

namespace ts {
namespace {

class RecordingHostObject final : public HostObject {
public:
    RecordingHostObject(std::string className, std::shared_ptr<RecordingHostBridge::Record> record)
        : className_(std::move(className)), record_(std::move(record)) {}

    void callStatic(std::string_view method, std::span<const std::string> args) override {
        // The arguments are copied, since the span only borrows them from the caller.
        record_->calls.push_back({className_, std::string(method), {args.begin(), args.end()}});
    }

private:
    std::string className_;
    std::shared_ptr<RecordingHostBridge::Record> record_;
};

}  // namespace

RecordingHostBridge::RecordingHostBridge() : record_(std::make_shared<Record>()) {}

std::unique_ptr<HostObject> RecordingHostBridge::createInstance(std::string_view className,
                                                                std::string& errorOut) {
    errorOut.clear();
    record_->createdInstances.emplace_back(className);
    return std::make_unique<RecordingHostObject>(std::string(className), record_);
}

void RecordingHostBridge::postAnswer(std::string_view objectName, std::string_view method,
                                     std::string_view argument) {
    enqueueAnswer({std::string(objectName), std::string(method), std::string(argument)});
}

// Empties the shared record in place, so existing handles keep writing where calls() reads.
// Answers still queued are not affected.
void RecordingHostBridge::clearRecord() {
    record_->createdInstances.clear();
    record_->calls.clear();
}

}  // namespace ts
