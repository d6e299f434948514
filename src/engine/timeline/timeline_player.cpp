/*
 * Plays a timeline by moving a time forward and writing the state of its tracks at that time onto
 * their targets. Starting, stopping, jumping and stepping all go through Apply, which handles the
 * short form itself and otherwise hands the tracks on one by one. Only Update asks for signals and
 * clip events to fire, so a jump sets poses and visibility without calling anything. Targets are
 * looked up anew each time, while the resolved properties of a clip are cached until the clip, its
 * root, the timeline or a stream's binding changes.
 */
#include "engine/timeline/timeline_player.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/camera/tracked_dolly.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"

namespace engine {

REGISTER_TYPE(TimelinePlayer, Behaviour) {
    type.FullName("TimelinePlayer");
    type.Field("timeline", &TimelinePlayer::timeline, Optional);
    type.Field("dolly", &TimelinePlayer::dolly, Optional);
    type.Field("playOnAwake", &TimelinePlayer::playOnAwake);
    type.Field("useUnscaledTime", &TimelinePlayer::useUnscaledTime);
}

namespace {

// The short form's one track, which the player drives from the timeline's `position`.
const std::string kShortFormTrack = "Dolly";

// Whether a moment at `at` is passed going from `from` to `to`: in (from, to], and a moment at
// the very start when playing leaves it.
bool Passed(double at, double from, double to) {
    // Leaving out `from` makes a moment on the border of two steps fire once: with steps 1 to 1.5
    // and 1.5 to 2, a signal at 1.5 goes out in the first alone. That would lose a signal at 0,
    // hence the second test.
    return (at > from && at <= to) || (from == 0 && at == 0 && to > 0);
}

}  // namespace

// Enabling rewinds only with playOnAwake; otherwise the time and the playing state stay as they
// were.
void TimelinePlayer::OnEnable() {
    if (playOnAwake) {
        _time = 0;
        Play();
    }
}

// Goes on from the current time, so it also resumes after Pause. The state is applied at once
// rather than at the next Update. Called at the end of the timeline, it plays no further: the next
// Update stops it again and invokes `stopped`.
void TimelinePlayer::Play() {
    _playing = true;
    Apply(_time, _time, false);
}

void TimelinePlayer::Pause() { _playing = false; }

// Puts the targets into their state at time 0. `stopped` is not invoked here, only when Update
// reaches the end.
void TimelinePlayer::Stop() {
    _playing = false;
    _time = 0;
    Apply(0, 0, false);
}

// Does not change whether the player is playing. Without a timeline the time becomes 0.
void TimelinePlayer::SetTime(double seconds) {
    _time = std::clamp(seconds, 0.0, Duration());
    Apply(_time, _time, false);
}

double TimelinePlayer::Duration() const {
    const Timeline* played = timeline.Get();
    // Never negative, which std::clamp in SetTime relies on for its bounds.
    return played ? std::max(0.0, played->Duration()) : 0;
}

// Mutes belong to the old timeline's track names and are dropped, while stream bindings and
// `dolly` are kept and serve tracks of the new one with the same stream names. The state is reset
// before Apply, which reads it.
void TimelinePlayer::SetTimeline(Timeline* played) {
    timeline = played;
    _playing = false;
    _time = 0;
    _muted.clear();
    _clipBindings.clear();
    Apply(0, 0, false);
}

std::vector<TimelinePlayer::Output> TimelinePlayer::Outputs() const {
    std::vector<Output> outputs;
    const Timeline* played = timeline.Get();
    if (!played) return outputs;
    if (played->tracks.empty()) {
        outputs.push_back({kShortFormTrack, kShortFormTrack, TrackKind::Dolly});
        return outputs;
    }
    for (const TimelineTrack& track : played->tracks)
        outputs.push_back({track.StreamName(), track.name, track.kind});
    return outputs;
}

// A null target removes the binding. The cached clip properties were resolved on the old target,
// so they are dropped first. Nothing is applied here; the change shows at the next Apply.
void TimelinePlayer::SetBinding(std::string_view stream, Object* target) {
    _clipBindings.clear();
    for (auto it = _bindings.begin(); it != _bindings.end(); ++it) {
        if (it->first != stream) continue;
        if (target) {
            it->second = target;
        } else {
            // Erasing invalidates the iterator, so the loop must not go on after this; the return
            // below sees to that.
            _bindings.erase(it);
        }
        return;
    }
    if (target) _bindings.emplace_back(std::string(stream), Ref<Object>(target));
}

Object* TimelinePlayer::Binding(std::string_view stream) const {
    for (const auto& [name, target] : _bindings) {
        if (name == stream) return target.Get();
    }
    return nullptr;
}

// Sets the fallback dolly and also binds the stream of each dolly track, because an older binding
// would otherwise win over `dolly` in Target.
void TimelinePlayer::Bind(TrackedDolly& target) {
    dolly = &target;
    if (const Timeline* played = timeline.Get()) {
        for (const TimelineTrack& track : played->tracks) {
            if (track.kind == TrackKind::Dolly) SetBinding(track.StreamName(), &target);
        }
    }
    Apply(_time, _time, false);
}

bool TimelinePlayer::SetTrackMuted(std::string_view track, bool muted) {
    const Timeline* played = timeline.Get();
    if (!played || !played->FindTrack(track)) return false;
    // Kept by track name, not stream name, and in the player, so the timeline itself is unchanged.
    _muted[std::string(track)] = muted;
    return true;
}

bool TimelinePlayer::IsTrackMuted(std::string_view track) const {
    const Timeline* played = timeline.Get();
    const TimelineTrack* found = played ? played->FindTrack(track) : nullptr;
    return found && Muted(*found);
}

bool TimelinePlayer::Muted(const TimelineTrack& track) const {
    const auto found = _muted.find(track.name);
    // An entry in either direction overrides the asset: a stored false unmutes a track that the
    // asset mutes.
    return found != _muted.end() ? found->second : track.muted;
}

// Tries the explicit binding, then `dolly` for dolly tracks, then an object found by the stream
// name. A signal track falls back to the player's own object; for other kinds null means that the
// track is skipped.
Object* TimelinePlayer::Target(const TimelineTrack& track) const {
    if (Object* bound = Binding(track.StreamName())) return bound;
    if (track.kind == TrackKind::Dolly && dolly) return dolly.Get();
    if (SceneObject* below = GetSceneObject().Find(track.StreamName())) return below;
    if (track.kind == TrackKind::Signal) return &GetSceneObject();
    return nullptr;
}

SceneObject* TimelinePlayer::SceneObjectOf(Object* target) const {
    if (!target) return nullptr;
    if (auto* object = dynamic_cast<SceneObject*>(target)) return object;
    if (auto* component = dynamic_cast<Component*>(target)) return &component->GetSceneObject();
    return nullptr;
}

void TimelinePlayer::Update() {
    if (!_playing) return;
    const double from = _time;
    _time += useUnscaledTime ? Clock::UnscaledDeltaTime() : Clock::DeltaTime();
    const bool ended = _time >= Duration();
    // The last step lands exactly on the end. A range that ends with the timeline therefore hides
    // its object then: with 0.5 to 3 in a timeline of 3 seconds, the time 3 is no longer inside.
    if (ended) _time = Duration();
    Apply(from, _time, true);
    if (!ended) return;
    // Cleared before the listeners run, so that one of them can call Play and have it last.
    _playing = false;
    stopped.Invoke();
}

// Callers set _time to `to` beforehand, since the walk below ends as soon as the two differ.
// `from` matters only when `fire` is set.
void TimelinePlayer::Apply(double from, double to, bool fire) {
    Timeline* played = timeline.Get();
    if (!played) return;
    // The cache is keyed by track and clip indexes, which mean something else in another timeline.
    // This catches a `timeline` assigned without SetTimeline.
    if (played != _bindingsOf) {
        _clipBindings.clear();
        _bindingsOf = played;
    }
    if (played->tracks.empty()) {
        // A binding under the short form's track name goes before `dolly`.
        Object* target = Binding(kShortFormTrack);
        auto* moved = dynamic_cast<TrackedDolly*>(target ? target : dolly.Get());
        if (moved) moved->pathPosition = played->PositionAt(to);
        return;
    }
    // A signal may change the player (another timeline, a jump): the tracks are walked by index
    // and the walk ends when the timeline or the time is no longer the one being applied.
    for (size_t i = 0; i < played->tracks.size(); ++i) {
        ApplyTrack(i, played->tracks[i], from, to, fire);
        if (timeline.Get() != played || _time != to) return;
    }
}

void TimelinePlayer::ApplyTrack(size_t index, TimelineTrack& track, double from, double to,
                                bool fire) {
    // Skipping leaves the target in its last state; muting does not undo what the track did.
    if (Muted(track)) return;
    Object* target = Target(track);
    if (!target) return;
    switch (track.kind) {
        case TrackKind::Dolly:
            if (auto* moved = dynamic_cast<TrackedDolly*>(target))
                moved->pathPosition = timeline->DollyPositionAt(&track, to);
            break;
        case TrackKind::Activation:
            if (SceneObject* shown = SceneObjectOf(target)) {
                const bool active = std::any_of(track.active.begin(), track.active.end(),
                                                [to](const TimelineRange& range) {
                                                    return to >= range.start && to < range.end;
                                                });
                // Called only on a change, not on every step.
                if (shown->ActiveSelf() != active) shown->SetActive(active);
            }
            break;
        case TrackKind::Signal:
            if (!fire) break;
            if (SceneObject* receiver = SceneObjectOf(target)) {
                for (const TimelineSignal& signal : track.signals) {
                    // Signals crossed in the same step go out in the order of the list, not of
                    // their times.
                    if (!Passed(signal.time, from, to)) continue;
                    animation::DispatchEvent(
                        *receiver, {signal.time, signal.function, signal.text, signal.number});
                }
            }
            break;
        case TrackKind::Animation:
            if (SceneObject* root = SceneObjectOf(target))
                ApplyAnimation(index, track, *root, from, to, fire);
            break;
    }
}

void TimelinePlayer::ApplyAnimation(size_t index, TimelineTrack& track, SceneObject& root,
                                    double from, double to, bool fire) {
    // The pose at `to` is that of the last clip started; events fire for every clip whose
    // stretch the step crossed.
    TimelineClip* posed = nullptr;
    size_t posedIndex = 0;
    for (size_t c = 0; c < track.clips.size(); ++c) {
        TimelineClip& placed = track.clips[c];
        if (!placed.loaded) {
            // A timeline made in code: its clips are read at their first play.
            try {
                placed.loaded = animation::LoadClip(placed.clip);
            } catch (const animation::AnimationError& error) {
                Log::Error(error.what(), "TimelinePlayer");
                // An empty clip stands in for one that failed to load, so the error is logged once
                // and the load is not tried again at each step.
                placed.loaded = std::make_shared<animation::AnimationClip>();
            }
        }
        // Does not count on sorted clips, as a timeline made in code may not have passed Check. On
        // equal starts the later entry wins.
        if (placed.start <= to && (!posed || placed.start >= posed->start)) {
            posed = &placed;
            posedIndex = c;
        }
        if (!fire) continue;
        // Turns the step into the clip's own time: for a clip placed at 2 with speed 2, the step
        // 2.5 to 3 becomes 1 to 2, so an event at 1.5 fires.
        const double localFrom = (from - placed.start) * placed.speed;
        const double localTo = (to - placed.start) * placed.speed;
        for (const animation::AnimationEvent& event : placed.loaded->events) {
            const bool passed =
                (event.time > localFrom && event.time <= localTo) ||
                (from == 0 && placed.start == 0 && event.time == 0 && localTo > 0);
            if (passed) animation::DispatchEvent(root, event);
        }
    }
    // Before the first clip starts, the root keeps the pose it has.
    if (!posed) return;
    const animation::AnimationClip& clip = *posed->loaded;
    // The clamp holds the last pose once the clip has run out.
    const float local =
        std::clamp(static_cast<float>((to - posed->start) * posed->speed), 0.0f, clip.Length());
    ClipBindings& bindings = BindingsFor(index, posedIndex, clip, root);
    // Relies on BindingsFor keeping one property per curve, in the same order.
    for (size_t p = 0; p < clip.curves.size(); ++p)
        bindings.properties[p].Set(clip.curves[p].second.Evaluate(local));
}

// Resolves the curve paths against the root only when the clip or root differs, by address, from
// that of the last call for this slot; otherwise steps reuse the result.
TimelinePlayer::ClipBindings& TimelinePlayer::BindingsFor(size_t track, size_t clip,
                                                          const animation::AnimationClip& played,
                                                          SceneObject& root) {
    ClipBindings& bindings = _clipBindings[{track, clip}];
    if (bindings.clip == &played && bindings.root == &root) return bindings;
    bindings.clip = &played;
    bindings.root = &root;
    // Old entries must go before the refill, or the indexes would no longer match the curves.
    bindings.properties.clear();
    for (const auto& [path, curve] : played.curves)
        bindings.properties.push_back(animation::PropertyBinding::Resolve(root, path));
    return bindings;
}

}  // namespace engine
