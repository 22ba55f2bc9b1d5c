/*
 * Guards the queue of answers with one mutex: posting appends under the lock, and taking swaps the
 * whole vector for an empty one, so the caller handles the answers without blocking whoever posts.
 */
#include "engine/host/host_bridge.h"

namespace ts {

std::vector<HostAnswer> HostBridge::takeAnswers() {
    std::vector<HostAnswer> taken;
    std::lock_guard lock(answersMutex_);
    taken.swap(answers_);
    return taken;
}

void HostBridge::enqueueAnswer(HostAnswer answer) {
    std::lock_guard lock(answersMutex_);
    answers_.push_back(std::move(answer));
}

std::unique_ptr<HostObject> DesktopHostBridge::createInstance(std::string_view className,
                                                              std::string& errorOut) {
    errorOut = "no host application on this platform: " + std::string(className);
    return nullptr;
}

}  // namespace ts
