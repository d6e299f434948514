/*
 * Plays a dolly move: the player advances a clock, the timeline turns that time into a path
 * position, and Apply writes it to the bound dolly. Play, Stop, SetTime and Bind call Apply
 * themselves, so the dolly is right before the next Update.
 */
#include "engine/camera/camera_timeline.h"

#include <algorithm>

#include "engine/camera/tracked_dolly.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/clock.h"

namespace engine {

REGISTER_TYPE(CameraTimeline, Object) {
    type.FullName("CameraTimeline");
    type.Field("duration", &CameraTimeline::duration);
    type.Field("position", &CameraTimeline::position);
}

REGISTER_TYPE(TimelinePlayer, Behaviour) {
    type.FullName("TimelinePlayer");
    type.Field("timeline", &TimelinePlayer::timeline, Optional);
    type.Field("dolly", &TimelinePlayer::dolly, Optional);
    type.Field("playOnAwake", &TimelinePlayer::playOnAwake);
    type.Field("useUnscaledTime", &TimelinePlayer::useUnscaledTime);
}

// Time is taken as a fraction of the duration: 1 second of 4 gives 0.25, which is the result
// itself when the curve is empty. A duration of zero or less counts as finished, at 1.
float CameraTimeline::PositionAt(double seconds) const {
    const float t =
        duration > 0 ? std::clamp(static_cast<float>(seconds / duration), 0.0f, 1.0f) : 1.0f;
    return position.Length() == 0 ? t : position.Evaluate(t);
}

void TimelinePlayer::OnEnable() {
    if (playOnAwake) {
        // Rewound before Play, which applies the current time at once. This happens on every
        // enable, not just the first.
        _time = 0;
        Play();
    }
}

// Goes on from the current time without rewinding; to replay a finished move, call Stop or
// SetTime(0) first.
void TimelinePlayer::Play() {
    _playing = true;
    Apply();
}

void TimelinePlayer::Pause() { _playing = false; }

void TimelinePlayer::Stop() {
    _playing = false;
    _time = 0;
    Apply();
}

void TimelinePlayer::SetTime(double seconds) {
    _time = std::clamp(seconds, 0.0, Duration());
    Apply();
}

// Never negative, which keeps the clamp bounds in SetTime in order; without a timeline it is 0.
double TimelinePlayer::Duration() const {
    const CameraTimeline* played = timeline.Get();
    return played ? std::max(0.0f, played->duration) : 0;
}

void TimelinePlayer::Bind(TrackedDolly& target) {
    dolly = &target;
    Apply();
}

void TimelinePlayer::Apply() {
    const CameraTimeline* played = timeline.Get();
    TrackedDolly* target = dolly.Get();
    // With the timeline or the dolly unset nothing is written, though the player's time still
    // runs.
    if (played && target) target->pathPosition = played->PositionAt(_time);
}

void TimelinePlayer::Update() {
    if (!_playing) return;
    _time += useUnscaledTime ? Clock::UnscaledDeltaTime() : Clock::DeltaTime();
    const bool ended = _time >= Duration();
    // Held at the end, so that the last Apply lands exactly on the final position however long the
    // frame was.
    if (ended) _time = Duration();
    Apply();
    if (!ended) return;
    // Cleared before the event, so that a listener that calls Play is not overruled afterwards.
    // Stop does not raise `stopped`.
    _playing = false;
    stopped.Invoke();
}

}  // namespace engine
