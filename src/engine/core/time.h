#pragma once
// Game time. During the physics steps the frame time reads as the step time, so that code which
// counts a timer down "by the frame time" in a step hook uses the step's length.
#include <cstdint>

namespace ts {

class Time {
public:
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    float frameDeltaTime() const { return deltaTime_; }
    float smoothDeltaTime() const { return smoothDeltaTime_; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    // Seconds of game time since the start of the run, at the start of this frame.
    double time() const { return time_; }
    // Game time of the physics step being run (or the last one).
    double fixedTime() const { return fixedTime_; }
    std::uint64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }

    void setFixedDeltaTime(float step) { fixedDeltaTime_ = step; }
    void beginFrame(float dt) {
        deltaTime_ = dt;
        time_ += dt;
        smoothDeltaTime_ = frameCount_ == 0 ? dt : smoothDeltaTime_ + (dt - smoothDeltaTime_) * 0.1f;
        ++frameCount_;
    }
    void beginFixedStep() {
        inFixedStep_ = true;
        fixedTime_ += fixedDeltaTime_;
    }
    void endFixedStep() { inFixedStep_ = false; }

private:
    float deltaTime_ = 0.0f;
    float smoothDeltaTime_ = 0.0f;
    float fixedDeltaTime_ = 0.02f;
    double time_ = 0.0;
    double fixedTime_ = 0.0;
    std::uint64_t frameCount_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace ts
