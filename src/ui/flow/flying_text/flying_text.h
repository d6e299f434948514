#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/events/event_bus.h"
#include "engine/animation/animation_curve.h"
#include "engine/base/object_pool.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "engine/text/text_styles.h"

namespace engine::animation {
class ClipPlayer;
}
namespace engine::ui {
class CanvasGroup;
class Text;
}  // namespace engine::ui

namespace game {

namespace events {
class EventBusScriptable;
}

/// A short message that flies over the screen, dispatched on the game-wide bus; the style names
/// a text style, empty for the normal one.
struct FlyingTextEvent : events::IEvent {
    FlyingTextEvent() = default;
    FlyingTextEvent(std::string message, std::string style)
        : message(std::move(message)), style(std::move(style)) {}
    std::string message;
    std::string style;
};

/// Takes a flying message off the screen before its time: one that a later outcome of the same
/// screen contradicts, such as a refusal followed by a success. Every message shown with that
/// text goes.
struct FlyingTextWithdrawEvent : events::IEvent {
    FlyingTextWithdrawEvent() = default;
    explicit FlyingTextWithdrawEvent(std::string message) : message(std::move(message)) {}
    std::string message;
};

namespace uiflow {

/// A named rich-text style: the tags put before and after the text it styles.
using TextStyle = engine::text::TextStyle;

/// A sprite that rich text names without its folder (`<sprite name="Run">`).
struct TextSprite {
    std::string name;
    std::string sprite;  // the sprite's own name ("progression/training/terrain_run")
};

/// The game's rich-text styles, a settings asset (UIFlow/TextStyleSheet), and the sprites its
/// texts name. The normal style is no style: the text as it stands.
class TextStyleSheet : public engine::Object {
public:
    /// The shipped sheet, or none when the game has no such asset.
    static const TextStyleSheet* Default();
    /// Installs the shipped sheet, once a run: rich text finds its styles (`<style=Trophy>`) and
    /// the shared sprite library each of its text sprites by its short name. True when the sheet
    /// was found.
    static bool InstallDefault();
    /// The style of that name, or none for an empty or unknown name.
    const TextStyle* Find(std::string_view name) const;
    /// `text` in `style`; the text as it stands for none.
    static std::string Apply(const TextStyle* style, std::string_view text);

    std::vector<TextStyle> styles;
    std::vector<TextSprite> sprites;

private:
    REFLECT(TextStyleSheet);
};

/// One flying message: its text, the rise clip it plays and the canvas group that fades it.
class FlyingTextBehaviour : public engine::Behaviour {
public:
    /// Restarts the rise clip and shows the message in the style (none: the normal style).
    void SetMsg(std::string_view message, const TextStyle* style);
    /// As above, with the style looked up by name in the default sheet.
    void SetMsg(std::string_view message, std::string_view styleName);
    void alpha(float value);
    /// The message it shows, as it was given (before its style).
    const std::string& Message() const { return _message; }
    /// The game time at which it was last taken for a message.
    float startTime = 0;

    engine::Ref<engine::ui::Text> _msgTxt;
    std::string _animationClip;  // the address of the rise clip
    engine::Ref<engine::animation::ClipPlayer> _animation;
    engine::Ref<engine::ui::CanvasGroup> _canvasGroup;

protected:
    void Awake() override;

private:
    REFLECT(FlyingTextBehaviour);
    std::string _animationClipName;
    std::string _message;
};

/// Shows flying messages over the current screen: at most `_maxAtSameTime` at once (further ones
/// are dropped), each faded along `_alphaACurve` over `_maxShowingTime` seconds of game time and
/// then reused. Screens call `Show`; anything else sends a `FlyingTextEvent` on the bus.
class FlyingTextDisplayer : public engine::Behaviour {
public:
    void Show(std::string_view message, const TextStyle* style = nullptr);
    /// An empty or unknown style name gives the normal style.
    void Show(std::string_view message, std::string_view styleName);
    void OnFlyText(FlyingTextEvent event);
    /// Hides at once every message shown with that text.
    void Withdraw(std::string_view message);
    void OnWithdraw(FlyingTextWithdrawEvent event);

    size_t ShownCount() const { return _busyPool.size(); }
    size_t InstanceCount() const { return _busyPool.size() + _freePool.CountInactive(); }

    engine::Ref<FlyingTextBehaviour> _flyingTextPrefab;
    engine::Ref<engine::Transform> _flyingTextHolder;
    engine::animation::AnimationCurve _alphaACurve;
    float _maxShowingTime = 3;
    float _maxAtSameTime = 5;
    engine::Ref<events::EventBusScriptable> _eventBusScriptable;

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    REFLECT(FlyingTextDisplayer);
    engine::Ref<FlyingTextBehaviour> MakeInstance();

    // The messages shown and, after their showing time, the idle ones kept for the next.
    engine::ObjectPool<engine::Ref<FlyingTextBehaviour>> _freePool{
        {.create = [this] { return MakeInstance(); }}};
    std::vector<engine::Ref<FlyingTextBehaviour>> _busyPool;
    bool _listening = false;
};

}  // namespace uiflow
}  // namespace game
