#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {
class SceneObject;
namespace ui {
class CanvasGroup;
class RectTransform;
}  // namespace ui
}  // namespace engine

namespace game {

class CharacterEmojiAnimator;
class EmojiAnimator;
struct EmojiDisplayEvent;
struct EmojiItemData;

enum class CanvasGroupState : int32_t { DISPLAY = 0, HIDE = 1 };

/// Shows an emoji over one champ when the game-wide bus asks for it: a speech bubble opens, the
/// emoji's own animation plays inside it, the bubble closes, and the end is reported with
/// `CharacterEmojiFinishDisplayEvent`. Meanwhile parts of the champ's overhead UI (the name tag)
/// fade out. A new request interrupts the one running. An emoji's model shown once is put
/// away hidden, a few at most, and shown again by the next display of that emoji, so that a
/// racer reacting again copies no model in the frame it reacts. Main thread only.
class CharacterEmojiDisplayer : public engine::Behaviour {
public:
    static constexpr const char* DisplayedBoolean = "Displayed";
    static constexpr const char* DISABLED_STATE = "DisabledEmoji";
    static constexpr const char* LOG_EMITTER = "CharacterEmojiDisplayer";
    /// How many emoji models a displayer keeps put away; the one put away longest goes first.
    static constexpr size_t MAX_PUT_AWAY = 4;

    /// Fades every group of `toHideWhenDisplayed` to 0 (HIDE) or 1 (DISPLAY) over 0.2 s.
    void DisplayOrHideCanvasGroups(CanvasGroupState state);
    bool IsPlayer() const { return isPlayer; }
    bool IsDisplaying() const { return _displayRoutine.IsRunning(); }
    EmojiAnimator* CurrentEmojiAnim() const { return _currentEmojiAnim.Get(); }
    /// The models put away, oldest first.
    size_t PutAwayCount() const { return _putAway.size(); }

    engine::Ref<engine::ui::RectTransform> emojiContainer;
    engine::Ref<CharacterEmojiAnimator> emojiAnimator;
    std::vector<engine::Ref<engine::ui::CanvasGroup>> toHideWhenDisplayed;
    bool isPlayer = false;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    REFLECT(CharacterEmojiDisplayer);
    void OnEmojiDisplay(EmojiDisplayEvent event);
    engine::Routine Display(std::shared_ptr<const EmojiItemData> emoji);
    engine::Routine Fade(engine::Ref<engine::ui::CanvasGroup> group, float to);
    /// Fades the groups back in and reports the end, however the display ended.
    void FinishDisplay();
    /// Puts the model shown away, hidden.
    void ReleaseEmoji();
    /// A model of that address put away, shown again; null without one.
    EmojiAnimator* TakePutAway(const std::string& address);
    void SetBubbleOpen(bool open);
    void OnCanStart() { _canStart = true; }
    void OnEmojiCompleted() { _completed = true; }

    engine::Routine _displayRoutine;
    std::vector<engine::Routine> _fades;
    engine::Ref<EmojiAnimator> _currentEmojiAnim;
    // The emoji shown, whose address names its model: held, not copied, so that showing and
    // putting away a model makes no string.
    std::shared_ptr<const EmojiItemData> _currentItem;
    struct PutAway {
        std::shared_ptr<const EmojiItemData> item;
        engine::Ref<EmojiAnimator> emoji;
    };
    std::vector<PutAway> _putAway;  // room for MAX_PUT_AWAY from the start
    bool _canStart = false;
    bool _completed = false;
};

}  // namespace game
