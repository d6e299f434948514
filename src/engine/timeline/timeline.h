#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_curve.h"
#include "engine/object/object.h"
#include "engine/reflect/reflect.h"

namespace engine::animation {
class AnimationClip;
}

namespace engine {

/// What a track of a timeline drives on the object bound to it.
enum class TrackKind : uint8_t {
    Animation,   // plays animation clips on the object, as an animator would
    Activation,  // shows the object during its ranges and hides it outside them
    Signal,      // calls methods by name on the object's components at given times
    Dolly,       // moves a tracked dolly along its path
};

/// An animation clip placed on an animation track: from `start` (seconds of the timeline) it
/// plays the clip at that asset address at `speed`, and holds its last pose until the track's
/// next clip starts.
struct TimelineClip {
    float start = 0;
    std::string clip;
    float speed = 1;
    /// The clip itself: read with the timeline, or at its first play for one made in code.
    std::shared_ptr<const animation::AnimationClip> loaded;
};

/// A stretch of an activation track, from `start` to just before `end`, that shows its object.
struct TimelineRange {
    float start = 0;
    float end = 0;
};

/// A moment of a signal track: calls `function` on every component of the track's object that
/// has a method of that name, with `text` or `number` when the method takes one.
struct TimelineSignal {
    float time = 0;
    std::string function;
    std::optional<std::string> text;
    std::optional<float> number;
};

/// One track of a timeline. A player binds it to an object by its stream name; what the track
/// holds besides that depends on its kind.
struct TimelineTrack {
    std::string name;
    TrackKind kind = TrackKind::Animation;
    /// The name its binding is found by; empty: the track's name.
    std::string stream;
    /// Muted in the asset; a player can mute and unmute its tracks for itself.
    bool muted = false;
    std::vector<TimelineClip> clips;      // Animation, in order of start
    std::vector<TimelineRange> active;    // Activation
    std::vector<TimelineSignal> signals;  // Signal
    /// Dolly: from fractions of the timeline's duration (0 to 1) to the dolly's position in its
    /// own units; without keys the dolly goes straight from 0 to 1.
    animation::AnimationCurve position;

    const std::string& StreamName() const { return stream.empty() ? name : stream; }
    /// When the last thing on the track ends, in seconds (a clip's end, a range's, a signal).
    double End() const;
};

/// A timeline (`type: Timeline`): tracks that animate, show, signal and move bound objects
/// over `duration` seconds, played by a `TimelinePlayer`. The data form:
///
///     type: Timeline
///     duration: 3
///     tracks:
///       - {name: UI/Camera, kind: Animation, clips: [{start: 0, clip: squad/camera_pan}]}
///       - {name: UI/LastGauge, kind: Activation, active: [{start: 0.5, end: 3}]}
///       - {name: Signals, kind: Signal, signals: [{time: 1.2, function: OnNewGaugeSpawnReward}]}
///
/// and the short form of a camera move, one dolly track named "Dolly":
///
///     type: Timeline
///     duration: 6
///     position: [[0, 0, 0, 1.5], [1, 1, 0.6, 0]]
///
/// A negative time, speed or duration, a range that ends before it starts, a signal without a
/// function and a clip that cannot be read are errors that name the timeline and the track.
class Timeline : public Object {
public:
    /// In seconds; 0: until the last track ends.
    float duration = 0;
    std::vector<TimelineTrack> tracks;
    /// The short form's dolly curve, used when there are no tracks.
    animation::AnimationCurve position;

    /// The length in seconds that a player plays.
    double Duration() const;
    /// The position of the short form's dolly `seconds` from the start.
    float PositionAt(double seconds) const;
    /// The dolly position of a dolly track, or of the short form for none.
    float DollyPositionAt(const TimelineTrack* track, double seconds) const;
    /// The track of that name, or none.
    const TimelineTrack* FindTrack(std::string_view name) const;

private:
    REFLECT(Timeline);
    void Check();
};

}  // namespace engine
