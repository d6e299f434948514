/*
 * Runs the race's emoji panel, from the button that opens it to the request to show an emoji.
 * EmojiDisplayButton calls Display or Hide on EmojiUI, which fills one EmojiButton per known
 * favourite and, once the animator reaches the open state, pops them in turn. A press sends an
 * event on the game bus: a display request, or a notice that emojis are muted, which EmojiUI
 * answers with a text and a bump of the mute switch. EmojiAIManager holds the mute setting, and
 * the panel reads it again each time it is enabled.
 */
#include "collection/screens/emoji_ui.h"

#include <algorithm>
#include <chrono>

#include "collection/emoji/emoji_ai_manager.h"
#include "collection/emoji/emoji_cooldown_manager.h"
#include "collection/emoji/emoji_inventory_manager.h"
#include "collection/emoji_animation/emoji_animator.h"
#include "core/events/event_bus_scriptable.h"
#include "core/events/game_bus.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/animation/animator.h"
#include "engine/assets/addressables.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/text/unicode.h"
#include "engine/time/clock.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "race/runtime/characters/character_emoji_displayer.h"
#include "race/runtime/characters/character_manager.h"
#include "race/runtime/characters/race_character.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/widgets/greyscale_ui_effect.h"

namespace game::emoji {
namespace {

EmojiAIManager* AiEmojis() { return EmojiAIManager::Instance(); }

// Gives an empty reference when there is no character manager or no player character, so callers
// have to check it.
engine::Ref<CharacterEmojiDisplayer> PlayerDisplayer() {
    auto* characters = RunningManager<CharacterManager>();
    Character* player = characters ? characters->PlayerCharacter() : nullptr;
    return player ? player->emojiDisplayer : engine::Ref<CharacterEmojiDisplayer>();
}

}  // namespace

REGISTER_TYPE(EmojiButton, engine::Behaviour) {
    using T = EmojiButton;
    type.FullName("Pellwick.Emoji.EmojiPlayer.UI.EmojiButton");
    type.Field("button", &T::button);
    type.Field("emojiContainer", &T::emojiContainer);
    type.Field("animation", &T::animation, engine::Optional);
    type.Field("openClip", &T::openClip, engine::Optional);
    type.Field("hideClip", &T::hideClip, engine::Optional);
    type.Field("interactableClip", &T::interactableClip, engine::Optional);
    type.Field("greyscaleUIEffect", &T::greyscaleUIEffect, engine::Optional);
}

REGISTER_TYPE(EmojiUI, engine::Behaviour) {
    using T = EmojiUI;
    type.FullName("Pellwick.Emoji.EmojiPlayer.UI.EmojiUI");
    type.Field("timeBetweenEmojiSpawn", &T::timeBetweenEmojiSpawn, engine::Optional);
    type.Field("timeBeforeCloseAfterMute", &T::timeBeforeCloseAfterMute, engine::Optional);
    type.Field("emojiButtonTemplate", &T::emojiButtonTemplate);
    type.Field("container", &T::container);
    type.Field("animator", &T::animator);
    type.Field("muteEmojiButton", &T::muteEmojiButton);
    type.Field("toggleEmojiMuteIcon", &T::toggleEmojiMuteIcon, engine::Optional);
    type.Field("muteEmojiButtonTitle", &T::muteEmojiButtonTitle, engine::Optional);
    type.Method("Display", &T::Display);
    type.Method("Hide", &T::Hide);
    type.Method("OnDisplayed", &T::OnDisplayed);
}

REGISTER_TYPE(EmojiDisplayButton, engine::Behaviour) {
    using T = EmojiDisplayButton;
    type.FullName("Pellwick.Emoji.EmojiPlayer.UI.EmojiDisplayButton");
    type.Field("button", &T::button);
    type.Field("emojiUI", &T::emojiUI);
    type.Method("ToggleDisplay", &T::ToggleDisplay);
}

// ---- EmojiButton --------------------------------------------------------------------------

void EmojiButton::OnEnable() {
    // Both listeners are removed before they are added, so repeated enabling never makes one press
    // or cooldown count twice.
    if (button) {
        button->onClick.Remove(this, &EmojiButton::OnClick);
        button->onClick.Add(this, &EmojiButton::OnClick);
    }
    if (events::EventBus* bus = events::GameBus()) {
        bus->RemoveListener(this, &EmojiButton::OnCooldown);
        bus->AddListener(this, &EmojiButton::OnCooldown);
    }
    _playerEmojiDisplayer = PlayerDisplayer();
}

void EmojiButton::OnDisable() {
    if (button) button->onClick.Remove(this, &EmojiButton::OnClick);
    if (events::EventBus* bus = events::GameBus())
        bus->RemoveListener(this, &EmojiButton::OnCooldown);
}

void EmojiButton::OnDestroy() { ReleaseEmoji(); }

void EmojiButton::OnClick() {
    events::EventBus* bus = events::GameBus();
    if (!bus) return;
    // A muted button still takes the press, so that the panel can explain why nothing is shown.
    if (!_interactable) {
        bus->DispatchEvent(EmojiNotInteractableEvent{{}, engine::Ref<EmojiButton>(this)});
        return;
    }
    // The player's character may not have existed when the button was enabled, so the lookup is
    // tried again here.
    if (!_playerEmojiDisplayer) _playerEmojiDisplayer = PlayerDisplayer();
    bus->DispatchEvent(EmojiRequestDisplayEvent{{}, _associatedEmoji, _playerEmojiDisplayer});
}

void EmojiButton::OnCooldown(EmojiCooldownEvent event) {
    // Cooldown events of other characters arrive on the same bus, and only those of the player's
    // own displayer may grey this button. Until that displayer is known, every event is ignored.
    if (!_playerEmojiDisplayer || event.characterEmojiDisplayer != _playerEmojiDisplayer) return;
    // Only the look changes: _interactable stays as it was, so OnClick still sends the display
    // request during a cooldown.
    ApplyGrey(event.cooldownState == CooldownState::START_COOLDOWN, false);
}

void EmojiButton::ApplyGrey(bool grey, bool animate) {
    uiflow::GreyscaleUIEffect* effect = greyscaleUIEffect.Get();
    // Without an image there is nothing to grey, and the request is not remembered. LoadEmoji
    // therefore applies the state again once it has set the image.
    if (!effect || !effect->image) return;
    if (grey)
        effect->Greyscale(animate);
    else
        effect->Ungreyscale(animate);
}

// The old model is released before the new one loads, so the button stays empty in between. A null
// emoji just clears it.
void EmojiButton::SetEmoji(EmojiPtr emoji) {
    if (emoji == _associatedEmoji) return;
    ReleaseEmoji();
    _associatedEmoji = emoji;
    if (emoji) LoadEmoji(std::move(emoji));
}

// Loads the model under emojiContainer and keeps it only if it is still wanted on arrival. The
// emoji is taken by value, so the coroutine has its own copy across the wait. The count tells
// loads apart: from 0, setting A releases (1) and loads (2), and setting B before A arrives moves
// it to 3 and 4. A then finds 2 against 4 and gives its instance back.
engine::Task<void> EmojiButton::LoadEmoji(EmojiPtr emoji) {
    const int32_t load = ++_loads;
    engine::Ref<engine::SceneObject> instance;
    try {
        instance = co_await engine::Addressables::InstantiateAsync(emoji->PrefabAssetRef().address,
                                                                   emojiContainer);
    } catch (const std::exception&) {
        // A failed load leaves the button without a model. _associatedEmoji stays set, so a press
        // still requests that emoji.
        co_return;
    }
    if (!instance) co_return;
    // A newer emoji was asked for while this one loaded.
    if (load != _loads || emoji != _associatedEmoji) {
        engine::Addressables::ReleaseInstance(*instance);
        co_return;
    }
    _emojiInstance = instance;
    _emojiAnimator = instance->GetComponent<EmojiAnimator>();
    if (greyscaleUIEffect && _emojiAnimator && _emojiAnimator->EmojiImage()) {
        // The effect greys one image at a time: it lets go of the old one in colour.
        greyscaleUIEffect->Ungreyscale(false);
        greyscaleUIEffect->image = engine::Ref<engine::ui::Image>(_emojiAnimator->EmojiImage());
        ApplyGrey(!_interactable, false);
    }
}

void EmojiButton::ReleaseEmoji() {
    // Raising the count also outdates a load still in flight, whose instance is not yet in
    // _emojiInstance and could not be released here.
    ++_loads;
    _emojiAnimator.Reset();
    if (engine::SceneObject* shown = _emojiInstance.Get())
        engine::Addressables::ReleaseInstance(*shown);
    _emojiInstance.Reset();
}

void EmojiButton::SetInteractable(bool interactable, bool animate) {
    // An unchanged state does nothing, so the clip plays only on a real change. Buttons start
    // interactable, so a first set-up with emojis shown stops here.
    if (interactable == _interactable) return;
    _interactable = interactable;
    ApplyGrey(!interactable, animate);
    if (animate && animation && !interactableClip.empty()) animation->Play(interactableClip);
}

void EmojiButton::TriggerOpenAnimation() {
    if (animation && !openClip.empty()) animation->Play(openClip);
    ApplyGrey(!_interactable, false);
}

// Display() plays this on every button before the panel is open; TriggerOpenAnimation follows
// later, button by button.
void EmojiButton::TriggerDisplayAnimation() {
    if (animation && !hideClip.empty()) animation->Play(hideClip);
}

// ---- EmojiUI ------------------------------------------------------------------------------

void EmojiUI::Awake() {
    // Attached here and removed in OnDestroy, so unlike the buttons' own listeners this one stays
    // while the panel is disabled.
    if (events::EventBus* bus = events::GameBus()) {
        bus->RemoveListener(this, &EmojiUI::OnNotInteractable);
        bus->AddListener(this, &EmojiUI::OnNotInteractable);
    }
}

void EmojiUI::Start() {
    if (muteEmojiButton) {
        muteEmojiButton->onValueChanged.Remove(this, &EmojiUI::OnMuteToggled);
        muteEmojiButton->onValueChanged.Add(this, &EmojiUI::OnMuteToggled);
        _listening = true;
    }
}

void EmojiUI::OnDestroy() {
    if (events::EventBus* bus = events::GameBus())
        bus->RemoveListener(this, &EmojiUI::OnNotInteractable);
    if (muteEmojiButton) muteEmojiButton->onValueChanged.Remove(this, &EmojiUI::OnMuteToggled);
}

void EmojiUI::OnEnable() {
    _isDisplayed = false;
    SetUp();
}

// Matches the buttons under the container to the favourites, then applies the mute setting.
// Existing buttons are reused, and SetEmoji skips the load where the emoji is unchanged. With 3
// buttons and 5 favourites 2 are made; with 5 buttons and 3 favourites the last 2 are destroyed.
void EmojiUI::SetUp() {
    std::vector<EmojiButton*> buttons;
    if (container) {
        for (EmojiButton* found :
             container->GetSceneObject().GetComponentsInChildren<EmojiButton>(true)) {
            // The template may sit in the same container; it must be neither filled nor destroyed,
            // since later buttons are cloned from it.
            if (found != emojiButtonTemplate.Get()) buttons.push_back(found);
        }
    }
    EmojiInventoryManager* inventory = EmojiInventoryManager::Instance();
    if (!inventory) return;
    const std::vector<std::string>& favorites = inventory->FavoriteEmojiIds();
    const size_t wanted = favorites.size();
    while (buttons.size() > wanted) {
        engine::Object::Destroy(&buttons.back()->GetSceneObject());
        buttons.pop_back();
    }
    while (buttons.size() < wanted && emojiButtonTemplate && container) {
        engine::SceneObject& made = engine::SceneObject::Instantiate(
            emojiButtonTemplate->GetSceneObject(), container.Get());
        // Makes the clone visible even if the template is kept inactive.
        made.SetActive(true);
        buttons.push_back(made.GetComponent<EmojiButton>());
    }
    // Holds only the buttons that get an emoji. Muting and the animations walk this list, so it
    // has to be filled before the mute state is applied below.
    _emojiButtons.clear();
    size_t next = 0;
    for (const std::string& id : favorites) {
        EmojiPtr emoji;
        // An id without data uses up no button: of favourites a, b and c with b unknown, c lands
        // on the second button.
        if (!inventory->TryGetEmojiItemData(id, emoji) || !emoji) continue;
        if (next >= buttons.size() || !buttons[next]) break;
        buttons[next]->GetSceneObject().SetName(id);
        buttons[next]->SetEmoji(emoji);
        _emojiButtons.emplace_back(buttons[next]);
        ++next;
    }
    const EmojiAIManager* ai = AiEmojis();
    const bool shown = ai ? ai->AreEmojisShown() : true;
    // Forced, so that the toggle's own listeners run as for a tap; the panel's listener is
    // attached at its first frame and so does not hear the very first set-up.
    if (muteEmojiButton) {
        muteEmojiButton->SetIsOnWithoutNotify(!shown);
        muteEmojiButton->SetIsOn(shown);
    }
    // Covers the first set-up, when the panel's listener is not attached yet. On later ones it
    // stops the fade that the listener has just started and sets the icon at once.
    ToggleMuteEmojis(shown, false);
}

void EmojiUI::OnNotInteractable(EmojiNotInteractableEvent) {
    if (events::EventBus* bus = events::GameBus()) {
        bus->DispatchEvent(FlyingTextEvent(
            engine::ToUpper(uiflow::Localize::Translate(UN_MUTE_TEXT_LOCA_KEY)), ""));
    }
    // Points the player to the switch that makes the buttons usable again.
    if (animator) animator->SetTrigger(BumpMuteTrigger);
}

void EmojiUI::OnMuteToggled(bool isOn) {
    if (EmojiAIManager* ai = AiEmojis()) ai->SetEmojiAI(isOn);
    ToggleMuteEmojis(isOn, true);
    if (!isOn) {
        // Stopping the earlier routine leaves one pending close, timed from the latest mute.
        _closeRoutine.Stop();
        _closeRoutine = HideAfter(timeBeforeCloseAfterMute);
    }
}

engine::Routine EmojiUI::HideAfter(float seconds) {
    co_await engine::WaitSeconds(std::chrono::duration<double>(std::max(0.0f, seconds)));
    Hide();
}

void EmojiUI::ToggleMuteEmojis(bool isOn, bool animate) {
    const float alpha = isOn ? 0.0f : 1.0f;
    // A fade still running would keep writing its own alpha over the new one.
    _fadeRoutine.Stop();
    if (engine::ui::Graphic* icon = toggleEmojiMuteIcon.Get()) {
        // The fade runs only on an active panel; otherwise the final alpha is set directly.
        if (animate && GetSceneObject().ActiveInHierarchy()) {
            _fadeRoutine = FadeMuteIcon(alpha, 0.1f);
        } else {
            engine::render::Color color = icon->GetColor();
            color.a = alpha;
            icon->SetColor(color);
        }
    }
    if (engine::ui::Text* title = muteEmojiButtonTitle.Get())
        title->SetText(uiflow::Localize::Translate(isOn ? EMOJI_UNMUTED_LOCA : EMOJI_MUTED_LOCA));
    for (const engine::Ref<EmojiButton>& button : _emojiButtons) {
        if (button) button->SetInteractable(isOn, animate);
    }
}

// Moves the alpha in a straight line from its present value, so a fade cut short continues without
// a jump. From 1 to 0 over 0.1 s with frames of 0.04 s it gives 0.6, then 0.2, and the third step
// is clamped to end exactly at 0.
engine::Routine EmojiUI::FadeMuteIcon(float to, float seconds) {
    engine::ui::Graphic* icon = toggleEmojiMuteIcon.Get();
    const float from = icon ? icon->GetColor().a : to;
    for (float elapsed = 0; elapsed < seconds;) {
        co_await engine::NextFrame{};
        elapsed += static_cast<float>(engine::Clock::DeltaTime());
        // Looked up again after each wait, as the icon may have been destroyed meanwhile.
        icon = toggleEmojiMuteIcon.Get();
        if (!icon) co_return;
        engine::render::Color color = icon->GetColor();
        color.a = from + (to - from) * std::min(1.0f, elapsed / seconds);
        icon->SetColor(color);
    }
}

void EmojiUI::Display() {
    _isDisplayed = true;
    if (animator) animator->SetBool(DisplayBool, true);
    // Tells EmojiDisplayButton the new state, so its next press hides the panel.
    displayedEvent.Invoke(true);
    for (const engine::Ref<EmojiButton>& button : _emojiButtons) {
        if (button) button->TriggerDisplayAnimation();
    }
    _onDisplayedFallbackRoutine.Stop();
    _onDisplayedFallbackRoutine = WaitForDisplayed();
}

// Polls the animator's state so that the buttons pop even if nothing else calls OnDisplayed. With
// no animator the condition holds at once.
engine::Routine EmojiUI::WaitForDisplayed() {
    co_await engine::WaitUntil{[this] {
        return !animator || animator->CurrentStateName(0) == DISPLAYED_STATE;
    }};
    OnDisplayed();
}

void EmojiUI::OnDisplayed() {
    // OnDisplayed is also registered by name and may be called before the wait ends; stopping the
    // wait keeps the buttons from popping a second time.
    _onDisplayedFallbackRoutine.Stop();
    _displayRoutine.Stop();
    _displayRoutine = OpenButtons();
}

// With 5 buttons and a gap of 0.05 s the last one starts about 0.2 s after the first. The size is
// checked on every pass because SetUp may rebuild the list during a wait.
engine::Routine EmojiUI::OpenButtons() {
    for (size_t index = 0; index < _emojiButtons.size(); ++index) {
        if (EmojiButton* button = _emojiButtons[index].Get()) button->TriggerOpenAnimation();
        co_await engine::WaitSeconds(
            std::chrono::duration<double>(std::max(0.0f, timeBetweenEmojiSpawn)));
    }
}

void EmojiUI::Hide() {
    _isDisplayed = false;
    // Without this, a panel hidden while still opening could go on to pop its buttons.
    _onDisplayedFallbackRoutine.Stop();
    if (animator) animator->SetBool(DisplayBool, false);
    displayedEvent.Invoke(false);
}

// ---- EmojiDisplayButton -------------------------------------------------------------------

void EmojiDisplayButton::OnEnable() {
    // Matches EmojiUI, which also counts as closed whenever it is enabled.
    _isDisplayed = false;
    if (button) {
        button->onClick.Remove(this, &EmojiDisplayButton::ToggleDisplay);
        button->onClick.Add(this, &EmojiDisplayButton::ToggleDisplay);
    }
    if (EmojiUI* panel = emojiUI.Get()) {
        panel->displayedEvent.Remove(this, &EmojiDisplayButton::OnDisplayed);
        panel->displayedEvent.Add(this, &EmojiDisplayButton::OnDisplayed);
    }
}

void EmojiDisplayButton::OnDisable() {
    if (button) button->onClick.Remove(this, &EmojiDisplayButton::ToggleDisplay);
    if (EmojiUI* panel = emojiUI.Get())
        panel->displayedEvent.Remove(this, &EmojiDisplayButton::OnDisplayed);
}

void EmojiDisplayButton::ToggleDisplay() {
    EmojiUI* panel = emojiUI.Get();
    if (!panel) return;
    // The state comes from displayedEvent and is not flipped here, so it stays right when the
    // panel closes by itself after a mute.
    if (_isDisplayed)
        panel->Hide();
    else
        panel->Display();
}

}  // namespace game::emoji
