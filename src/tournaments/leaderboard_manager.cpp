/*
 * Runs a local leaderboard period from its start to the claim of its reward, and scores its
 * entries. A start waits for the group, gives the computer entries their curves, empties the
 * crowns and saves; scoring then reads the player's crowns and each curve at the current second.
 * The end pays by rank, deletes curves and entries, and picks the next leaderboard from the
 * player's league. Popups depend on two states read together: whether the leaderboard is in
 * progress and whether the group's time is over. When the manager starts during a running period,
 * scoring waits until the entries are restored.
 */
#include "tournaments/leaderboard_manager.h"

#include <algorithm>

#include "collection/player_name_manager.h"
#include "collection/skins/skin_dto.h"
#include "collection/skins/skin_service.h"
#include "core/data/game_services.h"
#include "core/events/event_bus_scriptable.h"
#include "core/events/game_bus.h"
#include "core/managers/game_manager.h"
#include "core/managers/plain_managers.h"
#include "core/managers/running_manager.h"
#include "core/time/time_manager.h"
#include "data/cloud/data_cache.h"
#include "data/date/date_service.h"
#include "data/date/timer.h"
#include "engine/assets/resources.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "extensions/tasks/tasks_extensions.h"
#include "gamedata/data_class_generator.h"
#include "gamedata/unlock/unlock_condition.h"
#include "inventory/currencies/currency.h"
#include "inventory/currencies/currency_manager.h"
#include "inventory/inventory_events.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/rewards/leaderboard_reward.h"
#include "inventory/rewards/resource_center.h"
#include "progression/trophyroad/league.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "race/opponents/random_pickers.h"
#include "race/runtime/end_of_race_steps.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"
#include "tournaments/leaderboard_timer.h"
#include "ui/flow/popups/popup_chain.h"
#include "ui/flow/sound/sound_manager.h"

namespace game::tournaments {

using uiflow::OpenType;
using uiflow::UIFlowManager;
using uiflow::UIIds;

namespace {

constexpr const char* kLogEmitter = "LeaderboardManager";

InventoryManager* Inventory() { return RunningManager<InventoryManager>(); }

uiflow::SoundManager* Sounds() { return RunningManager<uiflow::SoundManager>(); }

}  // namespace

LeaderboardManager::LeaderboardManager() : VIZORManager("LeaderboardManager") {
    // OnStart() already reads the trophy count and asks the trophy road for a league, by way of
    // SetLogic(). The inventory is needed when crowns are reset and rewards are paid.
    AddManagerDependency<InventoryManager>();
    AddManagerDependency<CurrencyManager>();
    AddManagerDependency<TrophyRoadManager>();
}

LeaderboardManager* LeaderboardManager::Instance() { return RunningManager<LeaderboardManager>(); }

void LeaderboardManager::ApplySettings(const LeaderboardSettings& settings) {
    // Assigns just the base that manager and asset share, so a value added to
    // LeaderboardSettingsValues is carried over without a change here.
    static_cast<LeaderboardSettingsValues&>(*this) = settings;
}

void LeaderboardManager::OnStart() {
    // A group that is already set means the values were supplied beforehand; the asset is then not
    // loaded over them.
    if (!leaderboardGroup) {
        if (const auto* settings = engine::Resources::Load<LeaderboardSettings>(LeaderboardSettings::PATH))
            ApplySettings(*settings);
        else
            pellwick::logging::ZemLog::Error(kLogEmitter, std::string("No settings at ") + LeaderboardSettings::PATH);
    }
    // The flag keeps a second start from registering the handlers twice, and DoDestroy() clears
    // it. Without a crown currency the trophies are not listened to either.
    if (crownCurrency && !_listening) {
        crownCurrency->OnValueChangedCurrency().Add(this, &LeaderboardManager::OnCrownValueChanged);
        if (_trophies)
            _trophies->OnCurrencyValueChanged().Add(this, &LeaderboardManager::CheckLeaderboardTrophiesValue);
        _listening = true;
    }
    if (events::EventBus* bus = events::GameBus(); bus && !_listeningToBus) {
        bus->AddListener(this, &LeaderboardManager::OnInventoryItemAdded);
        _listeningToBus = true;
    }
    // The order matters: the AI logic asks leaderboardLogic for its groups inside its constructor.
    SetLogic();
    leaderboardAILogic = std::make_unique<LeaderboardAILogic>(leaderboardLogic.get());
    // Gives the developer's fixed moment a sensible first value, so switching the override on
    // freezes the countdown at the start time instead of at zero.
    timeToOverride = NowUtc();
    SetIsStarted(true);
    // Left running in the background, so the manager counts as started while the entries may still
    // be on their way. Code that needs ranks therefore checks EntriesInPlace() itself.
    pellwick::extensions::TasksExtensions::HandleBackgroundException(ScoreOnceRestored(this));
}

bool LeaderboardManager::EntriesInPlace() const {
    // The group, not its current leaderboard: asking for that would choose one.
    if (!leaderboardGroup) return true;
    // Only a running leaderboard can hold this back; an idle one is ignored, and no group at all
    // counts as ready.
    for (const engine::Ref<LeaderboardData>& leaderboard : leaderboardGroup->LeaderboardDatas())
        if (leaderboard && leaderboard->IsInProgress() && !leaderboard->EntriesReady()) return false;
    return true;
}

engine::Task<void> LeaderboardManager::ScoreOnceRestored(LeaderboardManager* self) {
    // A running period's entries come back once their portraits have loaded, and the curves are
    // found by entry: both wait for them.
    engine::Ref<LeaderboardManager> held(self);
    // The wait also ends when the manager goes away, as a condition on the entries alone might
    // then never be met. The check after it tells the two endings apart.
    if (!self->EntriesInPlace())
        co_await pellwick::extensions::TasksExtensions::WaitUntil([held] { return !held || held->EntriesInPlace(); });
    if (!held) co_return;
    // The load at construction may have found no entries yet. This one adds the ids still lacking,
    // and must come before the scoring, which gives 0 to an entry without a curve.
    if (held->leaderboardAILogic && held->leaderboardLogic)
        held->leaderboardAILogic->LoadAllGroups(held->leaderboardLogic->LeaderboardGroups());
    held->SetLeaderboardValues();
    held->SaveLeaderboardData();
}

void LeaderboardManager::DoDestroy() {
    if (_listening) {
        if (crownCurrency) crownCurrency->OnValueChangedCurrency().RemoveAllOf(this);
        if (_trophies) _trophies->OnCurrencyValueChanged().RemoveAllOf(this);
        _listening = false;
    }
    if (_listeningToBus) {
        if (events::EventBus* bus = events::GameBus())
            bus->RemoveListener(this, &LeaderboardManager::OnInventoryItemAdded);
        _listeningToBus = false;
    }
    SetIsStarted(false);
}

void LeaderboardManager::OnInventoryItemAdded(InventoryItemAddedEvent event) {
    // Inventory additions of every kind arrive here; only the one whose id is the crown currency's
    // inventory key goes on to the currency.
    if (!event.resource || !crownCurrency || event.resource->ResourceId() != crownCurrency->UserInventoryKey())
        return;
    crownCurrency->OnAddCurrency(event.resource->Quantity());
}

int64_t LeaderboardManager::NowUtc() const {
    auto* date = pellwick::services::ServicesManager::Instance().GetService<pellwick::data::date::LocalDateService>();
    // Without the date service the time reads 0, which lies before the first moment of a curve, so
    // computer entries score 0.
    return date ? date->TimestampSecondsUtc() : 0;
}

// No condition in the settings means the feature is open to all players.
bool LeaderboardManager::Unlocked() { return !unlockLeaderboardCondition || unlockLeaderboardCondition->IsUnlocked(); }

void LeaderboardManager::SetLogic() {
    GenerateLeaderboardGroup();
    // Both callbacks capture this manager, so the logic must not outlive it. The group must be
    // filled first, as the logic receives it here.
    leaderboardLogic = std::make_unique<LeaderboardLogic>(
        [this] { return GetPlayerName(); }, [this] { return GetPlayerSprite(); }, leaderboardGroup.Get(),
        randomNameGenerator.Get());
}

void LeaderboardManager::GenerateLeaderboardGroup() {
    // Leaves the group with one leaderboard or none, whichever way it returns.
    newLeaderboardDatas.clear();
    if (!leaderboardGroup) return;
    for (const LeaderboardLeagueLink& link : leaderboardLeagueLinks) {
        // A running leaderboard wins over the player's present league. Otherwise gaining trophies
        // in mid-period could swap the leaderboard and lose the period's entries from view.
        if (link.leaderboard && link.leaderboard->IsInProgress()) {
            newLeaderboardDatas.push_back(link.leaderboard);
            leaderboardGroup->SetLeaderboardDatas(newLeaderboardDatas);
            return;
        }
    }
    TrophyRoadManager* road = RunningManager<TrophyRoadManager>();
    // With no period running, the trophy count decides: trophies give a league, and the league's
    // id gives the linked leaderboard. If a step finds nothing, the group is set to an empty list.
    const LeaguePtr league = road && _trophies ? road->GetLeagueFromTrophies(_trophies->CurrentValue()) : nullptr;
    if (LeaderboardData* found = league ? GetLeaderboardByLeague(league->LeagueId()) : nullptr)
        newLeaderboardDatas.push_back(engine::Ref<LeaderboardData>(found));
    leaderboardGroup->SetLeaderboardDatas(newLeaderboardDatas);
}

LeaderboardData* LeaderboardManager::GetLeaderboardByLeague(const std::string& leagueId) const {
    // The first matching link wins. Null means the league has no leaderboard.
    for (const LeaderboardLeagueLink& link : leaderboardLeagueLinks)
        if (link.leagueId == leagueId) return link.leaderboard.Get();
    return nullptr;
}

LeaderboardAIProfileGroup* LeaderboardManager::GetAIProfileGroupByLeaderboard(const LeaderboardData* leaderboard) const {
    // Matches by object, not by content. OnStartLeaderboard() makes no curves when this gives
    // null.
    for (const LeaderboardAIProfileLink& link : leaderboardAiProfileLinks)
        if (link.leaderboard.Get() == leaderboard) return link.aiProfileGroup.Get();
    return nullptr;
}

void LeaderboardManager::SetLeaderboardValues() {
    LeaderboardData* current = leaderboardGroup ? leaderboardGroup->CurrentLeaderboard() : nullptr;
    if (!current || !current->IsInProgress()) return;
    // Read once, so that all computer entries are scored at the same second.
    const int64_t now = NowUtc();
    for (const LeaderboardPlayerPtr& entry : current->LeaderboardPlayers()) {
        if (!entry) continue;
        if (entry->IsPlayer()) {
            entry->SetPlayerValue(crownCurrency ? crownCurrency->CurrentValue() : 0);
        } else if (leaderboardAILogic) {
            const LeaderboardAIPtr ai = leaderboardAILogic->GetAIByPlayer(*entry);
            // A curve already holds running totals, so the score is set, not added to, and
            // repeating the call at the same second changes nothing. An entry without a curve gets
            // 0.
            entry->SetPlayerValue(ai ? ai->GetValueFromTime(now) : 0);
        }
    }
}

void LeaderboardManager::OnCrownValueChanged(Currency& crowns) {
    // Without a running period, or before its entries are restored, there is no entry to score.
    LeaderboardData* current = leaderboardGroup ? leaderboardGroup->CurrentLeaderboard() : nullptr;
    if (!current || !current->IsInProgress()) return;
    // Only the player's entry moves with the crowns; the others follow the clock and are refreshed
    // by SetLeaderboardValues().
    if (const LeaderboardPlayerPtr player = LeaderboardLogic::GetPlayer(*current))
        player->SetPlayerValue(crowns.CurrentValue());
}

void LeaderboardManager::CheckLeaderboardTrophiesValue(int32_t currentValue, int32_t valueToAdd) {
    // The sum has to exceed the unlock value; reaching it exactly is not enough. The saved flag
    // then makes this a one-time step.
    if (currentValue + valueToAdd <= LeaderBoardUnlockTrophiesValue || IsFirstLeaderboardSet()) return;
    if (!leaderboardGroup || !leaderboardGroup->Timer()) {
        pellwick::logging::ZemLog::Error(kLogEmitter, "Leaderboard is null or timer is not set yet!");
        return;
    }
    leaderboardGroup->Timer()->SetTodayTimer();
    // Stored only after the timer is set, so the early return for a missing timer leaves the step
    // to be tried at a later trophy change.
    SetIsFirstLeaderboardSet(true);
}

bool LeaderboardManager::IsFirstLeaderboardSet() const {
    pellwick::data::DataCache* cache = GameServices::DataCache();
    // Without a cache the answer is false, as if no leaderboard had been set yet.
    return cache && cache->GetBool(FIRST_LEADERBOARD_SET_KEY, false);
}

void LeaderboardManager::SetIsFirstLeaderboardSet(bool value) {
    if (pellwick::data::DataCache* cache = GameServices::DataCache()) cache->SetBool(FIRST_LEADERBOARD_SET_KEY, value, true);
}

bool LeaderboardManager::IsInProgress() {
    LeaderboardData* current = leaderboardGroup ? leaderboardGroup->CurrentLeaderboard() : nullptr;
    // Stays true after the time has run out, until the reward is claimed. Callers that care about
    // the clock ask the group's IsFinished() too.
    return Unlocked() && current && current->IsInProgress();
}

engine::Task<void> LeaderboardManager::OnStartLeaderboard(LeaderboardGroup* group) {
    if (!group) co_return;
    // The manager or the group may be gone when the wait ends. These references let the code after
    // it find out, where a bare pointer could not.
    engine::Ref<LeaderboardManager> self(this);
    engine::Ref<LeaderboardGroup> held(group);
    co_await group->StartLeaderboard();
    if (!self || !held) co_return;
    // The curves are made once the computer entries are in place.
    if (LeaderboardAIProfileGroup* profiles = GetAIProfileGroupByLeaderboard(held->CurrentLeaderboard());
        profiles && leaderboardAILogic)
        leaderboardAILogic->GenerateAndSaveAis(*held, *profiles);
    // The leaderboard now counts as in progress, so this swaps the start popup for the in-progress
    // one, if the main page is showing.
    OnOpenLeaderboard();
    // Crowns are the player's score, so they go back to zero before the save and before listeners
    // hear of the start.
    StartLeaderboard();
    SaveLeaderboardData();
    OnLeaderboardStart.Invoke();
}

void LeaderboardManager::StartLeaderboard() {
    InventoryManager* inventory = Inventory();
    if (inventory && crownCurrency && crownCurrency->InventoryResource())
        inventory->SetQuantity(*crownCurrency->InventoryResource(), 0);
}

bool LeaderboardManager::IsMainPageOpened() {
    // Looks at what the page layer shows now. A false answer covers both another page and no page
    // at all.
    uiflow::UIConfig* config = nullptr;
    return UIFlowManager::TryGetCurrentlyDisplayedConfig(uiflow::UILayerIds::PageLayer, config) && config &&
           config->Id() == UIIds::MainPage;
}

// Returns true only when a start or end popup was opened. The crowns popup alone gives false,
// which lets the caller's chain go on to other popups.
bool LeaderboardManager::AutoOpenLeaderboard(OpenType openType) {
    if (!IsMainPageOpened() || !IsStarted() || !Unlocked() || !leaderboardGroup) return false;
    // The league may have had no leaderboard when the logic was last built. Both logics are built
    // again, in the same order as at start, and the scores are refreshed in the background.
    if (!leaderboardGroup->CurrentLeaderboard()) {
        SetLogic();
        leaderboardAILogic = std::make_unique<LeaderboardAILogic>(leaderboardLogic.get());
        pellwick::extensions::TasksExtensions::HandleBackgroundException(ScoreOnceRestored(this));
    }
    LeaderboardData* current = leaderboardGroup->CurrentLeaderboard();
    // Until the entries are back there is no rank to show; the next visit shows it.
    if (!current || !EntriesInPlace()) return false;
    if (_lastAddedCrowns > 0) {
        UIFlowManager::OpenElement(UIIds::HomeCrownsPopUp,
                                   uiflow::Payload::Of(LeaderboardCrownsAnnouncement{_lastAddedCrowns}), openType);
        // The popup stays longer for a bigger win: with a base of 2 seconds and 0.1 for each
        // crown, 10 crowns show for 3 seconds.
        const float seconds = crownPopUpBaseTime + additionalCrownsTime * static_cast<float>(_lastAddedCrowns);
        pellwick::extensions::TasksExtensions::HandleBackgroundException(CloseCrownsPopup(this, seconds));
        // Cleared so that the next visit does not announce the same crowns again.
        _lastAddedCrowns = 0;
    }
    if (current->IsInProgress()) {
        // A running leaderboard whose time is over has a reward to claim. The end popup opens by
        // itself once per period, and not over the popup about missing gems.
        if (leaderboardGroup->IsFinished() && !UIFlowManager::IsOpened(UIIds::PopupTournamentEnd) &&
            !UIFlowManager::IsOpened(UIIds::PopupNotEnoughGemEventVariant) && !_displayedTournamentEnd) {
            _displayedTournamentEnd = true;
            UIFlowManager::OpenElement(UIIds::PopupTournamentEnd, {}, openType);
            return true;
        }
        return false;
    }
    // The group's time is running but its leaderboard has not begun, so the player is offered the
    // start. Showing that popup also rearms the end popup for the new period.
    if (leaderboardGroup->IsInProgress() && !UIFlowManager::IsOpened(UIIds::PopupTournamentStart)) {
        UIFlowManager::OpenElement(UIIds::PopupTournamentStart, {}, openType);
        _displayedTournamentEnd = false;
        return true;
    }
    return false;
}

engine::Task<void> LeaderboardManager::CloseCrownsPopup(LeaderboardManager* self, float seconds) {
    // A later announcement's popup stays its own full time: only the last wait closes it.
    const int32_t closing = ++self->_crownsClosing;
    uiflow::SoundManager* sounds = Sounds();
    const int32_t sound = sounds ? sounds->PlayGaugeUpSound() : -1;
    co_await engine::Delay(std::chrono::duration<double>(seconds));
    if (sounds && sound >= 0) sounds->StopSfx(sound);
    if (closing == self->_crownsClosing) UIFlowManager::CloseElement(UIIds::HomeCrownsPopUp);
}

// Opens the one popup that suits the present state and closes those of the other states first.
// Unlike AutoOpenLeaderboard(), it announces no crowns and does not touch _displayedTournamentEnd.
void LeaderboardManager::OnOpenLeaderboard() {
    if (!IsMainPageOpened() || !leaderboardGroup) return;
    LeaderboardData* current = leaderboardGroup->CurrentLeaderboard();
    if (!current) return;
    const auto open = [](UIIds id) { return UIFlowManager::IsOpened(id); };
    if (current->IsInProgress()) {
        // A group without a timer is treated as finished, so its period can still be claimed.
        const bool finished = !leaderboardGroup->Timer() || leaderboardGroup->IsFinished();
        if (finished && !open(UIIds::PopupTournamentEnd) && !open(UIIds::PopupNotEnoughGemEventVariant)) {
            if (open(UIIds::PopupTournamentInProgress)) UIFlowManager::CloseElement(UIIds::PopupTournamentInProgress);
            if (open(UIIds::PopupTournamentStart)) UIFlowManager::CloseElement(UIIds::PopupTournamentStart);
            UIFlowManager::OpenElement(UIIds::PopupTournamentEnd, {}, OpenType::DEFAULT);
        } else if (!finished && !open(UIIds::PopupTournamentInProgress) && !open(UIIds::PopupTournamentEnd) &&
                   !open(UIIds::PopupNotEnoughGemEventVariant)) {
            if (open(UIIds::PopupTournamentStart)) UIFlowManager::CloseElement(UIIds::PopupTournamentStart);
            UIFlowManager::OpenElement(UIIds::PopupTournamentInProgress, {}, OpenType::DEFAULT);
        }
    } else if (leaderboardGroup->IsInProgress() && !open(UIIds::PopupTournamentStart)) {
        if (open(UIIds::PopupTournamentEnd)) UIFlowManager::CloseElement(UIIds::PopupTournamentEnd);
        UIFlowManager::OpenElement(UIIds::PopupTournamentStart, {}, OpenType::DEFAULT);
    }
}

void LeaderboardManager::AddCrowns(int32_t crownsToAdd) {
    if (crownCurrency) crownCurrency->OnAddCurrency(crownsToAdd);
    // Holds the latest grant, not a sum; AutoOpenLeaderboard() announces it and sets it back to 0.
    _lastAddedCrowns = crownsToAdd;
}

int32_t LeaderboardManager::PlayerPosition(LeaderboardGroup& group) {
    LeaderboardData* current = group.CurrentLeaderboard();
    if (!current) return 0;
    // The scores move with the crowns and the clock: refresh and sort before reading the rank.
    SetLeaderboardValues();
    // The sort changes the shared list of entries, so asking for the position also reorders what
    // other readers of the list see. Without a leaderboard the answer is 0.
    current->SortLeaderboardPlayers();
    return current->GetPlayerPosition();
}

const LeaderboardRewardElement* LeaderboardManager::GetRewardFromPosition(int32_t position,
                                                                         const LeaderboardData& leaderboard,
                                                                         bool returnLastElementAsDefault) {
    const auto generator = gamedata::DataClassGenerator::GetDataGenerator<LeaderboardRewardDataGenerator>();
    if (!generator) return nullptr;
    const auto& tables = generator->LeaderboardRewards();
    const auto found = tables.find(leaderboard.LeaderboardRewardId());
    // A missing table and an empty one both give null, as does a missing generator, so callers
    // need a single test.
    if (found == tables.end() || !found->second) return nullptr;
    return found->second->GetRewardFromPosition(position, returnLastElementAsDefault);
}

int32_t LeaderboardManager::GetPlayerRewardPrice(LeaderboardGroup& group) {
    LeaderboardData* current = group.CurrentLeaderboard();
    if (!current) return ResourceCenter::MISSING_PRICE;
    // Ranks the player afresh, so the price follows the reward of the present position and can
    // change while the period runs. The discount is applied to the full quantity.
    const LeaderboardRewardElement* reward = GetRewardFromPosition(PlayerPosition(group), *current, true);
    if (!reward) return ResourceCenter::MISSING_PRICE;
    return ResourceCenter::GetResourcePriceWithDiscount(reward->resourceId, reward->resourceQuantity, discount);
}

void LeaderboardManager::OnEndLeaderboard(LeaderboardGroup& group, bool isFreeClaim) {
    LeaderboardData* current = group.CurrentLeaderboard();
    // A period is paid once: after the payment the current leaderboard is the next, idle one.
    if (!current || !current->IsInProgress()) return;
    // The reward is looked up while the entries still exist, since the rank comes from them. A
    // null reward does not stop the end: nothing is paid, but the period is still closed.
    const LeaderboardRewardElement* reward = GetRewardFromPosition(PlayerPosition(group), *current, true);
    const int32_t price = GetPlayerRewardPrice(group);
    UIFlowManager::CloseElement(UIIds::PopupTournamentEnd);
    // Too few gems leave the period as it is. The popup about missing gems is queued first and the
    // end popup after it, so the player can come back and choose again.
    if (!isFreeClaim && (!_gems || !_gems->CanAddCurrency(-price))) {
        UIFlowManager::OpenElement(UIIds::PopupNotEnoughGemEventVariant, {}, OpenType::ENQUEUE);
        UIFlowManager::OpenElement(UIIds::PopupTournamentEnd, {}, OpenType::ENQUEUE);
        return;
    }
    std::vector<ResourcePtr> rewards;
    if (reward) {
        if (ResourcePtr resource = InventoryResourceFactory::ResourceFromResourceId(reward->resourceId, reward->resourceQuantity)) {
            rewards.push_back(resource);
            // A paid claim doubles the reward and carries its cost as a negative amount in the
            // same list: a reward of 50 at a price of 30 becomes 50, 50 and -30. A free claim
            // holds just the first 50.
            if (!isFreeClaim) {
                rewards.push_back(InventoryResourceFactory::ResourceFromResourceId(reward->resourceId, reward->resourceQuantity));
                if (_gems && _gems->InventoryResource())
                    rewards.push_back(InventoryResourceFactory::ResourceFromResourceId(_gems->InventoryResource()->ResourceId(), -price));
            }
        }
    }
    // Comes before the entries are destroyed, because the curves are found through their ids.
    if (leaderboardAILogic) leaderboardAILogic->DeleteLeaderboard(current);
    ClaimReward(rewards, isFreeClaim, price);
    group.FinishLeaderboard();
    LeaderboardLogic::DestroyLeaderboardPlayers(*current);
    // Must follow FinishLeaderboard(): while a leaderboard is in progress,
    // GenerateLeaderboardGroup() keeps choosing it over the one of the player's current league.
    SetLogic();
    OnLeaderboardEnd.Invoke();
}

void LeaderboardManager::ClaimReward(std::vector<ResourcePtr>& rewards, bool isFreeClaim, int32_t gemsPrice) {
    InventoryManager* inventory = Inventory();
    // An empty list is normal here, when the position has no reward or its resource could not be
    // made.
    if (!inventory || rewards.empty()) return;
    RewardsVisibilityParams visibility;
    visibility.addRewards = true;
    visibility.showRewards = true;
    InventoryAnalyticsParams analytics;
    analytics.location = TOURNAMENT_END_LOCATION;
    analytics.source = TOURNAMENT_SOURCE;
    analytics.costType = isFreeClaim ? "Free" : "Gems";
    analytics.costValue = isFreeClaim ? 0.0f : static_cast<float>(gemsPrice);
    inventory->AddResourcesToInventory(rewards, visibility, analytics);
}

int32_t LeaderboardManager::GetCrownPerPosition(int32_t position) const {
    // Positions count from 1: with {10, 6, 3}, position 1 gives 10, position 3 gives 3, and 0 or 4
    // gives none.
    if (position < 1 || position > static_cast<int32_t>(crownsPerPosition.size())) return 0;
    return crownsPerPosition[position - 1];
}

std::string LeaderboardManager::GetRemainingTimeString(LeaderboardGroup& group) {
    LeaderboardTimer* timer = group.Timer();
    if (!timer || !timer->LinkedTimer()) return TimeManager::FormatTimeShort(0);
    // The override is a developer's fixed moment; otherwise the count goes down with the clock.
    const int64_t reference = overrideTime ? timeToOverride : NowUtc();
    // Never below zero, so a period that is over but not yet claimed shows no time left. The upper
    // limit on the next line keeps the narrowing to 32 bits from overflowing.
    const int64_t left = std::max<int64_t>(0, timer->LinkedTimer()->EndTime() - reference);
    return TimeManager::FormatTimeShort(static_cast<int32_t>(std::min<int64_t>(left, INT32_MAX)));
}

int32_t LeaderboardManager::CrownsForRace(int32_t position) {
    // IsInProgress() alone is not enough: an unclaimed period is still in progress after its time
    // is up, and races run then must not add to the score.
    if (!IsInProgress() || !leaderboardGroup || leaderboardGroup->IsFinished()) return 0;
    return GetCrownPerPosition(position);
}

void LeaderboardManager::SaveLeaderboardData() {
    if (leaderboardLogic) leaderboardLogic->SaveAllCurrentLeaderboards();
}

std::string LeaderboardManager::GetPlayerName() const {
    auto* names = RunningManager<characters::PlayerNameManager>();
    return names ? names->PlayerName() : std::string();
}

engine::Task<std::pair<std::string, std::string>> LeaderboardManager::GetPlayerSprite() const {
    SkinService* skins = SkinService::Instance();
    const SkinPtr skin = skins ? skins->CurrentSkin() : nullptr;
    if (!skin) co_return std::pair<std::string, std::string>{};
    std::string sprite = skin->SkinSpriteAddress();
    // The skin's own address is the fallback when no sprite is found. The pair's second part is
    // that address in either case.
    if (const auto found = co_await skins->GetSprite(skin->SkinId())) sprite = *found;
    co_return std::pair<std::string, std::string>{sprite, skin->SkinSpriteAddress()};
}

REGISTER_TYPE(LeaderboardLeagueLink) {
    type.Field("leaderboard", &LeaderboardLeagueLink::leaderboard);
    type.Field("leagueId", &LeaderboardLeagueLink::leagueId);
}

namespace {

/// A value of the settings as a member of the asset's own class, for its registration.
template <class M>
M LeaderboardSettings::* Own(M LeaderboardSettingsValues::* member) {
    // Relies on the implicit conversion of a base class's member pointer to a derived class's.
    // Writing &LeaderboardSettings::discount would not do, as an inherited member keeps its base
    // in the pointer's type.
    return member;
}

}  // namespace

REGISTER_TYPE(LeaderboardSettings, engine::Object) {
    using V = LeaderboardSettingsValues;
    type.FullName("Game.Tournaments.LeaderboardSettings");
    type.Field("leaderboardGroup", Own(&V::leaderboardGroup));
    type.Field("leaderboardLeagueLinks", Own(&V::leaderboardLeagueLinks));
    type.Field("randomNameGenerator", Own(&V::randomNameGenerator), engine::Optional);
    type.Field("discount", Own(&V::discount), engine::Optional);
    type.Field("_trophies", Own(&V::_trophies));
    type.Field("_gems", Own(&V::_gems));
    type.Field("leaderboardAiProfileLinks", Own(&V::leaderboardAiProfileLinks));
    type.Field("crownCurrency", Own(&V::crownCurrency));
    type.Field("crownsPerPosition", Own(&V::crownsPerPosition));
    // Optional fits Unlocked(), which takes a missing condition as open.
    type.Field("unlockLeaderboardCondition", Own(&V::unlockLeaderboardCondition), engine::Optional);
    type.Field("crownPopUpBaseTime", Own(&V::crownPopUpBaseTime), engine::Optional);
    type.Field("additionalCrownsTime", Own(&V::additionalCrownsTime), engine::Optional);
}

REGISTER_TYPE(LeaderboardManager, VIZORManager) { type.FullName("Game.Tournaments.LeaderboardManager"); }

namespace {

/// The period's popups greet the player on the home page, after every other feature's.
bool OfferLocalLeaderboard() {
    LeaderboardManager* manager = LeaderboardManager::Instance();
    // The stamp below is reached only when a start or end popup has opened, so a crowns
    // announcement alone is not recorded as a popup of the chain.
    if (!manager || !manager->AutoOpenLeaderboard(OpenType::DEFAULT)) return false;
    uiflow::PopupChain::StampPopup();
    return true;
}

/// A race of the trophy road wins leaderboard crowns by its place while a period runs; the home
/// page announces them.
void GrantLeaderboardCrowns(EndOfRace& race) {
    LeaderboardManager* manager = LeaderboardManager::Instance();
    InventoryManager* inventory = Inventory();
    if (!race.isMainLeague || !manager || !inventory || !manager->crownCurrency) return;
    const int32_t crowns = manager->CrownsForRace(race.playerPosition);
    // Zero covers no running period, time that is up and a place without crowns; nothing is then
    // granted, and an earlier grant still waiting to be announced is kept.
    if (crowns <= 0) return;
    InventoryAnalyticsParams analytics;
    analytics.location = "race_end";
    analytics.source = LeaderboardManager::TOURNAMENT_SOURCE;
    std::vector<ResourcePtr> grant{
        InventoryResourceFactory::ResourceFromResourceId(manager->crownCurrency->additionalId, crowns)};
    inventory->AddResourcesToInventory(grant, {}, analytics);
    // Follows the grant, and records the amount for the announcement on the home page.
    manager->AddCrowns(crowns);
}

}  // namespace

QUORVANE_PLAIN_MANAGER(LeaderboardManager);

}  // namespace game::tournaments

// Both macros stand outside the namespace, hence the full names. The functions are in an unnamed
// namespace, so they can be registered only from this translation unit.
QUORVANE_HOME_POPUP(Middle, 200, "local leaderboard", &game::tournaments::OfferLocalLeaderboard);
QUORVANE_END_OF_RACE_STEP(AfterGrant, 160, "local leaderboard crowns", &game::tournaments::GrantLeaderboardCrowns);
