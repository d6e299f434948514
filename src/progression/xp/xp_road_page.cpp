/*
 * Draws the XP road as two carousels that share one index per level, large focused cards and small
 * road items, and plays the level-up sequence over them. The page creates both views for a level
 * together, keeps them between openings and sets their modes from the acknowledged XP. The player
 * drags the card carousel, and the road carousel and the item scales follow it. Levelling up is a
 * loop driven by callbacks: a card's clip ends, the page asks the XP manager to grant or close the
 * level, both carousels move on, and LevelingUp runs again until nothing is waiting. Inputs stay
 * blocked during that loop.
 */
#include "progression/xp/xp_road_page.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <fmt/format.h>

#include "collection/emoji/emoji_inventory_manager.h"
#include "collection/emoji/emoji_item_data.h"
#include "collection/emoji_animation/emoji_animator.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "core/resources/resource_asset_center.h"
#include "engine/animation/animator.h"
#include "engine/assets/addressables.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/base/numeric.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "gadgets/equipment.h"
#include "gadgets/equipment_manager.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/loot/loot_pool_item_selector.h"
#include "gamedata/tables/chest_tables.h"
#include "inventory/currencies/currency.h"
#include "inventory/currencies/currency_manager.h"
#include "inventory/inventory_manager.h"
#include "inventory/rarity/rarity.h"
#include "inventory/resources/inventory_collectibles.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/item_model_localization_center.h"
#include "inventory/resources/resource_kinds.h"
#include "progression/xp/xp_manager.h"
#include "rewards/page/reward_manager.h"
#include "rewards/widgets/gauge_widgets.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_element.h"
#include "ui/flow/widgets/carousel.h"
#include "ui/widgets/curve_behaviours.h"

namespace game {

using gamedata::SerializedXpLevelsItem;
using uiflow::Localize;
using uiflow::UIFlowManager;
using uiflow::UIIds;

namespace {

// The code that plays a clip and the handler that hears its end both build the name here. The
// handlers compare whole strings, so a folder or name changed on one side only would leave the end
// of the clip unnoticed.
std::string XpClip(std::string_view folder, std::string_view name) {
    return fmt::format("inventory/clips/{}/{}", folder, name);
}

// Hides by transparency and leaves the object active, so its components and any clip on it keep
// running.
void SetAlpha(const engine::Ref<engine::ui::CanvasGroup>& group, bool visible) {
    if (group) group->SetAlpha(visible ? 1.0f : 0.0f);
}

EquipmentManager* Gadgets() { return RunningManager<EquipmentManager>(); }

// Guards the calls into the screen flow: without its configs the page still builds its road but
// registers no listeners and opens no popup.
bool ScreensReady() { return UIFlowManager::ConfigsSet(); }

// The picture of a reward id; a chest without a picture of its own shows the common chest.
std::string RewardSprite(const std::string& rewardId) {
    std::string sprite = ResourceSpriteName(rewardId);
    if (sprite.empty() && rewardId.rfind("chest", 0) == 0) sprite = "core/chest";
    return sprite;
}

}  // namespace

// ---- The focused card ---------------------------------------------------------------------------

void XpItemDisplayer::Init(XpRoadPage& page) { _xpRoadPage = engine::Ref<XpRoadPage>(&page); }

// The flag keeps a second Start from subscribing twice, which would report each clip end twice and
// advance the level-up loop two steps. OnDestroy removes the handler only when it was really
// added.
void XpItemDisplayer::Start() {
    if (animation && !_listening) {
        animation->onEnd.Add(this, &XpItemDisplayer::OnClipEnded);
        _listening = true;
    }
}

void XpItemDisplayer::OnDestroy() {
    if (_listening && animation) animation->onEnd.Remove(this, &XpItemDisplayer::OnClipEnded);
    _listening = false;
    ReleaseEmojiModel();
}

// Returns a reference, so the fallback for a missing label has to be a static string that outlives
// the call.
const std::string& XpItemDisplayer::Title() const {
    static const std::string none;
    return title ? title->GetText() : none;
}

const std::string& XpItemDisplayer::TypeText() const {
    static const std::string none;
    return type ? type->GetText() : none;
}

// When the factory yields no resource for the id, the card's texts and picture are left as they
// were, but the mode and the gauge are still refreshed.
void XpItemDisplayer::Set(const SerializedXpLevelsItem& level, Mode mode) {
    if (const ResourcePtr reward = InventoryResourceFactory::ResourceFromResourceId(
            level.REWARD_ID, level.REWARD_QUANTITY))
        SetResource(*reward);
    Refresh(level, mode);
}

// Changes the look without rebuilding the reward, so a loaded emoji model survives. Only the
// Default card, the one being filled, needs its gauge set; Locked and Unlocked cards stop after
// the mode.
void XpItemDisplayer::Refresh(const SerializedXpLevelsItem& level, Mode mode) {
    SetMode(mode);
    if (mode != Mode::Default || !magneticGauge) return;
    XpManager* xp = XpManager::Instance();
    if (!xp) return;
    SerializedXpLevelsItem below;
    // Asking with one point less keeps the level from being found as its own lower bound. With
    // levels at 100 and 250, the card for 250 asks with 249 and its gauge runs from 100 to 250;
    // when no level is found, the gauge starts at 0.
    const int32_t lower = xp->TryGetMinXpLevel(level.LEVEL_XP - 1, below) ? below.LEVEL_XP : 0;
    magneticGauge->SetGaugeValues(xp->CurrentXp(), lower, level.LEVEL_XP);
    magneticGauge->SetGaugeReward(level);
}

void XpItemDisplayer::SetMode(Mode mode) {
    _mode = mode;
    SetAlpha(defaultMode, mode == Mode::Default);
    SetAlpha(lockedMode, mode == Mode::Locked);
    SetAlpha(unlockedMode, mode == Mode::Unlocked);
    SetAlpha(checkMark, mode == Mode::Unlocked);
}

// A null rarity is a normal input, used for currencies, training cards and coach icons: the title
// turns white and the theme returns to its default. Both must be reset here because the cards are
// reused.
void XpItemDisplayer::SetTexts(const std::string& titleText, const std::string& typeText,
                               const Rarity* rarity) {
    if (title) {
        title->SetText(titleText);
        title->SetColor(rarity ? rarity->RarityColor() : engine::render::Color{1, 1, 1, 1});
    }
    // A kind line that repeats the title (a currency's short name is often its name) says
    // nothing more.
    if (type) type->SetText(typeText == titleText ? std::string() : typeText);
    ApplyRarityTheme(rarity);
}

// Picks title, kind line and rarity by the concrete resource type, then shows the picture. Hiding
// comes first, so a resource that matches no branch leaves through the inner return with no reward
// displayed.
void XpItemDisplayer::SetResource(const IInventoryResource& resource) {
    HideReward();
    const RarityManager* rarities = RarityManager::Instance();
    const std::string name = _itemNames ? _itemNames->GetLocalizedItemModelName(resource) : "";
    if (const auto* token = dynamic_cast<const EquipmentTokenInventoryResource*>(&resource)) {
        EquipmentManager* gadgets = Gadgets();
        const auto gadget =
            gadgets ? gadgets->GetEquipmentByStringId(token->GadgetUniqueId()) : nullptr;
        const Rarity* rarity = gadget ? gadget->RarityLink() : nullptr;
        // The gadget's own display name wins over the item model name. The latter is the fallback
        // when the gadget manager is not running or does not know the id, and the card then has no
        // rarity either.
        SetTexts(gadget ? gadget->LocalizedDisplayName() : name,
                 Localize::Translate(LOCALIZED_GADGET_KEY), rarity);
    } else if (const auto* skin = dynamic_cast<const SkinInventoryResource*>(&resource)) {
        const IRarityItem* item = InventoryCollectibles::SkinItem(skin->SkinId());
        SetTexts(name, Localize::Translate(LOCALIZED_SHAPE_KEY),
                 item ? item->RarityLink() : nullptr);
    } else if (dynamic_cast<const CoachIconInventoryResource*>(&resource)) {
        SetTexts("", Localize::Translate(LOCALIZED_COACH_ICON_KEY), nullptr);
    } else if (dynamic_cast<const EmojiInventoryResource*>(&resource)) {
        const IRarityItem* item = InventoryCollectibles::EmojiItem(resource.ResourceId());
        SetTexts(name, Localize::Translate(LOCALIZED_EMOJI_KEY),
                 item ? item->RarityLink() : nullptr);
    } else if (dynamic_cast<const TrainingCardInventoryResource*>(&resource)) {
        SetTexts(Localize::Translate(LOCALIZED_TRAINING_KEY), Localize::Translate("TRAINING"),
                 nullptr);
    } else {
        std::vector<std::string> parts;
        // Currencies have no resource class tested here, so they are recognised by the first part
        // of their id. The currency test comes before the chest test, and a currency id that the
        // manager cannot resolve falls through to it.
        const bool splits =
            gamedata::LootPoolItemSelector::TryGetSplitedRewardId(resource.ResourceId(), parts);
        const bool isChest = dynamic_cast<const ChestInventoryResource*>(&resource) != nullptr;
        Currency* currency = nullptr;
        const CurrencyManager* currencies = CurrencyManager::Instance();
        if (splits && !parts.empty() && parts[0] == "currency" && currencies &&
            currencies->TryGetCurrencyFromResourceId(resource.ResourceId(), currency) && currency) {
            SetTexts(currency->CurrencyLocalizedName(), currency->CurrencyLocalizedShortName(),
                     nullptr);
        } else if (isChest) {
            // A chest reads as the chest's own name and its rarity.
            SetTexts(name, Localize::Translate("CHESTS"),
                     rarities ? rarities->GetChestRarity(resource.ResourceId()) : nullptr);
        } else {
            return;
        }
    }
    ShowReward(resource);
}

// Expects the texts to be set already. An empty sprite name keeps the picture the icon had.
void XpItemDisplayer::ShowReward(const IInventoryResource& resource) {
    ReleaseEmojiModel();
    if (rewardDisplayer) rewardDisplayer->SetActive(true);
    if (rewardIcon) {
        const std::string sprite = RewardSprite(resource.ResourceId());
        if (!sprite.empty()) rewardIcon->SetSprite(sprite);
        // LoadEmojiModel turns the icon transparent once a model stands in its place, so the
        // colour must be made opaque again for the next reward.
        rewardIcon->SetColor({1, 1, 1, 1});
    }
    // The load is not awaited: the card shows the flat picture straight away and swaps it for the
    // model when that arrives.
    if (dynamic_cast<const EmojiInventoryResource*>(&resource))
        LoadEmojiModel(resource.ResourceId());
    if (rewardQuantity) {
        // A single item shows no number: a quantity of 5 gives "x5", while 1 gives an empty text,
        // which also clears the number of an earlier reward.
        rewardQuantity->SetText(resource.Quantity() > 1 ? fmt::format("x{}", resource.Quantity())
                                                        : std::string());
    }
}

void XpItemDisplayer::HideReward() {
    ReleaseEmojiModel();
    if (rewardDisplayer) rewardDisplayer->SetActive(false);
}

// The id is taken by value because the coroutine goes on after the caller's string may be gone.
// With no manager, holder, known emoji or prefab address it ends before loading, and the picture
// stays.
engine::Task<void> XpItemDisplayer::LoadEmojiModel(std::string emojiId) {
    const emoji::EmojiInventoryManager* emojis = emoji::EmojiInventoryManager::Instance();
    emoji::EmojiPtr found;
    engine::Transform* holder = emojiHolder.Get();
    if (!emojis || !holder || !emojis->TryGetEmojiById(emojiId, found) || !found ||
        found->PrefabAssetRef().address.empty())
        co_return;
    // This number is the load's ticket. ReleaseEmojiModel raises the same counter, so hiding or
    // replacing the reward makes a running load stale. If load 3 is waiting and the card is
    // hidden, the counter becomes 4 and the finished model no longer matches.
    const int32_t load = ++_emojiLoad;
    engine::Ref<engine::SceneObject> instance;
    try {
        instance = co_await engine::Addressables::InstantiateAsync(
            found->PrefabAssetRef().address, engine::Ref<engine::Transform>(holder));
    } catch (const std::exception& error) {
        // The emoji's picture stays in its place.
        engine::Log::Warning("[SetResource] no model for " + emojiId + ": " + error.what(),
                             "XpItemDisplayer");
        co_return;
    }
    if (!instance) co_return;
    if (load != _emojiLoad) {
        // A stale model has not been stored in _emojiInstance, so ReleaseEmojiModel could not find
        // it later; it has to be released here.
        engine::Addressables::ReleaseInstance(*instance);
        co_return;
    }
    _emojiInstance = instance;
    _emojiAnimator = instance->GetComponent<EmojiAnimator>();
    // The model draws the emoji now.
    if (rewardIcon) rewardIcon->SetColor({1, 1, 1, 0});
}

void XpItemDisplayer::ReleaseEmojiModel() {
    // Raised even when no model is present, since a load may still be under way and must be told
    // that its result is unwanted.
    ++_emojiLoad;
    _emojiAnimator = {};
    if (engine::SceneObject* model = _emojiInstance.Get()) {
        // Destroys the object directly when Addressables reports that it did not release it, so
        // the model does not stay in the holder.
        if (!engine::Addressables::ReleaseInstance(*model)) engine::Object::Destroy(model);
    }
    _emojiInstance = {};
}

void XpItemDisplayer::ApplyRarityTheme(const Rarity* rarity) {
    // The rarity's own colour names its theme; a missing rarity keeps the default look.
    if (!rarityGraphicUIThemeApplier) return;
    rarityGraphicUIThemeApplier->SetColor(rarity ? rarity->RarityColor() : defaultRarityTheme);
}

// Plays the gauge up to `currentXp` and runs `callback` when the flight is over. Without a gauge,
// or with nothing to fly, the callback runs inside this call, so the caller must have its own
// state settled before calling.
void XpItemDisplayer::HandleXpGain(int32_t currentXp, std::function<void()> callback) {
    if (!magneticGauge) {
        if (callback) callback();
        return;
    }
    // Both handlers are emptied first, so a transition that completes inside PlayTransition
    // reaches neither an earlier handler nor the new callback. The callback is then run directly
    // below or installed for later, not both.
    magneticGauge->OnTransitionComplete = [] {};
    magneticGauge->OnItemComplete = [] {};
    magneticGauge->PlayTransition(currentXp);
    auto done = std::move(callback);
    // A transition with nothing to fly has already completed.
    if (!magneticGauge->IsUpdating()) {
        if (done) done();
        return;
    }
    magneticGauge->OnTransitionComplete = std::move(done);
    magneticGauge->OnItemComplete = [this] {
        if (!bumpBehaviour) return;
        // Items can land while the previous bump is still playing. Finishing that one first lets
        // the new bump start from the resting state.
        bumpBehaviour->FinishInstant();
        bumpBehaviour->StartBump();
    };
}

// Starts the first half of a level's unlock; its end makes the page collect the reward. With no
// clip player the end is reported at once, within this call, so the level-up loop does not stall.
void XpItemDisplayer::OnUnlock() {
    if (animation)
        animation->Play(XpClip("card", ANIM_ON_UNLOCK));
    else
        OnUnlockEnd();
}

// Second half of the unlock, played once the reward has been granted. Its end makes the page close
// the level and move to the next one.
void XpItemDisplayer::AfterUnlock() {
    if (animation)
        animation->Play(XpClip("card", ANIM_AFTER_UNLOCK));
    else
        AfterUnlockEnd();
}

// Turns clip ends into steps of the page's level-up loop. Clips other than these two are ignored,
// so the card may play them without advancing a level.
void XpItemDisplayer::OnClipEnded(const std::string& clip) {
    if (clip == XpClip("card", ANIM_ON_UNLOCK)) OnUnlockEnd();
    if (clip == XpClip("card", ANIM_AFTER_UNLOCK)) AfterUnlockEnd();
}

void XpItemDisplayer::OnUnlockEnd() {
    if (_xpRoadPage) _xpRoadPage->LevelingUpOnUnlockCallback();
}

void XpItemDisplayer::AfterUnlockEnd() {
    if (_xpRoadPage) _xpRoadPage->LevelingUpAfterUnlockCallback();
}

// Called when the carousel comes to rest with this card nearest. It plays the emoji only if its
// model has finished loading.
void XpItemDisplayer::OnSnap() {
    if (EmojiAnimator* model = _emojiAnimator.Get()) model->Play();
}

// The card itself lives on between openings; only the reward and its model are dropped. The next
// opening brings them back through SetupUI and Set.
void XpItemDisplayer::OnClose() { HideReward(); }

// The quoted names are separate from the C++ names, so renaming a member does not rename the
// registered field or method.
REGISTER_TYPE(XpItemDisplayer, engine::Behaviour) {
    using T = XpItemDisplayer;
    type.Field("animation", &T::animation, engine::Optional);
    type.Field("title", &T::title);
    type.Field("type", &T::type);
    type.Field("magneticGauge", &T::magneticGauge, engine::Optional);
    type.Field("bumpBehaviour", &T::bumpBehaviour, engine::Optional);
    type.Field("rewardDisplayer", &T::rewardDisplayer, engine::Optional);
    type.Field("rewardIcon", &T::rewardIcon, engine::Optional);
    type.Field("emojiHolder", &T::emojiHolder, engine::Optional);
    type.Field("rewardQuantity", &T::rewardQuantity, engine::Optional);
    type.Field("rarityGraphicUIThemeApplier", &T::rarityGraphicUIThemeApplier, engine::Optional);
    type.Field("defaultRarityTheme", &T::defaultRarityTheme);
    type.Field("rarityThemePrefix", &T::rarityThemePrefix);
    type.Field("defaultMode", &T::defaultMode, engine::Optional);
    type.Field("unlockedMode", &T::unlockedMode, engine::Optional);
    type.Field("lockedMode", &T::lockedMode, engine::Optional);
    type.Field("checkMark", &T::checkMark, engine::Optional);
    type.Field("_itemNames", &T::_itemNames, engine::Optional);
    type.Method("OnUnlockEnd", &T::OnUnlockEnd);
    type.Method("AfterUnlockEnd", &T::AfterUnlockEnd);
}

// ---- The next-reward bubble ---------------------------------------------------------------------

void NextRewardBubble::Awake() {
    if (!animation) {
        if (auto* own = GetSceneObject().GetComponent<engine::animation::ClipPlayer>())
            animation = engine::Ref<engine::animation::ClipPlayer>(own);
    }
    if (animation) animation->onEnd.Add(this, &NextRewardBubble::OnClipEnded);
    // Applies the starting state directly, because SetDisplay returns early for a value equal to
    // `state` and would leave the group's alpha as the scene has it.
    SetAlpha(group, state);
}

void NextRewardBubble::OnDestroy() {
    if (animation) animation->onEnd.Remove(this, &NextRewardBubble::OnClipEnded);
}

void NextRewardBubble::SetDisplay(bool value) {
    // OnDrag calls this for road items on each carousel movement. Without the early return the
    // spawn or dispawn clip would restart again and again during a drag.
    if (value == state) return;
    state = value;
    SetAlpha(group, value);
    if (animation)
        animation->Play(XpClip("bubble", value ? ANIM_BUBBLE_SPAWN : ANIM_BUBBLE_DISPAWN));
}

// Chains the idle clip after the spawn clip. The dispawn clip has no follower, so the bubble rests
// once it has gone.
void NextRewardBubble::OnSpawnEnd() {
    if (!animation) return;
    animation->Play(XpClip("bubble", ANIM_BUBBLE_IDLE));
}

void NextRewardBubble::OnClipEnded(const std::string& clip) {
    if (clip == XpClip("bubble", ANIM_BUBBLE_SPAWN)) OnSpawnEnd();
}

REGISTER_TYPE(NextRewardBubble, engine::Behaviour) {
    type.Field("animation", &NextRewardBubble::animation, engine::Optional);
    type.Field("group", &NextRewardBubble::group, engine::Optional);
    type.Method("OnSpawnEnd", &NextRewardBubble::OnSpawnEnd);
}

// ---- The road item ------------------------------------------------------------------------------

void RoadItem::Start() {
    if (animation && !_listening) {
        animation->onEnd.Add(this, &RoadItem::OnClipEnded);
        _listening = true;
    }
}

void RoadItem::OnDestroy() {
    if (_listening && animation) animation->onEnd.Remove(this, &RoadItem::OnClipEnded);
    _listening = false;
}

void RoadItem::Set(const SerializedXpLevelsItem& level, Mode mode) {
    XpLevel = level;
    Set(level.REWARD_ID, level.REWARD_QUANTITY, mode);
}

// Runs again on the same item at each opening and when its level becomes the next one, so each
// step has to cope with values from an earlier call.
void RoadItem::Set(const std::string& rewardId, int32_t quantity, Mode mode) {
    if (button) {
        // Clearing this item's handlers before adding one keeps a single subscription; otherwise
        // one tap would open the popup as many times as the item had been set.
        button->onClick.RemoveAllOf(this);
        button->onClick.Add(this, &RoadItem::OnClick);
    }
    SetMode(mode);
    if (resourceDisplayer) {
        const std::string sprite = RewardSprite(rewardId);
        if (!sprite.empty()) resourceDisplayer->SetSprite(sprite);
    }
    if (quantityText) quantityText->SetText(quantity > 1 ? fmt::format("x{}", quantity) : "");
    std::vector<std::string> parts;
    // From here on only the tap target is worked out, so an id that cannot be split still has its
    // mode, picture and quantity.
    if (!gamedata::LootPoolItemSelector::TryGetSplitedRewardId(rewardId, parts) || parts.empty())
        return;
    const std::string& kind = parts[0];
    if (kind == "chest") {
        auto data = gamedata::GameDataLoader::GetGameData();
        gamedata::ChestData chest;
        // The payload is built from the local copy of the chest row, whereas the gadget branch
        // shares the pointer it looked up.
        if (data && data->ChestConfig().TryGetChestData(rewardId, chest))
            _targetRedirectionObject = uiflow::Payload::Of(chest);
    } else if (kind == "gadget" || kind == "newgadget") {
        EquipmentManager* gadgets = Gadgets();
        if (auto gadget = gadgets ? gadgets->GetEquipmentByStringId(rewardId) : nullptr)
            _targetRedirectionObject = uiflow::Payload::Share(gadget);
    } else if (kind == "skin") {
        _targetRedirectionObject = InventoryCollectibles::SkinPayload(rewardId);
    } else if (kind == "emoji") {
        _targetRedirectionObject = InventoryCollectibles::EmojiPayload(rewardId);
    }
}

// Does nothing without a target, which is the case for an item whose reward kind has none, such as
// a currency. The popup is stacked over the road, and its opening and closing reach the page
// through the listeners added in Awake, which block and free the inputs.
void RoadItem::OnClick() {
    if (!_targetRedirectionObject || !ScreensReady()) return;
    uiflow::UIConfig* config = nullptr;
    if (!UIFlowManager::TryGetConfig(UIIds::RedirectionPopup, config)) return;
    UIFlowManager::OpenElement(UIIds::RedirectionPopup, _targetRedirectionObject,
                               uiflow::OpenType::STACK);
}

// Both marks are switched off first, then at most one is switched on. Passed and future levels are
// drawn at half opacity, and only the Default item is fully opaque.
void RoadItem::SetMode(Mode mode) {
    if (lockCanvas) lockCanvas->SetActive(false);
    if (tick) tick->SetActive(false);
    if (mode == Mode::Locked || mode == Mode::Unlocked) {
        if (holder) holder->SetAlpha(0.5f);
        if (mode == Mode::Locked && lockCanvas) lockCanvas->SetActive(true);
        if (mode == Mode::Unlocked && tick) tick->SetActive(true);
    } else {
        if (holder) holder->SetAlpha(1);
        // Only the change from Locked to Default is animated, as when the previous level has just
        // been collected. The flag is raised only if a clip really plays, because
        // WaitForEndDefaultAnimation holds the loop until it drops.
        if (previousMode == Mode::Locked && animation) {
            _onDefaultAnimation = true;
            animation->Play(XpClip("road_item", ANIM_ON_DEFAULT));
        }
    }
    // Has to come after the test above, which compares the new mode with the one before it.
    previousMode = mode;
    _mode = mode;
}

void RoadItem::SetScale(float percentage) {
    // Maps 0 to normal size and 1 to onFocusScale. With an onFocusScale of 1.4, a percentage of
    // 0.5 gives 1 + 0.5 * 0.4 = 1.2; values outside 0 to 1 are clamped.
    const float scale = 1 + std::clamp(percentage, 0.0f, 1.0f) * (onFocusScale - 1);
    GetTransform().SetLocalScale({scale, scale, 1});
}

// The bubble belongs to the current level's item and shows only once the carousel has been dragged
// more than the tolerance away from it. For other items this call hides it.
void RoadItem::OnDrag(float positionRatio, float roadItemPosition, bool isCurrentItem) {
    SetNextReward(isCurrentItem && std::fabs(positionRatio - roadItemPosition) > BUBBLE_TOLERANCE);
}

void RoadItem::SetNextReward(bool value) {
    if (nextRewardBubble) nextRewardBubble->SetDisplay(value);
}

// This clip runs alongside the card's own. Its end is not listened to: the card's clip alone
// drives the level-up loop.
void RoadItem::OnUnlock() {
    if (animation) animation->Play(XpClip("road_item", ANIM_ON_UNLOCK));
}

void RoadItem::AfterUnlock() {
    if (animation) animation->Play(XpClip("road_item", ANIM_AFTER_UNLOCK));
}

// Lets the page continue with the next level; until then WaitForEndDefaultAnimation checks the
// flag once a frame.
void RoadItem::OnDefaultEnd() { _onDefaultAnimation = false; }

void RoadItem::OnClipEnded(const std::string& clip) {
    if (clip == XpClip("road_item", ANIM_ON_DEFAULT)) OnDefaultEnd();
}

REGISTER_TYPE(RoadItem, engine::Behaviour) {
    using T = RoadItem;
    type.Field("holder", &T::holder, engine::Optional);
    type.Field("resourceDisplayer", &T::resourceDisplayer, engine::Optional);
    type.Field("quantityText", &T::quantityText, engine::Optional);
    type.Field("lockCanvas", &T::lockCanvas, engine::Optional);
    type.Field("tick", &T::tick, engine::Optional);
    type.Field("animation", &T::animation, engine::Optional);
    type.Field("button", &T::button, engine::Optional);
    type.Field("onFocusScale", &T::onFocusScale);
    type.Field("nextRewardBubble", &T::nextRewardBubble, engine::Optional);
    type.Method("OnClick", &T::OnClick);
    type.Method("OnDefaultEnd", &T::OnDefaultEnd);
}

// ---- The page -----------------------------------------------------------------------------------

XpManager* XpRoadPage::Manager() {
    if (!_lazyXpManager) {
        if (XpManager* xp = XpManager::Instance()) _lazyXpManager = engine::Ref<XpManager>(xp);
    }
    return _lazyXpManager ? _lazyXpManager.Get() : nullptr;
}

InventoryManager* XpRoadPage::Inventory() {
    if (!_lazyInventoryManager) {
        if (InventoryManager* inventory = InventoryManager::Instance())
            _lazyInventoryManager = engine::Ref<InventoryManager>(inventory);
    }
    return _lazyInventoryManager ? _lazyInventoryManager.Get() : nullptr;
}

void XpRoadPage::Awake() {
    if (!animation) {
        if (auto* own = GetSceneObject().GetComponent<engine::animation::ClipPlayer>())
            animation = engine::Ref<engine::animation::ClipPlayer>(own);
    }
    if (ScreensReady()) {
        // OnDestroy builds these delegates anew to remove them, so the object and method given
        // there must stay the same as here.
        const uiflow::CallbackDelegate opened(this, &XpRoadPage::OnRulesOrRedirectionOpened);
        const uiflow::CallbackDelegate closed(this, &XpRoadPage::OnRulesOrRedirectionClosed);
        for (UIIds id : {UIIds::PopupXpRoadRules, UIIds::RedirectionPopup}) {
            UIFlowManager::AddListener(UIFlowManager::State::Open, id, opened);
            UIFlowManager::AddListener(UIFlowManager::State::Close, id, closed);
        }
        UIFlowManager::AddCustomAnalyticsMethod(
            UIFlowManager::State::Open, UIIds::XpRoadPage,
            uiflow::AddAnalyticsDelegate(this, &XpRoadPage::OnOpenAnalytics));
        _listening = true;
    }
    // The road carousel is never dragged by hand: its position is copied from the card carousel in
    // FocusedItemsOnCarouselMoved, and input of its own would pull the two apart.
    if (roadCarousel) roadCarousel->DisableInput();
    if (focusedItemsCarousel) {
        focusedItemsCarousel->OnCarouselMoveStart.Add(this,
                                                      &XpRoadPage::FocusedItemOnCarouselMoveStart);
        focusedItemsCarousel->OnCarouselMoved.Add(this, &XpRoadPage::FocusedItemsOnCarouselMoved);
        focusedItemsCarousel->OnCarouselMoveEnded.Add(this,
                                                      &XpRoadPage::FocusedItemOnCarouselMoveEnded);
    }
    if (infoButton) infoButton->onClick.Add(this, &XpRoadPage::OnInfoButtonClick);
    // Last: it needs the screen flow, without which the page still lays out its road.
    AUIFlowBehaviour::Awake();
}

void XpRoadPage::OnDestroy() {
    // Removes flow listeners only if Awake added them and the screen flow still has its configs.
    if (_listening && ScreensReady()) {
        const uiflow::CallbackDelegate opened(this, &XpRoadPage::OnRulesOrRedirectionOpened);
        const uiflow::CallbackDelegate closed(this, &XpRoadPage::OnRulesOrRedirectionClosed);
        for (UIIds id : {UIIds::PopupXpRoadRules, UIIds::RedirectionPopup}) {
            UIFlowManager::RemoveListener(UIFlowManager::State::Open, id, opened);
            UIFlowManager::RemoveListener(UIFlowManager::State::Close, id, closed);
        }
        UIFlowManager::RemoveCustomAnalyticsMethod(
            UIFlowManager::State::Open, UIIds::XpRoadPage,
            uiflow::AddAnalyticsDelegate(this, &XpRoadPage::OnOpenAnalytics));
    }
    _listening = false;
    if (focusedItemsCarousel) {
        focusedItemsCarousel->OnCarouselMoveStart.RemoveAllOf(this);
        focusedItemsCarousel->OnCarouselMoved.RemoveAllOf(this);
        // Removes by owner, which also covers OnLevelUpMoveEnded if the page is destroyed in the
        // middle of a level-up move.
        focusedItemsCarousel->OnCarouselMoveEnded.RemoveAllOf(this);
    }
    if (infoButton) infoButton->onClick.RemoveAllOf(this);
    AUIFlowBehaviour::OnDestroy();
}

void XpRoadPage::OnRulesOrRedirectionOpened(const uiflow::Payload&) { BlockInputs(true); }

void XpRoadPage::OnRulesOrRedirectionClosed(const uiflow::Payload&) { BlockInputs(false); }

// Turns on the blocker, stops the card carousel and hides the close control together, so the
// player can neither scroll nor leave during a level-up. Calls are not counted: one call with
// false undoes any number of earlier calls with true.
void XpRoadPage::BlockInputs(bool doBlock) {
    _inputsBlocked = doBlock;
    if (inputBlocker) {
        inputBlocker->SetBlocksRaycasts(doBlock);
        inputBlocker->SetInteractable(doBlock);
    }
    if (focusedItemsCarousel) {
        if (doBlock) {
            focusedItemsCarousel->DisableInput();
        } else {
            focusedItemsCarousel->EnableInput();
        }
    }
    if (closeHolder) {
        closeHolder->SetAlpha(doBlock ? 0.0f : 1.0f);
        closeHolder->SetInteractable(!doBlock);
        closeHolder->SetBlocksRaycasts(!doBlock);
    }
}

// The manager is told first, then the road is laid out at the acknowledged level, and only then is
// the payload followed, since its move starts from that position and replaces the speed set by
// UpdateUI. The first-visit popup comes last and gives way to waiting level-ups.
void XpRoadPage::OnOpen(const uiflow::Payload& payload) {
    XpManager* xp = Manager();
    if (!xp) return;
    xp->OnOpenXpRoad();
    UpdateUI();
    HandlePayload(payload);
    if (animation) animation->Play(XpClip("page", ANIM_ON_OPEN));
    InventoryManager* inventory = Inventory();
    const bool seen = inventory && inventory->GetQuantity(XP_ROAD_TUTO) >= 1;
    ConsumeTutoPopup(!seen && !xp->HasLeveledUp() && !xp->HasLevelUpXp());
}

void XpRoadPage::UpdateUI() {
    XpManager* xp = Manager();
    if (!xp) return;
    // The page is reused, so blocking and the bubble switch left by an earlier visit are cleared
    // before LevelingUp decides on them afresh.
    BlockInputs(false);
    disableNextRewardBubble = false;
    SetupUI(xp->Levels());
    const auto current = GetLevel(xp->PreviousXp());
    if (current && focusedItemsCarousel && roadCarousel) {
        focusedItemsCarousel->SetSpeed(carouselSpeed);
        focusedItemsCarousel->MoveToElement(current->index, true);
        roadCarousel->MoveToElement(current->index, true);
        const float focusedWidth = focusedItemsCarousel->ElementWidth();
        // Scales the road's speed by the ratio of element widths, so both carousels take equally
        // long per level. With widths of 200 and 800 and a card speed of 1000, the road moves at
        // 250. A zero card width, which would divide by zero, falls back to the plain speed.
        roadCarousel->SetSpeed(focusedWidth > 0 ? roadCarousel->ElementWidth() / focusedWidth *
                                                      focusedItemsCarousel->Speed()
                                                : carouselSpeed);
    }
    // Needs the items and positions prepared above. It also sets the switch that
    // UpdateNextRewardBubble reads next, so these two calls cannot be swapped.
    LevelingUp(xp->PreviousXp());
    UpdateNextRewardBubble();
}

// Works from the acknowledged XP, not the current one: levels reached since then still look
// unreached until their rewards have been played one by one.
void XpRoadPage::SetupUI(const std::vector<SerializedXpLevelsItem>& levels) {
    XpManager* xp = Manager();
    if (!xp) return;
    const int32_t previousXp = xp->PreviousXp();
    std::optional<SerializedXpLevelsItem> currentLevel;
    SerializedXpLevelsItem found;
    if (xp->TryGetMaxXpLevel(previousXp, found)) currentLevel = found;
    // Kept in the same order as the cards and road items, so one index names the level, its card
    // and its road item.
    _levels = levels;
    for (size_t i = 0; i < levels.size(); ++i)
        SetupItemUI(static_cast<int32_t>(i), previousXp, levels[i], currentLevel);
    if (focusedItemsCarousel) focusedItemsCarousel->PositionChildren();
    if (roadCarousel) roadCarousel->PositionChildren();
    _isInit = true;
}

// Creates the pair of views the first time an index is seen and reuses it afterwards. SetupUI
// passes indices in ascending order, which is what makes the appended position equal the level's
// index.
void XpRoadPage::SetupItemUI(int32_t index, int32_t previousXp, const SerializedXpLevelsItem& level,
                             const std::optional<SerializedXpLevelsItem>& currentLevel) {
    const size_t at = static_cast<size_t>(index);
    if (at >= allXpItemDisplayer.size()) {
        if (!focusedItemTemplate || !roadItemTemplate || !focusedItemHolder || !roadHolder) return;
        engine::SceneObject& card = engine::SceneObject::Instantiate(
            focusedItemTemplate->GetSceneObject(), focusedItemHolder.Get());
        card.SetName(fmt::format("Level{}", index + 1));
        card.SetActive(true);
        engine::SceneObject& road =
            engine::SceneObject::Instantiate(roadItemTemplate->GetSceneObject(), roadHolder.Get());
        road.SetName(fmt::format("Road{}", index + 1));
        road.SetActive(true);
        auto* displayer = card.GetComponent<XpItemDisplayer>();
        auto* item = road.GetComponent<RoadItem>();
        // Leaves before either list grows, so the card list and the road list keep the same
        // length.
        if (!displayer || !item) return;
        displayer->Init(*this);
        allXpItemDisplayer.push_back(displayer);
        allXpRoadItem.push_back(item);
    }
    XpItemDisplayer* card = allXpItemDisplayer[at];
    RoadItem* road = allXpRoadItem[at];
    // The current level arrives as a copy of its row, so it is matched by XP and reward id.
    const bool isCurrent = currentLevel && currentLevel->LEVEL_XP == level.LEVEL_XP &&
                           currentLevel->REWARD_ID == level.REWARD_ID;
    XpItemDisplayer::Mode cardMode = XpItemDisplayer::Mode::Default;
    RoadItem::Mode roadMode = RoadItem::Mode::Default;
    if (!isCurrent) {
        // With 250 acknowledged and the 300 level as the current one, the 100 and 200 levels
        // become Unlocked, 300 stays Default and 400 is Locked. A level exactly equal to the
        // acknowledged XP counts as reached.
        const bool reached = previousXp >= level.LEVEL_XP;
        cardMode = reached ? XpItemDisplayer::Mode::Unlocked : XpItemDisplayer::Mode::Locked;
        roadMode = reached ? RoadItem::Mode::Unlocked : RoadItem::Mode::Locked;
    }
    card->Set(level, cardMode);
    road->Set(level, roadMode);
}

// Turns an index into the level with both its views. Out-of-range values give no result, including
// the -1 that GetLevelIndex returns for a row it does not find.
std::optional<LevelRoadComponent> XpRoadPage::GetLevelFromIndex(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= allXpItemDisplayer.size() ||
        static_cast<size_t>(index) >= _levels.size())
        return std::nullopt;
    const size_t at = static_cast<size_t>(index);
    return LevelRoadComponent{index, _levels[at], allXpItemDisplayer[at], allXpRoadItem[at]};
}

// Gives the level being worked towards. With levels at 100, 200 and 300, an XP of 100 gives the
// 200 level, and 350 gives the 300 level, since the last index is used when none lies above.
std::optional<LevelRoadComponent> XpRoadPage::GetLevel(int32_t xp) const {
    const XpManager* manager = XpManager::Instance();
    if (!manager) return std::nullopt;
    return GetLevelFromIndex(manager->GetXpLevelIndexFromXp(xp));
}

// An integer payload is the index of the level to scroll to. It is ignored while a level-up or
// level-up XP is waiting, because that sequence moves the carousel itself.
void XpRoadPage::HandlePayload(const uiflow::Payload& payload) {
    const int* wanted = payload.TryAs<int>();
    XpManager* xp = Manager();
    if (!wanted || !xp || !focusedItemsCarousel) return;
    if (xp->HasLeveledUp() || xp->HasLevelUpXp()) return;
    const auto current = GetLevel(xp->PreviousXp());
    const int32_t distance = std::abs(*wanted - (current ? current->index : 0));
    const int32_t capped = std::min(distance, SLOW_REDIRECTION_INDEX_DIST);
    // Nearer targets are approached more slowly. A capped distance of 1 gives sqrt(1/4), half of
    // carouselSpeed, and 0 gives sqrt(1/5), about 0.45 of it. The cap must stay below 5, or the
    // divisor would reach zero.
    _lastRedirectionSpeed = std::sqrt(1.0f / static_cast<float>(5 - capped)) * carouselSpeed;
    focusedItemsCarousel->SetSpeed(_lastRedirectionSpeed);
    focusedItemsCarousel->MoveToElement(*wanted, false);
}

void XpRoadPage::ConsumeTutoPopup(bool openPopup) {
    if (openPopup) _infoPopupRoutine = OpenInfoPopup();
}

// Waits for a scroll started by HandlePayload to finish before opening the popup, with the inputs
// blocked meanwhile. It does not free them itself; the closing of a popup listened to in Awake
// does.
engine::Routine XpRoadPage::OpenInfoPopup() {
    BlockInputs(true);
    while (focusedItemsCarousel && focusedItemsCarousel->IsMoving()) co_await engine::NextFrame();
    if (xpRoadInfoPopup) UIFlowManager::OpenElement(*xpRoadInfoPopup);
    if (InventoryManager* inventory = Inventory())
        inventory->SetDefaultItemQuantity(XP_ROAD_TUTO, 1);
}

void XpRoadPage::OnInfoButtonClick() {
    if (xpRoadInfoPopup) UIFlowManager::OpenElement(*xpRoadInfoPopup);
}

// One step of the level-up loop, entered on opening and again after each level. In order, it
// finishes a level left open by its reward page, stops if nothing is waiting, fills the gauge when
// there is XP but no new level, or else unlocks the current level.
void XpRoadPage::LevelingUp(int32_t previousXp) {
    XpManager* xp = Manager();
    if (xp && xp->LevelAwaitingEnd() && PlayAfterUnlockOfCollectedLevel(*xp)) return;
    const auto current = GetLevel(previousXp);
    if (!xp || !current || !(xp->HasLeveledUp() || xp->HasLevelUpXp())) {
        BlockInputs(false);
        disableNextRewardBubble = false;
        return;
    }
    disableNextRewardBubble = true;
    BlockInputs(true);
    if (!xp->HasLeveledUp()) {
        GiveLevelUpXp(*current);
        return;
    }
    // A reward already received skips the first half of the unlock, whose end would call
    // LevelUpStart for it again.
    if (xp->HasReceivedLevelReward(current->level)) {
        current->roadItem->AfterUnlock();
        current->xpItemDisplayer->AfterUnlock();
    } else {
        // The road item goes first because a card without a clip player runs its callback inside
        // OnUnlock, and that may already start the item's next clip. The same order is kept
        // wherever both are played.
        current->roadItem->OnUnlock();
        current->xpItemDisplayer->OnUnlock();
    }
}

bool XpRoadPage::PlayAfterUnlockOfCollectedLevel(const XpManager& xp) {
    // The road came back from the reward page of the level it collected: the level's card ends
    // its unlock now, as it would have at once without the page, and the road goes on from there.
    const auto collected = GetLevelFromIndex(xp.GetLevelIndex(*xp.LevelAwaitingEnd()));
    // The row is no longer among the levels, so LevelingUp carries on as if no level were waiting.
    if (!collected) return false;
    disableNextRewardBubble = true;
    BlockInputs(true);
    collected->roadItem->AfterUnlock();
    collected->xpItemDisplayer->AfterUnlock();
    return true;
}

void XpRoadPage::GiveLevelUpXp(const LevelRoadComponent& component) {
    XpManager* xp = Manager();
    if (!xp) return;
    // Must precede the gauge: HandleXpGain may run its callback at once, and LevelingUp would then
    // find the same XP waiting and start over.
    xp->ResetLevelUpXp();
    component.xpItemDisplayer->HandleXpGain(xp->CurrentXp(),
                                            [page = engine::Ref<XpRoadPage>(this)] {
                                                if (page) page->OnGiveLevelUpXpTransitionComplete();
                                            });
}

void XpRoadPage::OnGiveLevelUpXpTransitionComplete() {
    XpManager* xp = Manager();
    if (!xp) return;
    // Without a passed level there is no reward to play, so the received XP is reset here; with
    // one, the loop is left to acknowledge it level by level. PreviousXp is read again afterwards
    // because the reset may change it.
    if (!xp->HasLeveledUp()) xp->ResetLastReceivedXp();
    LevelingUp(xp->PreviousXp());
}

void XpRoadPage::LevelingUpOnUnlockCallback() {
    XpManager* xp = Manager();
    if (!xp) return;
    // Looked up before LevelUpStart, which can move the acknowledged XP on. The result is a copy,
    // so the calls below still address the level just unlocked.
    const auto current = GetLevel(xp->PreviousXp());
    if (!current) return;
    xp->LevelUpStart(current->level);
    if (ScreensReady() && UIFlowManager::IsOpened(UIIds::RewardPage)) {
        // The reward page shows the reward and brings the road back when it closes; the road
        // then goes on from the next level.
        RewardManager::AddUIConfigToReopen(UIIds::XpRoadPage);
        return;
    }
    current->roadItem->AfterUnlock();
    current->xpItemDisplayer->AfterUnlock();
}

void XpRoadPage::LevelingUpAfterUnlockCallback() {
    XpManager* xp = Manager();
    if (!xp) return;
    // The card that ended its unlock is the level whose reward was collected last.
    const int32_t acknowledged = xp->PreviousXp();
    // The acknowledged XP now equals the collected level's own threshold, so one point less finds
    // that level again. With levels at 100, 200 and 300 and 200 acknowledged, 199 gives the 200
    // level, while 200 would give the 300 level.
    auto collected = GetLevelFromIndex(xp->GetXpLevelIndexFromXp(acknowledged - 1));
    if (!collected) return;
    xp->LevelUpEnd(collected->level);
    const int32_t next = collected->index + 1;
    // The last level has been collected, so there is nothing to move to and the loop ends by
    // giving the inputs back.
    if (static_cast<size_t>(next) >= allXpItemDisplayer.size()) {
        BlockInputs(false);
        return;
    }
    const auto target = GetLevelFromIndex(next);
    if (focusedItemsCarousel) {
        // Subscribed before the move starts, so that its end cannot be missed.
        focusedItemsCarousel->OnCarouselMoveEnded.Add(this, &XpRoadPage::OnLevelUpMoveEnded);
        focusedItemsCarousel->MoveToElement(next, false);
    }
    if (roadCarousel) roadCarousel->MoveToElement(next, false);
    // The card already shows its reward and only needs its mode and gauge changed. The road item
    // goes through Set, whose change from Locked to Default plays the clip waited for below.
    target->xpItemDisplayer->Refresh(target->level, XpItemDisplayer::Mode::Default);
    target->roadItem->Set(target->level, RoadItem::Mode::Default);
    // A carousel already in place ends no move: go on at once.
    if (!focusedItemsCarousel || !focusedItemsCarousel->IsMoving()) OnLevelUpMoveEnded(nullptr);
}

// Unsubscribes itself first; otherwise each later drag by the player would start the loop again.
// The argument is unused and is null when the method is called directly.
void XpRoadPage::OnLevelUpMoveEnded(uiflow::Carousel*) {
    if (focusedItemsCarousel)
        focusedItemsCarousel->OnCarouselMoveEnded.Remove(this, &XpRoadPage::OnLevelUpMoveEnded);
    XpManager* xp = Manager();
    if (!xp) return;
    const auto current = GetLevel(xp->PreviousXp());
    _waitDefaultRoutine = WaitForEndDefaultAnimation(current ? current->roadItem : nullptr);
}

// Closes the loop: when the item's opening clip is over, LevelingUp looks for the next waiting
// level. The Ref ends the wait if the item is destroyed, and a null item does not wait.
engine::Routine XpRoadPage::WaitForEndDefaultAnimation(RoadItem* roadItem) {
    engine::Ref<RoadItem> item(roadItem);
    while (item && item->OnDefaultAnimation()) co_await engine::NextFrame();
    if (XpManager* xp = Manager()) LevelingUp(xp->PreviousXp());
}

// Finds the current level once per move, so the handler below does not search for it on each
// movement. It uses the full current XP, unlike the layout, which uses the acknowledged XP.
void XpRoadPage::FocusedItemOnCarouselMoveStart(uiflow::Carousel*, int) {
    XpManager* xp = Manager();
    _currentDragLevelRoadComponent = xp ? GetLevel(xp->CurrentXp()) : std::nullopt;
}

// Passes the card carousel's position on to the road and its items. The position is counted in
// elements: 2.5 means halfway between items 2 and 3.
void XpRoadPage::FocusedItemsOnCarouselMoved(uiflow::Carousel* carousel) {
    if (!carousel) return;
    const float ratio = carousel->PositionRatio();
    if (roadCarousel) roadCarousel->SetPositionRatio(ratio);
    const int32_t currentIndex =
        _currentDragLevelRoadComponent ? _currentDragLevelRoadComponent->index : -1;
    for (size_t i = 0; i < allXpRoadItem.size(); ++i) {
        const float offset = static_cast<float>(i) - ratio;
        const float x = std::exp(-SCALE_FORMULA_X_MULTIPLIER * offset);
        // A bell curve around the focused position. At offset 0, x is 1 and the fraction has its
        // peak of 1/4; offsets of equal size on either side give equal values, as x = 2 and x =
        // 0.5 both give 2/9. SetScale clamps the product.
        allXpRoadItem[i]->SetScale(SCALE_FORMULA_FACTOR * x / ((x + 1) * (x + 1)));
        allXpRoadItem[i]->OnDrag(
            ratio, static_cast<float>(i),
            static_cast<int32_t>(i) == currentIndex && !disableNextRewardBubble);
    }
}

void XpRoadPage::FocusedItemOnCarouselMoveEnded(uiflow::Carousel* carousel) {
    if (!carousel) return;
    // Halves round to the even index, so 2.5 selects card 2. The signed result is checked against
    // both ends before it is used as an index, because the position may lie outside the road.
    const auto nearest = static_cast<int64_t>(engine::RoundHalfToEven(carousel->PositionRatio()));
    if (nearest >= 0 && static_cast<size_t>(nearest) < allXpItemDisplayer.size())
        allXpItemDisplayer[static_cast<size_t>(nearest)]->OnSnap();
}

// Only hides bubbles. Showing one is left to OnDrag, which needs a movement to measure the
// distance.
void XpRoadPage::UpdateNextRewardBubble() {
    if (!disableNextRewardBubble) return;
    for (RoadItem* item : allXpRoadItem) item->SetNextReward(false);
}

void XpRoadPage::OnClose(const uiflow::Payload&) {
    for (XpItemDisplayer* card : allXpItemDisplayer) card->OnClose();
    if (XpManager* xp = Manager()) xp->OnCloseXpRoad();
}

// The mode is derived from the XP state: a passed level still waiting for its reward reads as
// "automatic", anything else, including no manager, as "player_input".
uiflow::AnalyticsParams XpRoadPage::OnOpenAnalytics(const uiflow::Payload&) {
    auto params = std::make_shared<uiflow::AnalyticsMap>();
    XpManager* xp = Manager();
    (*params)["open_mode"] = std::string(xp && xp->HasLeveledUp() ? "automatic" : "player_input");
    return params;
}

REGISTER_TYPE(XpRoadPage, uiflow::AUIFlowBehaviour) {
    using T = XpRoadPage;
    type.Field("rewardHolder", &T::rewardHolder, engine::Optional);
    // Without the two holders and the two templates SetupItemUI creates nothing, and the page
    // opens with an empty road.
    type.Field("roadHolder", &T::roadHolder);
    type.Field("focusedItemHolder", &T::focusedItemHolder);
    type.Field("roadItemTemplate", &T::roadItemTemplate);
    type.Field("focusedItemTemplate", &T::focusedItemTemplate);
    type.Field("focusedItemsCarousel", &T::focusedItemsCarousel);
    type.Field("roadCarousel", &T::roadCarousel);
    type.Field("inputBlocker", &T::inputBlocker, engine::Optional);
    type.Field("closeHolder", &T::closeHolder, engine::Optional);
    type.Field("carouselSpeed", &T::carouselSpeed);
    type.Field("xpRoadInfoPopup", &T::xpRoadInfoPopup, engine::Optional);
    type.Field("infoButton", &T::infoButton, engine::Optional);
    type.Field("animation", &T::animation, engine::Optional);
}

// ---- The popups ---------------------------------------------------------------------------------

void XpRoadRulesPopup::OnOpen(const uiflow::Payload&) {
    if (animator) animator->SetEnabled(true);
    if (button) {
        // Removing before adding keeps one handler even if the popup is opened again without a
        // close in between.
        button->onClick.Remove(this, &XpRoadRulesPopup::OnButtonClick);
        button->onClick.Add(this, &XpRoadRulesPopup::OnButtonClick);
    }
}

void XpRoadRulesPopup::OnClose(const uiflow::Payload&) {
    if (button) button->onClick.Remove(this, &XpRoadRulesPopup::OnButtonClick);
}

// Covers a popup destroyed while still open, when OnClose has not removed the handler.
void XpRoadRulesPopup::OnDestroy() {
    if (button) button->onClick.Remove(this, &XpRoadRulesPopup::OnButtonClick);
}

// Prefers the close button of the surrounding flow element, which is found through the object the
// loader linked.
void XpRoadRulesPopup::OnButtonClick() {
    engine::SceneObject* element = LinkedElement.Get();
    auto* flow = element ? element->GetComponent<uiflow::UIFlowElement>() : nullptr;
    if (flow) {
        flow->ClickCloseButton();
        return;
    }
    // Made outside its loader: the screen closes by its id.
    UIFlowManager::CloseElement(Id());
}

REGISTER_TYPE(XpRoadRulesPopup, engine::Behaviour) {
    type.Field("button", &XpRoadRulesPopup::button, engine::Optional);
    type.Field("animator", &XpRoadRulesPopup::animator, engine::Optional);
    type.Field("LinkedElement", &XpRoadRulesPopup::LinkedElement, engine::Optional);
    type.Method("OnButtonClick", &XpRoadRulesPopup::OnButtonClick);
}

// Gives the popup the loader's own scene object, since that is where OnButtonClick looks for the
// flow element. It has to happen before the first click; without it the popup closes by its id.
void XpRoadRulesLoader::OnInstantiated() {
    if (XpRoadRulesPopup* popup = Instance())
        popup->LinkedElement = engine::Ref<engine::SceneObject>(&GetSceneObject());
}

REGISTER_TYPE(XpRoadRulesLoader, uiflow::AUIFlowAddressableLoader) {}

void XpRoadInfoPopup::OnOpen(const uiflow::Payload&) {
    // Both the player and a clip name are optional; if either is absent the popup opens without
    // animation.
    if (animation && !openAnimationClip.empty()) animation->Play(openAnimationClip);
}

REGISTER_TYPE(XpRoadInfoPopup, uiflow::AUIFlowBehaviour) {
    type.Field("animation", &XpRoadInfoPopup::animation, engine::Optional);
    type.Field("openAnimationClip", &XpRoadInfoPopup::openAnimationClip);
}

}  // namespace game
