#include "rewards/page/reward_cards.h"

#include <algorithm>
#include <cmath>

#include "core/resources/resource_asset_center.h"
#include "engine/assets/resources.h"
#include "engine/async/scheduler.h"
#include "engine/render/color.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/text/number_format.h"
#include "engine/time/clock.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "inventory/currencies/currency.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "rewards/chests/chest_assets_center.h"
#include "rewards/infos/reward_processors.h"
#include "rewards/page/reward_page.h"
#include "ui/flow/localization/localize.h"

namespace game::rewards {
namespace {

constexpr float COUNTER_GROWN_SCALE = 1.15f;

void SetText(const engine::Ref<engine::ui::Text>& label, const std::string& text) {
    if (label) label->SetText(text);
}

void SetSprite(const engine::Ref<engine::ui::Image>& image, const std::string& sprite) {
    if (image) image->SetSprite(sprite);
}

void SetBand(const engine::Ref<engine::ui::Image>& band, int rarityIndex) {
    if (!band) return;
    if (const auto color = engine::render::Color::FromHex(RarityColor(rarityIndex)))
        band->SetColor(*color);
}

void SetShown(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}

std::string Number(int32_t value) {
    return engine::FormatInteger(value, "N0", engine::CurrentCulture());
}

const char* RarityTerm(int sortOrder) {
    static const char* const terms[] = {"RARITY_COMMON", "RARITY_RARE", "RARITY_EPIC",
                                        "RARITY_LEGENDARY"};
    return sortOrder >= 0 && sortOrder < 4 ? terms[sortOrder] : nullptr;
}

/// Counts a label from `from` to `to`, easing out, over `duration` after `delay`.
engine::Routine CountLabel(engine::Behaviour* host, engine::Ref<engine::ui::Text> label,
                           engine::Ref<engine::ui::Image> fill, engine::Ref<RewardPage> page,
                           int32_t from, int32_t to, int32_t max, float duration, float delay) {
    if (delay > 0) co_await engine::WaitSeconds(std::chrono::duration<double>(delay));
    const double start = engine::Clock::Time();
    for (;;) {
        const double t =
            duration > 0 ? std::min(1.0, (engine::Clock::Time() - start) / duration) : 1.0;
        const double eased = 1 - (1 - t) * (1 - t);
        const auto value = int32_t(std::lround(from + (to - from) * eased));
        const std::string text = max > 0 ? Number(value) + " / " + Number(max) : Number(value);
        if (label) label->SetText(text);
        if (fill && max > 0) fill->SetFillAmount(float(value) / float(max));
        if (t >= 1) break;
        co_await engine::NextFrame{};
    }
    (void)host;
    if (page) page->EndAnim();
}

}  // namespace

std::string RewardSpriteName(const std::string& resourceId) {
    auto& library = engine::render::SpriteLibrary::Shared();
    if (const auto* center =
            engine::Resources::Load<ResourceAssetCenter>("Game/ResourceAssetCenter")) {
        const auto found = center->spriteByResourceId.find(resourceId);
        if (found != center->spriteByResourceId.end() && library.Has(found->second))
            return found->second;
    }
    const std::string own = "rewards/items/" + resourceId;
    if (library.Has(own)) return own;
    const ResourcePtr resource = InventoryResourceFactory::ResourceFromResourceId(resourceId, 1);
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
    return "kit/star";
}

std::string RarityColor(int rarityIndex) {
    static const char* const colors[] = {"#8FB8D8", "#FF9A3C", "#B45CFF", "#FFD84D"};
    if (rarityIndex < 0 || rarityIndex > 3) return "#3FA9F5";
    return colors[rarityIndex];
}

// ---- Counted card ----

void RewardItemDisplayer::Show(const std::string& resourceId, const std::string& name,
                               const std::string& quantity, int rarityIndex) {
    SetShown(card, true);
    SetSprite(icon, RewardSpriteName(resourceId));
    SetBand(band, rarityIndex);
    SetText(nameLabel, name);
    SetText(quantityLabel, quantity);
    SetShown(counter, false);
}

void RewardItemDisplayer::ShowCurrency(const CurrencyInfo& info) {
    Currency* currency = info.GetCurrency();
    Show(info.SnapshotKey(), currency ? currency->CurrencyLocalizedName() : info.SnapshotKey(),
         "x" + Number(info.DeltaValue()), -1);
    if (currency) SetSprite(icon, RewardSpriteName(currency->UserInventoryKey()));
    if (currency && !currency->currencyIcon.empty()) SetSprite(counterIcon, currency->currencyIcon);
    _tokens = false;
    SetShown(counter, true);
}

void RewardItemDisplayer::ShowGadget(const GadgetInfo& info) {
    Show(info.GadgetId(), info.DisplayName(), "x" + Number(info.DeltaValue()),
         info.GetBackgroundPerRarity());
    SetSprite(counterIcon, RewardSpriteName(info.GadgetId()));
    _tokens = true;
    SetShown(counter, true);
}

void RewardItemDisplayer::ShowInstantTraining(const TrainingCardInfo& info) {
    const std::string terrain = info.TerrainId().empty() ? "" : "TERRAIN_" + info.TerrainId();
    std::string name = info.DisplayName();
    if (name.empty()) {
        name = uiflow::Localize::Translate("REWARD_TRAINING_CARD");
        if (!terrain.empty()) name += " " + uiflow::Localize::Translate(terrain);
    }
    Show(info.ID(), name, "+" + Number(info.DeltaValue()), info.RarityIndex());
}

void RewardItemDisplayer::ShowEventPower(const EventPowerInfo& info) {
    Show(info.Id(), uiflow::Localize::Translate("REWARD_EVENT_POWER"),
         "+" + Number(info.DeltaValue()), EventPowerInfoProcessor::EventPowerRarityIndex);
}

void RewardItemDisplayer::Hide() {
    StopCounterFill();
    SetShown(card, false);
}

void RewardItemDisplayer::SetCurrencyCounterUi(int32_t value) {
    SetText(counterLabel, Number(value));
    if (counterFill) counterFill->SetFillAmount(1);
}

void RewardItemDisplayer::SetTokenCounterUi(int32_t value, int32_t max, bool isMaxLevel) {
    if (isMaxLevel) {
        SetText(counterLabel, "MAX");
        if (counterFill) counterFill->SetFillAmount(1);
        return;
    }
    SetText(counterLabel, max > 0 ? Number(value) + " / " + Number(max) : Number(value));
    if (counterFill) counterFill->SetFillAmount(max > 0 ? float(value) / float(max) : 1);
}

void RewardItemDisplayer::GrowUpCounter() {
    if (counter)
        counter->GetTransform().SetLocalScale({COUNTER_GROWN_SCALE, COUNTER_GROWN_SCALE, 1});
}

void RewardItemDisplayer::GrowDownCounter() {
    if (counter) counter->GetTransform().SetLocalScale({1, 1, 1});
}

engine::Routine RewardItemDisplayer::PlayCounterFill(int32_t from, int32_t to, int32_t max,
                                                     float duration, float delay) {
    StopCounterFill();
    _fill = CountLabel(this, counterLabel, counterFill, page, from, to, max, duration, delay);
    return _fill;
}

void RewardItemDisplayer::StopCounterFill() { _fill.Stop(); }

// ---- Highlighted card ----

void HighlightedRewardDisplayer::Awake() {
    engine::Behaviour::Awake();
    if (continueButton)
        continueButton->onClick.Add(this, &HighlightedRewardDisplayer::TapToContinueAction);
}

void HighlightedRewardDisplayer::Display() { SetShown(card, true); }

void HighlightedRewardDisplayer::Hide() { SetShown(card, false); }

void HighlightedRewardDisplayer::SetupGadgetData(const GadgetInfo& info) {
    SetSprite(icon, RewardSpriteName(info.GadgetId()));
    SetBand(band, info.GetBackgroundPerRarity());
    SetText(nameLabel, info.DisplayName());
    SetText(rarityLabel, "x" + Number(info.DeltaValue()));
    SetText(descriptionLabel, "");
    SetShown(newRibbon, true);
}

void HighlightedRewardDisplayer::SetupHighlightedData(const HighlightedInfo& info) {
    SetSprite(icon, RewardSpriteName(info.itemId));
    SetBand(band, info.raritySortOrder);
    SetText(nameLabel, info.displayName);
    const char* rarity = RarityTerm(info.raritySortOrder);
    SetText(rarityLabel, rarity ? uiflow::Localize::Translate(rarity) : "");
    SetText(descriptionLabel, info.description);
    SetShown(newRibbon, !info.isDuplicated);
}

void HighlightedRewardDisplayer::ShowContinueButton(bool shown) {
    if (continueButton) continueButton->GetSceneObject().SetActive(shown);
}

void HighlightedRewardDisplayer::RegisterProcessor(HighlightedInfoProcessor& processor) {
    for (const auto& kept : _processors)
        if (kept.Get() == &processor) return;
    _processors.emplace_back(&processor);
}

void HighlightedRewardDisplayer::RegisterVanityChestProcessor(VanityChestInfoProcessor& processor) {
    _vanityChestProcessor = &processor;
}

void HighlightedRewardDisplayer::TapToContinueAction() {
    for (const auto& processor : _processors)
        if (processor) processor->Next();
    if (_vanityChestProcessor) _vanityChestProcessor->Next();
}

// ---- Chest ----

void ChestRewardDisplayer::SetChest(const std::string& chestId, const std::string& name) {
    _displayed = true;
    SetShown(chest, true);
    SetSprite(chestImage, ChestAssetsCenter::GetChestSpriteById(chestId));
    SetText(chestName, name);
}

void ChestRewardDisplayer::SetRewardCount(int32_t count) {
    _rewardCount = std::max(count, 0);
    SetText(countLabel, Number(_rewardCount));
    SetShown(countBadge, _rewardCount > 0);
}

void ChestRewardDisplayer::Hide() {
    _displayed = false;
    SetShown(chest, false);
}

// ---- Choice ----

void ChoosableItemDisplayer::Show(const std::string& resourceId, const std::string& name,
                                  const std::string& quantity, int rarityIndex) {
    SetSprite(icon, RewardSpriteName(resourceId));
    SetBand(band, rarityIndex);
    SetText(nameLabel, name);
    SetText(quantityLabel, quantity);
    SetText(counterLabel, "");
}

void ChoosableItemDisplayer::SetCounter(int32_t value, int32_t max) {
    SetText(counterLabel, max > 0 ? Number(value) + " / " + Number(max) : Number(value));
}

engine::Routine ChoosableItemDisplayer::PlayCounterFill(int32_t from, int32_t to, int32_t max,
                                                        float duration, float delay) {
    _fill.Stop();
    _fill = CountLabel(this, counterLabel, {}, page, from, to, max, duration, delay);
    return _fill;
}

void ChoosableItemDisplayer::StopCounterFill(int32_t finalValue, int32_t max) {
    _fill.Stop();
    SetCounter(finalValue, max);
}

void ChoosableRewardDisplayer::Awake() {
    engine::Behaviour::Awake();
    if (left && left->button)
        left->button->onClick.Add(this, &ChoosableRewardDisplayer::SelectLeft);
    if (right && right->button)
        right->button->onClick.Add(this, &ChoosableRewardDisplayer::SelectRight);
}

void ChoosableRewardDisplayer::Display() { SetShown(panel, true); }

void ChoosableRewardDisplayer::Hide() {
    _processor = nullptr;
    SetShown(panel, false);
}

void ChoosableRewardDisplayer::SetChoosableRewards(ChoosableInfo& info,
                                                   ChoosableInfoProcessor& processor) {
    _processor = &processor;
    ChoosableItemDisplayer* sides[] = {left.Get(), right.Get()};
    for (size_t i = 0; i < 2; ++i) {
        IDisplayableRewardInfo* shown =
            info.choice[i].info ? info.choice[i].info->GetDisplayableRewardInfo() : nullptr;
        if (sides[i] && shown) shown->ShowReward(*sides[i]);
    }
}

void ChoosableRewardDisplayer::Select(int index) {
    ChoosableInfoProcessor* processor = _processor.Get();
    // A side is taken once: later taps on either side do nothing.
    if (processor && processor->TryChooseItem(index)) _processor = nullptr;
}

ChoosableItemDisplayer* ChoosableRewardDisplayer::GetSelectedItemDisplayer(int index) const {
    return index == 0 ? left.Get() : (index == 1 ? right.Get() : nullptr);
}

REGISTER_TYPE(RewardItemDisplayer, engine::Behaviour) {
    type.FullName("Game.Rewards.RewardItemDisplayer");
    type.Field("card", &RewardItemDisplayer::card);
    type.Field("icon", &RewardItemDisplayer::icon);
    type.Field("band", &RewardItemDisplayer::band, engine::Optional);
    type.Field("nameLabel", &RewardItemDisplayer::nameLabel);
    type.Field("quantityLabel", &RewardItemDisplayer::quantityLabel);
    type.Field("counter", &RewardItemDisplayer::counter);
    type.Field("counterIcon", &RewardItemDisplayer::counterIcon, engine::Optional);
    type.Field("counterLabel", &RewardItemDisplayer::counterLabel);
    type.Field("counterFill", &RewardItemDisplayer::counterFill, engine::Optional);
    type.Field("page", &RewardItemDisplayer::page);
}

REGISTER_TYPE(HighlightedRewardDisplayer, engine::Behaviour) {
    type.FullName("Game.Rewards.HighlightedRewardDisplayer");
    type.Field("card", &HighlightedRewardDisplayer::card);
    type.Field("icon", &HighlightedRewardDisplayer::icon);
    type.Field("band", &HighlightedRewardDisplayer::band, engine::Optional);
    type.Field("nameLabel", &HighlightedRewardDisplayer::nameLabel);
    type.Field("rarityLabel", &HighlightedRewardDisplayer::rarityLabel, engine::Optional);
    type.Field("descriptionLabel", &HighlightedRewardDisplayer::descriptionLabel, engine::Optional);
    type.Field("newRibbon", &HighlightedRewardDisplayer::newRibbon, engine::Optional);
    type.Field("continueButton", &HighlightedRewardDisplayer::continueButton);
    type.Method("TapToContinueAction", &HighlightedRewardDisplayer::TapToContinueAction);
}

REGISTER_TYPE(ChestRewardDisplayer, engine::Behaviour) {
    type.FullName("Game.Rewards.ChestRewardDisplayer");
    type.Field("chest", &ChestRewardDisplayer::chest);
    type.Field("chestImage", &ChestRewardDisplayer::chestImage);
    type.Field("chestName", &ChestRewardDisplayer::chestName, engine::Optional);
    type.Field("countLabel", &ChestRewardDisplayer::countLabel, engine::Optional);
    type.Field("countBadge", &ChestRewardDisplayer::countBadge, engine::Optional);
}

REGISTER_TYPE(ChoosableItemDisplayer, engine::Behaviour) {
    type.FullName("Game.Rewards.ChoosableItemDisplayer");
    type.Field("icon", &ChoosableItemDisplayer::icon);
    type.Field("band", &ChoosableItemDisplayer::band, engine::Optional);
    type.Field("nameLabel", &ChoosableItemDisplayer::nameLabel);
    type.Field("quantityLabel", &ChoosableItemDisplayer::quantityLabel);
    type.Field("counterLabel", &ChoosableItemDisplayer::counterLabel, engine::Optional);
    type.Field("button", &ChoosableItemDisplayer::button);
    type.Field("page", &ChoosableItemDisplayer::page, engine::Optional);
}

REGISTER_TYPE(ChoosableRewardDisplayer, engine::Behaviour) {
    type.FullName("Game.Rewards.ChoosableRewardDisplayer");
    type.Field("panel", &ChoosableRewardDisplayer::panel);
    type.Field("left", &ChoosableRewardDisplayer::left);
    type.Field("right", &ChoosableRewardDisplayer::right);
}

}  // namespace game::rewards
