/*
 * Plays clips on a scene object in two ways: Animator runs a layered state machine read from a
 * controller, and ClipPlayer plays one clip at a time with a queue. An Animator update steps the
 * layers in order, firing events and taking transitions, blends the sampled curves into per-frame
 * buffers, then writes each touched property once. Bindings, rest values and written flags are
 * parallel arrays sharing an index, rebuilt by Rebind when the controller or the overrides change.
 * ClipPlayer writes its curves straight to its bindings, which point into the clip it holds.
 */
#include "engine/animation/animator.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/animation/yaml_number.h"
#include "engine/assets/asset_database.h"
#include "engine/base/log.h"
#include "engine/reflect/json.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"

namespace engine::animation {

REGISTER_TYPE(Animator::UpdateMode) {
    type.Value("Normal", Animator::UpdateMode::Normal);
    type.Value("UnscaledTime", Animator::UpdateMode::UnscaledTime);
}

REGISTER_TYPE(Animator, Behaviour) {
    type.FullName("Animator");
    type.Field("controller", &Animator::controller);
    type.Field("speed", &Animator::speed);
    type.Field("updateMode", &Animator::updateMode);
}

REGISTER_TYPE(ClipPlayer, Behaviour) {
    type.FullName("ClipPlayer");
    type.Field("playOnAwake", &ClipPlayer::playOnAwake);
    // The data names differ from the members: "clip" fills _current, so Play() without a name
    // starts the clip set in the data.
    type.Field("clip", &ClipPlayer::_current);
    type.Field("looping", &ClipPlayer::_looping);
}

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Turns one line of a transition's conditions into a Condition: "speed > 0.5" compares with 0.5,
// "!grounded" holds at zero, and a bare "jump" holds at anything but zero. Throws AnimationError,
// with `where` in the message, for empty text or a bad number.
Condition ParseCondition(std::string_view text, std::string_view where) {
    text = Trim(text);
    static constexpr std::pair<std::string_view, Condition::Mode> kOperators[] = {
        {"==", Condition::Mode::Equals},
        {"!=", Condition::Mode::NotEqual},
        {">", Condition::Mode::Greater},
        {"<", Condition::Mode::Less}};
    // Operators are tried in table order, not by their place in the text. "!=" is found here,
    // before the leading '!' below is looked at.
    for (const auto& [op, mode] : kOperators) {
        const size_t at = text.find(op);
        if (at == std::string_view::npos) continue;
        const std::string_view number = Trim(text.substr(at + op.size()));
        float threshold = 0;
        const auto [end, error] =
            std::from_chars(number.data(), number.data() + number.size(), threshold);
        // The number must take up all the text after the operator. So "a >= 1" is refused: it
        // matches ">" and leaves "= 1".
        if (error != std::errc() || end != number.data() + number.size()) {
            throw AnimationError(fmt::format("{}: bad number in condition \"{}\"", where, text));
        }
        return {std::string(Trim(text.substr(0, at))), mode, threshold};
    }
    if (text.starts_with('!'))
        return {std::string(Trim(text.substr(1))), Condition::Mode::IfNot, 0};
    if (text.empty()) throw AnimationError(fmt::format("{}: empty condition", where));
    return {std::string(text), Condition::Mode::If, 0};
}

float NumberOf(const JsonValue& value, const std::string& where) {
    const auto number = YamlNumber(value);
    if (!number) throw AnimationError(where + ": expected a number");
    return static_cast<float>(*number);
}

}  // namespace

// Builds a controller from its document and checks the names in it as it goes, so that later code
// can look up a default state or a transition's target without failing. Any error throws, and no
// half-read controller gets out.
std::shared_ptr<AnimatorController> AnimatorController::Read(const JsonValue& document,
                                                             std::string_view name) {
    auto controller = std::make_shared<AnimatorController>();
    controller->name = name;
    const auto where = [&](const JsonValue& value) {
        return fmt::format("controller {}, line {}", name, value.Line());
    };
    if (const JsonValue* parameters = document.Find("parameters")) {
        for (const auto& [key, kind] : parameters->Members()) {
            static constexpr std::pair<std::string_view, ParameterKind> kKinds[] = {
                {"float", ParameterKind::Float},
                {"int", ParameterKind::Int},
                {"bool", ParameterKind::Bool},
                {"trigger", ParameterKind::Trigger}};
            const auto found = std::find_if(std::begin(kKinds), std::end(kKinds),
                                            [&](const auto& k) { return k.first == kind.Text(); });
            if (found == std::end(kKinds))
                throw AnimationError(
                    fmt::format("{}: unknown parameter kind \"{}\"", where(kind), kind.Text()));
            controller->parameters.emplace_back(key, found->second);
        }
    }
    const JsonValue* layers = document.Find("layers");
    if (!layers || !layers->IsArray() || layers->Size() == 0) {
        throw AnimationError(fmt::format("controller {}: needs a list of layers", name));
    }
    for (const JsonValue& entry : layers->Items()) {
        Layer layer;
        if (const JsonValue* n = entry.Find("name")) layer.name = n->Text();
        if (const JsonValue* w = entry.Find("weight")) layer.weight = NumberOf(*w, where(*w));
        const JsonValue* states = entry.Find("states");
        if (!states || !states->IsObject() || states->Members().empty())
            throw AnimationError(where(entry) + ": a layer needs states");
        for (const auto& [stateName, state] : states->Members()) {
            // A state without a clip is allowed; it keeps the empty address, for which ClipOf
            // answers null.
            State made{stateName, "", 1};
            if (const JsonValue* clip = state.Find("clip")) made.clip = clip->Text();
            if (const JsonValue* s = state.Find("speed")) made.speed = NumberOf(*s, where(*s));
            layer.states.push_back(made);
        }
        // The first state listed is the default unless the layer names another.
        layer.defaultState = layer.states.front().name;
        if (const JsonValue* d = entry.Find("default")) layer.defaultState = d->Text();
        const auto known = [&](const std::string& state) {
            return std::any_of(layer.states.begin(), layer.states.end(),
                               [&](const State& s) { return s.name == state; });
        };
        if (!known(layer.defaultState))
            throw AnimationError(
                fmt::format("{}: no state \"{}\"", where(entry), layer.defaultState));
        if (const JsonValue* transitions = entry.Find("transitions")) {
            for (const JsonValue& t : transitions->Items()) {
                Transition made;
                if (const JsonValue* from = t.Find("from")) made.from = from->Text();
                if (const JsonValue* to = t.Find("to")) made.to = to->Text();
                // "Any" is accepted as a source without being a state; the target must be a real
                // state of this same layer.
                if ((made.from != "Any" && !known(made.from)) || !known(made.to)) {
                    throw AnimationError(
                        fmt::format("{}: a transition names a state the layer lacks", where(t)));
                }
                if (const JsonValue* when = t.Find("when")) {
                    for (const JsonValue& c : when->Items())
                        made.conditions.push_back(ParseCondition(c.Text(), where(c)));
                }
                // Left unset when absent, which Step tells apart from an exit time of 0.
                if (const JsonValue* exit = t.Find("exitTime"))
                    made.exitTime = NumberOf(*exit, where(*exit));
                if (const JsonValue* duration = t.Find("duration"))
                    made.duration = NumberOf(*duration, where(*duration));
                layer.transitions.push_back(std::move(made));
            }
        }
        controller->layers.push_back(std::move(layer));
    }
    return controller;
}

// Reads a controller once per address and then hands the same object to every animator that asks.
// A failed read throws before the emplace, so the next call tries again.
std::shared_ptr<AnimatorController> AnimatorController::Load(std::string_view address) {
    static std::unordered_map<std::string, std::shared_ptr<AnimatorController>> loaded;
    const std::string key(address);
    if (auto found = loaded.find(key); found != loaded.end()) return found->second;
    const auto file = AssetDatabase::FileOf(address);
    if (!file) throw AnimationError(fmt::format("controller {}: not found", address));
    try {
        auto controller = Read(AssetDatabase::ReadYaml(*file), address);
        loaded.emplace(key, controller);
        return controller;
    } catch (const AssetError& error) {
        throw AnimationError(fmt::format("controller {}: {}", address, error.what()));
    }
}

void Animator::Awake() {
    // A controller already set by code wins over the one named in the data.
    if (controller.empty() || _controller) return;
    try {
        SetController(AnimatorController::Load(controller));
    } catch (const AnimationError& error) {
        // The object stands still in its rest pose: visible, and not a crash.
        Log::Error(error.what(), "Animation");
    }
}

// Swaps in a controller, carrying over the values of parameters that both share by name, and
// restarts every layer at its default state. `made` must not be null.
void Animator::SetController(std::shared_ptr<AnimatorController> made) {
    _controller = std::move(made);
    Parameters kept;
    for (const auto& [name, kind] : _controller->parameters) {
        const auto old = _parameters.find(name);
        // A trigger starts unset even when the old controller had it raised, so it cannot set off
        // a transition here; a parameter new to the animator starts at 0.
        kept[name] =
            old != _parameters.end() && kind != ParameterKind::Trigger ? old->second : 0.0f;
    }
    _parameters = std::move(kept);
    _weights.clear();
    for (const Layer& layer : _controller->layers) _weights.push_back(layer.weight);
    // Comes last, because entering the default states can call onStateEnter handlers, which should
    // find the new parameters and weights in place.
    Rebind();
}

// Replaces clips by address: the key is the address a state names, the value the one to load
// instead. Rebinding sends every layer back to its default state.
void Animator::SetOverrides(std::map<std::string, std::string> clipByName) {
    _overrides = std::move(clipByName);
    _clipCache.clear();
    if (_controller) Rebind();
}

// The clip a state plays after overrides, or null when it has none or its clip cannot be loaded.
std::shared_ptr<AnimationClip> Animator::ClipOf(const State& state) const {
    // Looked up where the names lie: a state entered in a frame copies no text.
    const std::string* address = &state.clip;
    if (auto found = _overrides.find(*address); found != _overrides.end()) address = &found->second;
    if (address->empty()) return nullptr;
    // The cache is filled from a const method, as looking up a clip does not change what the
    // animator plays.
    auto& cache = const_cast<Animator*>(this)->_clipCache;
    if (auto found = cache.find(*address); found != cache.end()) return found->second;
    std::shared_ptr<AnimationClip> clip;
    try {
        clip = LoadClip(*address);
    } catch (const AnimationError& error) {
        Log::Error(error.what(), "Animation");
    }
    // A failed load is kept too, as null, so its error is logged once and not at each entry into
    // the state. SetOverrides clears the cache and so allows another try.
    cache.emplace(*address, clip);
    return clip;
}

// Drops all playing state and bindings and starts again from the controller in hand. With no
// controller it only restores the rest values and leaves zero layers.
void Animator::Rebind() {
    // Put back what the clips moved before binding afresh.
    for (size_t i = 0; i < _bindings.size(); ++i)
        if (_written[i]) _bindings[i].second.Set(_restValues[i]);
    _bindings.clear();
    _restValues.clear();
    _written.clear();
    _frameValues.clear();
    _frameTouched.clear();
    _frameOrder.clear();
    _layers.assign(_controller ? _controller->layers.size() : 0, {});
    if (!_controller) return;
    // Must follow the restoring above: BindingIndex takes a property's present value as its rest
    // value, and a value left by a clip would otherwise become the new rest pose.
    BindEveryState();
    for (size_t i = 0; i < _layers.size(); ++i) {
        Enter(static_cast<int>(i),
              StateIndex(static_cast<int>(i), _controller->layers[i].defaultState), 0, 0);
    }
}

// Binds the curves of all states up front, so that rest values are read before a clip of this
// controller writes, and the frame buffers reach their size before playing begins.
void Animator::BindEveryState() {
    for (const Layer& layer : _controller->layers) {
        for (const State& state : layer.states) {
            if (const auto clip = ClipOf(state))
                for (const auto& [path, curve] : clip->curves) BindingIndex(path);
        }
    }
    _frameValues.resize(_bindings.size(), 0.0f);
    _frameTouched.resize(_bindings.size(), 0);
    _frameOrder.reserve(_bindings.size());
}

// Finds the slot of a path, or adds one. A path that does not resolve gets a slot as well, so it
// is not resolved again on every sample; with `lookAgain` such a slot is given another try.
size_t Animator::BindingIndex(const PropertyPath& path, bool lookAgain) {
    for (size_t i = 0; i < _bindings.size(); ++i) {
        if (_bindings[i].first != path) continue;
        if (lookAgain && !_bindings[i].second.Valid()) {
            PropertyBinding binding = PropertyBinding::Resolve(GetSceneObject(), path);
            if (binding.Valid()) {
                _bindings[i].second = binding;
                // The rest value stored earlier was read through an empty binding, so it is taken
                // afresh from the object now found.
                _restValues[i] = binding.Get();
            }
        }
        return i;
    }
    PropertyBinding binding = PropertyBinding::Resolve(GetSceneObject(), path);
    // The three arrays grow together, which keeps one index good for all of them.
    _bindings.emplace_back(path, binding);
    _restValues.push_back(binding.Get());
    _written.push_back(0);
    return _bindings.size() - 1;
}

// Answers -1 for an unknown name, a layer out of range or no controller; Enter takes -1 as nothing
// to do.
int Animator::StateIndex(int layer, std::string_view name) const {
    if (!_controller || layer < 0 || layer >= static_cast<int>(_controller->layers.size()))
        return -1;
    const auto& states = _controller->layers[static_cast<size_t>(layer)].states;
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// Makes `state` the layer's current one, starting at a fraction of its clip: 0.5 of a 1.2 second
// clip starts at 0.6. The exit handler runs before the change and the enter handler after it, when
// the new clip and its bindings are ready.
void Animator::Enter(int layer, int state, float duration, float normalizedTime) {
    if (state < 0) return;
    LayerState& l = _layers[static_cast<size_t>(layer)];
    const auto& states = _controller->layers[static_cast<size_t>(layer)].states;
    if (l.current.state >= 0 && onStateExit.Count() > 0) {
        onStateExit.Invoke(StateChange{layer, states[static_cast<size_t>(l.current.state)].name});
    }
    // A fade needs a state to fade from. Starting one during another fade drops the state that was
    // already fading out, since a layer holds only one previous state.
    if (duration > 0 && l.current.state >= 0) {
        l.previous = l.current;
        l.fade = 0;
        l.fadeLength = duration;
    } else {
        l.previous = {};
        l.fadeLength = 0;
    }
    l.current.state = state;
    l.current.clip =
        ClipOf(_controller->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(state)]);
    l.current.time = l.current.clip ? normalizedTime * l.current.clip->Length() : 0;
    if (l.current.clip) {
        // An object missing when the controller was set is looked for again as its state is
        // entered, so that a curve binds once its object is there.
        for (const auto& [path, curve] : l.current.clip->curves) BindingIndex(path, true);
    }
    if (onStateEnter.Count() > 0) {
        onStateEnter.Invoke(StateChange{layer, states[static_cast<size_t>(state)].name});
    }
}

// All kinds of parameter are stored as floats, with 1 and 0 for bools and triggers. A name the
// controller does not declare is added as well, but is not carried over by SetController. The
// string is built only for a new name.
void Animator::SetParameter(std::string_view name, float value) {
    const auto found = _parameters.find(name);
    if (found != _parameters.end()) {
        found->second = value;
    } else {
        _parameters.emplace(std::string(name), value);
    }
}
void Animator::SetFloat(std::string_view name, float value) { SetParameter(name, value); }
void Animator::SetInteger(std::string_view name, int value) {
    SetParameter(name, static_cast<float>(value));
}
void Animator::SetBool(std::string_view name, bool value) {
    SetParameter(name, value ? 1.0f : 0.0f);
}
void Animator::SetTrigger(std::string_view name) { SetParameter(name, 1.0f); }
void Animator::ResetTrigger(std::string_view name) { SetParameter(name, 0.0f); }

float Animator::GetFloat(std::string_view name) const {
    const auto found = _parameters.find(name);
    return found == _parameters.end() ? 0.0f : found->second;
}
int Animator::GetInteger(std::string_view name) const {
    // Rounds to the nearest whole number, so 2.6 set as a float reads as 3 and not 2.
    return static_cast<int>(std::lround(GetFloat(name)));
}
bool Animator::GetBool(std::string_view name) const { return GetFloat(name) != 0.0f; }

// Cuts to a state at once, without a fade; playing the state that is already current restarts it.
// An unknown name warns and changes nothing.
void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    if (layer < 0 || layer >= static_cast<int>(_layers.size())) return;
    const int index = StateIndex(layer, state);
    if (index < 0) {
        Log::Warning(fmt::format("animator on {}: no state \"{}\"", GetSceneObject().Path(), state),
                     "Animation");
        return;
    }
    Enter(layer, index, 0, normalizedTime);
}

int32_t Animator::StringToHash(std::string_view name) {
    uint32_t hash = 2166136261u;  // FNV-1a
    // The cast to an unsigned byte keeps characters above 127 from being sign-extended, which
    // would make the hash depend on whether char is signed.
    for (const char c : name) hash = (hash ^ uint8_t(c)) * 16777619u;
    return static_cast<int32_t>(hash);
}

void Animator::Play(int32_t stateHash, int layer, float normalizedTime) {
    // A layer index within _layers also means that _controller is set, since Rebind sizes _layers
    // from it and empties it otherwise.
    if (layer < 0 || layer >= static_cast<int>(_layers.size())) return;
    const auto& states = _controller->layers[static_cast<size_t>(layer)].states;
    for (const auto& state : states) {
        // States are hashed as they are compared; the first match in the layer is the one played.
        if (StringToHash(state.name) == stateHash) {
            Play(state.name, layer, normalizedTime);
            return;
        }
    }
    Log::Warning(
        fmt::format("animator on {}: no state of hash {}", GetSceneObject().Path(), stateHash),
        "Animation");
}

void Animator::CrossFade(std::string_view state, float duration, int layer) {
    if (layer < 0 || layer >= static_cast<int>(_layers.size())) return;
    // An unknown state gives -1, which Enter ignores, so this does nothing and logs nothing.
    Enter(layer, StateIndex(layer, state), duration, 0);
}

std::string Animator::CurrentStateName(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(_layers.size()) ||
        _layers[static_cast<size_t>(layer)].current.state < 0)
        return "";
    return _controller->layers[static_cast<size_t>(layer)]
        .states[static_cast<size_t>(_layers[static_cast<size_t>(layer)].current.state)]
        .name;
}

bool Animator::HasState(std::string_view state, int layer) const {
    return StateIndex(layer, state) >= 0;
}

// Time in the current state as a multiple of its clip's length. It can pass 1, as Step lets the
// time run past the end: 1.8 seconds into a 1.2 second clip is 1.5. Without a clip, or with one of
// no length, it is 0.
float Animator::NormalizedTime(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(_layers.size())) return 0;
    const Playing& p = _layers[static_cast<size_t>(layer)].current;
    const float length = p.clip ? p.clip->Length() : 0;
    return length > 0 ? p.time / length : 0;
}

// Seconds the current clip takes at its state's speed: 1.2 seconds at speed 2, or at -2, takes
// 0.6. Speed 0 would never end and answers 0. The animator's own speed is not counted.
float Animator::CurrentStateLength(int layer) const {
    const AnimationClip* clip = CurrentClip(layer);
    if (!clip) return 0;
    // The index is good here, because a layer has a clip only after Enter has set its state.
    const State& state =
        _controller->layers[static_cast<size_t>(layer)]
            .states[static_cast<size_t>(_layers[static_cast<size_t>(layer)].current.state)];
    return state.speed != 0 ? clip->Length() / std::abs(state.speed) : 0;
}

const AnimationClip* Animator::CurrentClip(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(_layers.size())) return nullptr;
    return _layers[static_cast<size_t>(layer)].current.clip.get();
}

// Held in _weights and not in the controller, which other animators may share.
void Animator::SetLayerWeight(int layer, float weight) {
    if (layer >= 0 && layer < static_cast<int>(_weights.size()))
        _weights[static_cast<size_t>(layer)] = std::clamp(weight, 0.0f, 1.0f);
}

float Animator::LayerWeight(int layer) const {
    return layer >= 0 && layer < static_cast<int>(_weights.size())
               ? _weights[static_cast<size_t>(layer)]
               : 0.0f;
}

// One entry per state that has a clip, so a clip used by two states is listed twice. Clips not yet
// in the cache are loaded here.
std::vector<std::shared_ptr<AnimationClip>> Animator::Clips() const {
    std::vector<std::shared_ptr<AnimationClip>> clips;
    if (!_controller) return clips;
    for (const Layer& layer : _controller->layers) {
        for (const State& state : layer.states) {
            if (auto clip = ClipOf(state)) clips.push_back(clip);
        }
    }
    return clips;
}

// Tests one condition against the present parameters; a parameter that was never set counts as 0.
bool Animator::Holds(const Condition& c) const {
    const float value = GetFloat(c.parameter);
    switch (c.mode) {
        case Condition::Mode::If:
            return value != 0;
        case Condition::Mode::IfNot:
            return value == 0;
        case Condition::Mode::Greater:
            return value > c.threshold;
        case Condition::Mode::Less:
            return value < c.threshold;
        case Condition::Mode::Equals:
            // An exact comparison, which suits bools and whole numbers of ordinary size; a float
            // set from a calculation may miss by a rounding.
            return value == c.threshold;
        case Condition::Mode::NotEqual:
            return value != c.threshold;
    }
    return false;
}

// Listeners on the animator hear the event before the object's components do.
void Animator::Dispatch(const AnimationEvent& event) {
    onEvent.Invoke(event);
    DispatchEvent(GetSceneObject(), event);
}

// Fires the events in (from, to] of clip time, through the loop's end when it wraps.
void Animator::FireEvents(const AnimationClip& clip, float from, float to) {
    const float length = clip.Length();
    for (const AnimationEvent& event : clip.events) {
        // The span leaves out `from`, so two frames that meet at an event's time do not both fire
        // it. The last test lets in an event at time 0, which the open start would otherwise miss,
        // on the frame that starts from 0.
        const bool passed = (event.time > from && event.time <= to) ||
                            (clip.loop && length > 0 && to > length && event.time + length > from &&
                             event.time + length <= to) ||
                            (from == 0 && event.time == 0 && to > 0);
        if (passed) Dispatch(event);
    }
}

// Moves one layer on by `seconds`: the clip time and its events, then the fade, then at most one
// transition. Answers the state left by a transition without a fade, for Advance to sample one
// last time, and an empty Playing otherwise.
Animator::Playing Animator::Step(int layer, float seconds) {
    LayerState& l = _layers[static_cast<size_t>(layer)];
    const Layer& data = _controller->layers[static_cast<size_t>(layer)];
    if (l.current.state < 0) return {};
    const State& state = data.states[static_cast<size_t>(l.current.state)];
    if (l.current.clip) {
        const float length = l.current.clip->Length();
        const float before = l.current.time;
        float after = before + seconds * state.speed;
        FireEvents(*l.current.clip, before, after);
        if (l.current.clip->loop && length > 0) {
            // Keep the time past the end for the normalised time's loop count, wrapped for
            // sampling.
            if (after > length * 64) after = std::fmod(after, length);
        }
        l.current.time = after;
    }
    if (l.fadeLength > 0) {
        l.fade += seconds;
        if (l.previous.clip) l.previous.time += seconds;
        // Clearing fadeLength is what tells Advance to sample the current state alone from here
        // on.
        if (l.fade >= l.fadeLength) {
            l.fadeLength = 0;
            l.previous = {};
        }
    }
    // Read after the time has moved on, so an exit time reached within this frame counts now. A
    // state without a clip stays at 0 and does not reach an exit time above 0.
    const float normalized = NormalizedTime(layer);
    for (const Transition& t : data.transitions) {
        if (t.from != "Any" && t.from != state.name) continue;
        // Without this a transition from "Any" would enter its own target again on each frame its
        // conditions hold, and the state would never get past its start.
        if (t.from == "Any" && t.to == state.name) continue;
        if (t.exitTime && normalized < *t.exitTime) continue;
        // A transition with neither conditions nor an exit time would fire at once, so it is never
        // taken.
        if (t.conditions.empty() && !t.exitTime) continue;
        if (!std::all_of(t.conditions.begin(), t.conditions.end(),
                         [&](const Condition& c) { return Holds(c); }))
            continue;
        // Triggers are used up only by a transition that is really taken, so one stays raised
        // while another condition still fails. Parameters are shared by the layers, so a later
        // layer no longer sees a trigger used by an earlier one in this update.
        for (const Condition& c : t.conditions) {
            const auto kind =
                std::find_if(_controller->parameters.begin(), _controller->parameters.end(),
                             [&](const auto& p) { return p.first == c.parameter; });
            if (kind != _controller->parameters.end() && kind->second == ParameterKind::Trigger)
                ResetTrigger(c.parameter);
        }
        // Copied before Enter overwrites the layer's current state.
        const Playing left = l.current;
        // Transitions are tried in their listed order and the first that passes ends the search.
        Enter(layer, StateIndex(layer, t.to), t.duration, 0);
        // Without a fade the state left still lays down its pose at the time it reached.
        return t.duration > 0 ? Playing{} : left;
    }
    return {};
}

// Blends a clip's values at its present time into the frame buffers. Nothing reaches the object
// until Advance has gone through all layers.
void Animator::Sample(const Playing& playing, float weight) {
    if (!playing.clip) return;
    const float length = playing.clip->Length();
    float time = playing.time;
    if (playing.clip->loop && length > 0) {
        // The stored time may be several turns in, so it is wrapped here for the curves only: 1.8
        // in a 1.2 second clip samples at 0.6.
        time = std::fmod(time, length);
    } else {
        time = std::min(time, length);
    }
    for (const auto& [path, curve] : playing.clip->curves) {
        const size_t index = BindingIndex(path);
        const float sampled = curve.Evaluate(time);
        // Covers a path that got its slot only now: BindingIndex grows the bindings but not the
        // frame buffers.
        if (_frameTouched.size() < _bindings.size()) {
            _frameTouched.resize(_bindings.size(), 0);
            _frameValues.resize(_bindings.size(), 0.0f);
        }
        if (!_frameTouched[index]) {
            _frameTouched[index] = 1;
            _written[index] = 1;
            // The first touch in a frame starts from the rest value and not from last frame's
            // result, so that a partial weight gives the same pose each frame and does not creep
            // towards the clip.
            _frameValues[index] = _restValues[index];
            _frameOrder.push_back(index);
        }
        float& value = _frameValues[index];
        // Moves from what lies below towards the sample: a rest value of 1 and a sample of 3 at
        // weight 0.5 give 2, and a later layer blends on from that 2. At weight 1 the sample
        // replaces it.
        value += (sampled - value) * weight;
    }
}

// Runs one frame of all layers. Later layers lie over earlier ones, so their order in the
// controller decides which wins.
void Animator::Advance(float seconds) {
    if (!_controller) return;
    _frameOrder.clear();
    for (size_t i = 0; i < _layers.size(); ++i) {
        const Playing left = Step(static_cast<int>(i), seconds);
        // The first layer counts in full whatever weight is set for it.
        const float weight = i == 0 ? 1.0f : _weights[i];
        // Laid down before the new state, which then covers the properties they share.
        Sample(left, weight);
        const LayerState& l = _layers[i];
        if (l.fadeLength > 0 && l.previous.clip) {
            const float mix = std::clamp(l.fade / l.fadeLength, 0.0f, 1.0f);
            // The old state goes down at full layer weight and the new one over it by the fade:
            // 0.1 seconds into a 0.4 second fade mixes by 0.25, so 2 fading to 6 gives 3 on a
            // layer of weight 1.
            Sample(l.previous, weight);
            Sample(l.current, weight * mix);
        } else {
            Sample(l.current, weight);
        }
    }
    // Only properties sampled in this frame are written; one that no playing clip touches keeps
    // its last value. Clearing the flags here lets the next frame start again from the rest
    // values.
    for (const size_t index : _frameOrder) {
        _frameTouched[index] = 0;
        if (_bindings[index].second.Valid()) _bindings[index].second.Set(_frameValues[index]);
    }
}

void Animator::Update() {
    const double delta =
        updateMode == UpdateMode::UnscaledTime ? Clock::UnscaledDeltaTime() : Clock::DeltaTime();
    Advance(static_cast<float>(delta) * speed);
}

void ClipPlayer::Awake() {
    if (!playOnAwake.empty()) Play(playOnAwake);
}

// Plays the clip named last, or the one from the data; false when there is no name. The copy keeps
// the name apart from _current, which the other Play assigns first.
bool ClipPlayer::Play() {
    if (_current.empty()) return false;
    return Play(std::string(_current));
}

std::shared_ptr<AnimationClip> ClipPlayer::Load(std::string_view clip) {
    try {
        return LoadClip(clip);
    } catch (const AnimationError& error) {
        Log::Error(error.what(), "Animation");
        return nullptr;
    }
}

// Resolves the clip's curves on this object. _bound holds plain pointers into the clip's curve
// list, so _boundClip must be kept with it: it keeps that clip alive even after _clip is let go at
// the end.
void ClipPlayer::Bind(const std::shared_ptr<AnimationClip>& clip) {
    // The same clip played again keeps its bindings while each still finds its property, so a
    // call to action that bumps every few seconds binds its curves once.
    const bool rebind = clip != _boundClip || _bound.size() != clip->curves.size() ||
                        !std::all_of(_bound.begin(), _bound.end(),
                                     [](const auto& bound) { return bound.first.Valid(); });
    if (!rebind) return;
    _bound.clear();
    for (const auto& [path, curve] : clip->curves)
        _bound.emplace_back(PropertyBinding::Resolve(GetSceneObject(), path), &curve);
    _boundClip = clip;
}

// Loads and binds ahead of time so that a later Play has less to do. The current clip and its name
// are left as they are.
bool ClipPlayer::Prepare(std::string_view clip) {
    const std::shared_ptr<AnimationClip> loaded = Load(clip);
    if (!loaded) return false;
    // Makes room for the name that Play will assign.
    _current.reserve(clip.size());
    // A clip playing keeps its bindings: the prepared one binds at its play.
    if (!_clip) Bind(loaded);
    return true;
}

// Starts a clip from its beginning in place of the one playing, without calling onEnd for the old
// one. A clip that cannot be loaded stops the playing and answers false; the queue stays in both
// cases.
bool ClipPlayer::Play(std::string_view clip) {
    _current = clip;
    std::shared_ptr<AnimationClip> loaded = Load(clip);
    if (!loaded) {
        _clip.reset();
        _bound.clear();
        _boundClip.reset();
        return false;
    }
    _time = 0;
    Bind(loaded);
    _clip = std::move(loaded);
    // Shows the first pose at once and does not wait for the next Update.
    for (const auto& [binding, curve] : _bound) binding.Set(curve->Evaluate(0));
    return true;
}

// Starts at once when nothing is playing; otherwise the clip waits until the one before it ends.
void ClipPlayer::Queue(std::string_view clip) {
    if (!_clip) {
        Play(clip);
        return;
    }
    _queue.emplace_back(clip);
}

// Ends without a call to onEnd, drops the queued clips and leaves the properties at their last
// values.
void ClipPlayer::Stop() {
    _clip.reset();
    _bound.clear();
    _boundClip.reset();
    _queue.clear();
}

// Jumps a clip to its end: the last pose is set, onEnd is called and the next queued clip starts.
// A looping clip has no end, so for it this does nothing.
void ClipPlayer::Complete() {
    if (!_clip || _clip->loop || _looping) return;
    const float length = _clip->Length();
    for (const auto& [binding, curve] : _bound) binding.Set(curve->Evaluate(length));
    const std::shared_ptr<AnimationClip> clip = _clip;
    _time = length;
    // Let go before the handler runs, so that a Play or Queue from within it finds the player
    // idle; the local `clip` keeps the name valid.
    _clip.reset();
    onEnd.Invoke(clip->name);
    if (!_queue.empty()) {
        const std::string next = std::move(_queue.front());
        // Taken off the queue before it plays, so that it is not started twice.
        _queue.erase(_queue.begin());
        Play(next);
    }
}

// Unlike Load, this answers 0 for a clip that cannot be read and logs nothing.
float ClipPlayer::ClipLength(std::string_view clip) {
    try {
        return LoadClip(clip)->Length();
    } catch (const AnimationError&) {
        return 0;
    }
}

void ClipPlayer::Update() {
    if (!_clip) return;
    const float before = _time;
    // Runs on past the end of a looping clip, because FireEvents needs the turn count that a
    // wrapped time would lose.
    _time += static_cast<float>(Clock::DeltaTime());
    const float length = _clip->Length();
    const bool loops = _clip->loop || _looping;
    // The length test keeps fmod from dividing by zero, which would give NaN; a clip that does not
    // loop holds at its end.
    const float at = loops && length > 0 ? std::fmod(_time, length) : std::min(_time, length);
    for (const auto& [binding, curve] : _bound) binding.Set(curve->Evaluate(at));
    // The clip may be replaced by an event's handler: keep it for the rest of the frame.
    const std::shared_ptr<AnimationClip> clip = _clip;
    // Events come after the pose, so a handler sees the object as it stands in this frame.
    FireEvents(*clip, before, _time, loops);
    // A handler that stopped or replaced the clip has taken over, and the ending below belongs to
    // the old one. One that played the same clip again set _time to 0, which the next test
    // catches.
    if (_clip != clip) return;
    if (loops || _time < length) return;
    // The bindings stay with their clip for its next play; `clip` keeps the name alive.
    const std::string& ended = clip->name;
    _clip.reset();
    onEnd.Invoke(ended);
    if (!_queue.empty()) {
        const std::string next = std::move(_queue.front());
        _queue.erase(_queue.begin());
        Play(next);
    }
}

void ClipPlayer::FireEvents(const AnimationClip& clip, float from, float to, bool loops) {
    const float length = clip.Length();
    for (const AnimationEvent& event : clip.events) {
        // The first turn, with an event at time 0 let in on the frame that starts the clip.
        if ((event.time > from && event.time <= to) || (from == 0 && event.time == 0 && to > 0)) {
            DispatchEvent(GetSceneObject(), event);
            continue;
        }
        if (!loops || length <= 0) continue;
        // A looping clip fires its events again on each later turn the frame reaches.
        for (float turn = std::floor(from / length) * length; turn <= to; turn += length) {
            const float at = event.time + turn;
            // Turn 0 was already tested above, so it is left out here.
            if (turn > 0 && at > from && at <= to) DispatchEvent(GetSceneObject(), event);
        }
    }
}

}  // namespace engine::animation
