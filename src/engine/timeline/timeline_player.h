#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "engine/timeline/timeline.h"

namespace engine {

class SceneObject;
class TrackedDolly;

/// Plays a timeline on the game clock (or the unscaled one), driving the objects bound to its
/// tracks; stops at the end, where it raises `stopped`. Plays from its start when enabled with
/// `playOnAwake`.
///
/// A track drives the object bound to its stream name (`SetBinding`); without one, a dolly
/// track drives `dolly`, and any track the object at its stream name below the player's own
/// (a path such as "UI/LastGauge"); a signal track with neither calls the player's own object.
/// A component bound to an animation, activation or signal track stands for its scene object.
/// Playing forward fires the clip events and signals passed; `SetTime` and `Stop` jump without
/// firing any.
class TimelinePlayer : public Behaviour {
public:
    /// One bindable output of the timeline, in track order.
    struct Output {
        std::string stream;
        std::string track;
        TrackKind kind;
    };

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

    /// Puts another timeline on the player, at its start and not playing, with the tracks
    /// muted as that timeline has them; bindings by stream name stay.
    void SetTimeline(Timeline* played);
    /// The outputs of the timeline on the player; the short form has one, "Dolly".
    std::vector<Output> Outputs() const;
    /// Binds the outputs of that stream name to `target` (none: unbinds them).
    void SetBinding(std::string_view stream, Object* target);
    Object* Binding(std::string_view stream) const;
    /// Binds every dolly track, and the short form, to `target`.
    void Bind(TrackedDolly& target);
    /// Mutes or unmutes the track of that name for this player; false when the timeline has
    /// no such track. A muted track drives nothing and fires nothing.
    bool SetTrackMuted(std::string_view track, bool muted);
    bool IsTrackMuted(std::string_view track) const;

    Ref<Timeline> timeline;
    Ref<TrackedDolly> dolly;
    bool playOnAwake = true;
    bool useUnscaledTime = false;
    Signal<> stopped;

protected:
    void OnEnable() override;
    void Update() override;

private:
    REFLECT(TimelinePlayer);

    // The properties an animation clip drives, resolved on the object of its track.
    struct ClipBindings {
        const animation::AnimationClip* clip = nullptr;
        SceneObject* root = nullptr;
        std::vector<animation::PropertyBinding> properties;
    };

    void Apply(double from, double to, bool fire);
    void ApplyTrack(size_t index, TimelineTrack& track, double from, double to, bool fire);
    void ApplyAnimation(size_t index, TimelineTrack& track, SceneObject& root, double from,
                        double to, bool fire);
    Object* Target(const TimelineTrack& track) const;
    SceneObject* SceneObjectOf(Object* target) const;
    bool Muted(const TimelineTrack& track) const;
    ClipBindings& BindingsFor(size_t track, size_t clip, const animation::AnimationClip& played,
                              SceneObject& root);

    double _time = 0;
    bool _playing = false;
    std::vector<std::pair<std::string, Ref<Object>>> _bindings;
    std::map<std::string, bool, std::less<>> _muted;
    std::map<std::pair<size_t, size_t>, ClipBindings> _clipBindings;
    const Timeline* _bindingsOf = nullptr;
};

}  // namespace engine
