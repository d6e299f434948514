#pragma once

#include <string>
#include <vector>

#include "collection/emoji/emoji_item_data.h"
#include "core/events/event_bus.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {
class SceneObject;
class Transform;
namespace animation {
class Animator;
class ClipPlayer;
}  // namespace animation
namespace ui {
class Button;
class Graphic;
class Text;
class Toggle;
}  // namespace ui
}  // namespace engine

namespace game {
class CharacterEmojiDisplayer;
class EmojiAnimator;
namespace uiflow {
class GreyscaleUIEffect;
}
}  // namespace game

namespace game::emoji {

class EmojiButton;
struct EmojiCooldownEvent;

/// A greyed emoji button was pressed: the panel explains how to show emojis again.
struct EmojiNotInteractableEvent : events::IEvent {
    engine::Ref<EmojiButton> emojiButton;
};

/// One favourite emoji of the race's emoji panel: a press shows it over the player's champ,
/// unless emojis are muted. While the player's emoji cools down the button is greyed, yet a
/// press still goes through and is dropped by the cooldown. Main thread only.
class EmojiButton : public engine::Behaviour {
public:
    /// Shows that emoji's animated model in the button; nothing when it already does.
    void SetEmoji(EmojiPtr emoji);
    void SetInteractable(bool interactable, bool animate);
    bool IsInteractable() const { return _interactable; }
    /// The pop of the button as the panel opens.
    void TriggerOpenAnimation();
    /// The button folds away with the panel.
    void TriggerDisplayAnimation();
    const EmojiPtr& AssociatedEmoji() const { return _associatedEmoji; }
    EmojiAnimator* ShownEmoji() const { return _emojiAnimator.Get(); }
    /// What a press does.
    void OnClick();

    engine::Ref<engine::ui::Button> button;
    engine::Ref<engine::Transform> emojiContainer;
    engine::Ref<engine::animation::ClipPlayer> animation;
    std::string openClip;
    std::string hideClip;
    std::string interactableClip;
    engine::Ref<uiflow::GreyscaleUIEffect> greyscaleUIEffect;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    REFLECT(EmojiButton);
    void OnCooldown(EmojiCooldownEvent event);
    void ApplyGrey(bool grey, bool animate);
    void ReleaseEmoji();
    engine::Task<void> LoadEmoji(EmojiPtr emoji);

    EmojiPtr _associatedEmoji;
    engine::Ref<CharacterEmojiDisplayer> _playerEmojiDisplayer;
    bool _interactable = true;
    engine::Ref<EmojiAnimator> _emojiAnimator;
    engine::Ref<engine::SceneObject> _emojiInstance;
    int32_t _loads = 0;
};

/// The emoji panel of the race screen: a fold-out column with one button per favourite emoji
/// and a mute switch. Opening waits for the panel's open state and then pops the buttons one by
/// one; the switch saves the emojis-shown setting, greys the buttons and closes the panel when
/// it mutes. Main thread only.
class EmojiUI : public engine::Behaviour {
public:
    static constexpr const char* UN_MUTE_TEXT_LOCA_KEY = "UN_MUTE_TEXT_LOCA";
    static constexpr const char* EMOJI_MUTED_LOCA = "EMOJI_MUTED";
    static constexpr const char* EMOJI_UNMUTED_LOCA = "EMOJI_UNMUTED";
    static constexpr const char* DisplayBool = "Display";
    static constexpr const char* BumpMuteTrigger = "BumpMute";
    static constexpr const char* DISPLAYED_STATE = "EmojiUserInterfaceDisplayed";

    void Display();
    void Hide();
    bool IsDisplayed() const { return _isDisplayed; }
    /// The panel is fully open: the buttons pop one after the other.
    void OnDisplayed();
    void ToggleMuteEmojis(bool isOn, bool animate);
    const std::vector<engine::Ref<EmojiButton>>& EmojiButtons() const { return _emojiButtons; }

    float timeBetweenEmojiSpawn = 0.05f;
    float timeBeforeCloseAfterMute = 0.1f;
    engine::Ref<EmojiButton> emojiButtonTemplate;
    engine::Ref<engine::Transform> container;
    engine::Ref<engine::animation::Animator> animator;
    engine::Ref<engine::ui::Toggle> muteEmojiButton;
    engine::Ref<engine::ui::Graphic> toggleEmojiMuteIcon;
    engine::Ref<engine::ui::Text> muteEmojiButtonTitle;
    /// Raised with true as the panel opens and false as it closes.
    engine::Signal<bool> displayedEvent;

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    REFLECT(EmojiUI);
    void SetUp();
    void OnNotInteractable(EmojiNotInteractableEvent event);
    void OnMuteToggled(bool isOn);
    engine::Routine WaitForDisplayed();
    engine::Routine OpenButtons();
    engine::Routine FadeMuteIcon(float to, float seconds);
    engine::Routine HideAfter(float seconds);

    std::vector<engine::Ref<EmojiButton>> _emojiButtons;
    engine::Routine _displayRoutine;
    engine::Routine _onDisplayedFallbackRoutine;
    engine::Routine _fadeRoutine;
    engine::Routine _closeRoutine;
    bool _isDisplayed = false;
    bool _listening = false;
};

/// The button that opens and closes the emoji panel.
class EmojiDisplayButton : public engine::Behaviour {
public:
    void ToggleDisplay();

    engine::Ref<engine::ui::Button> button;
    engine::Ref<EmojiUI> emojiUI;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    REFLECT(EmojiDisplayButton);
    void OnDisplayed(bool displayed) { _isDisplayed = displayed; }

    bool _isDisplayed = false;
};

}  // namespace game::emoji
