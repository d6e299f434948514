/*
 * Draws the cards that present gained rewards: the counted card with its climbing counter, the
 * chest with its number of rewards left, the vanity chest, the effects by rarity and the small
 * training card. A Show method of the counted card first sets its state, texts and picture; a fill
 * routine then walks the counter from the initial to the final value, writing the count each frame
 * and popping the icons when the whole number changes. While a currency shows, the card holds that
 * currency's other counters to its own count and lets go on the next gain, on Hide or on disable.
 * The chest displayer keeps the shown chest and the count between calls, and its badge depends on
 * both. The free functions turn resource ids and rarity indexes into sprite names, colours and
 * words.
 */
#include "rewards/page/reward_cards.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/managers/game_manager.h"
#include "core/resources/resource_asset_center.h"
#include "engine/assets/addressables.h"
#include "engine/assets/resources.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "gadgets/equipment.h"
#include "gadgets/equipment_rarity_specs.h"
#include "gadgets/widgets/token_counter_ui.h"
#include "inventory/currencies/currency.h"
#include "inventory/rarity/rarity.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "progression/training/training_data.h"
#include "progression/training/training_manager.h"
#include "race/runtime/characters/dynamic_character_manager.h"
#include "race/simulation/permaboost/permaboost_tables.h"
#include "rewards/chests/chest_assets_center.h"
#include "rewards/displayer/resource_displayer.h"
#include "rewards/infos/highlighted_infos.h"
#include "rewards/page/card_view.h"
#include "rewards/page/flying_reward_items.h"
#include "rewards/page/reward_page.h"
#include "rewards/page/reward_page_sound.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/themes/graphic_ui_theme_applier.h"
#include "ui/flow/themes/graphic_ui_theme_manager.h"
#include "ui/widgets/reward_cards.h"
#include "ui/widgets/ui_state_machine.h"

namespace game::rewards {
namespace {

using namespace card_view;
using uiflow::Localize;

constexpr const char* LOG_EMITTER = "RewardCards";
// The holder of a counter grows to 1.17 of its size in 0.23 s and takes as long to shrink back.
constexpr float COUNTER_GROWN_SCALE = 1.17f;
constexpr float COUNTER_GROW_SECONDS = 0.23f;
// A bump takes 0.07 + 0.17 = 0.24 s in all, four times MIN_BUMP_DELAY, so during a fast count a
// new bump regularly interrupts the one before it.
constexpr float BUMP_SCALE = 1.3f;
constexpr float BUMP_UP_SECONDS = 0.07f;
constexpr float BUMP_DOWN_SECONDS = 0.17f;

/// The name of a training type as its terms spell it.
const char* TrainingTypeName(TrainingType type) {
    switch (type) {
        case TrainingType::Run:
            return "Run";
        case TrainingType::Swim:
            return "Swim";
        case TrainingType::Climb:
            return "Climb";
        case TrainingType::Fly:
            return "Fly";
        case TrainingType::Mystery:
            return "Mystery";
        // Also catches values outside the enumeration, so the caller always gets a term to
        // translate and never a null pointer.
        default:
            return "None";
    }
}

}  // namespace

// Goes from the most specific picture to the most general: the sprite authored for the id, a
// sprite filed under the id itself, the picture of the resource's kind, and last a plain star.
std::string RewardSpriteName(const std::string& resourceId) {
    auto& library = engine::render::SpriteLibrary::Shared();
    // The asset center may fail to load; the search then goes on with the name built from the id.
    if (const auto* center =
            engine::Resources::Load<ResourceAssetCenter>("Game/ResourceAssetCenter")) {
        const auto found = center->spriteByResourceId.find(resourceId);
        // An authored name counts only if the library holds that sprite, so an entry that points
        // at an absent picture falls through to the next choices.
        if (found != center->spriteByResourceId.end() && library.Has(found->second))
            return found->second;
    }
    const std::string own = "rewards/items/" + resourceId;
    if (library.Has(own)) return own;
    // The resource is built only to learn its kind, so the quantity of 1 has no bearing on the
    // result.
    const ResourcePtr resource = InventoryResourceFactory::ResourceFromResourceId(resourceId, 1);
    // Chests and training packs differ in look from one id to the next, so they are resolved by id
    // instead of sharing one picture for the kind.
    if (As<ChestInventoryResource>(resource) || As<TrainingPackInventoryResource>(resource))
        return ChestAssetsCenter::GetChestSpriteById(resourceId);
    if (As<EquipmentTokenInventoryResource>(resource)) return "rewards/items/gadget";
    if (As<TrainingCardInventoryResource>(resource)) return "rewards/items/training_card";
    if (As<EventPowerInventoryResource>(resource)) return "rewards/items/event_power";
    if (As<SkinInventoryResource>(resource)) return "rewards/items/skin";
    if (As<EmojiInventoryResource>(resource)) return "rewards/items/emoji";
    if (As<CoachIconInventoryResource>(resource)) return "rewards/items/coach_icon";
    if (As<PerkInventoryResource>(resource)) return "rewards/items/perk";
    if (As<PermaBoostInventoryResource>(resource)) return "rewards/items/perma_boost";
    if (As<ChoosableInventoryResource>(resource)) return "rewards/items/choosable";
    // Reached by an id that has no sprite of its own and matches none of the kinds above.
    return "kit/star";
}

std::string RarityColor(int rarityIndex) {
    static const char* const colors[] = {"#8FB8D8", "#FF9A3C", "#B45CFF", "#FFD84D"};
    // The bounds match the four entries of the table, so a fifth rarity needs both changed.
    // Anything outside, such as -1 for no rarity, gets a blue that none of the four uses.
    if (rarityIndex < 0 || rarityIndex > 3) return "#3FA9F5";
    return colors[rarityIndex];
}

std::string RarityText(int rarityIndex) {
    static const char* const terms[] = {"RARITY_COMMON", "RARITY_RARE", "RARITY_EPIC",
                                        "RARITY_LEGENDARY"};
    // Same bounds as in RarityColor, but here an unknown rarity yields no word at all, and nothing
    // is translated.
    if (rarityIndex < 0 || rarityIndex > 3) return {};
    return Localize::Translate(terms[rarityIndex]);
}

// ---- Counted card ----

void RewardItemDisplayer::SetState(const char* state) {
    if (_uiStateMachine) _uiStateMachine->SetState(state, true);
}

// Undoes both ways the card can be out of sight: alpha 0 from Hide and an inactive scene object.
void RewardItemDisplayer::Display() {
    if (_selfCanvasGroup) _selfCanvasGroup->SetAlpha(1);
    GetSceneObject().SetActive(true);
}

// Only the alpha changes and the scene object stays active, so OnDisable is not triggered from
// here. The currency has to be released explicitly, or Update would go on pushing the card's count
// to its counters.
void RewardItemDisplayer::Hide() {
    if (_selfCanvasGroup) _selfCanvasGroup->SetAlpha(0);
    ReleaseCountedCurrency();
}

void RewardItemDisplayer::Update() {
    // Told each frame: a counter goes back to the quantity held once it hears nothing.
    if (Currency* currency = _countedCurrency.Get())
        currency->UpdateCurrencyVisually(_countedValue);
}

// Covers a card that is switched off without Hide: Update no longer runs then, and the currency's
// counters should show the real quantity at once.
void RewardItemDisplayer::OnDisable() { ReleaseCountedCurrency(); }

// Hands the counters back by pushing the quantity really held. The reference is cleared first, so
// a second call finds nothing to release and does no harm; the Show methods can therefore call
// this whatever was shown before.
void RewardItemDisplayer::ReleaseCountedCurrency() {
    Currency* currency = _countedCurrency.Get();
    _countedCurrency = {};
    if (currency) currency->UpdateCurrencyVisually(currency->CurrentValue());
}

void RewardItemDisplayer::ApplyCurrencyTheme(const Currency* currency) {
    uiflow::GraphicUIThemeApplier* applier = _dynamicInfoUIThemeApplier.Get();
    if (!applier) return;
    // A currency without a theme of its own takes the plain one, so that no colour of the
    // currency shown before stays on.
    uiflow::GraphicUITheme* theme = nullptr;
    // The lookup runs only for a currency that names a theme; no currency, an empty name and an
    // unknown name all end at the default theme.
    if (!currency || currency->graphicUiTheme.empty() ||
        !uiflow::GraphicUIThemeManager::TryGetThemeFromName(currency->graphicUiTheme, theme))
        uiflow::GraphicUIThemeManager::TryGetThemeFromName(DEFAULT_CURRENCY_THEME, theme);
    // If even the default theme is not found, the info area keeps the look it has.
    if (theme) applier->ApplyTheme(theme);
}

// Prepares the card at the amount held before the gain. The count itself starts with
// PlayCurrencyCounterFill, which writes the counter's text.
void RewardItemDisplayer::ShowCurrency(const CurrencyInfo& info) {
    Display();
    SetState(CURRENCY_UI_STATE_NAME);
    Currency* currency = info.GetCurrency();
    // Must come before the new currency is stored: releasing afterwards would let go of the new
    // one and leave the counters of the previous one on the card's last count.
    ReleaseCountedCurrency();
    _countedCurrency = currency;
    // Update repeats this value from the next frame on, so the currency's other counters stay at
    // the old amount until the fill moves them, although the gain is already granted.
    _countedValue = info.InitialValue();
    // An info whose currency cannot be resolved shows its snapshot key as the name, both in the
    // title and in the line about the current amount.
    const std::string name = currency ? currency->CurrencyLocalizedName() : info.SnapshotKey();
    if (resourceDisplayer) resourceDisplayer->Set(info.SnapshotKey(), info.DeltaValue());
    SetText(_title, name);
    SetText(_subtitle, Localize::Translate("RESOURCE_CARD"));
    SetTextColor(_subtitle, WHITE);
    SetText(_dynamicInfoTitle, Localize::TranslateSingleXParam("CURRENT_CURRENCY", name));
    ApplyCurrencyTheme(currency);
    if (currency) SetSprite(_currencyCounterIcon, currency->currencyIcon);
    // A gain that names the duplicate it was converted from is marked with the bonus text; for
    // other currency gains the text is switched off, as it may still be on from the card before.
    ShowConversionBonusText(!info.FromDuplicatedResourceId().empty());
}

void RewardItemDisplayer::ShowInstantTraining(const TrainingCardInfo& info) {
    Display();
    ReleaseCountedCurrency();
    SetState(TRAINING_UI_STATE_NAME);
    ShowConversionBonusText(false);
    if (resourceDisplayer) resourceDisplayer->Set(info.ID(), info.DeltaValue());
    const auto data = training::TrainingManager::GetTrainingDataFromId(info.ID());
    // With no data for the id, the raw id serves as title and the subtitle is blanked, so no
    // rarity of an earlier card stays on.
    if (!data) {
        SetText(_title, info.ID());
        SetText(_subtitle, "");
        return;
    }
    SetText(_title, Localize::Translate(TrainingTypeName(data->TrainingType)));
    SetText(_subtitle, Localize::Translate(data->TrainingRarity));
    const auto color = ColorOfRarity(info.RarityIndex());
    // The rarity's colour is used only for an index of 0 or more that has one; otherwise the word
    // is white, which also clears the colour of an earlier card.
    SetTextColor(_subtitle, info.RarityIndex() >= 0 && color ? *color : WHITE);
}

void RewardItemDisplayer::ShowEventPower(const EventPowerInfo& info) {
    Display();
    ReleaseCountedCurrency();
    SetState(EVENT_POWER_UI_STATE_NAME);
    ShowConversionBonusText(false);
    if (resourceDisplayer) resourceDisplayer->Set(info.Id(), info.DeltaValue());
    const ResourcePtr power = InventoryResourceFactory::ResourceFromResourceId(info.Id(), 1);
    // The name is taken only if the id really builds an event power; for another kind the optional
    // stays empty and the title is not written.
    const auto name = As<EventPowerInventoryResource>(power) ? power->GetLocalizedName()
                                                             : std::optional<std::string>{};
    if (name && !name->empty()) SetText(_title, *name);
    SetText(_subtitle, "");
    SetTextColor(_subtitle, WHITE);
}

void RewardItemDisplayer::ShowGadget(const GadgetInfo& info) {
    Display();
    ReleaseCountedCurrency();
    SetState(GADGET_UI_STATE_NAME);
    ShowConversionBonusText(false);
    const Equipment* gadget = info.GetEquipment();
    // The gadget's own id is preferred for the picture; the id in the info serves when the gadget
    // is not found.
    if (resourceDisplayer)
        resourceDisplayer->Set(gadget ? gadget->UniqueStringId() : info.GadgetId(),
                               info.DeltaValue());
    SetText(_title, info.DisplayName());
    SetText(_subtitle, Localize::Translate("GADGET"));
    SetTextColor(_subtitle, WHITE);
    // Writes the present level, for example the translated word followed by 4. SetTokenCounterUi
    // later replaces this line once the tokens suffice for a level-up.
    if (gadget)
        SetText(_dynamicInfoTitle,
                fmt::format("{0} {1}", Localize::Translate("LEVEL"), gadget->ItemLevel()));
    SetSprite(_tokenCounterIconUpgradable, _levelUpReadySprite);
    SetSprite(_tokenCounterIconNotUpgradable, _levelUpNotReadySprite);
    // Bumps grow from this size and return to it. Both icons are set to the same scale, so that
    // the card starts at the size its bumps will end on.
    _currentTokenBaseSize = 1;
    for (const auto* icon : {&_tokenCounterIconUpgradable, &_tokenCounterIconNotUpgradable})
        if (*icon) (*icon)->GetTransform().SetLocalScale({1, 1, 1});
}

void RewardItemDisplayer::ShowConversionBonusText(bool shown) { SetShown(_conversionBonus, shown); }

// Besides the text, the value is stored for Update to repeat and pushed to the currency at once,
// so the card and the other counters change in the same frame.
void RewardItemDisplayer::SetCurrencyCounterUi(int32_t value) {
    SetText(_currencyCounterText, fmt::format("{0}", value));
    _countedValue = value;
    if (Currency* currency = _countedCurrency.Get()) currency->UpdateCurrencyVisually(value);
}

// The text is truncated while the fill uses the exact value: 3.9 of 5 shows as 3 / 5 with a fill
// of 0.78. At the top level there is no next goal, so the maximum is left out.
void RewardItemDisplayer::SetTokenCounterUi(float value, float max, bool isMaxLevel) {
    const auto shown = int32_t(value);
    if (_tokenCounterUi) {
        if (isMaxLevel) {
            _tokenCounterUi->SetCurrentCount(fmt::format("{0}", shown));
            _tokenCounterUi->SetFillAmount(1);
        } else {
            _tokenCounterUi->SetCurrentCount(fmt::format("{0} / {1}", shown, int32_t(max)));
            // A maximum of 0 would divide by zero; the bar is shown full instead.
            _tokenCounterUi->SetFillAmount(max > 0 ? value / max : 1);
        }
    }
    // Reaching the maximum exactly is enough: 5 of 5 is upgradable, 4 of 5 is not, and at the top
    // level nothing is.
    const bool upgradable = value >= max && !isMaxLevel;
    if (_tokenCounterUi) _tokenCounterUi->SetIsUpgradable(upgradable);
    // Written only when the level-up is ready. The level text is not restored here; ShowGadget
    // sets it again for the next gadget.
    if (upgradable) SetText(_dynamicInfoTitle, Localize::Translate("LEVEL_UP_READY"));
}

// Grows both holders without asking which counter shows, since the card's state decides that. An
// unset holder is skipped.
void RewardItemDisplayer::GrowUpCounter() {
    for (const auto* holder : {&_tokenCounterHolder, &_currencyCounterHolder}) {
        if (!*holder) continue;
        engine::animation::Sequence::Create(**holder).Append(engine::animation::Tweens::LocalScale(
            (*holder)->GetTransform(), {COUNTER_GROWN_SCALE, COUNTER_GROWN_SCALE, 1},
            COUNTER_GROW_SECONDS));
    }
}

// Animates to the absolute scale of 1, so it ends at the normal size from whatever scale
// GrowUpCounter had reached.
void RewardItemDisplayer::GrowDownCounter() {
    for (const auto* holder : {&_tokenCounterHolder, &_currencyCounterHolder}) {
        if (!*holder) continue;
        engine::animation::Sequence::Create(**holder).Append(engine::animation::Tweens::LocalScale(
            (*holder)->GetTransform(), {1, 1, 1}, COUNTER_GROW_SECONDS));
    }
}

// Reads the info right away and hands plain numbers to the routine, so the info need not outlive
// this call. The callback is moved into the routine for the same reason.
engine::Routine RewardItemDisplayer::PlayCurrencyCounterFill(const CurrencyInfo& info,
                                                             float duration, float delay,
                                                             std::function<void()> onComplete) {
    // A currency has no goal, so the maximum is 0 and the last two flags are off; ShowFillValue
    // then picks the currency counter and ignores the maximum.
    FillTarget target{info.InitialValue(), info.FinalValue(), 0, false, false};
    return CounterFill(target, duration, delay, std::move(onComplete));
}

engine::Routine RewardItemDisplayer::PlayEquipmentFill(const GadgetInfo& info, float duration,
                                                       float delay,
                                                       std::function<void()> onComplete) {
    const Equipment* gadget = info.GetEquipment();
    // The top level is read once, before the count starts, and holds for the whole fill. A gadget
    // that is not found counts as below the top level.
    FillTarget target{info.InitialValue(), info.FinalValue(), float(info.MaxToken()), true,
                      gadget && gadget->IsMaxLevel()};
    return CounterFill(target, duration, delay, std::move(onComplete));
}

void RewardItemDisplayer::ShowFillValue(const FillTarget& target, int32_t shown) {
    if (target.tokens)
        SetTokenCounterUi(float(shown), target.max, target.isMaxLevel);
    else
        SetCurrencyCounterUi(shown);
}

// A coroutine that resumes once a frame. The target is taken by value because a reference could
// dangle after the first wait.
engine::Routine RewardItemDisplayer::CounterFill(FillTarget target, float duration, float delay,
                                                 std::function<void()> onComplete) {
    if (delay > 0) co_await engine::WaitSeconds(std::chrono::duration<double>(delay));
    RewardPageSound* sound = _rewardPageSound.Get();
    // With a duration of 0 or less no value is written and no sound plays; the routine goes
    // straight to the callback.
    if (duration > 0) {
        if (sound && target.final >= SIMPLE_DOT_THRESHOLD) sound->PlayContinueGaugeFill();
        int32_t previous = 0;
        float elapsed = 0;
        while (elapsed < duration) {
            // Time is added before the value is worked out, so the count already moves in its
            // first frame.
            elapsed += float(engine::Clock::DeltaTime());
            // The last frame usually overshoots, for example 1.02 of the duration, and a curve may
            // leave the range too; the clamp keeps the count between the initial and the final
            // value.
            const float progress =
                std::clamp(_fillAnimationCurve.Evaluate(elapsed / duration), 0.f, 1.f);
            // From 10 to 20 at a progress of 0.55 this gives 15.5, shown as 15. A progress of 1
            // lands on the final value.
            const float value =
                float(target.initial) + progress * float(target.final - target.initial);
            const auto shown = int32_t(value);
            ShowFillValue(target, shown);
            // Icons and dots react to a change of the whole number, not to each frame, so a slow
            // count ticks once per unit.
            if (shown != previous) {
                BumpCounterAnim();
                // With a final value of 20, the loop goes on up to 15, where 5 steps are left, and
                // from 16 on each change plays a single dot.
                if (target.final - shown < SIMPLE_DOT_THRESHOLD && sound) {
                    sound->StopContinueGaugeFill();
                    sound->PlaySimpleGaugeFillDot();
                }
            }
            previous = shown;
            // Leaves before the wait, so that the callback runs in the same frame that shows the
            // last value and not one frame later.
            if (elapsed >= duration) break;
            co_await engine::NextFrame{};
        }
        // Ends the loop sound whichever way the count went, also when no change of the number
        // brought it to the single dots.
        if (sound) sound->StopContinueGaugeFill();
    }
    if (onComplete) onComplete();
}

void RewardItemDisplayer::Bump(const engine::Ref<engine::ui::Image>& icon, float baseSize,
                               size_t slot) {
    // The currency icon and the two token icons are all offered for a bump; those not on screen
    // drop out here.
    if (!icon || !icon->GetSceneObject().ActiveInHierarchy()) return;
    // Each icon has a slot of its own, so a new bump replaces only the one still running on the
    // same icon; two at once would both drive its scale.
    _bumpTweens[slot].Kill(true);
    engine::Transform& transform = icon->GetTransform();
    const glm::vec3 base{baseSize, baseSize, 1};
    const glm::vec3 current = transform.LocalScale();
    // Moves the icon 40% of the way back to its base before it grows again: caught at 1.3 with a
    // base of 1, it restarts from 1.18. The targets below are absolute, so quick bumps do not add
    // up to an ever larger icon.
    transform.SetLocalScale(current + (base - current) * BUMP_RESET_FORCE);
    _bumpTweens[slot] =
        engine::animation::Sequence::Create(icon->GetSceneObject())
            .Append(engine::animation::Tweens::LocalScale(transform, base * BUMP_SCALE,
                                                          BUMP_UP_SECONDS))
            .Append(engine::animation::Tweens::LocalScale(transform, base, BUMP_DOWN_SECONDS));
}

// Called for each change of the count, but lets through only one bump per 0.06 s. At 60 frames a
// second, a count that changes every frame bumps on every fourth.
void RewardItemDisplayer::BumpCounterAnim() {
    const double now = engine::Clock::Time();
    // A negative time means that no bump has happened yet, so the first one is never held back.
    if (_lastBumpTime >= 0 && now - _lastBumpTime < MIN_BUMP_DELAY) return;
    Bump(_currencyCounterIcon, 1, 0);
    Bump(_tokenCounterIconUpgradable, _currentTokenBaseSize, 1);
    Bump(_tokenCounterIconNotUpgradable, _currentTokenBaseSize, 2);
    _lastBumpTime = now;
}

// The three getters return references, so an unset text needs EMPTY, which outlives the call, to
// refer to.
const std::string& RewardItemDisplayer::Title() const { return _title ? _title->GetText() : EMPTY; }
const std::string& RewardItemDisplayer::Subtitle() const {
    return _subtitle ? _subtitle->GetText() : EMPTY;
}
const std::string& RewardItemDisplayer::DynamicInfoTitle() const {
    return _dynamicInfoTitle ? _dynamicInfoTitle->GetText() : EMPTY;
}

// ---- Chest ----

void ChestRewardDisplayer::Awake() {
    engine::Behaviour::Awake();
    // The template counts as the current chest from the start, so that the first SetChest hides it
    // before it shows another.
    _currentChestTemplate = _templateToReplace;
    if (!_templateToReplace) return;
    // The chest clips address the chest by the first one's name.
    const std::string name = _templateToReplace->Name();
    for (const auto& chest : _chestObjects)
        if (chest) chest->SetName(name);
}

// Shows either the training bag or one of the chest objects and switches the other holder off. It
// does not touch the badge, so SetRewardCount has to follow for the count to appear.
void ChestRewardDisplayer::SetChest(const std::string& chestId, const std::string& theme) {
    ChestAsset* asset =
        _chestAssetsCenter ? _chestAssetsCenter->GetChestAssetByThemeName(theme) : nullptr;
    _currentChestAsset = asset;
    // Taken from the asset found and not from the argument, so a theme without an asset leaves
    // this empty and the page keeps its own clips.
    _currentAnimatorControllerForReward = asset ? asset->theme : std::string{};
    _chestDisplayed = true;
    SetText(_chestName, ChestAssetsCenter::GetChestNameById(chestId));
    if (_chestName) _chestName->GetSceneObject().SetActive(true);
    // The theme only has to contain the training pack's name. The bag has a picture of its own, so
    // the chest objects are left as they are.
    if (asset && asset->theme.find(ChestAssetsCenter::TRAINING_PACK_THEME) != std::string::npos) {
        SetSprite(_bagImage, RewardSpriteName(chestId));
        SetShown(_trainingBagHolder, true);
        SetShown(_chestHolder, false);
        return;
    }
    // Without an asset the first chest object is shown, so an unknown theme still gets a chest.
    const int32_t index = asset ? asset->spriteIndex : 0;
    if (index >= 0 && size_t(index) < _chestObjects.size() && _chestObjects[size_t(index)]) {
        // Hiding comes before showing because both may be the same object: in the reverse order,
        // setting the same chest twice would leave it switched off.
        SetShown(_currentChestTemplate, false);
        _currentChestTemplate = _chestObjects[size_t(index)];
        SetShown(_currentChestTemplate, true);
        // The chest objects share one name since Awake, so the shown one is moved ahead of its
        // siblings of that name.
        _currentChestTemplate->GetTransform().SetAsFirstSibling();
    } else {
        // A negative index, one past the list or an empty entry ends here, and the chest object
        // shown before stays in place.
        engine::Log::Warning("[SetChest] The chest theme \"" + theme + "\" has no chest object",
                             LOG_EMITTER);
    }
    SetShown(_trainingBagHolder, false);
    SetShown(_chestHolder, true);
}

void ChestRewardDisplayer::SetRewardCount(int32_t count) {
    // Removing 3 from a count of 2 gives -1, which is stored as 0, so a later addition starts from
    // 0.
    _rewardCount = std::max(count, 0);
    SetText(_cardCountLeftText, fmt::format("{0}", _rewardCount));
    // The badge needs both a shown chest and at least one reward. A count set before SetChest is
    // kept, but its badge appears only with the next count set.
    SetShown(_cardCountLeftBadge, _chestDisplayed && _rewardCount > 0);
}

// Keeps the reward count and the current chest object. Start calls this as well, so a chest set
// before Start is hidden again.
void ChestRewardDisplayer::Hide() {
    _chestDisplayed = false;
    SetShown(_cardCountLeftBadge, false);
    if (_chestName) _chestName->GetSceneObject().SetActive(false);
    SetShown(_trainingBagHolder, false);
    SetShown(_chestHolder, false);
}

// ---- Vanity chest ----

void VanityChestRewardDisplayer::Display(const VanityChestInfo& info) {
    if (canvasGroup) canvasGroup->SetAlpha(1);
    // Kept for ShowVanityChestFX, which is called later and without an argument.
    _chestId = info.chest.chestResult.ChestId();
    SetSprite(chestImage, RewardSpriteName(_chestId));
    SetShown(_defaultBackground, false);
    // Clears what an earlier vanity chest left on, its effect included; Hide only turns the alpha
    // to 0 and relies on this.
    for (const VanityContent& content : vanityContentPerId) {
        SetShown(content.background, false);
        SetShown(content.fx, false);
    }
    const VanityContent* found = Find(_chestId);
    // An entry may exist for its effect alone; without a background of its own it gets the default
    // one, like an id without an entry.
    if (found && found->background)
        SetShown(found->background, true);
    else
        SetShown(_defaultBackground, true);
}

const VanityChestRewardDisplayer::VanityContent* VanityChestRewardDisplayer::Find(
    const std::string& chestId) const {
    // The pointer returned leads into the list itself, so it holds only as long as the list is not
    // changed.
    for (const VanityContent& content : vanityContentPerId)
        if (content.chestId == chestId) return &content;
    return nullptr;
}

void VanityChestRewardDisplayer::Hide() {
    if (canvasGroup) canvasGroup->SetAlpha(0);
}

void VanityChestRewardDisplayer::SetBackgroundPerRarity(int rarityIndex) {
    // Each entry is set on or off, so the background of the last rarity needs no clearing; an
    // index with no entry, such as -1, turns them all off.
    for (size_t i = 0; i < _backgroundPerRarity.size(); ++i)
        SetShown(_backgroundPerRarity[i], int(i) == rarityIndex);
}

void VanityChestRewardDisplayer::ShowVanityChestFX() {
    // Does nothing for a chest without an entry. The effect stays on until the next Display
    // switches it off.
    if (const VanityContent* found = Find(_chestId)) SetShown(found->fx, true);
}

// ---- Card effects ----

void CardParticleController::SetRewardFXPerRarity(int rarityIndex) {
    // The position in the list is the rarity index: with four effects, index 2 leaves only the
    // third one on.
    for (size_t i = 0; i < _rewardFxPerRarities.size(); ++i)
        SetShown(_rewardFxPerRarities[i], int(i) == rarityIndex);
}

void CardParticleController::ClearRewardFXPerRarity() {
    for (const auto& fx : _rewardFxPerRarities) SetShown(fx, false);
}

// ---- Instant training card ----

void InstantTrainingCardUi::InitializeTrainingCard(const std::string& sprite,
                                                   const std::string& terrainId, int32_t quantity) {
    SetSprite(trainingImage, sprite);
    // The term is built from the terrain, so Run would look up Run_instant. An empty terrain
    // blanks the text, as the suffix alone names no terrain.
    if (trainingText)
        trainingText->SetText(terrainId.empty() ? std::string{}
                                                : Localize::Translate(terrainId + "_instant"));
    SetText(trainingValue, fmt::format("{0}{1}", "+", quantity));
}

// Lists what is bound by name from outside. The running state, such as the bump tweens and the
// counted currency, is left out because the methods set it themselves; the two level-up sprites
// and the fill curve are optional and have defaults in the class.
REGISTER_TYPE(RewardItemDisplayer, engine::Behaviour) {
    type.FullName("Game.Rewards.RewardItemDisplayer");
    type.Field("_levelUpReadySprite", &RewardItemDisplayer::_levelUpReadySprite, engine::Optional);
    type.Field("_levelUpNotReadySprite", &RewardItemDisplayer::_levelUpNotReadySprite,
               engine::Optional);
    type.Field("_rewardPageSound", &RewardItemDisplayer::_rewardPageSound, engine::Optional);
    type.Field("_fillAnimationCurve", &RewardItemDisplayer::_fillAnimationCurve, engine::Optional);
    type.Field("resourceDisplayer", &RewardItemDisplayer::resourceDisplayer);
    type.Field("_title", &RewardItemDisplayer::_title);
    type.Field("_subtitle", &RewardItemDisplayer::_subtitle);
    type.Field("_dynamicInfoTitle", &RewardItemDisplayer::_dynamicInfoTitle);
    type.Field("_dynamicInfoUIThemeApplier", &RewardItemDisplayer::_dynamicInfoUIThemeApplier,
               engine::Optional);
    type.Field("_dynamicInfoBackground", &RewardItemDisplayer::_dynamicInfoBackground,
               engine::Optional);
    type.Field("_conversionBonus", &RewardItemDisplayer::_conversionBonus);
    type.Field("_tokenCounterUi", &RewardItemDisplayer::_tokenCounterUi);
    type.Field("_tokenCounterIconUpgradable", &RewardItemDisplayer::_tokenCounterIconUpgradable);
    type.Field("_tokenCounterIconNotUpgradable",
               &RewardItemDisplayer::_tokenCounterIconNotUpgradable);
    type.Field("_tokenCounterHolder", &RewardItemDisplayer::_tokenCounterHolder);
    type.Field("_currencyCounterIcon", &RewardItemDisplayer::_currencyCounterIcon);
    type.Field("_currencyCounterText", &RewardItemDisplayer::_currencyCounterText);
    type.Field("_currencyCounterHolder", &RewardItemDisplayer::_currencyCounterHolder);
    type.Field("_selfCanvasGroup", &RewardItemDisplayer::_selfCanvasGroup);
    type.Field("_uiStateMachine", &RewardItemDisplayer::_uiStateMachine);
}

// The current chest, its clips and the reward count are not bound here; Awake, SetChest and
// SetRewardCount produce them.
REGISTER_TYPE(ChestRewardDisplayer, engine::Behaviour) {
    type.FullName("Game.Rewards.ChestRewardDisplayer");
    type.Field("_chestAssetsCenter", &ChestRewardDisplayer::_chestAssetsCenter);
    type.Field("_cardCountLeftText", &ChestRewardDisplayer::_cardCountLeftText);
    type.Field("_cardCountLeftBadge", &ChestRewardDisplayer::_cardCountLeftBadge, engine::Optional);
    type.Field("_chestName", &ChestRewardDisplayer::_chestName, engine::Optional);
    type.Field("_trainingBagHolder", &ChestRewardDisplayer::_trainingBagHolder);
    type.Field("_bagImage", &ChestRewardDisplayer::_bagImage);
    type.Field("_chestHolder", &ChestRewardDisplayer::_chestHolder);
    type.Field("_templateToReplace", &ChestRewardDisplayer::_templateToReplace);
    type.Field("_chestObjects", &ChestRewardDisplayer::_chestObjects);
}

// The entry type is registered in its own right because the displayer below binds a list of it.
REGISTER_TYPE(VanityChestRewardDisplayer::VanityContent) {
    type.Field("chestId", &VanityChestRewardDisplayer::VanityContent::chestId);
    type.Field("background", &VanityChestRewardDisplayer::VanityContent::background,
               engine::Optional);
    type.Field("fx", &VanityChestRewardDisplayer::VanityContent::fx, engine::Optional);
}

REGISTER_TYPE(VanityChestRewardDisplayer, engine::Behaviour) {
    type.FullName("Game.Rewards.VanityChestRewardDisplayer");
    type.Field("canvasGroup", &VanityChestRewardDisplayer::canvasGroup);
    type.Field("vanityContentPerId", &VanityChestRewardDisplayer::vanityContentPerId,
               engine::Optional);
    type.Field("_defaultBackground", &VanityChestRewardDisplayer::_defaultBackground);
    type.Field("_backgroundPerRarity", &VanityChestRewardDisplayer::_backgroundPerRarity,
               engine::Optional);
    type.Field("chestImage", &VanityChestRewardDisplayer::chestImage);
    // Registered as a method so that the opening clip can call it by this name; renaming one
    // without the other would break that link.
    type.Method("ShowVanityChestFX", &VanityChestRewardDisplayer::ShowVanityChestFX);
}

REGISTER_TYPE(CardParticleController, engine::Behaviour) {
    type.FullName("Game.Rewards.CardParticleController");
    type.Field("_rewardFxPerRarities", &CardParticleController::_rewardFxPerRarities,
               engine::Optional);
}

REGISTER_TYPE(InstantTrainingCardUi, engine::Behaviour) {
    type.FullName("Game.Rewards.InstantTrainingCardUi");
    type.Field("trainingImage", &InstantTrainingCardUi::trainingImage);
    type.Field("trainingText", &InstantTrainingCardUi::trainingText, engine::Optional);
    type.Field("trainingValue", &InstantTrainingCardUi::trainingValue);
}

}  // namespace game::rewards
