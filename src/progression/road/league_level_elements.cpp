/*
 * Fills the special elements of the trophy road: league introductions, the champion and last
 * leagues, and the start and end of an island. The last-league and island elements pass their data
 * to the shared base element first and then add their own texts. Where there is a gauge, it is
 * resized after the base has run, because its height is measured from the parts active by then.
 * Gadget cards come from a slot pool that must be set before the league or cup is filled in, and
 * old cards are cleared before new ones are added.
 */
#include "progression/road/league_level_elements.h"

#include <algorithm>

#include "core/managers/game_manager.h"
#include "core/resources/resource_asset_center.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "gadgets/equipment.h"
#include "gadgets/equipment_manager.h"
#include "gadgets/gadget_pool_manager.h"
#include "gamedata/data_class_generator.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "progression/road/league_info_buttons.h"
#include "progression/road/road_screen_math.h"
#include "progression/road/trophy_road_widget.h"
#include "progression/trophyroad/endless/endless_cycle_manager.h"
#include "progression/trophyroad/trophy_road_data_generator.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "services/logging/zem_log.h"
#include "ui/flow/layout/centered_grid_layout_group.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/widgets/button_press_animations.h"
#include "ui/widgets/curve_behaviours.h"

namespace game {

namespace {

void Show(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

std::string TopOfPlayers(const League& league) {
    return uiflow::Localize::TranslateSingleXParam("TOP_OF_PLAYERS",
                                                   std::to_string(league.PercentDisplay()));
}

}  // namespace

// ---- TrophyRoadGaugeHeightAdapter ----

void TrophyRoadGaugeHeightAdapter::UpdateElements() {
    // Sums the heights of the active stack elements, with _minHeight as the floor, and uses the
    // result as the height of one group and the y position of the other. With a minimum of 300,
    // active heights of 120 and 150 give 300; a further 80 gives 350. Inactive elements are left
    // out, so owners call this again after showing or hiding parts.
    float stacked = 0;
    for (const auto& element : stackElements)
        if (element && element->GetSceneObject().ActiveInHierarchy())
            stacked += element->SizeDelta().y;
    const float height = std::max(_minHeight, stacked);
    for (const auto& element : toScaleElements)
        if (element) element->SetSizeDelta({element->SizeDelta().x, height});
    for (const auto& element : toPositionElements)
        if (element) element->SetAnchoredPosition({element->AnchoredPosition().x, height});
}

// ---- TopPlayerTextLocalize ----

void TopPlayerTextLocalize::Start() {
    // Finds the league by the id set on the component. If the generator or the league is not
    // found, the text keeps what it had.
    if (!topPlayerText) return;
    auto generator = gamedata::DataClassGenerator::GetDataGenerator<TrophyRoadDataGenerator>();
    if (!generator) return;
    for (const LeaguePtr& league : generator->Leagues()) {
        if (league && league->LeagueId() == leagueId) {
            topPlayerText->SetText(TopOfPlayers(*league));
            return;
        }
    }
}

// ---- TrophyRoadLeagueIntroUiElement ----

void TrophyRoadLeagueIntroUiElement::Awake() {
    TrophyRoadUiElement::Awake();
    if (_leagueButton)
        _leagueButton->Init([this] { OnLeagueButtonClick(); }, ui::ActionTriggerMode::OnPunch);
}

// Shared by the plain and the champion element. A null league is stored, which makes taps on the
// button do nothing, and the texts stay as they were. Without a slot pool the error is logged, yet
// name, icon and texts are still filled; the gadget cards are left out.
void TrophyRoadLeagueIntroUiElement::ShowLeague(const LeaguePtr& league) {
    _league = league;
    if (!_equipmentSlotUiPool)
        pellwick::logging::ZemLog::Error(
            "TrophyRoadLeagueIntroUiElement",
            "you are trying to add equipment ui object without setting a pool for them. Please "
            "set the pool using SetEquipmentSlotUiPool() before SetLeagueInformations()");
    if (!league) return;
    _hasNewGadget = league->HasGadgetPool();
    if (_leagueIcon) {
        const std::string sprite = ResourceSpriteName(league->LeagueId());
        if (!sprite.empty()) _leagueIcon->SetSprite(sprite);
    }
    if (_leagueName) _leagueName->SetText(league->LocalizedDisplayName());
    if (_topPlayerText) _topPlayerText->SetText(TopOfPlayers(*league));
    HandleGadgetsDisplay();
    // Reads _data, so the element's data has to be set before its league.
    Show(_uiShiny, _data.currentTrophiesValue >= _data.startingTrophiesValue);
    // A view filled again without a reset would otherwise keep its earlier cards.
    ReleaseGadgetSlots();
    if (_hasNewGadget) ShowLeagueGadgets(league);
    // The gadget block shows or hides after the level's other parts were stacked.
    LayOut();
}

void TrophyRoadLeagueIntroUiElement::ShowLeagueGadgets(const LeaguePtr& league) {
    if (!_equipmentSlotUiPool) return;
    const auto pool = GadgetPoolManager::GetGadgetPool(league->GadgetPoolId());
    if (!pool) return;
    // A copy: the pool is shared with the opponents' draws, whose order must not change.
    EquipmentManager::EquipmentList gadgets = pool->Gadgets();
    EquipmentManager::SortByRarity(gadgets);
    // Exactly ConditionForMaxColumnCount gadgets still use BaseColumnCount; one more switches the
    // grid to MaxColumnCount.
    if (_centeredGridLayoutGroup)
        _centeredGridLayoutGroup->constraintCount(
            static_cast<int>(gadgets.size()) > ConditionForMaxColumnCount ? MaxColumnCount
                                                                          : BaseColumnCount);
    for (const auto& gadget : gadgets) {
        if (!gadget) continue;
        EquipmentSlotUI& slot = _equipmentSlotUiPool->Get(_equipmentsAnchor.Get());
        slot.SetEquipment(gadget, true);
        _equipmentSlotUis.emplace_back(&slot);
    }
}

// The list is emptied once the slots have gone back, so a second call, as when Reset is followed
// by ShowLeague, does not release the same slot twice.
void TrophyRoadLeagueIntroUiElement::ReleaseGadgetSlots() {
    for (const auto& slot : _equipmentSlotUis)
        if (slot && _equipmentSlotUiPool) _equipmentSlotUiPool->Release(*slot);
    _equipmentSlotUis.clear();
}

void TrophyRoadLeagueIntroUiElement::SetLeagueInformations(const LeaguePtr& league) {
    ShowLeague(league);
}

// The holder depends on whether the league has a gadget pool, the texts on whether it is unlocked,
// with one text holder shown and the other hidden. ShowLeague and SetIsUnlocked both call this
// after setting their own flag.
void TrophyRoadLeagueIntroUiElement::HandleGadgetsDisplay() {
    if (_gadgetsUnlockHolder) _gadgetsUnlockHolder->GetSceneObject().SetActive(_hasNewGadget);
    Show(_gadgetsLockTextHolder, !_isUnlocked);
    Show(_gadgetsUnlockTextsHolder, _isUnlocked);
}

// A repeated unlock returns early, but a repeated lock runs through and applies the locked look
// again. Cards already on the element are refreshed, since they were filled before the state
// changed.
void TrophyRoadLeagueIntroUiElement::SetIsUnlocked(bool unlocked) {
    if (unlocked && _isUnlocked) return;
    _isUnlocked = unlocked;
    Show(_uiShiny, unlocked);
    HandleGadgetsDisplay();
    for (const auto& slot : _equipmentSlotUis)
        if (slot) slot->UpdateEquipmentInfos();
}

// On an element that is already unlocked SetIsUnlocked returns early, but the clip still plays.
void TrophyRoadLeagueIntroUiElement::TriggerUnlock() {
    TriggerDarken(false);
    SetIsUnlocked(true);
    PlayClip(_unlockAnimationClip);
}

void TrophyRoadLeagueIntroUiElement::OnLeagueButtonClick() {
    if (!_league) return;
    uiflow::UIFlowManager::OpenElement(uiflow::UIIds::LeagueInfoPopup,
                                       uiflow::Payload::Of(LeagueInfoPopup::OpenParam{_league}));
}

// Works from the given data and not from _league, so the height can be asked for before ShowLeague
// has run. With a holder 260 high, a league with a gadget pool adds 260 and one without adds 0.
float TrophyRoadLeagueIntroUiElement::ComputeExtraSupposedHeights(
    const TrophyRoadUiElementData& data, const TrophyRoadUiElementData&, bool) {
    if (!_gadgetsUnlockHolder) return 0;
    CountForHeight(_gadgetsUnlockHolder.Get());
    if (data.currentLeague && data.currentLeague->HasGadgetPool())
        return _gadgetsUnlockHolder->SizeDelta().y;
    return 0;
}

// Gives the cards back to the pool, so a reset element holds on to none, and switches the effects
// off.
void TrophyRoadLeagueIntroUiElement::Reset() {
    TrophyRoadUiElement::Reset();
    ReleaseGadgetSlots();
    for (const auto& fx : _fxElements) Show(fx, false);
}

// ---- TrophyRoadChampionLeagueUiElement ----

void TrophyRoadChampionLeagueUiElement::SetLeagueInformations(const LeaguePtr& league) {
    ShowLeague(league);
    TrophyRoadManager* manager = Manager();
    if (!manager) return;
    // The bump is shown from the starting count on: with a start of 5000, a player at 5000 gets it
    // and one at 4999 does not.
    if (_currencyBump)
        _currencyBump->GetSceneObject().SetActive(manager->GetCurrentTrophiesValue() >=
                                                  StartingTrophyCount());
    if (_championRewardInfoText)
        _championRewardInfoText->SetText(uiflow::Localize::TranslateSingleXParam(
            ChampionRewardInfoKey,
            std::to_string(manager->NumberOfTrophiesBetweenChampionRewards())));
    // The reward shown is that of the road's last level; with no such level or an empty reward id,
    // the displayer is left as it was.
    TrophyRoadLevelPtr last = manager->GetLastTrophyRoadLevel();
    if (_resourceDisplayer && last && !last->RewardId().empty()) {
        _resourceDisplayer->Set(InventoryResourceFactory::ResourceFromResourceId(
            last->RewardId(), last->RewardQuantity()));
    }
}

// Shows a plain count, so the two flags are ignored. Once the quantity reaches the league's start,
// the label held in _data is hidden, and this method does not bring it back for a lower quantity.
// The count itself is written in either case.
void TrophyRoadChampionLeagueUiElement::SetTrophySliderFromTrophyQuantity(int32_t q, bool, bool) {
    if (q >= StartingTrophyCount() && _data.trophyQuantityUiLabel)
        _data.trophyQuantityUiLabel->Hide();
    if (_currentTrophyCount) _currentTrophyCount->SetText(std::to_string(q));
}

void TrophyRoadChampionLeagueUiElement::StartBumpAnimation() {
    if (_currencyBump) _currencyBump->StartBump();
}

void TrophyRoadChampionLeagueUiElement::StopBumpAnimation() {
    if (_currencyBump) _currencyBump->Reset();
}

// ---- TrophyRoadLastLeagueUiElement ----

void TrophyRoadLastLeagueUiElement::SetData(const TrophyRoadUiElementData& data,
                                            const TrophyRoadUiElementData& previousData) {
    // The base element gets a copy without reward items, so it has none to show for this level and
    // the caller's data stays untouched.
    TrophyRoadUiElementData withoutRewards = data;
    withoutRewards.rewardItems.clear();
    TrophyRoadUiElement::SetData(withoutRewards, previousData);
    if (topPlayerText && data.currentLeague)
        topPlayerText->SetText(TopOfPlayers(*data.currentLeague));
    SetIsUnlocked(data.maxTrophiesValue >= data.currentTrophiesValue);
    TrophyRoadManager* manager = Manager();
    // The cloud stays up while the player is below the champion threshold; without a manager it is
    // hidden.
    Show(hideCloud, manager && data.currentTrophiesValue < manager->ChampionTrophiesValue());
    if (gaugeHeightAdapter) gaugeHeightAdapter->UpdateElements();
}

// The argument is ignored: the last league counts as a sub-league level whatever the caller
// passes.
void TrophyRoadLastLeagueUiElement::SetIsSubLeagueLevel(bool) {
    TrophyRoadUiElement::SetIsSubLeagueLevel(true);
}

void TrophyRoadLastLeagueUiElement::ShowRace(bool showRace, bool isUnlocked) {
    TrophyRoadUiElement::ShowRace(showRace, isUnlocked);
    // Showing or hiding the race can change which stack elements are active, so the gauge is
    // measured again afterwards.
    if (gaugeHeightAdapter) gaugeHeightAdapter->UpdateElements();
}

void TrophyRoadLastLeagueUiElement::SetIsUnlocked(bool unlocked) {
    if (unlocked && _isUnlocked) return;
    _isUnlocked = unlocked;
    Show(uiShiny, unlocked);
}

float TrophyRoadLastLeagueUiElement::PlayCompleteAnim() { return PlayClip(completeAnimationClip); }

// ---- Island elements ----

void TrophyRoadIslandStartUiElement::SetData(const TrophyRoadUiElementData& data,
                                             const TrophyRoadUiElementData& previousData) {
    TrophyRoadUiElement::SetData(data, previousData);
    if (startTrophyCountText)
        startTrophyCountText->SetText(std::to_string(data.startingTrophiesValue));
    // The cup comes from the island on screen, not from the data passed in. The gadget list needs
    // the IslandSO itself, so it is tested here; IslandTrophyTitle::Set accepts null and then
    // keeps its old title.
    const GeneratedIsland* island = RoadScreenIsland();
    if (island && island->islandSo())
        SetCupFeaturedGadgets(island->islandSo()->FeaturedGadgetsToDisplay());
    if (cupTitle && island) cupTitle->Set(island->islandSo());
}

// Old cards are cleared before the pool is tested, so a refill does not add to them, and without a
// pool the holder ends up with no cards. Null gadgets are skipped.
void TrophyRoadIslandStartUiElement::SetCupFeaturedGadgets(
    const std::vector<std::shared_ptr<Equipment>>& gadgets) {
    CleanUpGadgetSlots();
    if (!_equipmentSlotUiPool || !cupFeaturedGadgetHolder) return;
    for (const auto& gadget : gadgets) {
        if (!gadget) continue;
        EquipmentSlotUI& slot = _equipmentSlotUiPool->Get(cupFeaturedGadgetHolder.Get());
        slot.SetEquipment(gadget, true);
        slot.ForceUnlocked(true, true);
        _instantiatedEquipmentSlotUis.emplace_back(&slot);
    }
}

// Finds the cards through the holder's children and not through the kept list, so cards placed
// there by other means go too. Children without an EquipmentSlotUI stay.
void TrophyRoadIslandStartUiElement::CleanUpGadgetSlots() {
    if (!cupFeaturedGadgetHolder) return;
    // Gathered first because SetParent(nullptr) takes a card out of the holder's children, which
    // must not change while they are being walked.
    std::vector<engine::Ref<engine::SceneObject>> cards;
    for (engine::Transform* child : cupFeaturedGadgetHolder->Children())
        if (child && child->GetSceneObject().GetComponent<EquipmentSlotUI>())
            cards.emplace_back(&child->GetSceneObject());
    for (const auto& card : cards) {
        EquipmentSlotUI* slot = card->GetComponent<EquipmentSlotUI>();
        // Dropped from the kept list before the destruction, so that no entry refers to a
        // destroyed slot.
        std::erase_if(
            _instantiatedEquipmentSlotUis,
            [slot](const engine::Ref<EquipmentSlotUI>& kept) { return kept.Get() == slot; });
        // Taken out of the holder at once: the destruction itself waits for the frame's end.
        card->GetTransform().SetParent(nullptr);
        engine::Object::Destroy(card.Get());
    }
}

void TrophyRoadIslandEndUiElement::SetData(const TrophyRoadUiElementData& data,
                                           const TrophyRoadUiElementData& previousData) {
    TrophyRoadUiElement::SetData(data, previousData);
    // Follows the base call, which can switch stacked parts on or off and so change the height to
    // measure.
    if (gaugeHeightAdapter) gaugeHeightAdapter->UpdateElements();
    const GeneratedIsland* island = RoadScreenIsland();
    if (trophyTitle && island) trophyTitle->Set(island->islandSo());
}

void TrophyRoadIslandEndUiElement::ShowRace(bool showRace, bool isUnlocked) {
    TrophyRoadUiElement::ShowRace(showRace, isUnlocked);
    if (gaugeHeightAdapter) gaugeHeightAdapter->UpdateElements();
}

float TrophyRoadIslandEndUiElement::PlayCompleteAnim() {
    return PlayClip(completeIslandAnimationClip);
}

// ---- Registration ----

REGISTER_TYPE(TrophyRoadGaugeHeightAdapter, engine::Behaviour) {
    using E = TrophyRoadGaugeHeightAdapter;
    type.Field("_minHeight", &E::_minHeight);
    type.Field("stackElements", &E::stackElements);
    type.Field("toScaleElements", &E::toScaleElements);
    type.Field("toPositionElements", &E::toPositionElements);
}

REGISTER_TYPE(TopPlayerTextLocalize, engine::Behaviour) {
    type.Field("leagueId", &TopPlayerTextLocalize::leagueId);
    type.Field("topPlayerText", &TopPlayerTextLocalize::topPlayerText, engine::Optional);
}

REGISTER_TYPE(TrophyRoadLeagueIntroUiElement, TrophyRoadUiElement) {
    using E = TrophyRoadLeagueIntroUiElement;
    // The slot pool is not among the registered fields: it is handed over in code and has to be
    // set before SetLeagueInformations.
    type.Field("_unlockAnimationClip", &E::_unlockAnimationClip);
    type.Field("_fxElements", &E::_fxElements);
    type.Field("_uiShiny", &E::_uiShiny, engine::Optional);
    type.Field("_leagueIcon", &E::_leagueIcon, engine::Optional);
    type.Field("_leagueButton", &E::_leagueButton, engine::Optional);
    type.Field("_leagueName", &E::_leagueName, engine::Optional);
    type.Field("_gadgetsLockTextHolder", &E::_gadgetsLockTextHolder, engine::Optional);
    type.Field("_gadgetsUnlockTextsHolder", &E::_gadgetsUnlockTextsHolder, engine::Optional);
    type.Field("_gadgetsUnlockHolder", &E::_gadgetsUnlockHolder, engine::Optional);
    type.Field("_equipmentsAnchor", &E::_equipmentsAnchor, engine::Optional);
    type.Field("_topPlayerText", &E::_topPlayerText, engine::Optional);
    type.Field("_centeredGridLayoutGroup", &E::_centeredGridLayoutGroup, engine::Optional);
}

REGISTER_TYPE(TrophyRoadChampionLeagueUiElement, TrophyRoadLeagueIntroUiElement) {
    using E = TrophyRoadChampionLeagueUiElement;
    // Lists only the fields this type adds; TrophyRoadLeagueIntroUiElement is named as its base
    // and registers its own.
    type.Field("_currentTrophyCount", &E::_currentTrophyCount, engine::Optional);
    type.Field("_resourceDisplayer", &E::_resourceDisplayer, engine::Optional);
    type.Field("_championRewardInfoText", &E::_championRewardInfoText, engine::Optional);
    type.Field("_currencyBump", &E::_currencyBump, engine::Optional);
}

REGISTER_TYPE(TrophyRoadLastLeagueUiElement, TrophyRoadRaceUiElement) {
    using E = TrophyRoadLastLeagueUiElement;
    type.Field("uiShiny", &E::uiShiny, engine::Optional);
    type.Field("topPlayerText", &E::topPlayerText, engine::Optional);
    type.Field("completeAnimationClip", &E::completeAnimationClip);
    type.Field("hideCloud", &E::hideCloud, engine::Optional);
    type.Field("gaugeHeightAdapter", &E::gaugeHeightAdapter, engine::Optional);
}

REGISTER_TYPE(TrophyRoadIslandStartUiElement, TrophyRoadRaceUiElement) {
    using E = TrophyRoadIslandStartUiElement;
    type.Field("cupFeaturedGadgetHolder", &E::cupFeaturedGadgetHolder, engine::Optional);
    type.Field("startTrophyCountText", &E::startTrophyCountText, engine::Optional);
    type.Field("cupTitle", &E::cupTitle, engine::Optional);
}

REGISTER_TYPE(TrophyRoadIslandEndUiElement, TrophyRoadRaceUiElement) {
    using E = TrophyRoadIslandEndUiElement;
    type.Field("gaugeHeightAdapter", &E::gaugeHeightAdapter, engine::Optional);
    type.Field("completeIslandAnimationClip", &E::completeIslandAnimationClip);
    type.Field("trophyTitle", &E::trophyTitle, engine::Optional);
}

}  // namespace game
