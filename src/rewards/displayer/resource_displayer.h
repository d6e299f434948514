#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/utilities/rect_transform_utility.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "inventory/resources/inventory_resource.h"
#include "ui/widgets/resource_view.h"

namespace engine::ui {
class RectTransform;
class Text;
}  // namespace engine::ui
namespace engine {
class SceneObject;
}
namespace game {
class ResourceAssetCenter;
}

namespace game::rewards {

class AResourceDisplayed;
class RarityThemeDisplayer;

/// The kind of view that shows a resource; one bit each, so that a set of kinds is a mask.
enum class ResourceDisplayerType : int32_t {
    Default = 1,
    Skin = 2,
    Emoji = 4,
    Chest = 8,
    Gadget = 16,
    Currency = 32,
    InstantTraining = 64,
    PermaBoost = 128,
    EventPower = 256,
    CoachIcon = 512,
    Choosable = 1024,
};

/// A set of kinds, authored as the list of their names.
struct ResourceDisplayerMask {
    std::vector<ResourceDisplayerType> kinds;

    int32_t Bits() const;
    /// Every bit of `kind` is in the set.
    bool Contains(ResourceDisplayerType kind) const;
};

/// When the quantity text shows.
enum class QuantityDisplayMode : int32_t {
    Hide = 0,
    ShowIfNotUnique = 1,
    AlwaysShow = 2,
    AlwaysShowExceptUnquantifiable = 3,
};
/// The sign before a quantity: "x" or "+".
enum class QuantityRewardSymbol : int32_t { Default = 0, Alt = 1 };

/// Settings every view of one displayer shares; a screen may change them before a `Set`.
struct ResourceDisplayedParameters {
    bool showName = false;
    bool showHof = false;
    /// The tap button of the view is hidden and does nothing.
    bool blockRedirection = false;
    QuantityDisplayMode quantity = QuantityDisplayMode::AlwaysShow;
};

/// The look of a text that an override imposes.
struct TextParam {
    float fontSize = 40;
    float fontSizeMin = 32;
    float fontSizeMax = 40;
    bool enableAutoSizing = false;
    std::string color;
};

/// A layout for the view's root, for the kinds of its mask.
struct OverrideRectTransformParameters {
    ResourceDisplayerMask target;
    utils::RectTransformParam parameters;
};

/// A layout and a text look for the view's name or quantity, for the kinds of its mask.
struct OverrideTextParameters {
    ResourceDisplayerMask target;
    utils::RectTransformParam overrideRectTransform;
    TextParam overrideTextParam;
};

/// The settings of one kind of view, authored per displayer: one data asset class per kind,
/// each nested in its view's header as `ResourcePreset`.
class AResourcePreset : public engine::Object {
public:
    virtual ResourceDisplayerType GetTarget() const = 0;

    QuantityRewardSymbol quantityRewardSymbol = QuantityRewardSymbol::Default;

private:
    REFLECT(AResourcePreset);
};

struct ResourcePresetEntry {
    engine::Ref<AResourcePreset> preset;
};

/// What a view is told about the resource it shows and the displayer that made it.
struct ResourceDisplayerContext {
    /// The resource's own id.
    std::string resourceId;
    /// The id the look-ups of pictures and names use ("chest_" before a training pack's id).
    std::string rewardId;
    ResourceAssetCenter* resourceAssetCenter = nullptr;
    RarityThemeDisplayer* rarityThemeDisplayer = nullptr;
    const ResourceDisplayedParameters* globalParameters = nullptr;
    const OverrideTextParameters* nameTextParameters = nullptr;
    const OverrideTextParameters* quantityTextParameters = nullptr;
};

/// Which view kind and which authored settings apply to a reward id. Stateless.
class ResourceDisplayerSelector {
public:
    using Templates = std::vector<engine::Ref<AResourceDisplayed>>;

    /// The kind of the first template that accepts the id; `Default` when none does.
    static ResourceDisplayerType GetResourceDisplayerType(const std::string& prefix,
                                                          const std::string& rewardId,
                                                          const Templates& templates);
    static AResourceDisplayed* GetResourceDisplayedTemplate(ResourceDisplayerType kind,
                                                            const Templates& templates);
    /// The earliest entry whose mask holds the kind.
    static const OverrideRectTransformParameters* GetOverrideRectTransformParameters(
        ResourceDisplayerType kind, const std::vector<OverrideRectTransformParameters>& list);
    static const OverrideTextParameters* GetOverrideTextParameters(
        ResourceDisplayerType kind, const std::vector<OverrideTextParameters>& list);
    /// The first preset made for exactly this kind.
    static AResourcePreset* GetResourcePreset(ResourceDisplayerType kind,
                                              const std::vector<ResourcePresetEntry>& entries);
    static bool IsResourceUnquantifiable(ResourceDisplayerType kind, const Templates& templates);
};

/// Shows any inventory resource: picks the view kind from the reward id, makes that kind's view
/// from its template under the holder and hands it this displayer's settings. Each `Set`
/// replaces the view; a resource that no view can show leaves the displayer empty. A displayer
/// told to `Prepare` a kind makes that kind's view ahead and from then on keeps each view it
/// made, hidden, for the next `Set` of its kind: a screen filled at a busy moment makes none.
class ResourceDisplayer : public ui::AResourceView {
public:
    /// The resource parsed from its id; an id that does not parse leaves the displayer empty.
    void Set(const std::string& resourceId, int32_t quantity);
    void Set(ResourcePtr resource) override;
    void Clear();
    /// Makes the view of `kind` now, hidden, so that a later `Set` of that kind sets it up
    /// rather than making one; the displayer keeps its views from then on.
    void Prepare(ResourceDisplayerType kind);
    /// Takes effect at the next `Set`.
    void SetBlockRedirection(bool block);
    bool IsResourceUnquantifiable(ResourceDisplayerType kind) const;

    AResourceDisplayed* CurrentResourceDisplayed() const { return currentResourceDisplayed.Get(); }
    ResourceDisplayerType CurrentDisplayedResourceType() const {
        return _currentDisplayedResourceType;
    }
    const std::vector<ResourcePresetEntry>& ResourcePresets() const { return resourcePresets; }
    ResourceDisplayedParameters& GlobalParameters() { return globalParameters; }
    const ResourcePtr& InventoryResource() const { return _inventoryResource; }

    std::vector<engine::Ref<AResourceDisplayed>> resourceDisplayed;
    std::vector<ResourcePresetEntry> resourcePresets;
    /// Shared with every view this displayer makes.
    ResourceDisplayedParameters globalParameters;
    std::vector<OverrideRectTransformParameters> overrideRectTransformParameters;
    std::vector<OverrideTextParameters> overrideNameTextParameters;
    std::vector<OverrideTextParameters> overrideQuantityTextParameters;
    engine::Ref<engine::ui::RectTransform> resourceDisplayedHolder;
    engine::Ref<engine::SceneObject> poolableRarityThemeApplier;
    engine::Ref<engine::ui::RectTransform> rootRarityThemeApplier;
    engine::Ref<AResourceDisplayed> currentResourceDisplayed;

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    REFLECT(ResourceDisplayer);
    void MakeRarityThemeDisplayer();
    /// The kept view made from `original`, taken out of the kept ones; null when there is none.
    AResourceDisplayed* TakeKeptView(const AResourceDisplayed& original);
    bool IsKept(const engine::SceneObject& object) const;

    ResourceDisplayerType _currentDisplayedResourceType = ResourceDisplayerType::Default;
    std::string _rewardId;
    std::unique_ptr<RarityThemeDisplayer> _rarityThemeDisplayer;
    ResourcePtr _inventoryResource;
    /// A view made from a template, hidden until a `Set` of its kind takes it.
    struct KeptView {
        engine::Ref<AResourceDisplayed> original;
        engine::Ref<AResourceDisplayed> view;
    };
    bool _keepsViews = false;
    std::vector<KeptView> _keptViews;
    /// The template the current view was made from.
    engine::Ref<AResourceDisplayed> _currentOriginal;
};

/// Keeps one layout of a canvas rectangle per set of kinds, and lays the rectangle out for the
/// kind shown; an entry for `Default` serves the kinds that no entry names.
class ResourceRectTransformApplier : public engine::Behaviour {
public:
    struct Entry {
        ResourceDisplayerMask resourceDisplayerTypes;
        utils::RectTransformParam rectTransformParam;
    };

    void SetResource(ResourceDisplayerType kind);

    engine::Ref<engine::ui::RectTransform> rectTransform;
    std::vector<Entry> allParams;

private:
    REFLECT(ResourceRectTransformApplier);
};

}  // namespace game::rewards
