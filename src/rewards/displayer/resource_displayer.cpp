/*
 * Turns an inventory resource into a view on screen. ResourceDisplayer::Set clears what was shown,
 * derives a reward id, asks the selector which template accepts it, then reuses a kept view or
 * copies the template and hands the view a context that points back into this displayer's
 * settings. The selector functions are plain searches over the authored lists, where the earliest
 * match wins. Clear and Prepare share the list of hidden views that TakeKeptView draws from and
 * that the sweep of the holder must spare. ResourceRectTransformApplier stands apart and lays out
 * one rectangle for a kind.
 */
#include "rewards/displayer/resource_displayer.h"

#include "core/managers/game_manager.h"
#include "core/resources/resource_asset_center.h"
#include "engine/assets/resources.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"
#include "gamedata/loot/loot_pool_item_selector.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "rewards/displayer/resource_views.h"
#include "rewards/displayer/sub_displayers.h"

namespace game::rewards {
namespace {

// The running game's centre comes first; the one loaded through Resources serves when there is no
// GameManager or it has no centre. The result goes into the view's context as it is, and the views
// test it for null before use.
ResourceAssetCenter* AssetCenter() {
    if (GameManager* game = GameManager::Instance())
        if (ResourceAssetCenter* center = game->resourceAssetCenter()) return center;
    return engine::Resources::Load<ResourceAssetCenter>("Game/ResourceAssetCenter");
}

}  // namespace

// The kinds are or-ed together, so a kind listed twice counts once and an empty list gives 0.
// Chest and Gadget give 8 | 16 = 24.
int32_t ResourceDisplayerMask::Bits() const {
    int32_t bits = 0;
    for (ResourceDisplayerType kind : kinds) bits |= int32_t(kind);
    return bits;
}

// For a set of Chest and Gadget the bits are 24: Gadget gives 24 & 16 = 16 and matches, Emoji
// gives 24 & 4 = 0 and does not. An empty set holds no kind, since each enumerator is nonzero.
bool ResourceDisplayerMask::Contains(ResourceDisplayerType kind) const {
    return (Bits() & int32_t(kind)) == int32_t(kind);
}

// ---- Selector ----

ResourceDisplayerType ResourceDisplayerSelector::GetResourceDisplayerType(
    const std::string& prefix, const std::string& rewardId, const Templates& templates) {
    // The order of the templates is their priority: an id that two views would accept goes to the
    // earlier one. Empty references are passed over.
    for (const engine::Ref<AResourceDisplayed>& view : templates) {
        ResourceDisplayerType kind = ResourceDisplayerType::Default;
        if (view && view->TryParseResourceDisplayerType(prefix, rewardId, kind)) return kind;
    }
    // Default is a kind like the others here: the next look-up searches for the template that
    // reports Default, and this fallback is how that template gets chosen.
    return ResourceDisplayerType::Default;
}

// Compares the kind that each view reports about itself, not the id. Null means that the displayer
// has no template of the kind, and Set then stops with nothing shown.
AResourceDisplayed* ResourceDisplayerSelector::GetResourceDisplayedTemplate(
    ResourceDisplayerType kind, const Templates& templates) {
    for (const engine::Ref<AResourceDisplayed>& view : templates)
        if (view && view->GetResourceDisplayerType() == kind) return view.Get();
    return nullptr;
}

// The result points into the caller's list, so it holds only while that list is left unchanged.
// Null means no override, and the view then keeps the layout it has.
const OverrideRectTransformParameters* ResourceDisplayerSelector::GetOverrideRectTransformParameters(
    ResourceDisplayerType kind, const std::vector<OverrideRectTransformParameters>& list) {
    for (const auto& entry : list)
        if (entry.target.Contains(kind)) return &entry;
    return nullptr;
}

// Serves both the name and the quantity lists. A null result goes on to the view in its context
// and means that no override applies.
const OverrideTextParameters* ResourceDisplayerSelector::GetOverrideTextParameters(
    ResourceDisplayerType kind, const std::vector<OverrideTextParameters>& list) {
    for (const auto& entry : list)
        if (entry.target.Contains(kind)) return &entry;
    return nullptr;
}

// Asks for the same kind rather than using a mask, because each view casts the preset it is given
// to its own ResourcePreset class. A preset of another kind would make that cast wrong.
AResourcePreset* ResourceDisplayerSelector::GetResourcePreset(
    ResourceDisplayerType kind, const std::vector<ResourcePresetEntry>& entries) {
    for (const ResourcePresetEntry& entry : entries)
        if (entry.preset && entry.preset->GetTarget() == kind) return entry.preset.Get();
    return nullptr;
}

// A kind without a template counts as quantifiable, as there is no view to say otherwise.
bool ResourceDisplayerSelector::IsResourceUnquantifiable(ResourceDisplayerType kind,
                                                         const Templates& templates) {
    const AResourceDisplayed* view = GetResourceDisplayedTemplate(kind, templates);
    return view && view->IsResourceUnquantifiable();
}

// ---- Displayer ----

void ResourceDisplayer::Awake() { MakeRarityThemeDisplayer(); }

// Runs from Awake and again from each Set, and does nothing once the glow exists. Without both
// authored references the displayer simply has no glow, which is why each use of
// _rarityThemeDisplayer tests it.
void ResourceDisplayer::MakeRarityThemeDisplayer() {
    // A screen made inactive (a pooled popup) wakes its displayers before it shows them: the glow
    // is made at the first Set that finds its root shown.
    if (_rarityThemeDisplayer || !poolableRarityThemeApplier || !rootRarityThemeApplier ||
        !rootRarityThemeApplier->GetSceneObject().ActiveInHierarchy())
        return;
    _rarityThemeDisplayer = std::make_unique<RarityThemeDisplayer>(poolableRarityThemeApplier,
                                                                    rootRarityThemeApplier);
}

void ResourceDisplayer::OnDisable() { StopRoutines(); }

// Releases the sprite filed under the reward id of the last resource set. The id is empty when no
// resource was ever given, and then there is nothing to release.
void ResourceDisplayer::OnDestroy() {
    StopRoutines();
    if (!_rewardId.empty())
        if (ResourceAssetCenter* center = AssetCenter()) center->ReleaseSpriteByResourceId(_rewardId);
}

void ResourceDisplayer::Set(const std::string& resourceId, int32_t quantity) {
    Set(InventoryResourceFactory::ResourceFromResourceId(resourceId, quantity));
}

void ResourceDisplayer::Set(ResourcePtr resource) {
    // Clearing comes before any check, so each early return below leaves the displayer empty
    // instead of showing the previous resource.
    Clear();
    MakeRarityThemeDisplayer();
    // Stored even when null, so InventoryResource() answers for the latest call.
    _inventoryResource = resource;
    if (!resource) return;
    std::string rewardId = resource->ResourceId();
    // Training bags are chests to look at.
    if (As<TrainingPackInventoryResource>(resource)) rewardId = "chest_" + rewardId;
    // For a training pack this id differs from the resource's own: an id "x" becomes "chest_x", so
    // that the Chest view accepts it. The context below carries both forms.
    _rewardId = rewardId;
    std::vector<std::string> parts;
    // The first part is the prefix that the templates compare, so an id that does not split, or
    // splits into nothing, ends here with no view. The empty test protects parts[0].
    if (!gamedata::LootPoolItemSelector::TryGetSplitedRewardId(rewardId, parts) || parts.empty())
        return;
    const ResourceDisplayerType kind =
        ResourceDisplayerSelector::GetResourceDisplayerType(parts[0], rewardId, resourceDisplayed);
    _currentDisplayedResourceType = kind;
    AResourceDisplayed* original =
        ResourceDisplayerSelector::GetResourceDisplayedTemplate(kind, resourceDisplayed);
    if (!original) return;
    // A kept view is preferred to a new copy. It is taken off the kept list, so from here it is
    // the current view and Clear decides again what becomes of it.
    AResourceDisplayed* view = TakeKeptView(*original);
    if (!view) {
        engine::Transform* holder =
            resourceDisplayedHolder ? resourceDisplayedHolder.Get() : &GetTransform();
        engine::SceneObject& copy =
            engine::SceneObject::Instantiate(original->GetSceneObject(), holder);
        copy.SetName(original->GetSceneObject().Name());
        // The component is looked up by the template's own runtime type, so the view found on the
        // copy has the same class as the template.
        view = static_cast<AResourceDisplayed*>(copy.GetComponent(original->GetType()));
    }
    if (!view) return;
    currentResourceDisplayed = view;
    // Remembered so that Clear can file the view under its template, and so that Prepare can tell
    // that this kind already has a view.
    _currentOriginal = original;
    // The context holds raw pointers to this displayer's globalParameters, glow and override
    // entries. The override lists must not be resized while a view still uses them, or those
    // pointers would dangle.
    ResourceDisplayerContext context;
    context.resourceId = resource->ResourceId();
    context.rewardId = rewardId;
    context.resourceAssetCenter = AssetCenter();
    context.rarityThemeDisplayer = _rarityThemeDisplayer.get();
    context.globalParameters = &globalParameters;
    context.nameTextParameters =
        ResourceDisplayerSelector::GetOverrideTextParameters(kind, overrideNameTextParameters);
    context.quantityTextParameters =
        ResourceDisplayerSelector::GetOverrideTextParameters(kind, overrideQuantityTextParameters);
    view->Setup(resource, std::move(context),
                ResourceDisplayerSelector::GetResourcePreset(kind, resourcePresets),
                ResourceDisplayerSelector::GetOverrideRectTransformParameters(
                    kind, overrideRectTransformParameters));
    if (_rarityThemeDisplayer) _rarityThemeDisplayer->Setup(*resource);
}

void ResourceDisplayer::Clear() {
    if (AResourceDisplayed* view = currentResourceDisplayed.Get()) {
        // A displayer that has been told to Prepare hides its view and files it for reuse; any
        // other destroys it at once. Filing has to come before the sweep below, which spares only
        // views that IsKept finds.
        if (_keepsViews && _currentOriginal) {
            view->GetSceneObject().SetActive(false);
            _keptViews.push_back({_currentOriginal, view});
        } else {
            engine::Object::DestroyImmediate(&view->GetSceneObject());
        }
    }
    // Without a holder nothing is swept: views are then made under the displayer's own transform,
    // and only the current one is taken away.
    if (resourceDisplayedHolder) {
        // Whatever else was left under the holder (a template authored there stays, and so do
        // the views kept for later).
        for (engine::Transform* child : resourceDisplayedHolder->Children()) {
            engine::SceneObject& object = child->GetSceneObject();
            bool isTemplate = false;
            // Templates are recognised by the identity of their scene object, so a copy that bears
            // the same name is still removed.
            for (const auto& original : resourceDisplayed)
                if (original && &original->GetSceneObject() == &object) isTemplate = true;
            if (!isTemplate && !IsKept(object)) engine::Object::DestroyImmediate(&object);
        }
    }
    // _rewardId is left as it is, so OnDestroy can still release the sprite of the last resource.
    currentResourceDisplayed = nullptr;
    _currentOriginal = nullptr;
    _currentDisplayedResourceType = ResourceDisplayerType::Default;
    if (_rarityThemeDisplayer) _rarityThemeDisplayer->Clear();
}

void ResourceDisplayer::Prepare(ResourceDisplayerType kind) {
    // Set before the early returns, so that a view already on show is also kept at the next Clear,
    // even when nothing is made here.
    _keepsViews = true;
    AResourceDisplayed* original =
        ResourceDisplayerSelector::GetResourceDisplayedTemplate(kind, resourceDisplayed);
    // If the current view came from this template it will be filed by the next Clear, so a second
    // copy would be surplus.
    if (!original || original == _currentOriginal.Get()) return;
    // One live kept view per template is enough: preparing Chest twice in a row makes one view. An
    // entry whose view has since been destroyed does not count.
    for (const KeptView& kept : _keptViews)
        if (kept.original.Get() == original && kept.view) return;
    engine::Transform* holder =
        resourceDisplayedHolder ? resourceDisplayedHolder.Get() : &GetTransform();
    engine::SceneObject& copy =
        engine::SceneObject::Instantiate(original->GetSceneObject(), holder);
    copy.SetName(original->GetSceneObject().Name());
    // Stays hidden until Setup activates it, at the end of the Set that takes it.
    copy.SetActive(false);
    auto* view = static_cast<AResourceDisplayed*>(copy.GetComponent(original->GetType()));
    // A copy that lacks the view component could never be taken by a Set, so it is removed rather
    // than left under the holder.
    if (!view) {
        engine::Object::DestroyImmediate(&copy);
        return;
    }
    _keptViews.push_back({original, view});
}

AResourceDisplayed* ResourceDisplayer::TakeKeptView(const AResourceDisplayed& original) {
    for (auto kept = _keptViews.begin(); kept != _keptViews.end(); ++kept) {
        if (kept->original.Get() != &original) continue;
        AResourceDisplayed* view = kept->view.Get();
        // The entry goes even when its view has been destroyed meanwhile. The loop must not
        // continue after the erase, which invalidates the iterator; a dead entry therefore ends
        // the search and Set makes a new view.
        _keptViews.erase(kept);
        if (view) return view;
        break;
    }
    return nullptr;
}

// Compares scene objects by address. Entries whose view is gone are skipped before they are
// dereferenced.
bool ResourceDisplayer::IsKept(const engine::SceneObject& object) const {
    for (const KeptView& kept : _keptViews)
        if (kept.view && &kept.view->GetSceneObject() == &object) return true;
    return false;
}

void ResourceDisplayer::SetBlockRedirection(bool block) { globalParameters.blockRedirection = block; }

bool ResourceDisplayer::IsResourceUnquantifiable(ResourceDisplayerType kind) const {
    return ResourceDisplayerSelector::IsResourceUnquantifiable(kind, resourceDisplayed);
}

// ---- Rect applier ----

void ResourceRectTransformApplier::SetResource(ResourceDisplayerType kind) {
    // The first entry that names the kind is applied at once. Entries that hold Default are only
    // noted on the way and serve if the whole list has no match; of several, the last noted one is
    // used.
    if (!rectTransform) return;
    const Entry* fallback = nullptr;
    for (const Entry& entry : allParams) {
        if (entry.resourceDisplayerTypes.Contains(kind)) {
            utils::RectTransformUtility::SetRectTransformParam(*rectTransform,
                                                               entry.rectTransformParam);
            return;
        }
        if (entry.resourceDisplayerTypes.Contains(ResourceDisplayerType::Default)) fallback = &entry;
    }
    if (fallback)
        utils::RectTransformUtility::SetRectTransformParam(*rectTransform,
                                                           fallback->rectTransformParam);
}

// ---- Registration ----

REGISTER_TYPE(ResourceDisplayerType) {
    // The strings are separate from the C++ enumerators, so renaming an enumerator leaves its
    // registered name unchanged. A new kind needs a line here as well as a free bit in the enum.
    type.FullName("Game.Rewards.ResourceDisplayerType");
    type.Value("Default", ResourceDisplayerType::Default);
    type.Value("Skin", ResourceDisplayerType::Skin);
    type.Value("Emoji", ResourceDisplayerType::Emoji);
    type.Value("Chest", ResourceDisplayerType::Chest);
    type.Value("Gadget", ResourceDisplayerType::Gadget);
    type.Value("Currency", ResourceDisplayerType::Currency);
    type.Value("InstantTraining", ResourceDisplayerType::InstantTraining);
    type.Value("PermaBoost", ResourceDisplayerType::PermaBoost);
    type.Value("EventPower", ResourceDisplayerType::EventPower);
    type.Value("CoachIcon", ResourceDisplayerType::CoachIcon);
    type.Value("Choosable", ResourceDisplayerType::Choosable);
}

REGISTER_TYPE(QuantityDisplayMode) {
    type.FullName("Game.Rewards.QuantityDisplayMode");
    type.Value("Hide", QuantityDisplayMode::Hide);
    type.Value("ShowIfNotUnique", QuantityDisplayMode::ShowIfNotUnique);
    type.Value("AlwaysShow", QuantityDisplayMode::AlwaysShow);
    type.Value("AlwaysShowExceptUnquantifiable", QuantityDisplayMode::AlwaysShowExceptUnquantifiable);
}

REGISTER_TYPE(QuantityRewardSymbol) {
    type.FullName("Game.Rewards.QuantityRewardSymbol");
    type.Value("Default", QuantityRewardSymbol::Default);
    type.Value("Alt", QuantityRewardSymbol::Alt);
}

REGISTER_TYPE(ResourceDisplayerMask) {
    type.FullName("Game.Rewards.ResourceDisplayerMask");
    type.Field("kinds", &ResourceDisplayerMask::kinds);
}

REGISTER_TYPE(ResourceDisplayedParameters) {
    type.FullName("Game.Rewards.ResourceDisplayedParameters");
    type.Field("showName", &ResourceDisplayedParameters::showName, engine::Optional);
    type.Field("showHof", &ResourceDisplayedParameters::showHof, engine::Optional);
    type.Field("blockRedirection", &ResourceDisplayedParameters::blockRedirection,
               engine::Optional);
    type.Field("quantity", &ResourceDisplayedParameters::quantity, engine::Optional);
}

REGISTER_TYPE(TextParam) {
    type.FullName("Game.Rewards.TextParam");
    type.Field("fontSize", &TextParam::fontSize, engine::Optional);
    type.Field("fontSizeMin", &TextParam::fontSizeMin, engine::Optional);
    type.Field("fontSizeMax", &TextParam::fontSizeMax, engine::Optional);
    type.Field("enableAutoSizing", &TextParam::enableAutoSizing, engine::Optional);
    type.Field("color", &TextParam::color, engine::Optional);
}

REGISTER_TYPE(OverrideRectTransformParameters) {
    type.FullName("Game.Rewards.OverrideRectTransformParameters");
    type.Field("target", &OverrideRectTransformParameters::target);
    type.Field("parameters", &OverrideRectTransformParameters::parameters);
}

REGISTER_TYPE(OverrideTextParameters) {
    type.FullName("Game.Rewards.OverrideTextParameters");
    type.Field("target", &OverrideTextParameters::target);
    type.Field("overrideRectTransform", &OverrideTextParameters::overrideRectTransform,
               engine::Optional);
    type.Field("overrideTextParam", &OverrideTextParameters::overrideTextParam, engine::Optional);
}

REGISTER_TYPE(AResourcePreset, engine::Object) {
    type.FullName("Game.Rewards.AResourcePreset");
    type.Field("quantityRewardSymbol", &AResourcePreset::quantityRewardSymbol, engine::Optional);
}

REGISTER_TYPE(ResourcePresetEntry) {
    type.FullName("Game.Rewards.ResourcePresetEntry");
    type.Field("preset", &ResourcePresetEntry::preset);
}

// Only authored settings are registered. The current view, the kept views and the glow are left
// out because Set, Clear and Prepare build them at run time.
REGISTER_TYPE(ResourceDisplayer, ui::AResourceView) {
    type.FullName("Game.Rewards.ResourceDisplayer");
    type.Field("resourceDisplayed", &ResourceDisplayer::resourceDisplayed);
    type.Field("resourcePresets", &ResourceDisplayer::resourcePresets, engine::Optional);
    type.Field("globalParameters", &ResourceDisplayer::globalParameters, engine::Optional);
    type.Field("overrideRectTransformParameters",
               &ResourceDisplayer::overrideRectTransformParameters, engine::Optional);
    type.Field("overrideNameTextParameters", &ResourceDisplayer::overrideNameTextParameters,
               engine::Optional);
    type.Field("overrideQuantityTextParameters",
               &ResourceDisplayer::overrideQuantityTextParameters, engine::Optional);
    type.Field("resourceDisplayedHolder", &ResourceDisplayer::resourceDisplayedHolder,
               engine::Optional);
    type.Field("poolableRarityThemeApplier", &ResourceDisplayer::poolableRarityThemeApplier,
               engine::Optional);
    type.Field("rootRarityThemeApplier", &ResourceDisplayer::rootRarityThemeApplier,
               engine::Optional);
}

// The registered name is independent of the nested C++ name Entry.
REGISTER_TYPE(ResourceRectTransformApplier::Entry) {
    type.FullName("Game.Rewards.ResourceRectTranformParam");
    type.Field("resourceDisplayerTypes", &ResourceRectTransformApplier::Entry::resourceDisplayerTypes);
    type.Field("rectTransformParam", &ResourceRectTransformApplier::Entry::rectTransformParam);
}

REGISTER_TYPE(ResourceRectTransformApplier, engine::Behaviour) {
    type.FullName("Game.Rewards.ResourceRectTransformApplier");
    type.Field("rectTransform", &ResourceRectTransformApplier::rectTransform);
    type.Field("allParams", &ResourceRectTransformApplier::allParams, engine::Optional);
}

}  // namespace game::rewards
