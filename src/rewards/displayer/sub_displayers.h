#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/utilities/rect_transform_utility.h"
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
class Text;
}  // namespace engine::ui

namespace game::rewards {

class AResourceDisplayed;

/// The localized name of the shown resource.
class NameDisplayer : public engine::Behaviour {
public:
    void Setup(const ResourceDisplayedParameters& parameters, const IInventoryResource& resource,
               const OverrideTextParameters* override);
    /// Shows the name even when the displayer's settings hide names.
    void ShowName(const IInventoryResource& resource);
    void LocalizeText(const std::string& text);
    void Clear();

    engine::Ref<engine::ui::Text> nameText;
    engine::Ref<engine::ui::RectTransform> nameRectTransform;

private:
    REFLECT(NameDisplayer);
};

/// The quantity of the shown resource after its sign ("x3", "+3").
class QuantityDisplayer : public engine::Behaviour {
public:
    static constexpr const char* REWARD_SYMBOL = "x";
    static constexpr const char* REWARD_SYMBOL_ALT = "+";

    void Setup(const ResourceDisplayedParameters& parameters, const AResourcePreset* preset,
               int32_t quantity, const OverrideTextParameters* override,
               const AResourceDisplayed& view);
    void Clear();
    static std::string GetQuantitySymbol(QuantityRewardSymbol symbol);

    engine::Ref<engine::ui::Text> quantityText;
    engine::Ref<engine::ui::RectTransform> quantityRectTransform;

private:
    REFLECT(QuantityDisplayer);
};

/// The tap on a shown resource: where a thing can be obtained for things, a tooltip with the
/// resource's description for the rest.
class ButtonDisplayer : public engine::Behaviour {
public:
    /// `action` runs on a tap of the punch button; without one, `OnResourceClicked`.
    void Setup(ResourcePtr resource, engine::Ref<engine::ui::RectTransform> tooltipOrigin,
               bool active, std::function<void()> action = {});
    void OnResourceClicked();
    void Clear();
    /// Shows the tap button whatever `Setup` decided.
    void ForceActiveButton();
    engine::ui::Button* Button() const { return redirectionButton.Get(); }
    bool IsActive() const { return _activeButton; }

    /// The button that opens the tooltip or the redirection.
    engine::Ref<engine::ui::Button> punchRedirectionButton;
    /// The views hang their own tap listeners here.
    engine::Ref<engine::ui::Button> redirectionButton;

protected:
    void Awake() override;

private:
    REFLECT(ButtonDisplayer);

    void OnPunch();

    ResourcePtr _inventoryResource;
    engine::Ref<engine::ui::RectTransform> _tooltipOrigin;
    std::function<void()> _action;
    bool _activeButton = false;
};

/// The hall-of-fame marker of a resource whose silhouette waits to be revealed.
class HofDisplayer : public engine::Behaviour {
public:
    void Setup(bool show, const std::string& rewardId);
    void ShowHof(bool enable);
    void Clear();

    engine::Ref<engine::ui::CanvasGroup> hofMarker;
    engine::Ref<engine::ui::RectTransform> holder;
    float minimumSize = 0;
    utils::RectTransformParam minimumSizeParameters;

private:
    REFLECT(HofDisplayer);
};

/// A skin's picture in the frame of its rarity.
class RarityFrame : public engine::Behaviour {
public:
    struct RarityFrameParam {
        std::string rarity;
        std::string frameSprite;
    };

    void SetFrame(const std::string& rarity);
    void SetSkin(const std::string& rarity, const std::string& skinSprite);
    void Hide();
    engine::ui::Image* SkinImage() const { return skinImage.Get(); }

    std::vector<RarityFrameParam> rarityFrameParams;
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;
    engine::Ref<engine::ui::Image> frame;
    engine::Ref<engine::ui::Image> skinImage;

private:
    REFLECT(RarityFrame);
};

/// Lays a glow in the colour of the shown resource's rarity behind it; made by the displayer
/// when its scene names the glow's template and root. Holds at most one glow at a time.
class RarityThemeDisplayer {
public:
    static constexpr const char* RARITY_THEME_PREFIX = "Redirection_Rarity_";

    RarityThemeDisplayer(engine::Ref<engine::SceneObject> poolableRarityThemeApplier,
                         engine::Ref<engine::ui::RectTransform> rootRarityThemeApplier);
    void Setup(const IInventoryResource& resource) { SetRarityFX(resource); }
    void SetRarityFX(const IInventoryResource& resource);
    void Clear();
    /// The theme of the glow shown, or empty.
    const std::string& CurrentTheme() const { return _theme; }

private:
    engine::Ref<engine::SceneObject> _poolableRarityThemeApplier;
    engine::Ref<engine::ui::RectTransform> _rootRarityThemeApplier;
    engine::Ref<engine::SceneObject> _pooledRarityThemeApplier;
    std::string _theme;
};

}  // namespace game::rewards
