/*
 * Builds tweens and plays them on timelines. The Tweens factories fill a Tweener, usually with a
 * start step that reads the first value and an apply step that writes an eased one. Append, Join
 * and the callback methods place these at seconds on a State, which the Sequence handle shares
 * with one static list. AdvanceAll walks that list with the frame's two deltas: a State moves its
 * elapsed time, runs due callbacks and tweens, then loops or ends. Ended states stay listed as
 * inactive until AdvanceAll sweeps them out.
 */
#include "engine/animation/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/easing.h"
#include "engine/async/block_pool.h"
#include "engine/base/log.h"
#include "engine/base/stable_sort.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "engine/time/random.h"

namespace engine::animation {

float Evaluate(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return easing::InQuad(t);
        case Ease::OutQuad:
            return easing::OutQuad(t);
        case Ease::InOutQuad:
            return easing::InOutQuad(t);
        case Ease::InCubic:
            return easing::InCubic(t);
        case Ease::OutCubic:
            return easing::OutCubic(t);
        case Ease::InBack:
            return easing::InBack(t);
        case Ease::OutBack:
            return easing::OutBack(t);
        case Ease::InOutBack:
            return easing::InOutBack(t);
    }
    // A value outside the cases above eases linearly.
    return t;
}

namespace {

using detail::PoolAllocator;

template <class T>
using PooledVector = std::vector<T, PoolAllocator<T>>;

/// What a tween's start and apply share, in a block of the engine's pool.
template <class T, class... Args>
std::shared_ptr<T> MakeShared(Args&&... args) {
    // The object and its reference count share one block, so a tween's shared value costs a single
    // allocation.
    return std::allocate_shared<T>(PoolAllocator<T>{}, std::forward<Args>(args)...);
}

// Builds a tween of one transform property from a pair of plain functions. The first value is read
// in start, not here, so a tween appended after another begins where that one left the object.
// Nothing is clamped: from 0 to 10, an ease that overshoots to 1.1 writes 11.
Tweener Vector(Transform& target, float duration, glm::vec3 (*read)(Transform&),
               void (*write)(Transform&, glm::vec3), glm::vec3 to) {
    auto from = MakeShared<glm::vec3>();
    Ref<Transform> ref(&target);
    Tweener tweener;
    tweener.duration = duration;
    tweener.start = [ref, from, read] {
        if (ref) *from = read(*ref);
    };
    tweener.apply = [ref, from, write, to](float eased) {
        if (ref) write(*ref, *from + (to - *from) * eased);
    };
    return tweener;
}

// Passes through p1 at t = 0 and p2 at t = 1; p0 and p3 only bend the curve between them.
glm::vec3 CatmullRom(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

/// The spline sampled evenly in its parameter, with the sample where each waypoint lies.
struct PathSamples {
    PooledVector<glm::vec3> points;
    PooledVector<float> lengths;      // from the start to each point
    PooledVector<size_t> waypointAt;  // the point index of each waypoint
};

// Needs at least one waypoint. Three waypoints at resolution 10 give 21 points, with the waypoints
// at 0, 10 and 20; a single waypoint gives one point and a total length of 0. A resolution below 1
// counts as 1.
PathSamples SamplePath(const std::vector<glm::vec3>& w, int resolution) {
    PathSamples samples;
    const int pieces = std::max(1, resolution);
    const size_t n = w.size();
    samples.points.push_back(w.front());
    samples.waypointAt.push_back(0);
    for (size_t i = 0; i + 1 < n; ++i) {
        // The ends are mirrored so that the curve leaves and reaches them in a straight line.
        const glm::vec3 p0 = i == 0 ? w[0] * 2.0f - w[1] : w[i - 1];
        const glm::vec3 p3 = i + 2 < n ? w[i + 2] : w[n - 1] * 2.0f - w[n - 2];
        for (int k = 1; k <= pieces; ++k) {
            samples.points.push_back(
                CatmullRom(p0, w[i], w[i + 1], p3, static_cast<float>(k) / pieces));
        }
        samples.waypointAt.push_back(samples.points.size() - 1);
    }
    // One length for each point, never decreasing, which the binary search in PointAtLength relies
    // on.
    float total = 0;
    samples.lengths.push_back(0);
    for (size_t i = 1; i < samples.points.size(); ++i) {
        total += glm::length(samples.points[i] - samples.points[i - 1]);
        samples.lengths.push_back(total);
    }
    return samples;
}

// Finds the point a given distance along the samples and blends linearly between its neighbours. A
// length outside the path gives the nearer end, so an overshooting ease stops there.
glm::vec3 PointAtLength(const PathSamples& samples, float length) {
    const auto& lengths = samples.lengths;
    if (length <= 0) return samples.points.front();
    if (length >= lengths.back()) return samples.points.back();
    // The two tests above keep i between 1 and the last index. With lengths 0, 2, 6 and a length
    // of 3, i is 2 and f is (3 - 2) / 4 = 0.25.
    const size_t i = static_cast<size_t>(std::upper_bound(lengths.begin(), lengths.end(), length) -
                                         lengths.begin());
    const float piece = lengths[i] - lengths[i - 1];
    const float f = piece > 0 ? (length - lengths[i - 1]) / piece : 0;
    return samples.points[i - 1] + (samples.points[i] - samples.points[i - 1]) * f;
}

}  // namespace

// The same nine curves that Evaluate handles. A curve added here also needs a case there, or it
// plays as linear.
REGISTER_TYPE(Ease) {
    type.Value("Linear", Ease::Linear);
    type.Value("InQuad", Ease::InQuad);
    type.Value("OutQuad", Ease::OutQuad);
    type.Value("InOutQuad", Ease::InOutQuad);
    type.Value("InCubic", Ease::InCubic);
    type.Value("OutCubic", Ease::OutCubic);
    type.Value("InBack", Ease::InBack);
    type.Value("OutBack", Ease::OutBack);
    type.Value("InOutBack", Ease::InOutBack);
}

Tweener Tweens::LocalScale(Transform& target, glm::vec3 to, float duration) {
    return Vector(
        target, duration, [](Transform& t) { return t.LocalScale(); },
        [](Transform& t, glm::vec3 v) { t.SetLocalScale(v); }, to);
}

Tweener Tweens::PunchScale(Transform& target, glm::vec3 punch, float duration, int vibrato,
                           float elasticity) {
    auto from = MakeShared<glm::vec3>();
    Ref<Transform> ref(&target);
    // Each vibration is two half-waves, one out and one back, so a vibrato of 3 makes 6.
    const float swings = 2.0f * static_cast<float>(std::max(vibrato, 1));
    Tweener tweener;
    tweener.duration = duration;
    tweener.start = [ref, from] {
        if (ref) *from = ref->LocalScale();
    };
    tweener.apply = [ref, from, punch, swings, elasticity](float t) {
        if (!ref) return;
        // Half-waves alternate out and back; each is smaller than the one before and the last
        // ends at the start.
        float wave = std::sin(static_cast<float>(M_PI) * swings * t) * (1 - t);
        // Only the half-waves against the punch are scaled; an elasticity of 0 removes them, and
        // the scale then never goes past its start on the other side.
        if (wave < 0) wave *= std::clamp(elasticity, 0.0f, 1.0f);
        ref->SetLocalScale(*from + punch * (t >= 1 ? 0.0f : wave));
    };
    return tweener;
}

// Blends the three angles separately and does not look for the shorter way round: from 350 to 10
// it passes through 180.
Tweener Tweens::LocalRotate(Transform& target, glm::vec3 eulerTo, float duration) {
    return Vector(
        target, duration, [](Transform& t) { return t.LocalEulerAngles(); },
        [](Transform& t, glm::vec3 v) { t.SetLocalEulerAngles(v); }, eulerTo);
}

Tweener Tweens::Move(Transform& target, glm::vec3 to, float duration) {
    return Vector(
        target, duration, [](Transform& t) { return t.Position(); },
        [](Transform& t, glm::vec3 v) { t.SetPosition(v); }, to);
}

// Follows a curve whose first point is the first waypoint, not the place where the object stands.
// The waypoints are sampled here, once, so start has only the waypoint count to reset.
Tweener Tweens::CatmullRomPath(Transform& target, std::vector<glm::vec3> waypoints, float duration,
                               int resolution, Callback<void(int)> onWaypoint) {
    Tweener tweener;
    tweener.duration = duration;
    // With no start or apply set, the tween only takes up its duration in a sequence.
    if (waypoints.empty()) return tweener;
    auto samples = MakeShared<PathSamples>(SamplePath(waypoints, resolution));
    auto reached = MakeShared<int>(-1);
    Ref<Transform> ref(&target);
    tweener.start = [reached] { *reached = -1; };
    tweener.apply = [ref, samples, reached, onWaypoint](float eased) {
        if (!ref) return;
        // Eased progress is taken as a share of the distance, not of the spline's parameter, so a
        // linear ease moves at an even speed however the waypoints are spaced.
        const float length = samples->lengths.back() * eased;
        ref->SetPosition(PointAtLength(*samples, length));
        const auto& at = samples->waypointAt;
        // A long frame can pass several waypoints, and each is reported in order. The count only
        // goes up, so an ease that swings back does not report one twice; the small margin absorbs
        // rounding in the length.
        while (*reached + 1 < static_cast<int>(at.size()) &&
               samples->lengths[at[static_cast<size_t>(*reached + 1)]] <= length + 1e-5f) {
            ++*reached;
            if (onWaypoint) onWaypoint(*reached);
        }
    };
    return tweener;
}

Tweener Tweens::LocalMove(Transform& target, glm::vec3 to, float duration) {
    return Vector(
        target, duration, [](Transform& t) { return t.LocalPosition(); },
        [](Transform& t, glm::vec3 v) { t.SetLocalPosition(v); }, to);
}

namespace {

// Reads in local space for all three properties. WriteProperty must use the matching setters,
// since the punch and shake tweens add their offset to what this returns.
glm::vec3 ReadProperty(const Transform& target, ShakeProperty property) {
    switch (property) {
        case ShakeProperty::Position:
            return target.LocalPosition();
        case ShakeProperty::Rotation:
            return target.LocalEulerAngles();
        case ShakeProperty::Scale:
            return target.LocalScale();
    }
    return {0, 0, 0};
}

void WriteProperty(Transform& target, ShakeProperty property, glm::vec3 value) {
    switch (property) {
        case ShakeProperty::Position:
            return target.SetLocalPosition(value);
        case ShakeProperty::Rotation:
            return target.SetLocalEulerAngles(value);
        case ShakeProperty::Scale:
            return target.SetLocalScale(value);
    }
}

/// Half-waves of a punch or jolts of a shake over the tween: at least one.
int Swings(int vibrato, float duration) {
    // Vibrato counts per second here: 10 over 0.5 s gives 5, while 1 over 0.2 s rounds to 0 and is
    // raised to 1.
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(vibrato) * duration)));
}

// Callers snap the offset and not the final value, so a base of 0.3 keeps its fraction while the
// object jumps by whole units.
glm::vec3 Snap(glm::vec3 value, bool snapping) {
    return snapping ? glm::vec3(std::round(value.x), std::round(value.y), std::round(value.z))
                    : value;
}

}  // namespace

Tweener Tweens::Punch(Transform& target, ShakeProperty property, PunchSettings settings,
                      float duration) {
    auto base = MakeShared<glm::vec3>();
    Ref<Transform> ref(&target);
    const int swings = Swings(settings.vibrato, duration);
    // Capped at 1 so that no half-wave is wider than the one before.
    const float elasticity = std::clamp(settings.elasticity, 0.0f, 1.0f);
    Tweener tweener;
    tweener.duration = duration;
    tweener.start = [ref, base, property] {
        if (ref) *base = ReadProperty(*ref, property);
    };
    tweener.apply = [ref, base, property, settings, swings, elasticity](float t) {
        if (!ref) return;
        // A sine through `swings` half-waves, each `elasticity` as wide as the one before,
        // under an envelope that brings it to rest at the end.
        const float phase = t * static_cast<float>(swings);
        const float wave = std::sin(phase * 3.14159265f);
        // The cap keeps t = 1 in the last half-wave instead of opening another. With 4 swings,
        // elasticity 0.5 and t = 0.375, the phase is 1.5, the wave -1, the damping 0.5 and the
        // envelope 0.625, so the offset is -0.3125 of the punch. At elasticity 0 only the first
        // half-wave remains, as pow(0, 0) is 1.
        const float damping = std::pow(elasticity, std::floor(std::min(phase, swings - 1.0f)));
        const glm::vec3 offset = settings.punch * (wave * damping * (1 - t));
        WriteProperty(*ref, property, *base + Snap(offset, settings.snapping));
    };
    return tweener;
}

// Draws a list of random offsets when the tween starts and then moves through them in equal shares
// of the eased time. Since apply draws nothing, applying the same t again gives the same pose.
Tweener Tweens::Shake(Transform& target, ShakeProperty property, ShakeSettings settings,
                      float duration) {
    struct Path {
        glm::vec3 base{0, 0, 0};
        PooledVector<glm::vec3> jolts;  // offsets; the last is the rest point
    };
    auto path = MakeShared<Path>();
    Ref<Transform> ref(&target);
    const int count = Swings(settings.vibrato, duration);
    Tweener tweener;
    tweener.duration = duration;
    tweener.start = [ref, path, property, settings, count] {
        if (!ref) return;
        path->base = ReadProperty(*ref, property);
        path->jolts.clear();
        float angle = Random::Range(0.0f, 360.0f);
        for (int k = 0; k < count; ++k) {
            // With 4 jolts the strengths fall as 1, 0.75, 0.5 and 0.25.
            const float fade =
                settings.fadeOut ? 1 - static_cast<float>(k) / static_cast<float>(count) : 1;
            const float radians = angle * 3.14159265f / 180;
            const float depth = Random::Range(-1.0f, 1.0f);
            path->jolts.push_back(settings.strength *
                                  glm::vec3(std::cos(radians), std::sin(radians), depth) * fade);
            // The next jolt goes back the other way, turned by up to `randomness` degrees.
            angle += 180 + Random::Range(-settings.randomness, settings.randomness);
        }
        path->jolts.emplace_back(0, 0, 0);
    };
    tweener.apply = [ref, path, property, settings](float t) {
        if (!ref || path->jolts.empty()) return;
        // From rest to the first jolt, jolt to jolt, and back to rest at the end.
        const float at = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(path->jolts.size());
        // At t = 1 the position equals the list's size. The cap then picks the last entry with a
        // full blend, which is exactly rest.
        const size_t index = std::min(path->jolts.size() - 1, static_cast<size_t>(at));
        const glm::vec3 from = index == 0 ? glm::vec3(0) : path->jolts[index - 1];
        const glm::vec3 offset =
            from + (path->jolts[index] - from) * (at - static_cast<float>(index));
        WriteProperty(*ref, property, path->base + Snap(offset, settings.snapping));
    };
    return tweener;
}

Tweener Tweens::Call(Callback<void()> callback) {
    Tweener tweener;
    // Runs the callback when progress reaches 1, and only once while it stays there. A value below
    // 1 arms it again, as happens when a yoyo's backward pass goes back before the tween's place.
    // The flag lives in the lambda, hence mutable.
    tweener.apply = [callback = std::move(callback), fired = false](float eased) mutable {
        if (eased < 1) {
            fired = false;
            return;
        }
        if (fired) return;
        fired = true;
        callback();
    };
    return tweener;
}

// Moves through the points in straight lines at an even speed for a linear ease. Unlike
// CatmullRomPath it begins where the object stands when the tween starts, so lengths can only be
// measured in start.
Tweener Tweens::LinearPath(Transform& target, std::vector<glm::vec3> points, float duration) {
    Tweener tweener;
    tweener.duration = duration;
    if (points.empty()) return tweener;
    struct Path {
        PooledVector<glm::vec3> points;
        PooledVector<float> lengths;
    };
    auto path = MakeShared<Path>();
    Ref<Transform> ref(&target);
    tweener.start = [ref, path, points = PooledVector<glm::vec3>(points.begin(), points.end())] {
        path->points.clear();
        path->lengths.clear();
        // Without a target the first point stands in, so the list still has a beginning.
        path->points.push_back(ref ? ref->Position() : points.front());
        path->points.insert(path->points.end(), points.begin(), points.end());
        float total = 0;
        path->lengths.push_back(0);
        for (size_t i = 1; i < path->points.size(); ++i) {
            total += glm::length(path->points[i] - path->points[i - 1]);
            path->lengths.push_back(total);
        }
    };
    tweener.apply = [ref, path](float eased) {
        if (!ref || path->points.empty()) return;
        const auto& lengths = path->lengths;
        const float length = lengths.back() * eased;
        // Also taken when all points coincide and the total is 0. Below this test some entry is
        // longer than the length sought, so the search does not run off the end.
        if (eased >= 1 || length >= lengths.back()) {
            ref->SetPosition(path->points.back());
            return;
        }
        const size_t i = static_cast<size_t>(
            std::upper_bound(lengths.begin(), lengths.end(), length) - lengths.begin());
        const float piece = lengths[i] - lengths[i - 1];
        const float f = piece > 0 ? (length - lengths[i - 1]) / piece : 0;
        ref->SetPosition(path->points[i - 1] + (path->points[i] - path->points[i - 1]) * f);
    };
    return tweener;
}

// The getter runs once, when the tween starts. Whatever the two functions capture has to live as
// long as the sequence may call them.
Tweener Tweens::Float(SmallFunction<float()> getter, SmallFunction<void(float)> setter, float to,
                      float duration) {
    auto from = MakeShared<float>();
    Tweener tweener;
    tweener.duration = duration;
    tweener.start = [from, getter = std::move(getter)] { *from = getter(); };
    tweener.apply = [from, setter = std::move(setter), to](float eased) {
        setter(*from + (to - *from) * eased);
    };
    return tweener;
}

// The timeline behind a Sequence handle. Times are seconds from the start of one pass, and elapsed
// is the place in the current pass, not the total played. The static list holds it too, so a
// sequence plays on after its handle is dropped.
struct Sequence::State {
    struct Item {
        Tweener tweener;
        float at = 0;
        // Stays set across loops, so every pass runs from the value read in the first; only
        // finished is cleared.
        bool started = false;
        bool finished = false;
    };
    struct TimedCallback {
        float at = 0;
        Callback<void()> callback;
        bool fired = false;
    };
    Ref<Object> target;
    PooledVector<Item> items;
    PooledVector<TimedCallback> callbacks;
    PooledVector<size_t> due;  // scratch of one step
    float end = 0;             // where the next appended tween starts
    float lastStart = 0;       // where the last appended one started, for joins
    float elapsed = 0;
    // Negative loops without end; 0 and 1 both play a single pass. A yoyo's way back counts as a
    // pass of its own.
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool unscaled = false;
    bool reversed = false;  // a yoyo's backward pass
    int completedLoops = 0;
    bool active = true;
    Callback<void()> onComplete;
    Callback<void()> onKill;

    // The common last step of a natural end, a kill, a lost target and an exception. As the
    // callback is moved out, it runs at most once.
    void End() {
        active = false;
        // Moved out first: the callback may start another sequence or drop this one.
        Callback<void()> callback = std::exchange(onKill, {});
        callback();
    }

    // Measured anew at each call because tweens and callbacks may be added while playing. A
    // trailing interval counts through end, and a callback at 5 s stretches a 3 s sequence to 5 s.
    float Duration() const {
        float duration = end;
        for (const Item& item : items)
            duration = std::max(duration, item.at + item.tweener.duration);
        for (const TimedCallback& callback : callbacks) duration = std::max(duration, callback.at);
        return duration;
    }

    void Play(Item& item, bool toEnd) {
        if (!item.started) {
            item.started = true;
            if (item.tweener.start) item.tweener.start();
        }
        const float d = item.tweener.duration;
        // A tween without length goes straight to 1, which also avoids dividing by zero.
        const float t = toEnd || d <= 0 ? 1.0f : std::clamp((elapsed - item.at) / d, 0.0f, 1.0f);
        // The end is written as exactly 1 without asking the ease, so rounding in a curve cannot
        // leave the value short of its target.
        if (item.tweener.apply) item.tweener.apply(t >= 1 ? 1.0f : Shape(item.tweener, t));
        item.finished = t >= 1;
    }

    // A custom function takes precedence over the named ease.
    static float Shape(const Tweener& tweener, float t) {
        return tweener.easeFunction ? tweener.easeFunction(t) : Evaluate(tweener.ease, t);
    }

    // Plays a yoyo's way back by mirroring the time: at 1 s into a 4 s pass the tweens stand where
    // they were at 3 s. Timed callbacks do not run on this pass.
    void StepBackward() {
        const float at = Duration() - elapsed;
        for (Item& item : items) {
            // A tween that never started has no first value to go back to.
            if (!item.started) continue;
            const float d = item.tweener.duration;
            const float t =
                d <= 0 ? (at >= item.at ? 1.0f : 0.0f) : std::clamp((at - item.at) / d, 0.0f, 1.0f);
            if (item.tweener.apply) item.tweener.apply(t >= 1 ? 1.0f : Shape(item.tweener, t));
        }
    }

    void PlayItems() {
        for (Item& item : items) {
            if (!active) return;
            // A tween whose time ran out within this frame is not finished yet, so it still gets
            // its final value. This happens in list order, so the next appended tween starts from
            // there.
            if (!item.finished && elapsed >= item.at) Play(item, false);
        }
    }

    void Step() {
        if (reversed) return StepBackward();
        due.clear();
        for (size_t i = 0; i < callbacks.size(); ++i) {
            if (!callbacks[i].fired && callbacks[i].at <= elapsed) due.push_back(i);
        }
        // Stable, so callbacks set for the same time run in the order they were added.
        StableSort(due.begin(), due.end(),
                   [this](size_t a, size_t b) { return callbacks[a].at < callbacks[b].at; });
        const float now = elapsed;
        for (const size_t index : due) {
            // The tweens first reach the callback's time, so that it sees the state of that time.
            elapsed = callbacks[index].at;
            // For a frame from 0.9 to 1.2 with a callback at 1.0, the tweens are applied at 1.0,
            // the callback runs, and they are applied again at 1.2.
            PlayItems();
            elapsed = now;
            if (!active) return;
            // Set before the call, so that a Kill made from inside the callback does not run it
            // again.
            callbacks[index].fired = true;
            // Taken out while it runs rather than copied, since a copy of a callback with a few
            // captures allocates; and not called in place, since it may add callbacks, which
            // moves the list. It goes back for the next pass of a loop.
            Callback<void()> callback = std::move(callbacks[index].callback);
            callback();
            callbacks[index].callback = std::move(callback);
            if (!active) return;
        }
        PlayItems();
    }

    void Advance(float delta) {
        if (!active) return;
        if (!target) {
            // Losing the target raises onKill but not onComplete.
            End();
            return;
        }
        elapsed += delta;
        const float duration = Duration();
        Step();
        // One long frame can finish several passes. With a duration of 1, endless loops and a
        // delta of 2.5, the steps run at 2.5, 1.5 and 0.5, and two loops are counted.
        while (active && elapsed >= duration) {
            ++completedLoops;
            if (loops >= 0 && completedLoops >= loops) {
                // Cleared before onComplete so that a Kill from inside it does nothing, and onKill
                // follows once.
                active = false;
                onComplete();
                End();
                return;
            }
            if (duration <= 0) return;  // an empty endless sequence waits for its kill
            // The remainder carries into the next pass, so loops do not drift by a part of a frame
            // each time.
            elapsed -= duration;
            if (loopType == LoopType::Yoyo) reversed = !reversed;
            for (Item& item : items) item.finished = false;
            for (TimedCallback& callback : callbacks) callback.fired = false;
            Step();
        }
    }
};

namespace {

std::vector<std::shared_ptr<Sequence::State>>& Playing() {
    static std::vector<std::shared_ptr<Sequence::State>> playing;
    return playing;
}

}  // namespace

void EnsureTweenRunner();

// The sequence is listed at once and needs no separate call to play; it first moves at the next
// AdvanceAll that begins after this.
Sequence Sequence::Create(Object& target) {
    auto state = MakeShared<State>();
    state->target = &target;
    Playing().push_back(state);
    EnsureTweenRunner();
    return Sequence(state);
}

Sequence& Sequence::Append(Tweener tweener) {
    _state->lastStart = _state->end;
    // The duration is read before the tweener is moved from below.
    _state->end += tweener.duration;
    _state->items.push_back({std::move(tweener), _state->lastStart});
    return *this;
}

// Leaves end alone, so tweens appended later do not wait for the callback. A negative time becomes
// 0.
Sequence& Sequence::InsertCallback(float atSeconds, Callback<void()> callback) {
    _state->callbacks.push_back({std::max(0.0f, atSeconds), std::move(callback)});
    return *this;
}

Sequence& Sequence::AppendCallback(Callback<void()> callback) {
    return InsertCallback(_state->end, std::move(callback));
}

// Starts together with the last appended tween and moves the end only when it lasts longer: after
// a 1 s append and a 2 s join, the next append starts at 2. After an interval it starts with the
// interval.
Sequence& Sequence::Join(Tweener tweener) {
    _state->end = std::max(_state->end, _state->lastStart + tweener.duration);
    _state->items.push_back({std::move(tweener), _state->lastStart});
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    _state->lastStart = _state->end;
    _state->end += seconds;
    return *this;
}

Sequence& Sequence::SetLoops(int loops, LoopType type) {
    _state->loops = loops;
    _state->loopType = type;
    return *this;
}

Sequence& Sequence::OnKill(Callback<void()> callback) {
    _state->onKill = std::move(callback);
    return *this;
}

Sequence& Sequence::OnComplete(Callback<void()> callback) {
    _state->onComplete = std::move(callback);
    return *this;
}

Sequence& Sequence::SetUnscaled(bool unscaled) {
    _state->unscaled = unscaled;
    return *this;
}

void Sequence::KillAll(const Object& target, bool complete) {
    // By index and by copy: a completion callback may start or kill sequences.
    auto& playing = Playing();
    // The size is read again each time, so a sequence that a callback starts on the same target is
    // killed too.
    for (size_t i = 0; i < playing.size(); ++i) {
        const std::shared_ptr<State> state = playing[i];
        if (state->active && state->target.Get() == &target) Sequence(state).Kill(complete);
    }
}

void Sequence::Kill(bool complete) {
    if (!_state || !_state->active) return;
    // Cleared first, so a callback below that kills this sequence again returns at once.
    _state->active = false;
    if (complete && _state->target) {
        _state->reversed = false;
        for (State::Item& item : _state->items) {
            // Tweens not yet reached are started and then taken to their end, in list order, so a
            // chain leaves the object where playing it would have. Only the current pass is
            // completed, whatever loops remain.
            if (!item.finished) _state->Play(item, true);
        }
        // Copies, because a callback may add others and so move the list being walked.
        PooledVector<State::TimedCallback> pending;
        for (const State::TimedCallback& callback : _state->callbacks) {
            if (!callback.fired) pending.push_back(callback);
        }
        StableSort(pending.begin(), pending.end(),
                   [](const auto& a, const auto& b) { return a.at < b.at; });
        for (const State::TimedCallback& callback : pending) {
            if (callback.callback) callback.callback();
        }
        _state->onComplete();
    }
    _state->End();
}

bool Sequence::IsActive() const { return _state && _state->active && _state->target; }

// A handle without a state answers 0, here and in the two methods below.
float Sequence::Duration() const { return _state ? _state->Duration() : 0; }

int Sequence::CompletedLoops() const { return _state ? _state->completedLoops : 0; }

float Sequence::Elapsed() const { return _state ? _state->elapsed : 0; }

// Skips forward within the current pass; going back, or moving during a yoyo's way back, does
// nothing. Callbacks up to and including the new time are marked as fired without running.
// Reaching the end completes nothing yet: the next Advance does that.
void Sequence::Goto(float seconds) {
    if (!IsActive() || _state->reversed) return;
    const float to = std::min(seconds, _state->Duration());
    if (to <= _state->elapsed) return;
    _state->elapsed = to;
    for (State::TimedCallback& callback : _state->callbacks) {
        if (callback.at <= to) callback.fired = true;
    }
    _state->PlayItems();
}

void Sequence::AdvanceAll(float deltaSeconds, float unscaledDeltaSeconds) {
    // By index: a tween's callback may start new sequences, which play from the next frame.
    auto& playing = Playing();
    const size_t count = playing.size();
    for (size_t i = 0; i < count; ++i) {
        // Held by copy because a callback may grow the list and move its entries.
        const std::shared_ptr<State> state = playing[i];
        try {
            state->Advance(state->unscaled ? unscaledDeltaSeconds : deltaSeconds);
        } catch (...) {
            // A sequence that throws is logged and ended, and the others still advance. Its onKill
            // may throw as well, hence the inner try.
            Log::CurrentException("Sequence");
            try {
                state->End();
            } catch (...) {
                Log::CurrentException("Sequence");
            }
        }
    }
    // Removed only after the walk, so the indexes above stay valid.
    std::erase_if(playing, [](const std::shared_ptr<State>& state) { return !state->active; });
}

// Sequences killed since the last AdvanceAll still count here until it removes them.
size_t Sequence::ActiveCount() { return Playing().size(); }

}  // namespace engine::animation
