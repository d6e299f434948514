#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/async/routine.h"
#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "inventory/resources/inventory_resource.h"
#include "rewards/displayer/resource_displayer.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Button;
class CanvasGroup;
class Image;
class RectTransform;
}  // namespace engine::ui

namespace engine::animation {
class ClipPlayer;
}
namespace game {
class EmojiAnimator;
class TokenCounterUi;
namespace emoji {
class EmojiItemData;
}
}  // namespace game
namespace game::uiflow {
class GreyscaleUIEffect;
}

namespace game::rewards {

class ButtonDisplayer;
class HofDisplayer;
class NameDisplayer;
class QuantityDisplayer;
class RarityFrame;

// The views of a resource displayer, one class per kind. A view is made from its template by the
// displayer, set up once and destroyed at the next `Set`; it draws the picture, name, quantity and
// tap button of its resource, and its kind's extras.

/// The base of every view: which reward ids its kind accepts, and the set-up they share.
class AResourceDisplayed : public engine::Behaviour {
public:
    static constexpr const char* ALT_SUFFIX = "_alt";

    virtual ResourceDisplayerType GetResourceDisplayerType() const = 0;
    /// Whether this kind shows the reward id; `kind` is this kind when it does, else `Default`.
    virtual bool TryParseResourceDisplayerType(const std::string& prefix,
                                               const std::string& rewardId,
                                               ResourceDisplayerType& kind) const = 0;
    virtual bool IsResourceUnquantifiable() const { return false; }
    virtual void Select() {}
    virtual void Unselect() {}

    /// Called once by the displayer right after making the view.
    void Setup(ResourcePtr resource, ResourceDisplayerContext context,
               const AResourcePreset* preset, const OverrideRectTransformParameters* rectOverride);
    void SetContext(ResourcePtr resource, ResourceDisplayerContext context);
    void SetRectTransform(const utils::RectTransformParam& parameters);
    /// Screens turn a view into a choice button with this; the view is passed to the action.
    void SetAction(std::function<void(AResourceDisplayed&)> action) {
        _overrideOnClickAction = std::move(action);
    }
    void OnClick();

    /// Shows the sprite opaque, or makes the image transparent when there is none.
    static void SetImage(engine::ui::Image* image, const std::string& sprite);
    static void ClearImage(engine::ui::Image* image);

    engine::ui::RectTransform* RectTransformHolder() const { return rectTransformHolder.Get(); }
    const ResourcePtr& InventoryResource() const { return _inventoryResource; }
    const ResourceDisplayerContext& Context() const { return _context; }
    ButtonDisplayer* GetButtonDisplayer() const { return buttonDisplayer.Get(); }
    engine::ui::Button* Button() const;

    engine::Ref<engine::ui::RectTransform> rectTransformHolder;
    engine::Ref<NameDisplayer> nameDisplayer;
    engine::Ref<QuantityDisplayer> quantityDisplayer;
    engine::Ref<ButtonDisplayer> buttonDisplayer;

protected:
    virtual void SetResource() = 0;
    virtual void Clear() = 0;
    virtual void ApplyResourcePreset(const AResourcePreset& preset) = 0;

    /// The picture of an id: the asset centre's, else the kind's own picture.
    std::string AssetSprite(const std::string& id) const;
    void SetupName();
    void SetupButton();
    void SetupQuantity(const AResourcePreset* preset);
    static bool StartsWith(const std::string& text, const char* start);

    ResourcePtr _inventoryResource;
    ResourceDisplayerContext _context;
    std::function<void(AResourceDisplayed&)> _overrideOnClickAction;

private:
    REFLECT(AResourceDisplayed);
};

/// Declares a view's kind, the ids it accepts and its three per-kind steps.
#define QV_RESOURCE_VIEW(Kind)                                                                 \
public:                                                                                        \
    ResourceDisplayerType GetResourceDisplayerType() const override {                          \
        return ResourceDisplayerType::Kind;                                                    \
    }                                                                                          \
    bool TryParseResourceDisplayerType(const std::string& prefix, const std::string& rewardId, \
                                       ResourceDisplayerType& kind) const override;            \
                                                                                               \
protected:                                                                                     \
    void SetResource() override;                                                               \
    void Clear() override;                                                                     \
    void ApplyResourcePreset(const AResourcePreset& preset) override;                          \
                                                                                               \
public:

/// A preset class of one kind.
#define QV_RESOURCE_PRESET(Kind) \
    ResourceDisplayerType GetTarget() const override { return ResourceDisplayerType::Kind; }

class SkinResourceDisplayed : public AResourceDisplayed {
    QV_RESOURCE_VIEW(Skin)
    class ResourcePreset : public AResourcePreset {
    public:
        QV_RESOURCE_PRESET(Skin)
        bool showRarityBackground = false;
        bool showRarityShadow = false;

    private:
        REFLECT(ResourcePreset);
    };
    bool IsResourceUnquantifiable() const override { return true; }

    engine::Ref<engine::ui::Image> resourceImage;
    engine::Ref<engine::ui::CanvasGroup> rarityShadow;
    engine::Ref<RarityFrame> rarityFrame;
    engine::Ref<HofDisplayer> hofDisplayer;

private:
    REFLECT(SkinResourceDisplayed);

    void ShowSkinImage(const std::string& sprite, bool rarityBackground);
    /// Puts the skin's icon from the skin service's atlas in place once it has come.
    engine::Task<void> LoadSkinImage(std::string skinId, bool rarityBackground);
};

class ChestResourceDisplayed : public AResourceDisplayed {
    QV_RESOURCE_VIEW(Chest)
    enum class ChestDisplayMode : int32_t { Default = 0, AlternativeBig = 1, AlternativeSmall = 2 };
    class ResourcePreset : public AResourcePreset {
    public:
        QV_RESOURCE_PRESET(Chest)
        ChestDisplayMode chestImage = ChestDisplayMode::AlternativeBig;

    private:
        REFLECT(ResourcePreset);
    };
    /// The picture a chest shows before its atlas answers: its theme's.
    static std::string ChestSpriteName(const std::string& chestId, ChestDisplayMode mode);
    /// The sprite name of a chest row's column for a mode; empty for a chest the table lacks.
    static std::string ChestRowSpriteName(const std::string& chestId, ChestDisplayMode mode);

    engine::Ref<engine::ui::Image> resourceImage;
    engine::Ref<engine::ui::RectTransform> vanityChestRoot;
    engine::Ref<engine::SceneObject> vanityChestFX;
    engine::Ref<engine::SceneObject> spookyVanityChestFX;

private:
    REFLECT(ChestResourceDisplayed);
    /// Belongs to the view: a view gone before the atlas answers is left alone.
    engine::Task<void> LoadChestImage(std::string spriteName, bool is3D);
    engine::Ref<engine::SceneObject> _pooledVanityChestFX;
};

class CurrencyResourceDisplayed : public AResourceDisplayed {
    QV_RESOURCE_VIEW(Currency)
    enum class CurrencyDisplayMode : int32_t {
        Default = 0,
        Alternative = 1,
        QuantityDependent = 2
    };
    class ResourcePreset : public AResourcePreset {
    public:
        QV_RESOURCE_PRESET(Currency)
        CurrencyDisplayMode currencyImage = CurrencyDisplayMode::Default;
        bool showBackground = false;
        bool addCurrencyTextSprite = false;

    private:
        REFLECT(ResourcePreset);
    };

    engine::Ref<engine::ui::Image> resourceImage;
    engine::Ref<engine::ui::CanvasGroup> backgroundImage;

private:
    REFLECT(CurrencyResourceDisplayed);
};

class InstantTrainingResourceDisplayed : public AResourceDisplayed {
    QV_RESOURCE_VIEW(InstantTraining)
    enum class InstantTrainingLocalizedType : int32_t { Default = 0, Terrain = 1 };
    class ResourcePreset : public AResourcePreset {
    public:
        QV_RESOURCE_PRESET(InstantTraining)
        /// Appends "_small" to a training id, for the small pictures.
        bool smallTokenSprite = false;
        bool overrideShowName = false;
        InstantTrainingLocalizedType localizedType = InstantTrainingLocalizedType::Default;

    private:
        REFLECT(ResourcePreset);
    };

    engine::Ref<engine::ui::Image> resourceImage;

private:
    REFLECT(InstantTrainingResourceDisplayed);
};

/// Perma boosts, event powers and choosable rewards: a picture and a quantity.
class PermaBoostResourceDisplayed : public AResourceDisplayed {
    QV_RESOURCE_VIEW(PermaBoost)
    class ResourcePreset : public AResourcePreset {
    public:
        QV_RESOURCE_PRESET(PermaBoost)

    private:
        REFLECT(ResourcePreset);
    };
    bool IsResourceUnquantifiable() const override { return true; }

    engine::Ref<engine::ui::Image> resourceImage;

private:
    REFLECT(PermaBoostResourceDisplayed);
};

class EventPowerResourceDisplayed : public AResourceDisplayed {
    QV_RESOURCE_VIEW(EventPower)
    class ResourcePreset : public AResourcePreset {
    public:
        QV_RESOURCE_PRESET(EventPower)

    private:
        REFLECT(ResourcePreset);
    };

    engine::Ref<engine::ui::Image> resourceImage;

private:
    REFLECT(EventPowerResourceDisplayed);
};

class ChoosableResourceDisplayed : public AResourceDisplayed {
    QV_RESOURCE_VIEW(Choosable)
    class ResourcePreset : public AResourcePreset {
    public:
        QV_RESOURCE_PRESET(Choosable)

    private:
        REFLECT(ResourcePreset);
    };

    engine::Ref<engine::ui::Image> resourceImage;

private:
    REFLECT(ChoosableResourceDisplayed);
};

/// Whatever no other view accepts: its picture when the asset centre has one, else an empty,
/// untappable frame.
class DefaultResourceDisplayed : public AResourceDisplayed {
    QV_RESOURCE_VIEW(Default)
    class ResourcePreset : public AResourcePreset {
    public:
        QV_RESOURCE_PRESET(Default)
        bool overrideHideQuantity = false;

    private:
        REFLECT(ResourcePreset);
    };

    engine::Ref<engine::ui::Image> resourceImage;

private:
    REFLECT(DefaultResourceDisplayed);
    std::string _defaultSprite;
};

// ---- Views with selection and a locked state ----

/// Selection and the greyed locked look, shared by the emoji, gadget and coach icon views.
class ASelectableResourceDisplayed : public AResourceDisplayed {
public:
    void Select() override;
    void Unselect() override;
    virtual void SetGreyState(bool grey);
    bool IsGrey() const { return _grey; }

    /// The picture that the locked look greys.
    engine::Ref<engine::ui::Image> resourceImage;
    engine::Ref<engine::ui::CanvasGroup> selectedBackground;
    /// The tick of a selected view (the emoji and coach icon views call it their tick holder).
    engine::Ref<engine::ui::CanvasGroup> selectedTick;
    /// Plays `selectedAnimationClip` on a selection; enabled only while the view is selectable.
    engine::Ref<engine::animation::ClipPlayer> selectedAnimation;
    std::string selectedAnimationClip;
    /// Greys the picture of a locked view; without one the picture is tinted.
    engine::Ref<uiflow::GreyscaleUIEffect> imageUIEffect;

protected:
    /// The end of every preset of these views: selection on tap and the locked look.
    void ApplySelectionAndLock(bool showSelectedOnClick, bool showLocked);
    void ClearSelection();

private:
    REFLECT(ASelectableResourceDisplayed);
    bool _grey = false;
    bool _selectable = false;
};

class EmojiResourceDisplayed : public ASelectableResourceDisplayed {
    QV_RESOURCE_VIEW(Emoji)
    class ResourcePreset : public AResourcePreset {
    public:
        QV_RESOURCE_PRESET(Emoji)
        bool showRarityBackground = false;
        float emojiSize = 1;
        bool playEmojiOnClick = false;
        bool playEmojiAutomatically = false;
        /// Seconds between plays once the model has come; 0 or less plays it no more.
        float emojiAnimationRepeatDelay = 0;
        bool showSelectedOnClick = false;
        bool showLockedEmoji = false;

    private:
        REFLECT(ResourcePreset);
    };
    bool IsResourceUnquantifiable() const override { return true; }
    void SetGreyState(bool grey) override;
    /// Plays the emoji's model when the preset plays on a tap and the model has come; otherwise
    /// tells what the emoji is.
    void OnResourceClicked();
    /// Plays the model once; false while it has not come.
    bool TryPlayEmojiAnim();
    EmojiAnimator* CurrentEmojiAnimator() const { return _emojiAnimator.Get(); }

    engine::Ref<engine::ui::Image> emojiBubble;
    /// The parent of the emoji's animated model, scaled by the preset's `emojiSize`.
    engine::Ref<engine::ui::RectTransform> emojiHolder;
    engine::Ref<HofDisplayer> hofDisplayer;

protected:
    void OnDestroy() override;

private:
    REFLECT(EmojiResourceDisplayed);

    /// Instantiates the emoji's model under `emojiHolder`; a model that comes after the view has
    /// moved on is given back.
    engine::Task<void> LoadModel(std::shared_ptr<emoji::EmojiItemData> emoji);
    void OnInstantiateComplete(engine::SceneObject& model);
    /// Sizes the model's still frame to the picture it stands in for, as large as the still
    /// picture of any other kind is drawn in the same view.
    void FitModelToPicture(EmojiAnimator& model) const;
    engine::Routine RepeatEmojiAnim(float delay);
    void ShowModelGrey(bool grey);

    bool _playEmojiOnClick = false;
    bool _playEmojiAutomatically = false;
    float _emojiAnimationRepeatDelay = 0;
    std::shared_ptr<emoji::EmojiItemData> _currentMoji;
    engine::Ref<engine::SceneObject> _emojiInstance;
    engine::Ref<EmojiAnimator> _emojiAnimator;
    engine::Routine _repeatRoutine;
    /// Counts the loads started, so that a late model of an earlier one is given back.
    int32_t _modelLoad = 0;
};

class GadgetResourceDisplayed : public ASelectableResourceDisplayed {
    QV_RESOURCE_VIEW(Gadget)
    class ResourcePreset : public AResourcePreset {
    public:
        QV_RESOURCE_PRESET(Gadget)
        bool showToken = false;
        bool showRarityShadow = false;
        bool showSelectedOnClick = false;
        bool showLockedGadget = false;

    private:
        REFLECT(ResourcePreset);
    };

    /// The gadget's tokens toward its next level, when the preset shows them.
    void SetTokenCounter();
    void ClearTokenCounter();

    engine::Ref<engine::ui::CanvasGroup> rarityShadow;
    engine::Ref<TokenCounterUi> tokenCounterUi;
    engine::Ref<HofDisplayer> hofDisplayer;

private:
    REFLECT(GadgetResourceDisplayed);
};

class CoachIconResourceDisplayed : public ASelectableResourceDisplayed {
    QV_RESOURCE_VIEW(CoachIcon)
    class ResourcePreset : public AResourcePreset {
    public:
        QV_RESOURCE_PRESET(CoachIcon)
        bool withShadow = false;
        bool showSelectedOnClick = false;
        bool showLockedCoachIcon = false;

    private:
        REFLECT(ResourcePreset);
    };
    bool IsResourceUnquantifiable() const override { return true; }

    engine::Ref<engine::ui::CanvasGroup> coachIconShadow;
    engine::Ref<engine::ui::Image> coachIconBgOutlineImage;

private:
    REFLECT(CoachIconResourceDisplayed);
};

#undef QV_RESOURCE_PRESET
#undef QV_RESOURCE_VIEW

}  // namespace game::rewards
