#pragma once

#include "engine/animation/animation_curve.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {

class TrackedDolly;

/// A timeline for a camera move (`type: CameraTimeline`): over `duration` seconds it takes a
/// dolly's position along `position`, a curve from time 0 to 1 (fractions of the duration) to
/// the dolly's position in its own units, normalised for a whole-path move. Without keys the
/// dolly goes straight from 0 to 1.
class CameraTimeline : public Object {
public:
    /// The dolly position at `seconds` from the start.
    float PositionAt(double seconds) const;

    float duration = 5;
    animation::AnimationCurve position;

private:
    REFLECT(CameraTimeline);
};

/// Plays a camera timeline on the game clock, moving the dolly it is bound to; stops at the
/// end, where it raises `stopped`. Plays from its start when enabled with `playOnAwake`.
class TimelinePlayer : public Behaviour {
public:
    void Play();
    void Pause();
    /// Ends the playing and goes back to the start.
    void Stop();
    bool IsPlaying() const { return _playing; }
    double Time() const { return _time; }
    /// Jumps to `seconds` and applies the timeline there.
    void SetTime(double seconds);
    /// The timeline's length in seconds (0 without one).
    double Duration() const;
    void Bind(TrackedDolly& target);

    Ref<CameraTimeline> timeline;
    Ref<TrackedDolly> dolly;
    bool playOnAwake = true;
    bool useUnscaledTime = false;
    Signal<> stopped;

protected:
    void OnEnable() override;
    void Update() override;

private:
    REFLECT(TimelinePlayer);
    void Apply();

    double _time = 0;
    bool _playing = false;
};

}  // namespace engine
