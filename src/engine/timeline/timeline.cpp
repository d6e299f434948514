/*
 * Describes the timeline's data form to the type registry, checks what was read and works out
 * lengths and dolly positions for a player. The check runs after reading, loads the clips and
 * throws on the first bad value, so the rest can count on positive speeds and sorted clips for a
 * timeline that came from data. Length is built from the bottom up, from clip ends to track ends
 * to the whole, unless the timeline states its own. Dolly positions depend on that length, because
 * their curves run over fractions of it.
 */
#include "engine/timeline/timeline.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/animation/animation_clip.h"
#include "engine/base/stable_sort.h"
#include "engine/reflect/json.h"
#include "engine/reflect/type_registry.h"

namespace engine {

REGISTER_TYPE(TrackKind) {
    type.Value("Animation", TrackKind::Animation);
    type.Value("Activation", TrackKind::Activation);
    type.Value("Signal", TrackKind::Signal);
    type.Value("Dolly", TrackKind::Dolly);
}

// `loaded` is not registered as a field: Check fills it from the address in `clip`.
REGISTER_TYPE(TimelineClip) {
    type.Field("start", &TimelineClip::start, Optional);
    type.Field("clip", &TimelineClip::clip);
    type.Field("speed", &TimelineClip::speed, Optional);
}

REGISTER_TYPE(TimelineRange) {
    type.Field("start", &TimelineRange::start, Optional);
    type.Field("end", &TimelineRange::end);
}

REGISTER_TYPE(TimelineSignal) {
    type.Field("time", &TimelineSignal::time, Optional);
    type.Field("function", &TimelineSignal::function);
    type.Field("text", &TimelineSignal::text, Optional);
    type.Field("number", &TimelineSignal::number, Optional);
}

REGISTER_TYPE(TimelineTrack) {
    type.Field("name", &TimelineTrack::name);
    type.Field("kind", &TimelineTrack::kind);
    type.Field("stream", &TimelineTrack::stream, Optional);
    type.Field("muted", &TimelineTrack::muted, Optional);
    type.Field("clips", &TimelineTrack::clips, Optional);
    type.Field("active", &TimelineTrack::active, Optional);
    type.Field("signals", &TimelineTrack::signals, Optional);
    type.Field("position", &TimelineTrack::position, Optional);
}

REGISTER_TYPE(Timeline, Object) {
    type.FullName("Timeline");
    type.Field("duration", &Timeline::duration, Optional);
    type.Field("tracks", &Timeline::tracks, Optional);
    type.Field("position", &Timeline::position, Optional);
    type.AfterRead(&Timeline::Check);
}

namespace {

// A clip of 3 seconds at speed 2, placed at 1, ends at 1 + 3 / 2 = 2.5. A clip that is not loaded
// yet counts as having no length, and the test on speed keeps a timeline made in code, which Check
// may not have seen, from dividing by zero.
double ClipEnd(const TimelineClip& placed) {
    const float length = placed.loaded ? placed.loaded->Length() : 0;
    return placed.start + (placed.speed > 0 ? length / placed.speed : 0);
}

// Second 3 of 6 gives the fraction 0.5, which is the answer itself when the curve has no keys.
// Times outside the timeline hold its first or last position, and a timeline without length is
// taken to be at its end.
float AlongCurve(const animation::AnimationCurve& curve, double seconds, double duration) {
    const float t =
        duration > 0 ? std::clamp(static_cast<float>(seconds / duration), 0.0f, 1.0f) : 1.0f;
    return curve.Length() == 0 ? t : curve.Evaluate(t);
}

}  // namespace

// The kind and the muting of the track play no part here. Neither does the dolly curve, which has
// no length in seconds: a timeline of dolly tracks alone needs an explicit duration.
double TimelineTrack::End() const {
    double end = 0;
    for (const TimelineClip& placed : clips) end = std::max(end, ClipEnd(placed));
    for (const TimelineRange& range : active) end = std::max(end, double(range.end));
    for (const TimelineSignal& signal : signals) end = std::max(end, double(signal.time));
    return end;
}

double Timeline::Duration() const {
    if (duration > 0) return duration;
    double end = 0;
    for (const TimelineTrack& track : tracks) end = std::max(end, track.End());
    return end;
}

float Timeline::PositionAt(double seconds) const { return DollyPositionAt(nullptr, seconds); }

float Timeline::DollyPositionAt(const TimelineTrack* track, double seconds) const {
    return AlongCurve(track ? track->position : position, seconds, Duration());
}

// The first track of that name wins. The pointer leads into `tracks` and does not outlast a change
// to that vector.
const TimelineTrack* Timeline::FindTrack(std::string_view name) const {
    for (const TimelineTrack& track : tracks) {
        if (track.name == name) return &track;
    }
    return nullptr;
}

void Timeline::Check() {
    // Throws each time it is called, so the checks below need no return after it. Tracks are
    // counted from 1 in the message.
    const auto fail = [this](size_t index, const TimelineTrack& track, const std::string& what) {
        throw JsonError(fmt::format("timeline '{}', track {} ('{}'): {}", Name(), index + 1,
                                    track.name, what));
    };
    if (duration < 0) {
        throw JsonError(
            fmt::format("timeline '{}': the duration {} is negative", Name(), duration));
    }
    for (size_t i = 0; i < tracks.size(); ++i) {
        TimelineTrack& track = tracks[i];
        if (track.name.empty()) fail(i, track, "a track needs a name");
        for (TimelineClip& placed : track.clips) {
            if (placed.start < 0)
                fail(i, track, fmt::format("clip '{}' starts before 0", placed.clip));
            if (placed.speed <= 0)
                fail(i, track,
                     fmt::format("clip '{}' has a speed of {}", placed.clip, placed.speed));
            // A clip that fails to load becomes a JsonError, so that the message names the
            // timeline and track as well as the cause.
            try {
                placed.loaded = animation::LoadClip(placed.clip);
            } catch (const animation::AnimationError& error) {
                fail(i, track, error.what());
            }
        }
        // TimelinePlayer lets the later of two clips with equal starts set the pose, so the order
        // of ties carries meaning and must survive the sort.
        StableSort(track.clips,
                   [](const TimelineClip& a, const TimelineClip& b) { return a.start < b.start; });
        for (const TimelineRange& range : track.active) {
            // A range with equal ends passes, but it never shows its object, as the end is
            // exclusive.
            if (range.start < 0 || range.end < range.start)
                fail(i, track,
                     fmt::format("the range {} to {} is not a stretch of time", range.start,
                                 range.end));
        }
        for (const TimelineSignal& signal : track.signals) {
            if (signal.function.empty()) fail(i, track, "a signal needs a function");
            if (signal.time < 0)
                fail(i, track, fmt::format("signal '{}' comes before 0", signal.function));
        }
    }
}

}  // namespace engine
