#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/base/small_function.h"
#include "engine/object/callback.h"
#include "engine/object/ref.h"

namespace engine {
class Transform;
}

namespace engine::animation {

/// The shape of a tween over its time share: t in [0, 1] to the share of the change applied.
/// The curves are those of engine/animation/easing.h; the back eases overshoot by about 10%.
enum class Ease : uint8_t {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InBack,
    OutBack,
    InOutBack
};
float Evaluate(Ease ease, float t);

/// One change over time: `start` runs when the tween's time first comes (to note where it
/// starts from), then `apply` with the eased share, 1 last. The functions keep captures of up to
/// 64 bytes inside the tweener, and larger ones in the engine's block pool, so that making one
/// allocates nothing from the heap.
struct Tweener {
    using Start = SmallFunction<void(), 64>;
    using Apply = SmallFunction<void(float eased), 64>;
    using Shape = SmallFunction<float(float t), 32>;

    float duration = 0;
    Ease ease = Ease::Linear;
    Start start;
    Apply apply;
    /// A shape of its own (a curve), used instead of `ease` when set.
    Shape easeFunction;

    Tweener& SetEase(Ease value) {
        ease = value;
        return *this;
    }
    Tweener& SetEase(Shape function) {
        easeFunction = std::move(function);
        return *this;
    }
};

/// What a punch or a shake moves.
enum class ShakeProperty : uint8_t { Position, Rotation, Scale };

/// Settings of a punch: a push by `punch` that swings back through the rest point `vibrato`
/// times a second, each swing `elasticity` (0 to 1) as wide as the last; it ends at rest.
struct PunchSettings {
    glm::vec3 punch{0, 0, 0};
    int vibrato = 10;
    float elasticity = 1;
    bool snapping = false;
};

/// Settings of a shake: `vibrato` random jolts a second of up to `strength` on each axis,
/// turned up to `randomness` degrees away from the opposite of the last one, fading to rest
/// when `fadeOut`; it ends at rest.
struct ShakeSettings {
    glm::vec3 strength{1, 1, 1};
    int vibrato = 10;
    float randomness = 90;
    bool fadeOut = true;
    bool snapping = false;
};

/// Tweens of the common properties. Each holds its target by reference and does nothing once the
/// target is gone.
struct Tweens {
    static Tweener LocalScale(Transform& target, glm::vec3 to, float duration);
    /// Turns through the Euler angles themselves, so a turn to 360 degrees is a whole spin.
    static Tweener LocalRotate(Transform& target, glm::vec3 eulerTo, float duration);
    static Tweener Move(Transform& target, glm::vec3 to, float duration);
    /// Moves through `waypoints` on a Catmull-Rom spline at an even speed, measured over
    /// `resolution` pieces per segment, without turning the object. `onWaypoint` is called with
    /// the index of each waypoint as the object reaches it, the first at the start.
    static Tweener CatmullRomPath(Transform& target, std::vector<glm::vec3> waypoints,
                                  float duration, int resolution = 20,
                                  Callback<void(int)> onWaypoint = {});
    /// Pushes the local scale from where it starts by `punch` and swings it back in `vibrato`
    /// decaying oscillations, ending where it started. With `elasticity` 1 each backswing goes as
    /// far past the start as the swing out; with 0 it never passes the start.
    static Tweener PunchScale(Transform& target, glm::vec3 punch, float duration, int vibrato,
                              float elasticity = 1);
    /// The local position, which a rectangle measures from its parent's pivot.
    static Tweener LocalMove(Transform& target, glm::vec3 to, float duration);
    /// Around the value the target had when the punch started: local position, local Euler
    /// angles or local scale.
    static Tweener Punch(Transform& target, ShakeProperty property, PunchSettings settings,
                         float duration);
    /// As `Punch`, with random jolts from the seedable game random source.
    static Tweener Shake(Transform& target, ShakeProperty property, ShakeSettings settings,
                         float duration);
    /// Calls `callback` once, when its place in the sequence comes.
    static Tweener Call(Callback<void()> callback);
    /// Moves along straight lines through `points` at one speed, from wherever the object stands
    /// when the tween starts; with no points it holds still while its time runs.
    static Tweener LinearPath(Transform& target, std::vector<glm::vec3> points, float duration);
    /// Any float, read once at the start and written each frame.
    static Tweener Float(SmallFunction<float()> getter, SmallFunction<void(float)> setter, float to,
                         float duration);
};

/// Tweens played in order or together on the game clock, once, several times or for ever. A
/// sequence belongs to a target object and ends with it, silently. Copies of a `Sequence` are
/// handles to one sequence. Main thread only.
class Sequence {
public:
    Sequence() = default;
    /// A new sequence, playing from the next frame.
    static Sequence Create(Object& target);

    /// Plays after everything added so far.
    Sequence& Append(Tweener tweener);
    /// Plays together with the last one appended.
    Sequence& Join(Tweener tweener);
    Sequence& AppendInterval(float seconds);
    /// Calls `callback` when the sequence's time reaches `atSeconds`. Callbacks due in one frame
    /// run in time order, then in the order they were added, each after the tweens have been
    /// brought to its time; a long frame skips none. A callback may kill the sequence, and then
    /// nothing after it runs. A backward pass of a yoyo calls none.
    Sequence& InsertCallback(float atSeconds, Callback<void()> callback);
    /// Calls `callback` after everything added so far.
    Sequence& AppendCallback(Callback<void()> callback);
    enum class LoopType : uint8_t { Restart, Yoyo };
    /// How many times it plays; -1 for ever. A yoyo plays every second pass backwards.
    Sequence& SetLoops(int loops, LoopType type = LoopType::Restart);
    Sequence& OnComplete(Callback<void()> callback);
    /// Plays it on the unscaled clock, so it runs on while the game's time scale is 0.
    Sequence& SetUnscaled(bool unscaled = true);
    /// Called once when it stops for any reason: completed, killed or its target gone.
    Sequence& OnKill(Callback<void()> callback);

    /// Stops it; with `complete`, every tween first jumps to its end (and the completion
    /// callback runs, even for an endless sequence).
    void Kill(bool complete = false);
    bool IsActive() const;
    /// The time of one pass through it, in seconds.
    float Duration() const;
    /// How many passes have ended.
    int CompletedLoops() const;
    /// The time played in the current pass, in seconds.
    float Elapsed() const;
    /// Jumps ahead to `seconds` of the current pass (at most its end): the tweens take their
    /// state of that time, in order, and the callbacks passed over are skipped, never called.
    /// An earlier time than the one played changes nothing.
    void Goto(float seconds);

    /// Stops every sequence that belongs to `target`, as `Kill` does.
    static void KillAll(const Object& target, bool complete = false);

    /// Advances every sequence on the game clock by `deltaSeconds` (the tween clock's step calls
    /// it each frame), and those on the unscaled clock by `unscaledDeltaSeconds`.
    static void AdvanceAll(float deltaSeconds, float unscaledDeltaSeconds = 0);
    /// Sequences still playing.
    static size_t ActiveCount();

    struct State;

private:
    explicit Sequence(std::shared_ptr<State> state) : _state(std::move(state)) {}
    std::shared_ptr<State> _state;
};

}  // namespace engine::animation
