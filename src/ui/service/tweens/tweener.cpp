#include "ui/service/tweens/tweener.h"

#include "engine/animation/tween_clock.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "ui/service/tweens/frame_routine_helper.h"

namespace pellwick::zemtweener {
namespace {

constexpr std::string_view kTargetLost = "Target is null while tween is playing, stopping tween";

float Now() { return engine::animation::TweenClock::Now(engine::animation::TimeMode::Unscaled); }

}  // namespace

engine::Routine ATweener::StartAnimateRoutine(float extraDelay) {
    _tween = FrameRoutineHelper::StartFrameRoutine(Animate(extraDelay));
    return _tween;
}

engine::Routine ATweener::Animate(float extraDelay) {
    return Run(std::static_pointer_cast<ATweener>(shared_from_this()), extraDelay);
}

void ATweener::Pause() {
    _paused = true;
    engine::Log::Warning("Pause not implemented yet");
}

void ATweener::Resume() {
    _paused = false;
    engine::Log::Warning("Resume not implemented yet");
}

bool ATweener::CheckTarget() {
    if (IsValid()) return true;
    engine::Log::Warning(kTargetLost);
    Stop(false);
    return false;
}

void ATweener::Stop(bool complete) {
    if (!_playing) return;
    // A target that has gone is not written; the stop goes on without the final values.
    if (complete && CheckTarget()) Sample(1);
    if (!_playing) return;  // the check above stopped it already
    FrameRoutineHelper::StopFrameRoutine(_tween);
    _playing = false;
    OnAnimationEnd.Invoke();
}

void ATweener::Sample(float progress) {
    if (!IsValid()) return;
    if (!HasInitialState()) GetInitialStateOrInitialize();
    SampleInitialTo(progress);
}

engine::Routine ATweener::Run(std::shared_ptr<ATweener> self, float extraDelay) {
    // The start state is taken before the delay and reused by every loop.
    if (!self->IsValid()) {
        engine::Log::Warning(kTargetLost);
        co_return;
    }
    self->GetInitialStateOrInitialize();
    self->_playing = true;

    const float delayEnd = Now() + self->tweenParams->delay + extraDelay;
    while (Now() < delayEnd) co_await engine::NextFrame{};

    int loopsLeft = self->tweenParams->loops == 0 ? 1 : self->tweenParams->loops;
    self->OnAnimationStart.Invoke();
    while (loopsLeft != 0) {
        --loopsLeft;
        // The end is fixed as the loop starts; duration, ease and curve are read at each step.
        const double start = Now();
        const double end = start + self->tweenParams->duration;
        bool tookFrame = false;
        for (;;) {
            const float now = Now();
            if (now >= end) break;
            const TweenParams& params = *self->tweenParams;
            const float progress = EaseManager::Evaluate(
                params.ease, static_cast<float>(now - start), params.duration, &params.curve);
            // A lost target ends the whole run: its other loops would only warn again.
            if (!self->CheckTarget()) co_return;
            self->Sample(progress);
            tookFrame = true;
            co_await engine::NextFrame{};
        }
        // An endless tween of no length would otherwise never give the frame back.
        if (!tookFrame && loopsLeft < 0) co_await engine::NextFrame{};
    }
    self->Stop(true);
}

std::string TweenerText(const std::string& typeName, const std::string& dataText) {
    return typeName + "\nData: " + dataText;
}

std::string TweenerText(const std::string& typeName, const std::string& targetText,
                        const std::string& dataText) {
    return TweenerText(typeName, dataText) + "\nTarget: " + targetText + "\nData: " + dataText;
}

}  // namespace pellwick::zemtweener
