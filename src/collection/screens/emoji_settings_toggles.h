#pragma once

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {
class SceneObject;
namespace ui {
class Toggle;
}
}  // namespace engine

namespace game::uiflow {
class SlidingToggle;
}

namespace game::emoji {

/// The settings switch of the opponents' emojis: it starts at the saved setting and saves what
/// the player sets.
class EmojiToggle : public engine::Behaviour {
public:
    /// Sets the emojis-shown setting to the toggle's state.
    void SetEmoji(bool isOn);

    engine::Ref<uiflow::SlidingToggle> slidingToggle;
    engine::Ref<engine::ui::Toggle> toggle;

protected:
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    REFLECT(EmojiToggle);

    /// Puts the toggle at the saved setting without raising its change.
    void ShowSetting();
};

/// The settings check box of the opponents' emojis: the check shows while they are shown.
class EmojiAIDisabler : public engine::Behaviour {
public:
    void SetCheckMark(bool shown);
    /// Inverts the setting and shows the check when emojis are now shown.
    void ToggleCheckmark();

    engine::Ref<engine::SceneObject> checkMark;

protected:
    void OnEnable() override;

private:
    REFLECT(EmojiAIDisabler);
};

}  // namespace game::emoji
