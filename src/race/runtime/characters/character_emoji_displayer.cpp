/*
 * Shows an emoji in a bubble on a racer and fades other overhead UI out meanwhile. An event
 * addressed to this displayer breaks off the emoji in progress and starts the Display routine,
 * which gets an instance, opens the bubble, waits for its signal, plays the emoji, closes the
 * bubble and waits until it is shut. FinishDisplay then restores the UI and reports the end.
 * Instances that have been shown are kept inactive for reuse, up to a limit, instead of being
 * released at once.
 */
#include "race/runtime/characters/character_emoji_displayer.h"

#include <algorithm>

#include "core/events/event_bus.h"
#include "engine/animation/animator.h"
#include "engine/assets/addressables.h"
#include "engine/async/scheduler.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "race/runtime/characters/emoji_display.h"
#include "race/runtime/characters/race_lookups.h"
#include "services/logging/zem_log.h"

namespace game {

using pellwick::logging::ZemLog;

REGISTER_TYPE(CanvasGroupState) {
    type.Value("DISPLAY", CanvasGroupState::DISPLAY);
    type.Value("HIDE", CanvasGroupState::HIDE);
}

REGISTER_TYPE(CharacterEmojiDisplayer, engine::Behaviour) {
    type.Field("emojiContainer", &CharacterEmojiDisplayer::emojiContainer, engine::Optional);
    type.Field("emojiAnimator", &CharacterEmojiDisplayer::emojiAnimator, engine::Optional);
    type.Field("toHideWhenDisplayed", &CharacterEmojiDisplayer::toHideWhenDisplayed);
    type.Field("isPlayer", &CharacterEmojiDisplayer::isPlayer);
}

namespace {

constexpr float kFadeSeconds = 0.2f;

/// A clip is named by its address; the bubble's closed clip is the one whose file is
/// "DisabledEmoji".
bool IsClosedClip(std::string_view name) {
    const std::string_view closed = CharacterEmojiDisplayer::DISABLED_STATE;
    const size_t slash = name.rfind('/');
    // Only the part after the last slash counts: "a/b/DisabledEmoji" matches, and so does a plain
    // "DisabledEmoji".
    return (slash == std::string_view::npos ? name : name.substr(slash + 1)) == closed;
}

}  // namespace

void CharacterEmojiDisplayer::OnEnable() {
    _putAway.reserve(MAX_PUT_AWAY);
    events::EventBus* bus = GameEventBus();
    if (!bus) return;
    bus->AddListener(this, &CharacterEmojiDisplayer::OnEmojiDisplay);
    // Starts with the groups fully visible, even if an earlier display left them faded.
    for (const auto& group : toHideWhenDisplayed) {
        if (group) group->SetAlpha(1);
    }
}

void CharacterEmojiDisplayer::OnDisable() {
    if (events::EventBus* bus = GameEventBus()) {
        bus->RemoveListener(this, &CharacterEmojiDisplayer::OnEmojiDisplay);
    }
}

void CharacterEmojiDisplayer::OnEmojiDisplay(EmojiDisplayEvent event) {
    // The bus carries the events of other displayers too, so this one reacts only when it is the
    // one addressed.
    if (event.displayer.Get() != this || !event.emojiItemData) return;
    // An interrupted emoji skips FinishDisplay, so no finish event is sent for it; the event that
    // follows belongs to the new emoji.
    if (_displayRoutine.IsRunning()) {
        SetBubbleOpen(false);
        _displayRoutine.Stop();
    }
    // Has to come before Display, whose first step clears _currentEmojiAnim; the old instance
    // would then be neither put away nor released.
    ReleaseEmoji();
    DisplayOrHideCanvasGroups(CanvasGroupState::HIDE);
    _displayRoutine = Display(event.emojiItemData);
}

void CharacterEmojiDisplayer::DisplayOrHideCanvasGroups(CanvasGroupState state) {
    // Running fades are stopped first, or two of them would write opposite alphas to the same
    // group.
    for (engine::Routine& fade : _fades) fade.Stop();
    _fades.clear();
    const float to = state == CanvasGroupState::HIDE ? 0.0f : 1.0f;
    for (const auto& group : toHideWhenDisplayed) {
        if (group) _fades.push_back(Fade(group, to));
    }
}

engine::Routine CharacterEmojiDisplayer::Fade(engine::Ref<engine::ui::CanvasGroup> group,
                                              float to) {
    // Starts from the current alpha, so a fade that replaces a half-finished one continues without
    // a jump.
    const float from = group->Alpha();
    for (float elapsed = 0; elapsed < kFadeSeconds;) {
        co_await engine::NextFrame{};
        if (!group) co_return;
        elapsed += static_cast<float>(engine::Clock::DeltaTime());
        // Fading from 1 to 0, after 0.05 of the 0.2 seconds the alpha is 0.75. The cap at 1 makes
        // a long last frame end exactly on the target.
        group->SetAlpha(from + (to - from) * std::min(1.0f, elapsed / kFadeSeconds));
    }
}

void CharacterEmojiDisplayer::SetBubbleOpen(bool open) {
    CharacterEmojiAnimator* bubble = emojiAnimator.Get();
    if (bubble && bubble->animator) bubble->animator->SetBool(DisplayedBoolean, open);
}

void CharacterEmojiDisplayer::ReleaseEmoji() {
    EmojiAnimator* emoji = _currentEmojiAnim.Get();
    _currentEmojiAnim.Reset();
    if (!emoji) return;
    // The handlers go before Stop, so that a completion raised while stopping would not reach
    // them.
    emoji->animCompletedEvent.RemoveAll();
    emoji->Stop();
    // Entries whose emoji was destroyed are dropped first, so they do not use up room and push out
    // a usable one.
    std::erase_if(_putAway, [](const PutAway& kept) { return !kept.emoji; });
    if (_putAway.size() >= MAX_PUT_AWAY) {
        // New entries go to the back and a reused one is taken out, so the front is the one put
        // away longest ago. If the limit were 2, putting C away after A and B would release A.
        if (EmojiAnimator* oldest = _putAway.front().emoji.Get())
            engine::Addressables::ReleaseInstance(oldest->GetSceneObject());
        _putAway.erase(_putAway.begin());
    }
    emoji->GetSceneObject().SetActive(false);
    // Display sets _currentItem together with _currentEmojiAnim, so the pair matches; the item's
    // address is what TakePutAway searches by.
    _putAway.push_back({_currentItem, engine::Ref<EmojiAnimator>(emoji)});
}

EmojiAnimator* CharacterEmojiDisplayer::TakePutAway(const std::string& address) {
    const auto kept = std::ranges::find_if(_putAway, [&address](const PutAway& entry) {
        return entry.emoji && entry.item && entry.item->animationAddress == address;
    });
    if (kept == _putAway.end()) return nullptr;
    EmojiAnimator* emoji = kept->emoji.Get();
    // The entry leaves the list on reuse, so the limit cannot release an emoji that is on show.
    // ReleaseEmoji puts it back later.
    _putAway.erase(kept);
    emoji->GetSceneObject().SetActive(true);
    return emoji;
}

void CharacterEmojiDisplayer::OnDestroy() {
    // Apart from the limit in ReleaseEmoji, nothing else releases the emojis that were put away.
    for (const PutAway& kept : _putAway) {
        if (EmojiAnimator* emoji = kept.emoji.Get())
            engine::Addressables::ReleaseInstance(emoji->GetSceneObject());
    }
    _putAway.clear();
    engine::Behaviour::OnDestroy();
}

void CharacterEmojiDisplayer::FinishDisplay() {
    ReleaseEmoji();
    DisplayOrHideCanvasGroups(CanvasGroupState::DISPLAY);
    if (events::EventBus* bus = GameEventBus()) {
        // Sent last, so a listener finds the emoji already put away and the UI on its way back.
        bus->DispatchEvent(CharacterEmojiFinishDisplayEvent{.displayer = this});
    }
}

engine::Routine CharacterEmojiDisplayer::Display(std::shared_ptr<const EmojiItemData> emoji) {
    _currentEmojiAnim.Reset();
    // An early end fades the overhead UI back in and reports the end too, so that the racer
    // is free to show its next emoji.
    if (!emoji || emoji->animationAddress.empty()) {
        ZemLog::Error(LOG_EMITTER, "The emoji can't be loaded: emojiItemData is null", this);
        FinishDisplay();
        co_return;
    }
    if (!emojiContainer) {
        ZemLog::Error(LOG_EMITTER, "The emoji can't be loaded: emojiContainer is null", this);
        FinishDisplay();
        co_return;
    }
    EmojiAnimator* animation = TakePutAway(emoji->animationAddress);
    if (!animation) {
        engine::Ref<engine::SceneObject> instance;
        try {
            instance = co_await engine::Addressables::InstantiateAsync(
                emoji->animationAddress, &emojiContainer->GetSceneObject().GetTransform());
        } catch (const std::exception&) {
            // A failed load is turned into an empty instance and ends the same way as a prefab
            // without an EmojiAnimator.
            instance.Reset();
        }
        animation = instance ? instance->GetComponent<EmojiAnimator>() : nullptr;
        if (!animation) {
            // The prefab did load but has no EmojiAnimator, so the instance is given back here; no
            // member refers to it yet.
            if (instance) engine::Addressables::ReleaseInstance(*instance);
            FinishDisplay();
            co_return;
        }
    }
    _currentEmojiAnim = animation;
    _currentItem = emoji;
    animation->SetInRaceAnimation();
    // Cleared before the bubble opens and the handler is added, so a signal left from the previous
    // emoji does not count and a new one is not wiped out.
    _canStart = false;
    SetBubbleOpen(true);
    CharacterEmojiAnimator* bubble = emojiAnimator.Get();
    if (bubble) bubble->onCanStartEmojiAnim.Add(this, &CharacterEmojiDisplayer::OnCanStart);
    // Without a bubble the emoji plays straight away. If the bubble is destroyed during the wait,
    // the second condition keeps the routine from hanging.
    if (bubble) co_await engine::WaitUntil{[this] { return _canStart || !emojiAnimator; }};
    if (emojiAnimator) {
        emojiAnimator->onCanStartEmojiAnim.Remove(this, &CharacterEmojiDisplayer::OnCanStart);
    }
    // Reset before Play, so that even a completion raised inside Play is seen by the wait below.
    _completed = false;
    animation->animCompletedEvent.Add(this, &CharacterEmojiDisplayer::OnEmojiCompleted);
    animation->Play();
    // Also ends when the emoji object is destroyed, in which case no completion would come.
    co_await engine::WaitUntil{[this] { return _completed || !_currentEmojiAnim; }};
    if (_currentEmojiAnim) {
        _currentEmojiAnim->animCompletedEvent.Remove(this,
                                                     &CharacterEmojiDisplayer::OnEmojiCompleted);
    }
    SetBubbleOpen(false);
    // The emoji stays in place until layer 0 of the bubble plays its closed clip; putting it away
    // sooner would empty the bubble while it is still closing. A missing bubble or animator ends
    // the wait at once, whereas a missing clip keeps it waiting.
    co_await engine::WaitUntil{[this] {
        const CharacterEmojiAnimator* closing = emojiAnimator.Get();
        const engine::animation::AnimationClip* clip =
            closing && closing->animator ? closing->animator->CurrentClip(0) : nullptr;
        return !closing || !closing->animator || (clip && IsClosedClip(clip->name));
    }};
    FinishDisplay();
}

}  // namespace game
