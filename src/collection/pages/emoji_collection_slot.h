#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "collection/emoji/emoji_item_data.h"
#include "engine/async/routine.h"
#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "gadgets/screens/equipment_slot_ui.h"

namespace engine {
class SceneObject;
}
namespace engine::animation {
class ClipPlayer;
}
namespace engine::ui {
class CanvasGroup;
class Graphic;
class Image;
class Text;
}  // namespace engine::ui

namespace game {

class AnimationEventListener;
class CollectionItemUI;
class EmojiAnimator;
class RedDotUI;

/// One card of the emoji collection: a card of the grid or of the favourites bar. It shows the
/// emoji's animated model on its rarity's bubble, dimmed with a lock and how it is found while
/// the emoji is not owned, a badge while it is new, a highlight on a grid card whose emoji is a
/// favourite, and the clips of the page's pick-and-replace. Taps go to the page's handlers.
/// Main thread only.
class EmojiCollectionSlot : public ACollectionSlotUI,
                            public uiflow::IVisibilityCheckerElement,
                            public ui::IScrollBounceElement {
public:
    using Handler = std::function<void(EmojiCollectionSlot*)>;

    static constexpr const char* ANIM_INIT = "Init";
    static constexpr const char* ANIM_REPLACED = "Replaced";
    static constexpr const char* ANIM_SHAKING = "Shaking";
    static constexpr const char* ANIM_SET_LOCKED = "SetLocked";
    static constexpr const char* ANIM_SET_UNLOCKED = "SetUnlocked";
    static constexpr const char* ANIM_ON_CLICK = "OnClick";
    static constexpr const char* ANIM_HIDE = "Hide";
    static constexpr const char* ANIM_SET_FAVORITE = "SetFavorite";
    static constexpr float LOCKED_VALUE = 0.5f;
    static constexpr int32_t LEAGUE_HINT_MIN_TROPHIES = 100;

    void SetEmoji(Handler onOwned, Handler onNotOwned, bool favoriteBackground);
    void SetEmoji(emoji::EmojiPtr emoji, bool lockable);
    void ReplaceEmoji(emoji::EmojiPtr emoji, bool animate);
    void PlayEmojiAnimation();
    void StopEmojiAnimation();
    void SetLocked(bool locked);
    void Lock() { SetLocked(true); }
    void SetPickable(bool pickable);
    void Hide();
    void Snap();
    void UnSnap();
    void RefreshSelected();
    void UpdateLockTexts();
    void ToggleNotification(bool enable);
    void OnClick();

    engine::ui::RectTransform* VisibilityRectTransform() override;
    bool HasBeenSeenOnScreen() const override { return _hasBeenSeenOnScreen; }
    void SetHasBeenSeenOnScreen(bool seen) override { _hasBeenSeenOnScreen = seen; }
    ui::BumpBehaviour* GetBumpBehaviour() override { return bumpBehaviour.Get(); }
    engine::ui::RectTransform& GetRectTransform() override;

    const emoji::EmojiPtr& Emoji() const { return _emoji; }
    bool IsLockable() const { return _lockable; }
    bool IsFavoriteBackground() const { return _favoriteBackground; }
    bool IsNotificationShown() const { return _notified; }
    bool IsPickable() const { return _pickable; }
    CollectionItemUI* ItemUI() const { return collectionItemUI.Get(); }
    engine::animation::ClipPlayer* Animation() const { return animation.Get(); }
    /// The emoji picture's brightness, 1 unlocked and `LOCKED_VALUE` locked once faded; 0
    /// while the model has not come.
    float ImageValue() const;
    /// The emoji's model once it has come, or null.
    EmojiAnimator* EmojiModel() const { return _emojiAnimator.Get(); }

    engine::Ref<engine::ui::Image> background;
    std::vector<engine::Ref<engine::ui::CanvasGroup>> selected;
    /// Where the emoji's model is made.
    engine::Ref<engine::ui::RectTransform> emojiTransform;
    engine::Ref<CollectionItemUI> collectionItemUI;
    engine::Ref<engine::animation::ClipPlayer> animation;
    /// Where the card's clips lie: each is this folder's asset of the clip's name.
    std::string clipFolder = "collection/clips/emoji_";
    engine::Ref<RedDotUI> redDotUI;
    engine::Ref<engine::SceneObject> favoriteSlotBg;
    engine::Ref<engine::SceneObject> lockImg;
    engine::Ref<engine::SceneObject> leagueUnlockHolder;
    engine::Ref<engine::ui::Text> leagueUnlockText;
    engine::Ref<engine::SceneObject> notFoundHolder;
    engine::Ref<ui::BumpBehaviour> bumpBehaviour;
    /// Hears the event of the "Replaced" clip that plays the emoji.
    engine::Ref<AnimationEventListener> playEmojiAnimOnReplace;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    REFLECT(EmojiCollectionSlot);

    void Play(const char* clip);
    engine::Routine Fade(float target, float duration);
    bool IsOwned() const;
    engine::Task<void> LoadModel(emoji::EmojiPtr emoji);
    void ReleaseModel();
    void OnModelCompleted();

    Handler _onOwned;
    Handler _onNotOwned;
    emoji::EmojiPtr _emoji;
    bool _lockable = false;
    bool _favoriteBackground = false;
    bool _hasBeenSeenOnScreen = false;
    bool _notified = false;
    bool _pickable = false;
    bool _snapped = false;
    engine::Routine _fade;
    engine::Ref<engine::SceneObject> _emojiInstance;
    engine::Ref<EmojiAnimator> _emojiAnimator;
    engine::Ref<engine::ui::Image> _emojiImage;
    std::vector<engine::Ref<engine::ui::Graphic>> _emojiRenderers;
    /// Counts the models asked for, so that only the last one asked is kept.
    int32_t _loads = 0;
};

}  // namespace game
