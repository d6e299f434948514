/*
 * Fills the views that show each kind of reward: skin, chest, currency, training, boosts, emoji,
 * gadget, coach icon and a default. AResourceDisplayed::Setup drives them all: it stores the
 * resource and context, calls the kind's SetResource, then applies layout and preset, wires the
 * click and activates the object. SetResource starts from Clear, because a view may be set up many
 * times. Skin, chest and emoji views first show a picture available at once and replace it when an
 * asynchronous load ends. The selectable kinds share selection and lock state through
 * ASelectableResourceDisplayed.
 */
#include "rewards/displayer/resource_views.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "engine/animation/animator.h"
#include "engine/assets/addressables.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "gadgets/equipment.h"
#include "gadgets/equipment_manager.h"
#include "gadgets/widgets/token_counter_ui.h"
#include "ui/flow/widgets/greyscale_ui_effect.h"

#include "collection/emoji/emoji_inventory_manager.h"
#include "collection/emoji/emoji_item_data.h"
#include "collection/emoji_animation/emoji_animator.h"
#include "collection/skins/skin_service.h"
#include "core/resources/resource_asset_center.h"
#include "engine/render/color.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "gamedata/game_data_loader.h"
#include "inventory/currencies/currency.h"
#include "inventory/currencies/currency_manager.h"
#include "inventory/rarity/rarity.h"
#include "inventory/resources/inventory_collectibles.h"
#include "inventory/resources/resource_kinds.h"
#include "progression/training/training_data.h"
#include "progression/training/training_manager.h"
#include "rewards/chests/chest_assets_center.h"
#include "rewards/chests/chest_service.h"
#include "rewards/displayer/sub_displayers.h"
#include "rewards/page/reward_cards.h"
#include "ui/flow/localization/localize.h"

namespace game::rewards {
namespace {

// TRANSPARENT also marks an image that has no picture: SetGreyState compares against it before
// tinting, so an empty image is not made visible.
constexpr engine::render::Color OPAQUE{1, 1, 1, 1};
constexpr engine::render::Color TRANSPARENT{0, 0, 0, 0};
/// The tint of a locked picture.
constexpr engine::render::Color GREYED{0.45f, 0.45f, 0.5f, 1};

void SetAlpha(const engine::Ref<engine::ui::CanvasGroup>& group, float alpha) {
    if (group) group->SetAlpha(alpha);
}

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

/// The sprite the asset centre files under an id, or empty.
std::string CenterSprite(const ResourceDisplayerContext& context, const std::string& id) {
    // Without an asset centre the answer is empty, the same as for an id with no sprite, so
    // callers need only one fallback path.
    if (!context.resourceAssetCenter) return {};
    const engine::render::Sprite* sprite = context.resourceAssetCenter->GetSpriteByResourceId(id);
    // A sprite flagged standIn counts as none, which lets AssetSprite and the choosable and
    // default views go on to their own fallback.
    return sprite && !sprite->standIn ? sprite->name : std::string();
}

// Writes the out parameter on both outcomes, so a view that rejects an id leaves Default there and
// not a value from an earlier try.
bool Accept(bool accepted, ResourceDisplayerType own, ResourceDisplayerType& kind) {
    kind = accepted ? own : ResourceDisplayerType::Default;
    return accepted;
}

}  // namespace

// ---- Base ----

void AResourceDisplayed::Setup(ResourcePtr resource, ResourceDisplayerContext context,
                               const AResourcePreset* preset,
                               const OverrideRectTransformParameters* rectOverride) {
    // The context must be in place before SetResource, which reads ids and settings from it. The
    // preset comes after SetResource because it builds on the cleared view and, for some kinds, on
    // what SetResource found.
    SetContext(std::move(resource), std::move(context));
    SetResource();
    if (rectOverride) SetRectTransform(rectOverride->parameters);
    // Without a preset this step is skipped. The quantity is then not set up for any kind, and
    // skins, chests, currencies and trainings get no picture, since they choose it in
    // ApplyResourcePreset.
    if (preset) ApplyResourcePreset(*preset);
    if (engine::ui::Button* button = Button()) {
        // A kept view goes through Setup again on the same button. Removing the handler first
        // keeps it registered once, so one tap gives one call.
        button->onClick.Remove(this, &AResourceDisplayed::OnClick);
        button->onClick.Add(this, &AResourceDisplayed::OnClick);
    }
    // Activation comes last, so a view that was kept hidden appears only once it is filled.
    GetSceneObject().SetActive(true);
}

void AResourceDisplayed::SetContext(ResourcePtr resource, ResourceDisplayerContext context) {
    _inventoryResource = std::move(resource);
    _context = std::move(context);
}

// A view without a rectTransformHolder ignores layout overrides.
void AResourceDisplayed::SetRectTransform(const utils::RectTransformParam& parameters) {
    if (rectTransformHolder)
        utils::RectTransformUtility::SetRectTransformParam(*rectTransformHolder, parameters);
}

// Does nothing unless an override action has been set. What a tap does by default is wired
// separately, through buttonDisplayer in SetupButton.
void AResourceDisplayed::OnClick() {
    if (_overrideOnClickAction) _overrideOnClickAction(*this);
}

// Null both when the view has no button displayer and when that displayer has no button, so
// callers test only the result.
engine::ui::Button* AResourceDisplayed::Button() const {
    return buttonDisplayer ? buttonDisplayer->Button() : nullptr;
}

// An empty name hides the image through its colour and leaves the old sprite in it. A real name
// also resets the colour to opaque, which wipes a grey tint, so locking has to be applied after
// the picture.
void AResourceDisplayed::SetImage(engine::ui::Image* image, const std::string& sprite) {
    if (!image) return;
    if (!sprite.empty()) {
        image->SetSprite(sprite);
        image->SetPreserveAspect(true);
    }
    image->SetColor(sprite.empty() ? TRANSPARENT : OPAQUE);
}

// Hides by colour and leaves the scene object active, so a later SetImage is enough to bring the
// image back.
void AResourceDisplayed::ClearImage(engine::ui::Image* image) {
    if (image) image->SetColor(TRANSPARENT);
}

// Prefers the sprite filed in the asset centre and otherwise answers with RewardSpriteName for the
// id. Callers that need to know whether a picture is really filed use CenterSprite instead.
std::string AResourceDisplayed::AssetSprite(const std::string& id) const {
    const std::string filed = CenterSprite(_context, id);
    return filed.empty() ? RewardSpriteName(id) : filed;
}

// The name is set up only when the view has a name displayer, a resource and the shared settings.
// Otherwise the displayer is left untouched.
void AResourceDisplayed::SetupName() {
    if (nameDisplayer && _inventoryResource && _context.globalParameters)
        nameDisplayer->Setup(*_context.globalParameters, *_inventoryResource,
                             _context.nameTextParameters);
}

// Missing shared settings count as not blocked. The blockRedirection flag is read here, at setup,
// which is why a change to it shows at the next Set.
void AResourceDisplayed::SetupButton() {
    if (!buttonDisplayer) return;
    const bool blocked = _context.globalParameters && _context.globalParameters->blockRedirection;
    buttonDisplayer->Setup(_inventoryResource, rectTransformHolder, !blocked);
}

// Called from ApplyResourcePreset in each kind, because the preset takes part in how the quantity
// is written.
void AResourceDisplayed::SetupQuantity(const AResourcePreset* preset) {
    if (quantityDisplayer && _inventoryResource && _context.globalParameters)
        quantityDisplayer->Setup(*_context.globalParameters, preset, _inventoryResource->Quantity(),
                                 _context.quantityTextParameters, *this);
}

// Searching backwards from position 0 can only match at the start, so the rest of the text is not
// scanned. "choosable_x" starts with "choosable"; "my_choosable" does not.
bool AResourceDisplayed::StartsWith(const std::string& text, const char* start) {
    return text.rfind(start, 0) == 0;
}

// ---- Skin ----

bool SkinResourceDisplayed::TryParseResourceDisplayerType(const std::string& prefix,
                                                          const std::string&,
                                                          ResourceDisplayerType& kind) const {
    // Looks at the prefix alone, so rarity-wide ids such as "skin_rare" are accepted too.
    return Accept(prefix == "skin", ResourceDisplayerType::Skin, kind);
}

// Sets up the name, the button and the hof part. The picture waits for ApplyResourcePreset, since
// the preset decides between the rarity frame and the plain image.
void SkinResourceDisplayed::SetResource() {
    Clear();
    SetupName();
    SetupButton();
    const bool showHof = _context.globalParameters && _context.globalParameters->showHof;
    if (hofDisplayer) hofDisplayer->Setup(showHof, _context.rewardId);
}

void SkinResourceDisplayed::ApplyResourcePreset(const AResourcePreset& preset) {
    // The cast rests on the displayer choosing a preset whose GetTarget equals this view's kind.
    // The same holds for the casts in the other kinds.
    const auto& own = static_cast<const ResourcePreset&>(preset);
    // The picture filed for the id shows until the skin's icon has come from its atlas.
    ShowSkinImage(AssetSprite(_context.rewardId), own.showRarityBackground);
    // Only ever switched on here, because Clear has already set the shadow to 0 for this setup.
    if (own.showRarityShadow) SetAlpha(rarityShadow, 1);
    SetupQuantity(&preset);
    // The dictionary is searched with the resource's own id, whereas the immediate picture above
    // uses the reward id.
    LoadSkinImage(_context.resourceId, own.showRarityBackground);
}

void SkinResourceDisplayed::ShowSkinImage(const std::string& sprite, bool rarityBackground) {
    // The frame draws the skin together with its rarity, so the plain image stays inactive as
    // Clear left it. When a background is wanted but the view has no frame, the plain image is
    // used.
    if (rarityBackground && rarityFrame) {
        const auto rarity =
            InventoryCollectibles::RarityId(InventoryCollectibles::SkinItem(_context.rewardId));
        // A skin without a known rarity passes an empty rarity id, and the frame still gets the
        // sprite.
        rarityFrame->SetSkin(rarity.value_or(std::string()), sprite);
    } else if (resourceImage) {
        // Clear deactivates this object, so colour alone would not bring it back.
        resourceImage->GetSceneObject().SetActive(true);
        SetImage(resourceImage.Get(), sprite);
    }
}

// The id is taken by value because the coroutine goes on using its parameters after it has
// suspended; a reference into the context could have changed by then.
engine::Task<void> SkinResourceDisplayed::LoadSkinImage(std::string skinId, bool rarityBackground) {
    SkinService* skins = SkinService::Instance();
    // A rarity-wide reward ("skin_rare") names no skin of the catalogue: its filed picture stays.
    if (!skins || !skins->SkinDictionary().contains(skinId)) co_return;
    const std::optional<std::string> sprite = co_await skins->GetSprite(skinId);
    // No answer leaves the picture that ApplyResourcePreset put up. An answer goes through
    // ShowSkinImage again, so it lands in the same frame or image as the first one.
    if (sprite) ShowSkinImage(*sprite, rarityBackground);
}

// Puts away both ways of showing a skin, since the next preset may choose the other one.
void SkinResourceDisplayed::Clear() {
    SetAlpha(rarityShadow, 0);
    if (rarityFrame) rarityFrame->Hide();
    if (resourceImage) resourceImage->GetSceneObject().SetActive(false);
}

// ---- Chest ----

bool ChestResourceDisplayed::TryParseResourceDisplayerType(const std::string& prefix,
                                                           const std::string&,
                                                           ResourceDisplayerType& kind) const {
    // Training packs arrive here too, because the displayer puts "chest_" before their id.
    return Accept(prefix == "chest", ResourceDisplayerType::Chest, kind);
}

// Reads the chest's row for the sprite that fits the mode: Default takes the 3D one,
// AlternativeBig the big 2D one, and the remaining mode the small 2D one. Missing game data or an
// unknown chest gives an empty name, which LoadChestImage takes as nothing to load.
std::string ChestResourceDisplayed::ChestRowSpriteName(const std::string& chestId,
                                                       ChestDisplayMode mode) {
    const auto data = gamedata::GameDataLoader::GetGameData();
    gamedata::ChestData chest;
    if (!data || !data->ChestConfig().TryGetChestData(chestId, chest)) return {};
    const auto& row = chest.SerializedChest;
    return mode == ChestDisplayMode::Default          ? row.CHEST_SPRITE_3D
           : mode == ChestDisplayMode::AlternativeBig ? row.CHEST_SPRITE_2D_BIG
                                                      : row.CHEST_SPRITE_2D_SMALL;
}

// Gives the picture to show at once, from the id alone. The picture for the mode follows through
// ChestRowSpriteName and LoadChestImage.
std::string ChestResourceDisplayed::ChestSpriteName(const std::string& chestId, ChestDisplayMode) {
    return ChestAssetsCenter::GetChestSpriteById(chestId);
}

// is3D has to agree with the row field the name came from: true for CHEST_SPRITE_3D, false for the
// two 2D fields. The name is taken by value so that it outlives the caller's temporary while the
// load is suspended.
engine::Task<void> ChestResourceDisplayed::LoadChestImage(std::string spriteName, bool is3D) {
    ChestService* chests = ChestService::Instance();
    if (!chests || spriteName.empty()) co_return;
    const std::optional<std::string> sprite = co_await chests->GetSprite(spriteName, is3D);
    // Without an answer the view keeps the picture it shows.
    if (sprite) SetImage(resourceImage.Get(), *sprite);
}

void ChestResourceDisplayed::SetResource() {
    Clear();
    SetupName();
    SetupButton();
}

void ChestResourceDisplayed::ApplyResourcePreset(const AResourcePreset& preset) {
    const auto& own = static_cast<const ResourcePreset&>(preset);
    SetupQuantity(&preset);
    // Shown first so that the view is not blank while the load started on the next line is under
    // way.
    SetImage(resourceImage.Get(), ChestSpriteName(_context.rewardId, own.chestImage));
    LoadChestImage(ChestRowSpriteName(_context.rewardId, own.chestImage),
                   own.chestImage == ChestDisplayMode::Default);
    // These two ids alone get an effect on top of the picture. The comparison is with the whole
    // reward id, so other chests leave here.
    const bool vanity = _context.rewardId == "chest_vanitychest";
    const bool spooky = _context.rewardId == "chest_spookyvanitychest";
    if (!vanity && !spooky) return;
    if (_context.rarityThemeDisplayer) _context.rarityThemeDisplayer->Clear();
    const engine::Ref<engine::SceneObject>& effect = vanity ? vanityChestFX : spookyVanityChestFX;
    if (!effect) return;
    // The effect is copied from a template and goes under vanityChestRoot, or under the view
    // itself when no root is authored.
    engine::SceneObject& copy = engine::SceneObject::Instantiate(
        *effect, vanityChestRoot ? vanityChestRoot.Get() : &GetTransform());
    // Activated explicitly, so the effect shows even if its template is authored inactive.
    copy.SetActive(true);
    // Remembered so that the next Clear can destroy it. Without that, a reused view would gather
    // one more effect with each vanity chest.
    _pooledVanityChestFX = &copy;
}

// Destroys the effect copy at once, so it is gone before the same setup can make a new one. The
// reference may be empty, either because no effect was made or because the object was already
// destroyed.
void ChestResourceDisplayed::Clear() {
    if (engine::SceneObject* effect = _pooledVanityChestFX.Get())
        engine::Object::DestroyImmediate(effect);
    _pooledVanityChestFX = nullptr;
    ClearImage(resourceImage.Get());
}

// ---- Currency ----

bool CurrencyResourceDisplayed::TryParseResourceDisplayerType(const std::string& prefix,
                                                              const std::string&,
                                                              ResourceDisplayerType& kind) const {
    // Four prefixes share this view; the exact currency is found later from the resource id.
    const bool accepted = prefix == "currency" || prefix == "softcurrency" || prefix == "energy" ||
                          prefix == "powergrind";
    return Accept(accepted, ResourceDisplayerType::Currency, kind);
}

void CurrencyResourceDisplayed::SetResource() {
    Clear();
    SetupName();
    SetupButton();
}

void CurrencyResourceDisplayed::ApplyResourcePreset(const AResourcePreset& preset) {
    const auto& own = static_cast<const ResourcePreset&>(preset);
    // Stays null when there is no manager or the id names no currency. The view then shows no
    // background and cannot use the currency's own icon.
    Currency* currency = nullptr;
    if (CurrencyManager* currencies = CurrencyManager::Instance())
        currencies->TryGetCurrencyFromResourceId(_context.resourceId, currency);
    if (own.showBackground && currency) SetAlpha(backgroundImage, 1);
    std::string sprite;
    // Each mode may leave the name empty, for instance when no alternative sprite is filed. The
    // common fallback after the switch then supplies the plain picture.
    switch (own.currencyImage) {
        case CurrencyDisplayMode::Alternative:
            // Asks the asset centre directly rather than through AssetSprite, so that a missing
            // alternative comes back empty and the fallback can use the id without the suffix.
            sprite = CenterSprite(_context, _context.rewardId + ALT_SUFFIX);
            break;
        case CurrencyDisplayMode::QuantityDependent:
            // The quantity takes part in choosing the sprite, so both the asset centre and the
            // resource are needed.
            if (_context.resourceAssetCenter && _inventoryResource)
                if (const auto* found = _context.resourceAssetCenter->GetValueDependantSprite(
                        _context.rewardId, _inventoryResource->Quantity()))
                    sprite = found->name;
            break;
        case CurrencyDisplayMode::Default:
            break;
    }
    // Serves the Default mode as well as the modes that found nothing.
    if (sprite.empty()) sprite = AssetSprite(_context.rewardId);
    // Must follow the fallback above, which can be what yields "kit/star". That name gives way to
    // the currency's own icon when there is one and stays otherwise.
    if (sprite == "kit/star" && currency && !currency->currencyIcon.empty())
        sprite = currency->currencyIcon;
    SetImage(resourceImage.Get(), sprite);
    SetupQuantity(&preset);
}

void CurrencyResourceDisplayed::Clear() {
    ClearImage(resourceImage.Get());
    SetAlpha(backgroundImage, 0);
}

// ---- Instant training ----

bool InstantTrainingResourceDisplayed::TryParseResourceDisplayerType(
    const std::string& prefix, const std::string& rewardId, ResourceDisplayerType& kind) const {
    // A "mystery" id belongs here only if it mentions training; the gadget view claims the mystery
    // ids that mention a gadget. An id that mentions both goes to whichever template is listed
    // first.
    const bool accepted =
        prefix == "training" || (prefix == "mystery" && Contains(rewardId, "training"));
    return Accept(accepted, ResourceDisplayerType::InstantTraining, kind);
}

void InstantTrainingResourceDisplayed::SetResource() {
    Clear();
    SetupName();
    SetupButton();
}

void InstantTrainingResourceDisplayed::ApplyResourcePreset(const AResourcePreset& preset) {
    const auto& own = static_cast<const ResourcePreset&>(preset);
    // Starts from the resource's own id. With smallTokenSprite, "training_x" becomes
    // "training_x_small", while a "mystery" id that contains "training" keeps its form because it
    // does not start with that word.
    std::string formatted = _context.resourceId;
    if (own.smallTokenSprite && StartsWith(formatted, "training")) formatted += "_small";
    // Changes only this view's copy of the context. The next Setup replaces the whole context, so
    // suffixes do not pile up.
    _context.rewardId = formatted;
    SetImage(resourceImage.Get(), AssetSprite(formatted));
    // Runs after SetupName in SetResource, so the preset can show a name that the shared settings
    // would leave out.
    if (own.overrideShowName && nameDisplayer && _inventoryResource)
        nameDisplayer->ShowName(*_inventoryResource);
    // Comes last of the name steps, so the text for the training's type replaces any earlier name.
    // The key is the type name with "_instant" added; an id without training data keeps the name
    // it had.
    if (own.localizedType == InstantTrainingLocalizedType::Terrain && nameDisplayer) {
        if (const auto training =
                training::TrainingManager::GetTrainingDataFromId(_context.resourceId))
            nameDisplayer->LocalizeText(uiflow::Localize::Translate(
                training::TrainingTypeName(training->TrainingType) + "_instant"));
    }
    SetupQuantity(&preset);
}

void InstantTrainingResourceDisplayed::Clear() { ClearImage(resourceImage.Get()); }

// ---- Perma boost, event power, choosable ----

bool PermaBoostResourceDisplayed::TryParseResourceDisplayerType(const std::string& prefix,
                                                                const std::string&,
                                                                ResourceDisplayerType& kind) const {
    return Accept(prefix == "permaboost", ResourceDisplayerType::PermaBoost, kind);
}

// The picture is already set here, so a perma boost shows even without a preset. The preset adds
// the quantity only.
void PermaBoostResourceDisplayed::SetResource() {
    Clear();
    // The perma boosts' pictures are drawn into the sprite library, so the load is immediate.
    SetImage(resourceImage.Get(), AssetSprite(_context.rewardId));
    SetupName();
    SetupButton();
}

void PermaBoostResourceDisplayed::ApplyResourcePreset(const AResourcePreset& preset) {
    SetupQuantity(&preset);
}

void PermaBoostResourceDisplayed::Clear() { ClearImage(resourceImage.Get()); }

bool EventPowerResourceDisplayed::TryParseResourceDisplayerType(const std::string& prefix,
                                                                const std::string&,
                                                                ResourceDisplayerType& kind) const {
    return Accept(prefix == "eventpower", ResourceDisplayerType::EventPower, kind);
}

// Follows the same pattern as the perma boost: picture, name and button need no preset, and the
// quantity does.
void EventPowerResourceDisplayed::SetResource() {
    Clear();
    SetImage(resourceImage.Get(), AssetSprite(_context.rewardId));
    SetupName();
    SetupButton();
}

void EventPowerResourceDisplayed::ApplyResourcePreset(const AResourcePreset& preset) {
    SetupQuantity(&preset);
}

void EventPowerResourceDisplayed::Clear() { ClearImage(resourceImage.Get()); }

bool ChoosableResourceDisplayed::TryParseResourceDisplayerType(const std::string&,
                                                               const std::string& rewardId,
                                                               ResourceDisplayerType& kind) const {
    // Tests the start of the whole id and ignores the prefix, so both "choosable" and
    // "choosable_x" are accepted.
    return Accept(StartsWith(rewardId, "choosable"), ResourceDisplayerType::Choosable, kind);
}

void ChoosableResourceDisplayed::SetResource() {
    Clear();
    // Built only to read the rarity out of the id. The quantity of 1 is not shown; the displayed
    // quantity comes from the real resource in SetupQuantity.
    const ChoosableInventoryResource choosable(_context.rewardId, 1, RarityManager::Instance());
    const Rarity* rarity = choosable.RarityLink();
    // For a rarity id "x" the sprite looked up is "choosable_x". CenterSprite returns empty when
    // none is filed, and the general "choosable" picture takes its place.
    const std::string sprite =
        rarity ? CenterSprite(_context, "choosable_" + rarity->RarityId()) : std::string();
    SetImage(resourceImage.Get(), sprite.empty() ? AssetSprite("choosable") : sprite);
    SetupName();
    SetupButton();
}

void ChoosableResourceDisplayed::ApplyResourcePreset(const AResourcePreset& preset) {
    SetupQuantity(&preset);
}

void ChoosableResourceDisplayed::Clear() { ClearImage(resourceImage.Get()); }

// ---- Default ----

bool DefaultResourceDisplayed::TryParseResourceDisplayerType(const std::string&, const std::string&,
                                                             ResourceDisplayerType& kind) const {
    // Never accepts an id, so it cannot take one from a more specific view wherever it stands in
    // the list. The displayer reaches it through the selector's fallback to Default.
    return Accept(false, ResourceDisplayerType::Default, kind);
}

void DefaultResourceDisplayed::SetResource() {
    Clear();
    // Kept in a member because ApplyResourcePreset needs to know whether a picture was found.
    // AssetSprite is not used here, as it would replace an empty result with RewardSpriteName.
    _defaultSprite = CenterSprite(_context, _context.rewardId);
    if (_defaultSprite.empty()) {
        // The second choice is a library sprite named after the id, taken only if the library has
        // it.
        const std::string own = "rewards/items/" + _context.rewardId;
        if (engine::render::SpriteLibrary::Shared().Has(own)) _defaultSprite = own;
    }
    if (_defaultSprite.empty()) {
        // With no picture the view blanks its name and button as well. This also removes what an
        // earlier resource left on a reused view.
        ClearImage(resourceImage.Get());
        if (nameDisplayer) nameDisplayer->Clear();
        if (buttonDisplayer) buttonDisplayer->Clear();
        return;
    }
    SetImage(resourceImage.Get(), _defaultSprite);
    SetupName();
    SetupButton();
}

void DefaultResourceDisplayed::ApplyResourcePreset(const AResourcePreset& preset) {
    const auto& own = static_cast<const ResourcePreset&>(preset);
    // Relies on SetResource having run first. An empty picture hides the quantity too, so that no
    // number stands alone, and the preset can hide it for a known picture.
    if (_defaultSprite.empty() || own.overrideHideQuantity) {
        if (quantityDisplayer) quantityDisplayer->Clear();
        return;
    }
    SetupQuantity(&preset);
}

void DefaultResourceDisplayed::Clear() { ClearImage(resourceImage.Get()); }

// ---- Selectable ----

void ASelectableResourceDisplayed::ApplySelectionAndLock(bool showSelectedOnClick,
                                                         bool showLocked) {
    // A missing resource counts as 0 owned: it cannot be selected and shows as locked if the
    // preset asks for that.
    const int32_t quantity = _inventoryResource ? _inventoryResource->Quantity() : 0;
    // With showSelectedOnClick a quantity of 1 can be selected and a quantity of 0 cannot.
    _selectable = showSelectedOnClick && quantity > 0;
    if (selectedAnimation) selectedAnimation->SetEnabled(_selectable);
    if (_selectable && Button()) {
        // Removed before it is added, for the same reason as in Setup: a reused view must not
        // react twice to one tap. A handler left from an earlier resource does no harm to the
        // state, since Select returns at once while _selectable is false.
        Button()->onClick.Remove(this, &ASelectableResourceDisplayed::Select);
        Button()->onClick.Add(this, &ASelectableResourceDisplayed::Select);
    }
    // A quantity of 0 greys the view, 1 or more does not. When showLocked is off the state stays
    // as ClearSelection left it, which is not grey.
    if (showLocked) SetGreyState(quantity < 1);
}

void ASelectableResourceDisplayed::Select() {
    if (!_selectable) return;
    // The clip brings the background and the tick in; without one they show at once.
    if (selectedAnimation && !selectedAnimationClip.empty() &&
        selectedAnimation->Play(selectedAnimationClip))
        return;
    SetAlpha(selectedBackground, 1);
    SetAlpha(selectedTick, 1);
}

// Undoes the selection and also lifts the grey state. SetGreyState is virtual here, so in an emoji
// view the bubble and the model regain their colour too.
void ASelectableResourceDisplayed::Unselect() {
    SetAlpha(selectedBackground, 0);
    SetAlpha(selectedTick, 0);
    SetGreyState(false);
}

void ASelectableResourceDisplayed::SetGreyState(bool grey) {
    // Recorded as well as applied, so that parts which arrive later, such as an emoji's model, can
    // ask for it.
    _grey = grey;
    if (uiflow::GreyscaleUIEffect* effect = imageUIEffect.Get()) {
        // A view is filled before it is shown, and the effect takes this state on enabling.
        effect->_initialState = grey ? uiflow::GreyscaleUIEffect::InitialState::Greyed
                                     : uiflow::GreyscaleUIEffect::InitialState::Normal;
        if (grey)
            effect->Greyscale(false);
        else
            effect->Ungreyscale(false);
        // With an effect the image's colour is left alone, so the two ways of greying do not add
        // up.
        return;
    }
    // An image hidden by ClearImage is skipped: either tint has full alpha and would make it show
    // again.
    if (resourceImage && !(resourceImage->GetColor() == TRANSPARENT))
        resourceImage->SetColor(grey ? GREYED : OPAQUE);
}

// Goes further than Unselect: the view no longer answers Select, and the animation is stopped and
// disabled until ApplySelectionAndLock enables it again.
void ASelectableResourceDisplayed::ClearSelection() {
    Unselect();
    _selectable = false;
    if (selectedAnimation) {
        selectedAnimation->Stop();
        selectedAnimation->SetEnabled(false);
    }
}

// ---- Emoji ----

bool EmojiResourceDisplayed::TryParseResourceDisplayerType(const std::string& prefix,
                                                           const std::string&,
                                                           ResourceDisplayerType& kind) const {
    return Accept(prefix == "emoji", ResourceDisplayerType::Emoji, kind);
}

void EmojiResourceDisplayed::SetResource() {
    Clear();
    // Outside a game (no emoji inventory) the view shows the emoji's still picture.
    if (const emoji::EmojiInventoryManager* emojis = emoji::EmojiInventoryManager::Instance()) {
        // An emoji the catalogue lacks shows an empty frame.
        if (!emojis->TryGetEmojiById(_context.resourceId, _currentMoji)) return;
        // Runs on its own while the rest of the view is filled; the still picture below covers the
        // wait.
        LoadModel(_currentMoji);
    }
    // The button is not set up here as in the other kinds, because its callback depends on the
    // preset.
    SetImage(resourceImage.Get(), AssetSprite(_context.rewardId));
    SetupName();
    const bool showHof = _context.globalParameters && _context.globalParameters->showHof;
    if (hofDisplayer) hofDisplayer->Setup(showHof, _context.rewardId);
}

// The emoji is taken by value, so the coroutine shares ownership of it while it waits. Without a
// holder or a prefab address there is nothing to load and the still picture stays.
engine::Task<void> EmojiResourceDisplayed::LoadModel(emoji::EmojiPtr emoji) {
    engine::ui::RectTransform* holder = emojiHolder.Get();
    if (!emoji || !holder || emoji->PrefabAssetRef().address.empty()) co_return;
    // Clear raises _modelLoad, so this copy tells whether the view was reset during the wait. A
    // load begun at 4 that finds 5 afterwards gives its model back. Comparing emojis alone would
    // miss a reset followed by the same emoji.
    const int32_t load = _modelLoad;
    engine::Ref<engine::SceneObject> instance;
    try {
        instance = co_await engine::Addressables::InstantiateAsync(
            emoji->PrefabAssetRef().address,
            engine::Ref<engine::Transform>(&holder->GetTransform()));
    } catch (const std::exception& error) {
        // The still picture stays.
        engine::Log::Warning("[SetResource] no model for " + emoji->ItemID() + ": " + error.what(),
                             "EmojiResourceDisplayed");
        co_return;
    }
    if (!instance) co_return;
    // The view was cleared or given another emoji while the model loaded.
    if (load != _modelLoad || emoji != _currentMoji) {
        // This instance never became _emojiInstance, so Clear would not find it and it has to be
        // released here.
        engine::Addressables::ReleaseInstance(*instance);
        co_return;
    }
    OnInstantiateComplete(*instance);
}

void EmojiResourceDisplayed::OnInstantiateComplete(engine::SceneObject& model) {
    // Stored first, since Clear releases the model through this reference.
    _emojiInstance = engine::Ref<engine::SceneObject>(&model);
    _emojiAnimator = model.GetComponent<EmojiAnimator>();
    if (EmojiAnimator* animator = _emojiAnimator.Get()) FitModelToPicture(*animator);
    // The model draws the emoji from now on: the still picture under it goes.
    ClearImage(resourceImage.Get());
    // The lock state may have been decided while the model was still loading, when there was no
    // face to tint.
    ShowModelGrey(IsGrey());
    if (_playEmojiAutomatically) TryPlayEmojiAnim();
    // The old routine is stopped before a new one may start, so two never play the same model. A
    // delay of 0 or less means no repeat.
    _repeatRoutine.Stop();
    if (_emojiAnimationRepeatDelay > 0)
        _repeatRoutine = RepeatEmojiAnim(_emojiAnimationRepeatDelay);
}

// Scales the model evenly so that its default frame fits in the holder. A holder of 200 by 100 and
// a frame of 400 by 400 give min(0.5, 0.25) = 0.25, so the frame is drawn 100 by 100.
void EmojiResourceDisplayed::FitModelToPicture(EmojiAnimator& model) const {
    const engine::ui::RectTransform* picture = emojiHolder.Get();
    const engine::render::Sprite* frame =
        engine::render::SpriteLibrary::Shared().Find(model.DefaultFrame());
    // The size test comes before the divisions below, so a frame without area cannot give an
    // infinite scale.
    if (!picture || !frame || frame->size.x <= 0 || frame->size.y <= 0) return;
    // The still pictures keep their aspect inside the picture's rectangle; the model does too.
    const glm::vec2 room = picture->Size();
    const float fit = std::min(room.x / frame->size.x, room.y / frame->size.y);
    // A holder that has no area gives 0; the model then keeps the scale it has instead of
    // vanishing.
    if (fit <= 0) return;
    model.SetCustomScale({fit, fit});
    model.SetDefaultFrame();
}

// Waits before it plays, so the first play is left to _playEmojiAutomatically. The loop has no end
// of its own and runs until _repeatRoutine is stopped, as Clear does.
engine::Routine EmojiResourceDisplayed::RepeatEmojiAnim(float delay) {
    while (true) {
        co_await engine::WaitSeconds(std::chrono::duration<double>(delay));
        TryPlayEmojiAnim();
    }
}

// False means that no model has arrived. OnResourceClicked uses this to fall back to the ordinary
// tap.
bool EmojiResourceDisplayed::TryPlayEmojiAnim() {
    EmojiAnimator* model = _emojiAnimator.Get();
    if (!model) return false;
    model->Play();
    return true;
}

void EmojiResourceDisplayed::ApplyResourcePreset(const AResourcePreset& preset) {
    const auto& own = static_cast<const ResourcePreset&>(preset);
    const bool inGame = emoji::EmojiInventoryManager::Instance() != nullptr;
    // With an inventory present, no emoji means that the id was unknown, and the frame stays
    // empty. Without an inventory _currentMoji is also null, but the still picture is on show and
    // the preset still applies.
    if (inGame && !_currentMoji) return;
    if (own.showRarityBackground && emojiBubble && _currentMoji && _currentMoji->Rarity()) {
        // A rarity without a bubble of its own leaves the bubble as it is.
        const std::string& bubble = _currentMoji->Rarity()->EmojiBubble();
        if (!bubble.empty()) SetImage(emojiBubble.Get(), bubble);
    }
    // One factor for all three axes. It scales the holder, which is also the parent of the loaded
    // model, so it multiplies with the fit computed in FitModelToPicture.
    if (emojiHolder) emojiHolder->SetLocalScale(glm::vec3(own.emojiSize));
    // These settings are copied into the view because they are read after this call, when the
    // model arrives or the button is tapped.
    _playEmojiOnClick = own.playEmojiOnClick;
    _playEmojiAutomatically = own.playEmojiAutomatically;
    _emojiAnimationRepeatDelay = own.emojiAnimationRepeatDelay;
    if (buttonDisplayer) {
        const bool blocked =
            _context.globalParameters && _context.globalParameters->blockRedirection;
        // A tap that plays the emoji is not a redirection, so playEmojiOnClick keeps the button in
        // use even when redirection is blocked. The button goes unused only when redirection is
        // blocked and taps do not play.
        buttonDisplayer->Setup(_inventoryResource, rectTransformHolder,
                               own.playEmojiOnClick || !blocked, [this] { OnResourceClicked(); });
    }
    SetupQuantity(&preset);
    // Must follow the bubble's SetImage above, which resets the colour to opaque and would wipe
    // the grey of a locked emoji.
    ApplySelectionAndLock(own.showSelectedOnClick, own.showLockedEmoji);
}

void EmojiResourceDisplayed::OnResourceClicked() {
    // Before its model has come a tap tells what the emoji is, as for the other kinds.
    if (_playEmojiOnClick && TryPlayEmojiAnim()) return;
    // Hands the tap back to the button displayer's own handling, which the callback given in
    // ApplyResourcePreset had replaced.
    if (buttonDisplayer) buttonDisplayer->OnResourceClicked();
}

// Extends the grey state to the bubble and the model. The base comes first because it records the
// state that IsGrey reports.
void EmojiResourceDisplayed::SetGreyState(bool grey) {
    ASelectableResourceDisplayed::SetGreyState(grey);
    if (emojiBubble) emojiBubble->SetColor(grey ? GREYED : OPAQUE);
    ShowModelGrey(grey);
}

// Does nothing until a model with an image is present; OnInstantiateComplete calls it again at
// that moment.
void EmojiResourceDisplayed::ShowModelGrey(bool grey) {
    const EmojiAnimator* model = _emojiAnimator.Get();
    if (engine::ui::Image* face = model ? model->EmojiImage() : nullptr)
        face->SetColor(grey ? GREYED : OPAQUE);
}

void EmojiResourceDisplayed::Clear() {
    // Runs while the animator is still attached, so the model's face gets its normal colour back
    // before the model is released.
    ClearSelection();
    ClearImage(resourceImage.Get());
    // Makes any load still under way stale, so that LoadModel releases its model instead of
    // attaching it.
    ++_modelLoad;
    // Stopped before the animator reference is dropped, so no further repeat is due for a model
    // that is going away.
    _repeatRoutine.Stop();
    _emojiAnimator = {};
    _currentMoji = nullptr;
    if (engine::SceneObject* model = _emojiInstance.Get()) {
        // A model that Addressables does not take back is destroyed directly, so it goes away in
        // both cases.
        if (!engine::Addressables::ReleaseInstance(*model)) engine::Object::Destroy(model);
    }
    _emojiInstance = {};
}

void EmojiResourceDisplayed::OnDestroy() {
    // The model and the repeat routine go first, while the view's own members are still intact;
    // the base teardown follows.
    Clear();
    ASelectableResourceDisplayed::OnDestroy();
}

// ---- Gadget ----

bool GadgetResourceDisplayed::TryParseResourceDisplayerType(const std::string& prefix,
                                                            const std::string& rewardId,
                                                            ResourceDisplayerType& kind) const {
    // Besides the two gadget prefixes, any id that contains "equipment_level" is a gadget, as is a
    // "mystery" id that mentions one.
    const bool accepted = prefix == "gadget" || prefix == "newgadget" ||
                          Contains(rewardId, "equipment_level") ||
                          (prefix == "mystery" && Contains(rewardId, "gadget"));
    return Accept(accepted, ResourceDisplayerType::Gadget, kind);
}

void GadgetResourceDisplayed::SetResource() {
    Clear();
    // Removes the marker wherever it occurs: "equipment_level_x" becomes "x". The search restarts
    // from the beginning because an erase can join the text around it into a new match, and it
    // ends because each pass shortens the id. This has to precede the picture, hof and token
    // look-ups, which all use the plain id.
    for (size_t at = _context.rewardId.find("equipment_level_"); at != std::string::npos;
         at = _context.rewardId.find("equipment_level_"))
        _context.rewardId.erase(at, std::string_view("equipment_level_").size());
    SetImage(resourceImage.Get(), AssetSprite(_context.rewardId));
    SetupName();
    SetupButton();
    const bool showHof = _context.globalParameters && _context.globalParameters->showHof;
    if (hofDisplayer) hofDisplayer->Setup(showHof, _context.rewardId);
}

void GadgetResourceDisplayed::ApplyResourcePreset(const AResourcePreset& preset) {
    const auto& own = static_cast<const ResourcePreset&>(preset);
    // Sets the shadow both ways, so it does not depend on the value that Clear left.
    SetAlpha(rarityShadow, own.showRarityShadow ? 1 : 0);
    // The counter needs no switching off here, because Clear has already hidden it for this setup.
    if (own.showToken) SetTokenCounter();
    SetupQuantity(&preset);
    // Last, because it may tint the picture that SetResource made opaque.
    ApplySelectionAndLock(own.showSelectedOnClick, own.showLockedGadget);
}

void GadgetResourceDisplayed::SetTokenCounter() {
    if (!tokenCounterUi) return;
    // Looks the gadget up by the reward id with the level marker removed. Without a manager or a
    // matching gadget the counter stays hidden, as with a mystery gadget that names no real one.
    EquipmentManager* equipments = EquipmentManager::Instance();
    const std::shared_ptr<Equipment> gadget =
        equipments ? equipments->GetEquipmentByStringId(_context.rewardId) : nullptr;
    if (!gadget) return;
    tokenCounterUi->GetSceneObject().SetActive(true);
    tokenCounterUi->SetEquipment(*gadget);
}

void GadgetResourceDisplayed::ClearTokenCounter() {
    if (!tokenCounterUi) return;
    tokenCounterUi->Hide();
    tokenCounterUi->GetSceneObject().SetActive(false);
}

// Resets each optional part, since a later preset may not ask for it again.
void GadgetResourceDisplayed::Clear() {
    SetAlpha(rarityShadow, 0);
    ClearTokenCounter();
    ClearSelection();
    ClearImage(resourceImage.Get());
}

// ---- Coach icon ----

bool CoachIconResourceDisplayed::TryParseResourceDisplayerType(const std::string& prefix,
                                                               const std::string&,
                                                               ResourceDisplayerType& kind) const {
    return Accept(prefix == "coachicon", ResourceDisplayerType::CoachIcon, kind);
}

void CoachIconResourceDisplayed::SetResource() {
    Clear();
    SetImage(resourceImage.Get(), AssetSprite(_context.rewardId));
    // The outline has its sprite authored, so only its colour is switched: opaque here,
    // transparent in Clear.
    if (coachIconBgOutlineImage) coachIconBgOutlineImage->SetColor(OPAQUE);
    SetupName();
    SetupButton();
}

void CoachIconResourceDisplayed::ApplyResourcePreset(const AResourcePreset& preset) {
    const auto& own = static_cast<const ResourcePreset&>(preset);
    SetAlpha(coachIconShadow, own.withShadow ? 1 : 0);
    SetupQuantity(&preset);
    // Applied after the quantity and picture, as for gadgets: a coach icon with quantity 0 is
    // greyed if showLockedCoachIcon is set.
    ApplySelectionAndLock(own.showSelectedOnClick, own.showLockedCoachIcon);
}

void CoachIconResourceDisplayed::Clear() {
    SetAlpha(coachIconShadow, 0);
    ClearImage(coachIconBgOutlineImage.Get());
    ClearSelection();
    ClearImage(resourceImage.Get());
}

// ---- Registration ----

REGISTER_TYPE(AResourceDisplayed, engine::Behaviour) {
    // Fields registered on this base serve every kind through inheritance. The three displayers
    // are optional, and the code above tests each of them before use.
    type.FullName("Game.Rewards.AResourceDisplayed");
    type.Field("rectTransformHolder", &AResourceDisplayed::rectTransformHolder);
    type.Field("nameDisplayer", &AResourceDisplayed::nameDisplayer, engine::Optional);
    type.Field("quantityDisplayer", &AResourceDisplayed::quantityDisplayer, engine::Optional);
    type.Field("buttonDisplayer", &AResourceDisplayed::buttonDisplayer, engine::Optional);
}

// Each preset is a nested class named ResourcePreset, so the registered names carry the kind to
// stay distinct.
REGISTER_TYPE(SkinResourceDisplayed::ResourcePreset, AResourcePreset) {
    type.FullName("Game.Rewards.SkinResourcePreset");
    type.Field("showRarityBackground", &SkinResourceDisplayed::ResourcePreset::showRarityBackground,
               engine::Optional);
    type.Field("showRarityShadow", &SkinResourceDisplayed::ResourcePreset::showRarityShadow,
               engine::Optional);
}

REGISTER_TYPE(SkinResourceDisplayed, AResourceDisplayed) {
    type.FullName("Game.Rewards.SkinResourceDisplayed");
    type.Field("resourceImage", &SkinResourceDisplayed::resourceImage);
    type.Field("rarityShadow", &SkinResourceDisplayed::rarityShadow, engine::Optional);
    type.Field("rarityFrame", &SkinResourceDisplayed::rarityFrame, engine::Optional);
    type.Field("hofDisplayer", &SkinResourceDisplayed::hofDisplayer, engine::Optional);
}

// The modes map to the three sprite fields in ChestRowSpriteName; a further mode would need a
// branch there, or it would take the small 2D sprite.
REGISTER_TYPE(ChestResourceDisplayed::ChestDisplayMode) {
    type.FullName("Game.Rewards.ChestDisplayMode");
    type.Value("Default", ChestResourceDisplayed::ChestDisplayMode::Default);
    type.Value("AlternativeBig", ChestResourceDisplayed::ChestDisplayMode::AlternativeBig);
    type.Value("AlternativeSmall", ChestResourceDisplayed::ChestDisplayMode::AlternativeSmall);
}

REGISTER_TYPE(ChestResourceDisplayed::ResourcePreset, AResourcePreset) {
    type.FullName("Game.Rewards.ChestResourcePreset");
    type.Field("chestImage", &ChestResourceDisplayed::ResourcePreset::chestImage, engine::Optional);
}

REGISTER_TYPE(ChestResourceDisplayed, AResourceDisplayed) {
    type.FullName("Game.Rewards.ChestResourceDisplayed");
    type.Field("resourceImage", &ChestResourceDisplayed::resourceImage);
    type.Field("vanityChestRoot", &ChestResourceDisplayed::vanityChestRoot, engine::Optional);
    type.Field("vanityChestFX", &ChestResourceDisplayed::vanityChestFX, engine::Optional);
    type.Field("spookyVanityChestFX", &ChestResourceDisplayed::spookyVanityChestFX,
               engine::Optional);
}

// A mode added here also needs a case in CurrencyResourceDisplayed::ApplyResourcePreset. Without
// one the picture falls back to the plain sprite of the id.
REGISTER_TYPE(CurrencyResourceDisplayed::CurrencyDisplayMode) {
    type.FullName("Game.Rewards.CurrencyDisplayMode");
    type.Value("Default", CurrencyResourceDisplayed::CurrencyDisplayMode::Default);
    type.Value("Alternative", CurrencyResourceDisplayed::CurrencyDisplayMode::Alternative);
    type.Value("QuantityDependent",
               CurrencyResourceDisplayed::CurrencyDisplayMode::QuantityDependent);
}

REGISTER_TYPE(CurrencyResourceDisplayed::ResourcePreset, AResourcePreset) {
    type.FullName("Game.Rewards.CurrencyResourcePreset");
    type.Field("currencyImage", &CurrencyResourceDisplayed::ResourcePreset::currencyImage,
               engine::Optional);
    type.Field("showBackground", &CurrencyResourceDisplayed::ResourcePreset::showBackground,
               engine::Optional);
    type.Field("addCurrencyTextSprite",
               &CurrencyResourceDisplayed::ResourcePreset::addCurrencyTextSprite, engine::Optional);
}

REGISTER_TYPE(CurrencyResourceDisplayed, AResourceDisplayed) {
    type.FullName("Game.Rewards.CurrencyResourceDisplayed");
    type.Field("resourceImage", &CurrencyResourceDisplayed::resourceImage);
    type.Field("backgroundImage", &CurrencyResourceDisplayed::backgroundImage, engine::Optional);
}

REGISTER_TYPE(InstantTrainingResourceDisplayed::InstantTrainingLocalizedType) {
    type.FullName("Game.Rewards.InstantTrainingLocalizedType");
    type.Value("Default", InstantTrainingResourceDisplayed::InstantTrainingLocalizedType::Default);
    type.Value("Terrain", InstantTrainingResourceDisplayed::InstantTrainingLocalizedType::Terrain);
}

REGISTER_TYPE(InstantTrainingResourceDisplayed::ResourcePreset, AResourcePreset) {
    type.FullName("Game.Rewards.InstantTrainingResourcePreset");
    type.Field("smallTokenSprite",
               &InstantTrainingResourceDisplayed::ResourcePreset::smallTokenSprite,
               engine::Optional);
    type.Field("overrideShowName",
               &InstantTrainingResourceDisplayed::ResourcePreset::overrideShowName,
               engine::Optional);
    type.Field("localizedType", &InstantTrainingResourceDisplayed::ResourcePreset::localizedType,
               engine::Optional);
}

REGISTER_TYPE(InstantTrainingResourceDisplayed, AResourceDisplayed) {
    type.FullName("Game.Rewards.InstantTrainingResourceDisplayed");
    type.Field("resourceImage", &InstantTrainingResourceDisplayed::resourceImage);
}

// Adds no setting of its own, so its one authored field is the quantityRewardSymbol inherited from
// AResourcePreset. It still has to exist, because the quantity is set up only when a preset is
// applied.
REGISTER_TYPE(PermaBoostResourceDisplayed::ResourcePreset, AResourcePreset) {
    type.FullName("Game.Rewards.PermaBoostResourcePreset");
}

REGISTER_TYPE(PermaBoostResourceDisplayed, AResourceDisplayed) {
    type.FullName("Game.Rewards.PermaBoostResourceDisplayed");
    type.Field("resourceImage", &PermaBoostResourceDisplayed::resourceImage);
}

REGISTER_TYPE(EventPowerResourceDisplayed::ResourcePreset, AResourcePreset) {
    type.FullName("Game.Rewards.EventPowerResourcePreset");
}

REGISTER_TYPE(EventPowerResourceDisplayed, AResourceDisplayed) {
    type.FullName("Game.Rewards.EventPowerResourceDisplayed");
    type.Field("resourceImage", &EventPowerResourceDisplayed::resourceImage);
}

REGISTER_TYPE(ChoosableResourceDisplayed::ResourcePreset, AResourcePreset) {
    type.FullName("Game.Rewards.ChoosableResourcePreset");
}

REGISTER_TYPE(ChoosableResourceDisplayed, AResourceDisplayed) {
    type.FullName("Game.Rewards.ChoosableResourceDisplayed");
    type.Field("resourceImage", &ChoosableResourceDisplayed::resourceImage);
}

// The one setting hides the quantity even though the picture was found.
REGISTER_TYPE(DefaultResourceDisplayed::ResourcePreset, AResourcePreset) {
    type.FullName("Game.Rewards.DefaultResourcePreset");
    type.Field("overrideHideQuantity",
               &DefaultResourceDisplayed::ResourcePreset::overrideHideQuantity, engine::Optional);
}

REGISTER_TYPE(DefaultResourceDisplayed, AResourceDisplayed) {
    type.FullName("Game.Rewards.DefaultResourceDisplayed");
    type.Field("resourceImage", &DefaultResourceDisplayed::resourceImage);
}

// Holds resourceImage for the emoji, gadget and coach icon views, whose own registrations
// therefore do not list it. Clip, effect, background and tick are optional; without a clip Select
// shows the background and tick directly.
REGISTER_TYPE(ASelectableResourceDisplayed, AResourceDisplayed) {
    type.FullName("Game.Rewards.ASelectableResourceDisplayed");
    type.Field("resourceImage", &ASelectableResourceDisplayed::resourceImage);
    type.Field("selectedAnimation", &ASelectableResourceDisplayed::selectedAnimation,
               engine::Optional);
    type.Field("selectedAnimationClip", &ASelectableResourceDisplayed::selectedAnimationClip,
               engine::Optional);
    type.Field("imageUIEffect", &ASelectableResourceDisplayed::imageUIEffect, engine::Optional);
    type.Field("selectedBackground", &ASelectableResourceDisplayed::selectedBackground,
               engine::Optional);
    type.Field("selectedTick", &ASelectableResourceDisplayed::selectedTick, engine::Optional);
}

// The click, automatic play and repeat settings act only once the model has loaded; the bubble,
// size and lock settings take effect during Setup.
REGISTER_TYPE(EmojiResourceDisplayed::ResourcePreset, AResourcePreset) {
    type.FullName("Game.Rewards.EmojiResourcePreset");
    type.Field("showRarityBackground",
               &EmojiResourceDisplayed::ResourcePreset::showRarityBackground, engine::Optional);
    type.Field("emojiSize", &EmojiResourceDisplayed::ResourcePreset::emojiSize, engine::Optional);
    type.Field("playEmojiOnClick", &EmojiResourceDisplayed::ResourcePreset::playEmojiOnClick,
               engine::Optional);
    type.Field("playEmojiAutomatically",
               &EmojiResourceDisplayed::ResourcePreset::playEmojiAutomatically, engine::Optional);
    type.Field("emojiAnimationRepeatDelay",
               &EmojiResourceDisplayed::ResourcePreset::emojiAnimationRepeatDelay,
               engine::Optional);
    type.Field("showSelectedOnClick", &EmojiResourceDisplayed::ResourcePreset::showSelectedOnClick,
               engine::Optional);
    type.Field("showLockedEmoji", &EmojiResourceDisplayed::ResourcePreset::showLockedEmoji,
               engine::Optional);
}

// The loaded model, its animator and the load counter are not registered, as they belong to one
// showing and are reset by Clear.
REGISTER_TYPE(EmojiResourceDisplayed, ASelectableResourceDisplayed) {
    type.FullName("Game.Rewards.EmojiResourceDisplayed");
    type.Field("emojiBubble", &EmojiResourceDisplayed::emojiBubble, engine::Optional);
    type.Field("emojiHolder", &EmojiResourceDisplayed::emojiHolder, engine::Optional);
    type.Field("hofDisplayer", &EmojiResourceDisplayed::hofDisplayer, engine::Optional);
}

REGISTER_TYPE(GadgetResourceDisplayed::ResourcePreset, AResourcePreset) {
    type.FullName("Game.Rewards.GadgetResourcePreset");
    type.Field("showToken", &GadgetResourceDisplayed::ResourcePreset::showToken, engine::Optional);
    type.Field("showRarityShadow", &GadgetResourceDisplayed::ResourcePreset::showRarityShadow,
               engine::Optional);
    type.Field("showSelectedOnClick", &GadgetResourceDisplayed::ResourcePreset::showSelectedOnClick,
               engine::Optional);
    type.Field("showLockedGadget", &GadgetResourceDisplayed::ResourcePreset::showLockedGadget,
               engine::Optional);
}

REGISTER_TYPE(GadgetResourceDisplayed, ASelectableResourceDisplayed) {
    type.FullName("Game.Rewards.GadgetResourceDisplayed");
    type.Field("rarityShadow", &GadgetResourceDisplayed::rarityShadow, engine::Optional);
    type.Field("tokenCounterUi", &GadgetResourceDisplayed::tokenCounterUi, engine::Optional);
    type.Field("hofDisplayer", &GadgetResourceDisplayed::hofDisplayer, engine::Optional);
}

// Shadow, selection and lock are independent: an icon can be greyed for quantity 0 without being
// selectable at other times.
REGISTER_TYPE(CoachIconResourceDisplayed::ResourcePreset, AResourcePreset) {
    type.FullName("Game.Rewards.CoachIconResourcePreset");
    type.Field("withShadow", &CoachIconResourceDisplayed::ResourcePreset::withShadow,
               engine::Optional);
    type.Field("showSelectedOnClick",
               &CoachIconResourceDisplayed::ResourcePreset::showSelectedOnClick, engine::Optional);
    type.Field("showLockedCoachIcon",
               &CoachIconResourceDisplayed::ResourcePreset::showLockedCoachIcon, engine::Optional);
}

REGISTER_TYPE(CoachIconResourceDisplayed, ASelectableResourceDisplayed) {
    type.FullName("Game.Rewards.CoachIconResourceDisplayed");
    type.Field("coachIconShadow", &CoachIconResourceDisplayed::coachIconShadow, engine::Optional);
    type.Field("coachIconBgOutlineImage", &CoachIconResourceDisplayed::coachIconBgOutlineImage,
               engine::Optional);
}

}  // namespace game::rewards
