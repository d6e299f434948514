#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine::animation {

/// A parameter of a controller: transitions read them, the game sets them.
enum class ParameterKind : uint8_t { Float, Int, Bool, Trigger };

/// One test of a transition: a parameter against a threshold.
struct Condition {
    enum class Mode : uint8_t { If, IfNot, Greater, Less, Equals, NotEqual };
    std::string parameter;
    Mode mode = Mode::If;
    float threshold = 0;
};

struct Transition {
    std::string from;  // "Any" leaves any state
    std::string to;
    std::vector<Condition> conditions;  // all must hold
    std::optional<float> exitTime;      // normalised time of `from` before which it cannot leave
    float duration = 0;                 // seconds of cross-fade
};

struct State {
    std::string name;
    std::string clip;  // asset address, or a name the override controller maps
    float speed = 1;
};

struct Layer {
    std::string name;
    float weight = 1;
    std::string defaultState;
    std::vector<State> states;
    std::vector<Transition> transitions;
};

/// States, parameters and transitions in layers: what an Animator plays. Data:
///
///     parameters: {Speed: float, Jump: trigger, Grounded: bool, Lane: int}
///     layers:
///       - name: Base
///         default: Idle
///         states: {Idle: {clip: champ/idle}, Run: {clip: champ/run, speed: 1.2}}
///         transitions:
///           - {from: Idle, to: Run, when: [Speed > 0.1], duration: 0.15}
///           - {from: Any, to: Cheer, when: [Win]}
///           - {from: Cheer, to: Idle, exitTime: 1}
///
/// A condition is "Name" (a bool is true, or a trigger is set), "!Name", or "Name > 1",
/// "Name < 1", "Name == 1", "Name != 1".
struct AnimatorController {
    std::string name;
    std::vector<std::pair<std::string, ParameterKind>> parameters;
    std::vector<Layer> layers;

    static std::shared_ptr<AnimatorController> Read(const JsonValue& document,
                                                    std::string_view name);
    /// The controller at an asset address, read once; throws AnimationError naming it.
    static std::shared_ptr<AnimatorController> Load(std::string_view address);
};

/// Plays a controller on its object's hierarchy, on game time (with or without a window): each
/// layer runs its state machine, samples its clips and lays them over the layers below by its
/// weight. Animation events call methods by name on the object's components and are raised on
/// `onEvent`. Main thread only.
class Animator : public Behaviour {
public:
    /// Uses a controller (and keeps the parameters of the same names).
    void SetController(std::shared_ptr<AnimatorController> controller);
    const AnimatorController* Controller() const { return _controller.get(); }
    /// Clips to play in place of those the controller names (an override controller).
    void SetOverrides(std::map<std::string, std::string> clipByName);

    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int value);
    void SetBool(std::string_view name, bool value);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    bool GetBool(std::string_view name) const;

    /// Jumps to a state now (no fade), at a normalised time.
    void Play(std::string_view state, int layer = 0, float normalizedTime = 0);
    /// The same for a state named by its hash (`StringToHash` of its name); a hash no state has
    /// is logged and changes nothing.
    void Play(int32_t stateHash, int layer, float normalizedTime);
    /// A number that stands for a state's name, the same for the same name in every run.
    static int32_t StringToHash(std::string_view name);
    void CrossFade(std::string_view state, float duration, int layer = 0);
    std::string CurrentStateName(int layer = 0) const;
    bool HasState(std::string_view state, int layer = 0) const;
    /// Time in the current state over its clip's length; above 1 once a clip that does not loop
    /// has ended.
    float NormalizedTime(int layer = 0) const;
    /// The current state's clip length in seconds (after its speed).
    float CurrentStateLength(int layer = 0) const;
    const AnimationClip* CurrentClip(int layer = 0) const;
    void SetLayerWeight(int layer, float weight);
    float LayerWeight(int layer) const;
    /// Binds the clips' paths again (after objects were renamed, added or moved) and goes back to
    /// the default states.
    void Rebind();
    /// Advances by `seconds`; Update does this with the game clock.
    void Advance(float seconds);

    /// Every clip the controller plays, with overrides, for lengths.
    std::vector<std::shared_ptr<AnimationClip>> Clips() const;

    /// What clock the controller plays on: the game's, or real time (which runs on under slow
    /// motion and pause).
    enum class UpdateMode : uint8_t { Normal, UnscaledTime };

    std::string controller;  // asset address; loaded at Awake
    float speed = 1;
    UpdateMode updateMode = UpdateMode::Normal;
    Signal<const AnimationEvent&> onEvent;
    /// A layer entered or left a state: what behaviours attached to a state listen to.
    struct StateChange {
        int layer = 0;
        std::string state;
    };
    Signal<const StateChange&> onStateEnter;
    Signal<const StateChange&> onStateExit;

protected:
    void Awake() override;
    void Update() override;

private:
    REFLECT(Animator);
    struct Playing {
        int state = -1;
        float time = 0;  // seconds into the clip
        std::shared_ptr<AnimationClip> clip;
    };
    struct LayerState {
        Playing current;
        Playing previous;  // fading out
        float fade = 0, fadeLength = 0;
    };

    std::shared_ptr<AnimationClip> ClipOf(const State& state) const;
    void Enter(int layer, int state, float duration, float normalizedTime);
    bool Holds(const Condition& condition) const;
    /// Advances a layer; answers the state it left without a fade, if any.
    Playing Step(int layer, float seconds);
    void Sample(const Playing& playing, float weight);
    void FireEvents(const AnimationClip& clip, float from, float to);
    void Dispatch(const AnimationEvent& event);
    /// The binding of `path`, made on first use; with `lookAgain`, one that found nothing looks
    /// for its object again.
    size_t BindingIndex(const PropertyPath& path, bool lookAgain = false);
    int StateIndex(int layer, std::string_view name) const;

    std::shared_ptr<AnimatorController> _controller;
    std::map<std::string, std::string> _overrides;
    // Looked up by the names the transitions hold, every frame: without a key made for each.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const {
            return std::hash<std::string_view>{}(name);
        }
    };
    using Parameters = std::unordered_map<std::string, float, NameHash, std::equal_to<>>;
    void SetParameter(std::string_view name, float value);
    void BindEveryState();

    Parameters _parameters;
    std::vector<LayerState> _layers;
    std::vector<float> _weights;
    // Every curve of every state's clip is bound when the controller is set, so that entering a
    // state for the first time, often in the middle of a race, allocates nothing. A binding is
    // put back to its rest value only once a clip has written it.
    std::vector<std::pair<PropertyPath, PropertyBinding>> _bindings;
    std::vector<float> _restValues;
    std::vector<char> _written;
    // A frame's blended value of each binding, and the bindings the frame touched in the order it
    // first touched them: kept between frames so that a frame allocates nothing.
    std::vector<float> _frameValues;
    std::vector<char> _frameTouched;
    std::vector<size_t> _frameOrder;
    std::unordered_map<std::string, std::shared_ptr<AnimationClip>> _clipCache;
};

/// Plays clips by name, one at a time with a queue: the simple player for effects and props.
/// A clip's events call the methods they name on the components of the player's object, as
/// the animator's do.
class ClipPlayer : public Behaviour {
public:
    /// Plays the clip at an address from its start; false (with an error) when it cannot load.
    bool Play(std::string_view clip);
    /// Plays the clip played last again from its start; false when there was none.
    bool Play();
    /// Loads the clip at an address and, while nothing plays, binds its curves, so that a later
    /// `Play` of it allocates nothing: for a screen that will play it in its steady frames.
    /// Moves nothing; false (with an error) when it cannot load.
    bool Prepare(std::string_view clip);
    /// Plays it after the current one ends.
    void Queue(std::string_view clip);
    void Stop();
    /// Jumps the clip playing to its last frame and ends it there, as if its time had run out
    /// (its remaining events are skipped; `onEnd` and the queue go on as usual). A looping clip
    /// or none changes nothing.
    void Complete();
    bool IsPlaying() const { return static_cast<bool>(_clip); }
    /// The length of a clip by address, 0 when it cannot load.
    static float ClipLength(std::string_view clip);
    float Time() const { return _time; }
    /// The address of the clip played last (at first, the clip set in data), or empty.
    const std::string& CurrentClip() const { return _current; }
    /// While set, every clip loops, whatever its own loop flag says.
    bool Looping() const { return _looping; }
    void SetLooping(bool looping) { _looping = looping; }

    std::string playOnAwake;  // a clip to start with, or empty
    /// Raised with the address of the clip that ended; the text lives until the call returns.
    Signal<const std::string&> onEnd;

protected:
    void Awake() override;
    void Update() override;

private:
    REFLECT(ClipPlayer);
    void FireEvents(const AnimationClip& clip, float from, float to, bool loops);
    std::shared_ptr<AnimationClip> Load(std::string_view clip);
    void Bind(const std::shared_ptr<AnimationClip>& clip);
    std::shared_ptr<AnimationClip> _clip;
    std::vector<std::pair<PropertyBinding, const AnimationCurve*>> _bound;
    std::shared_ptr<AnimationClip> _boundClip;  // whose curves `_bound` holds
    std::vector<std::string> _queue;
    std::string _current;
    float _time = 0;
    bool _looping = false;
};

}  // namespace engine::animation
