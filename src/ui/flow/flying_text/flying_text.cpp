/*
 * Turns short messages into styled texts that fade over their showing time, drawn from a pool of
 * copies of one prefab. A message arrives by a direct Show or by an event on the bus; Show takes a
 * copy from the pool, stamps its start time and puts it in the busy list. LateUpdate then sets
 * each busy copy's alpha from its age and hands it back when its time is over, while a withdrawal
 * does so early. Style names are resolved through the default sheet, which can also be installed
 * into the shared rich-text styles and sprite library.
 */
#include "ui/flow/flying_text/flying_text.h"

#include <algorithm>

#include "core/events/event_bus_scriptable.h"
#include "engine/animation/animator.h"
#include "engine/assets/resources.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"

namespace game::uiflow {

// ---- styles ----------------------------------------------------------------------------------

const TextStyleSheet* TextStyleSheet::Default() {
    return engine::Resources::Load<TextStyleSheet>("UIFlow/TextStyleSheet");
}

bool TextStyleSheet::InstallDefault() {
    // The static's initialiser runs on the first call and its result is kept, a failure included:
    // if the sheet was not found then, later calls return false without looking again.
    static const bool installed = [] {
        const TextStyleSheet* sheet = Default();
        if (!sheet) return false;
        engine::text::TextStyles::Set(sheet->styles);
        for (const TextSprite& sprite : sheet->sprites)
            engine::render::SpriteLibrary::Shared().SetAlias(sprite.name, sprite.sprite);
        return true;
    }();
    return installed;
}

// With duplicate names the first style wins. The pointer leads into `styles`, so it holds only
// until that vector changes.
const TextStyle* TextStyleSheet::Find(std::string_view name) const {
    if (name.empty()) return nullptr;
    for (const TextStyle& style : styles) {
        if (style.name == name) return &style;
    }
    return nullptr;
}

std::string TextStyleSheet::Apply(const TextStyle* style, std::string_view text) {
    return style ? engine::text::TextStyles::Apply(*style, text) : std::string(text);
}

namespace {

// None for an empty name, an absent sheet or an unknown style; callers pass that on as the normal
// style.
const TextStyle* StyleNamed(std::string_view name) {
    const TextStyleSheet* sheet = name.empty() ? nullptr : TextStyleSheet::Default();
    return sheet ? sheet->Find(name) : nullptr;
}

// Show stamps with this clock and LateUpdate reads the same one, so their difference is the
// message's age.
float GameTime() { return static_cast<float>(engine::Clock::Time()); }

}  // namespace

// ---- one message -----------------------------------------------------------------------------

void FlyingTextBehaviour::Awake() {
    if (!_animation) _animation = GetSceneObject().GetComponent<engine::animation::ClipPlayer>();
    if (!_canvasGroup) _canvasGroup = GetSceneObject().GetComponent<engine::ui::CanvasGroup>();
    // SetMsg plays this copy of the address, so changing `_animationClip` after Awake has no
    // effect on the clip played.
    _animationClipName = _animationClip;
}

void FlyingTextBehaviour::SetMsg(std::string_view message, const TextStyle* style) {
    if (_animation && !_animationClipName.empty()) {
        // Stopped first, so that a reused copy begins its clip again instead of carrying on with
        // an earlier run.
        _animation->Stop();
        _animation->Play(_animationClipName);
    }
    // Kept without style tags, because Withdraw compares it with the plain text it is given.
    _message.assign(message);
    if (_msgTxt) _msgTxt->SetText(TextStyleSheet::Apply(style, message));
}

void FlyingTextBehaviour::SetMsg(std::string_view message, std::string_view styleName) {
    SetMsg(message, StyleNamed(styleName));
}

// NaN is turned into 0 by hand, since its comparisons are false and the clamp would let it
// through. Otherwise 1.04 becomes 1 and -0.02 becomes 0.
void FlyingTextBehaviour::alpha(float value) {
    // The fade curve is smooth between its keys and overshoots them a little: past 1 it would
    // darken the see-through pill beyond its own colour.
    if (_canvasGroup)
        _canvasGroup->SetAlpha(std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f));
}

// ---- the displayer ---------------------------------------------------------------------------

void FlyingTextDisplayer::Awake() {
    // The flag keeps a second Awake from adding the listeners twice and tells OnDestroy whether
    // there are any to remove. Without a bus only direct calls show messages.
    if (_eventBusScriptable && !_listening) {
        _eventBusScriptable->GetEventBus().AddListener(this, &FlyingTextDisplayer::OnFlyText);
        _eventBusScriptable->GetEventBus().AddListener(this, &FlyingTextDisplayer::OnWithdraw);
        _listening = true;
    }
}

void FlyingTextDisplayer::OnDestroy() {
    if (_listening && _eventBusScriptable)
        _eventBusScriptable->GetEventBus().RemoveListener(this, &FlyingTextDisplayer::OnFlyText);
    if (_listening && _eventBusScriptable)
        _eventBusScriptable->GetEventBus().RemoveListener(this, &FlyingTextDisplayer::OnWithdraw);
    _listening = false;
}

void FlyingTextDisplayer::OnFlyText(FlyingTextEvent event) { Show(event.message, event.style); }

void FlyingTextDisplayer::OnWithdraw(FlyingTextWithdrawEvent event) { Withdraw(event.message); }

void FlyingTextDisplayer::Withdraw(std::string_view message) {
    std::erase_if(_busyPool, [&](const engine::Ref<FlyingTextBehaviour>& instance) {
        if (!instance) return true;
        if (instance->Message() != message) return false;
        // Zero alpha is what hides the copy here; released without it, an idle message would keep
        // its last opacity.
        instance->alpha(0);
        _freePool.Release(instance);
        return true;
    });
}

void FlyingTextDisplayer::Show(std::string_view message, std::string_view styleName) {
    Show(message, StyleNamed(styleName));
}

engine::Ref<FlyingTextBehaviour> FlyingTextDisplayer::MakeInstance() {
    // With no prefab the pool gets an empty reference, which Show checks for before using the
    // instance.
    if (!_flyingTextPrefab) return {};
    engine::SceneObject& copy = engine::SceneObject::Instantiate(
        _flyingTextPrefab->GetSceneObject(),
        _flyingTextHolder ? _flyingTextHolder.Get() : &GetTransform());
    copy.SetActive(true);
    return engine::Ref<FlyingTextBehaviour>(copy.GetComponent<FlyingTextBehaviour>());
}

void FlyingTextDisplayer::Show(std::string_view message, const TextStyle* style) {
    // The limit is a float, so the size is compared as one: with 5 the sixth message is dropped,
    // and 2.5 would still let a third in.
    if (static_cast<float>(_busyPool.size()) >= _maxAtSameTime) return;
    // A copy destroyed with its holder while idle is not handed out again.
    _freePool.DiscardIdleIf([](const engine::Ref<FlyingTextBehaviour>& idle) { return !idle; });
    engine::Ref<FlyingTextBehaviour> instance = _freePool.Get();
    if (!instance) return;
    instance->startTime = GameTime();
    instance->GetTransform().SetAsLastSibling();
    _busyPool.push_back(instance);
    instance->SetMsg(message, style);
}

void FlyingTextDisplayer::LateUpdate() {
    const float now = GameTime();
    // The predicate has side effects, which works because erase_if applies it once to each
    // element, so a copy is released only once. Copies destroyed meanwhile are dropped and do not
    // go back to the pool.
    std::erase_if(_busyPool, [&](const engine::Ref<FlyingTextBehaviour>& instance) {
        if (!instance) return true;
        const float elapsed = now - instance->startTime;
        // With a showing time of 3, an age of 1.5 reads the curve at 0.5 and an age of exactly 3
        // still reads it at 1; anything later is released. A showing time of 0 skips the division
        // and uses the curve's end.
        if (elapsed <= _maxShowingTime) {
            instance->alpha(
                _alphaACurve.Evaluate(_maxShowingTime > 0 ? elapsed / _maxShowingTime : 1));
            return false;
        }
        instance->alpha(0);
        _freePool.Release(instance);
        return true;
    });
}

REGISTER_TYPE(TextSprite) {
    type.Field("name", &TextSprite::name);
    type.Field("sprite", &TextSprite::sprite);
}

REGISTER_TYPE(TextStyleSheet, engine::Object) {
    type.FullName("Game.Uiflow.TextStyleSheet");
    type.Field("styles", &TextStyleSheet::styles);
    type.Field("sprites", &TextStyleSheet::sprites, engine::Optional);
}

// The player and the canvas group may be left out, as Awake looks for them on the same object.
REGISTER_TYPE(FlyingTextBehaviour, engine::Behaviour) {
    type.FullName("Game.Uiflow.FlyingTextBehaviour");
    type.Field("_msgTxt", &FlyingTextBehaviour::_msgTxt);
    type.Field("_animationClip", &FlyingTextBehaviour::_animationClip, engine::Optional);
    type.Field("_animation", &FlyingTextBehaviour::_animation, engine::Optional);
    type.Field("_canvasGroup", &FlyingTextBehaviour::_canvasGroup, engine::Optional);
}

REGISTER_TYPE(FlyingTextDisplayer, engine::Behaviour) {
    type.FullName("Game.Uiflow.FlyingTextDisplayer");
    type.Field("_flyingTextPrefab", &FlyingTextDisplayer::_flyingTextPrefab);
    type.Field("_flyingTextHolder", &FlyingTextDisplayer::_flyingTextHolder, engine::Optional);
    type.Field("_alphaACurve", &FlyingTextDisplayer::_alphaACurve);
    type.Field("_maxShowingTime", &FlyingTextDisplayer::_maxShowingTime, engine::Optional);
    type.Field("_maxAtSameTime", &FlyingTextDisplayer::_maxAtSameTime, engine::Optional);
    type.Field("_eventBusScriptable", &FlyingTextDisplayer::_eventBusScriptable, engine::Optional);
}

}  // namespace game::uiflow
