/*
 * Keeps a local copy of the player's public profile in step with the game and sends its changes to
 * the server. Most handlers write a field into the local profile and start AsyncSyncProfile, which
 * saves it and lays it over the service's profile, where changed fields collect as pending.
 * SendPending sends them, at once for a forced sync and otherwise only when the throttle made in
 * OnStart is due; SyncOnceDue arranges one later attempt. The profile counts as filled once
 * OnGameStarted has led to InitializeProfile. Name changes skip the throttle and go through
 * ChangeNames, which restores the old names on failure.
 */
#include "social/sync/social_profile_synchronizer.h"

#include <algorithm>
#include <chrono>

#include "collection/coach_icons/coach_icon_inventory_manager.h"
#include "collection/emoji/emoji_inventory_manager.h"
#include "collection/skins/skin_service.h"
#include "core/events/event_bus_scriptable.h"
#include "core/events/game_bus.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "data/inventory/player_inventory_service.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "extensions/tasks/tasks_extensions.h"
#include "gadgets/equipment_manager.h"
#include "inventory/currencies/currency.h"
#include "inventory/inventory_events.h"
#include "inventory/perma_boost_inventory.h"
#include "inventory/resources/resource_kinds.h"
#include "inventory/rewards/reward_model.h"
#include "missions/vip/vip_pass_manager.h"
#include "progression/training/training_manager.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "race/simulation/permaboost/permaboost_factory.h"
#include "social/game/notification_synchronizer.h"
#include "social/package/service_lookup.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::social {

namespace {

namespace ps = pellwick::social;
using ps::ResponseStatus;

constexpr const char* LOG_EMITTER = "SocialProfileSynchronizer";
// Ten minutes, kept when the service or its configuration is missing.
constexpr int32_t kDefaultSyncPeriodSeconds = 600;

// True for a match anywhere in the text, not only at its start.
bool Contains(const std::string& text, const char* piece) {
    return text.find(piece) != std::string::npos;
}

bool Empty(const std::optional<std::string>& text) { return !text || text->empty(); }

// For work that no caller awaits, whose exceptions would otherwise reach nobody.
template <class Work>
void Background(Work&& task) {
    pellwick::extensions::TasksExtensions::HandleBackgroundException(std::forward<Work>(task));
}

}  // namespace

// ---- Start -------------------------------------------------------------------------------

void SocialProfileSynchronizer::OnStart() {
    int32_t period = kDefaultSyncPeriodSeconds;
    if (QuorvaneSocialService* service = Service()) {
        if (const auto& configuration = service->SocialConfiguration())
            period = configuration->ProfileSyncPeriodicityDuration();
    }
    // A new TimeSynchronizer is due at once, so the first sync of a start is not held back.
    _synchronizer = std::make_unique<ps::TimeSynchronizer>(static_cast<float>(period));
    _isLocalProfileInit = false;
    _listensToInventory = false;
    // A SyncWhenDue still waiting from an earlier start carries the old number and gives up when
    // it wakes, without touching the flag. The flag is therefore cleared here, or SyncOnceDue
    // would refuse from then on.
    ++_starts;
    _syncOnceDue = false;
    Subscribe(true);
    SetIsStarted(true);
}

void SocialProfileSynchronizer::DoDestroy() {
    // Counted up here too, so a wait still running does not sync after the end.
    ++_starts;
    _syncOnceDue = false;
    Subscribe(false);
    AScriptableManager::DoDestroy();
}

// Every listener is removed before it may be added, so repeated calls leave one of each. A source
// that is not there is skipped.
void SocialProfileSynchronizer::Subscribe(bool subscribe) {
    if (auto* skins = ps::ServiceLookup::Get<SkinService>()) {
        skins->onSkinEquipped.Remove(this, &SocialProfileSynchronizer::OnEquip);
        if (subscribe) skins->onSkinEquipped.Add(this, &SocialProfileSynchronizer::OnEquip);
    }
    if (events::EventBus* bus = events::GameBus()) {
        bus->RemoveListener(this, &SocialProfileSynchronizer::OnPlayerNameUpdated);
        bus->RemoveListener(this, &SocialProfileSynchronizer::OnSelectFavoriteEquipment);
        bus->RemoveListener(this, &SocialProfileSynchronizer::OnSelectFavoriteCoachIcon);
        bus->RemoveListener(this, &SocialProfileSynchronizer::OnSelectFavoriteMoji);
        // Only removed here: SendPending adds this listener after a successful send that clears
        // its fields.
        bus->RemoveListener(this, &SocialProfileSynchronizer::OnAfterInventoryAdd);
        if (subscribe) {
            bus->AddListener(this, &SocialProfileSynchronizer::OnPlayerNameUpdated);
            bus->AddListener(this, &SocialProfileSynchronizer::OnSelectFavoriteEquipment);
            bus->AddListener(this, &SocialProfileSynchronizer::OnSelectFavoriteCoachIcon);
            bus->AddListener(this, &SocialProfileSynchronizer::OnSelectFavoriteMoji);
        }
    }
    // The end of a race is the closing of its result screen.
    const uiflow::CallbackDelegate onEnd(this, &SocialProfileSynchronizer::OnEndOfRace);
    uiflow::UIFlowManager::RemoveListener(uiflow::UIFlowManager::State::Close,
                                          uiflow::UIIds::EndGameView, onEnd);
    if (subscribe)
        uiflow::UIFlowManager::AddListener(uiflow::UIFlowManager::State::Close,
                                           uiflow::UIIds::EndGameView, onEnd);
    if (QuorvaneSocialService* service = Service()) {
        service->OnUserProfileLoaded().Remove(this,
                                              &SocialProfileSynchronizer::OnUserProfileLoaded);
        if (subscribe)
            service->OnUserProfileLoaded().Add(this,
                                               &SocialProfileSynchronizer::OnUserProfileLoaded);
    }
    if (GameManager* game = GameManager::Instance()) {
        game->onStartFinishedEvents.Remove(this, &SocialProfileSynchronizer::OnGameStarted);
        if (subscribe)
            game->onStartFinishedEvents.Add(this, &SocialProfileSynchronizer::OnGameStarted);
    }
    if (NotificationSynchronizer* notifications = Notifications()) {
        notifications->OnNotificationReceived().Remove(
            this, &SocialProfileSynchronizer::OnNotificationReceived);
        if (subscribe)
            notifications->OnNotificationReceived().Add(
                this, &SocialProfileSynchronizer::OnNotificationReceived);
    }
    if (!subscribe) _listensToInventory = false;
}

QuorvaneSocialService* SocialProfileSynchronizer::Service() {
    return QuorvaneSocialService::Instance();
}

NotificationSynchronizer* SocialProfileSynchronizer::Notifications() const {
    return RunningManager<NotificationSynchronizer>();
}

std::shared_ptr<QuorvaneSocialProfile> SocialProfileSynchronizer::ServiceProfile() const {
    QuorvaneSocialService* service = QuorvaneSocialService::Instance();
    return service ? service->SocialProfile() : nullptr;
}

// Callers use the result unchecked, so LoadLocal has to give a profile even when nothing is
// stored. The user id is renewed on each call, as the service may learn it after the profile was
// loaded.
const std::shared_ptr<QuorvaneSocialProfile>& SocialProfileSynchronizer::TryGetLocalProfile() {
    // Loaded on first use, so that a rename before the game has started finds it, and kept.
    if (!_localProfile) _localProfile = QuorvaneSocialProfile::LoadLocal();
    QuorvaneSocialService* service = Service();
    if (service && !service->UserId().empty()) _localProfile->userId = service->UserId();
    return _localProfile;
}

// Lays the whole local profile over the service's, which records the changes in
// socialProfileUpdatedFields. Without a service profile the values simply stay in the local one
// for a later call.
void SocialProfileSynchronizer::ApplyToService() {
    if (const auto service = ServiceProfile()) service->Apply(*TryGetLocalProfile());
}

void SocialProfileSynchronizer::LocalSave() { QuorvaneSocialProfile::Save(TryGetLocalProfile()); }

// ---- Filling the local profile -----------------------------------------------------------

void SocialProfileSynchronizer::OnGameStarted() { Background(AsyncInitProfile()); }

engine::Task<void> SocialProfileSynchronizer::AsyncInitProfile() {
    const std::shared_ptr<QuorvaneSocialProfile> local = TryGetLocalProfile();
    // A new or reinstalled device starts from the server's copy.
    if (local->IsEmpty()) {
        if (const auto service = ServiceProfile()) local->Apply(*service);
    }
    // Comes after the server's copy is taken, because its defaults fill only favourites that are
    // still empty: a gadget that came from the server is kept.
    InitializeProfile();
    Background(AsyncSyncProfile(true));
    co_return;
}

// Trophies, power, skin, collection, abilities and VIP are taken from the game on each run, while
// a gadget, emoji or icon already chosen is left alone. A manager that is not running leaves its
// field as it was.
void SocialProfileSynchronizer::InitializeProfile() {
    const std::shared_ptr<QuorvaneSocialProfile> local = TryGetLocalProfile();
    UpdateProfileTrophies();
    UpdateProfilePower();
    UpdateProfileSkin();
    if (Empty(local->favoriteGadget)) {
        if (EquipmentManager* gadgets = RunningManager<EquipmentManager>())
            local->favoriteGadget = std::string(gadgets->GetDefaultProfileEquipment());
    }
    if (Empty(local->favoriteMoji))
        local->favoriteMoji = emoji::EmojiInventoryManager::GetDefaultProfileEmoji();
    if (Empty(local->icon)) local->icon = CoachIconInventoryManager::GetDefaultCoachIcon();
    UpdateProfileInventory();
    UpdateProfileAbilities();
    UpdateProfileVIP();
    // Set last: OnUserProfileLoaded and FriendReferralManager take it as the sign that local
    // values may be laid over the service's.
    _isLocalProfileInit = true;
}

void SocialProfileSynchronizer::UpdateProfileTrophies() {
    auto* road = RunningManager<TrophyRoadManager>();
    Currency* trophies = road ? road->Trophies() : nullptr;
    if (trophies) TryGetLocalProfile()->trophies = trophies->CurrentValue();
}

void SocialProfileSynchronizer::UpdateProfilePower() {
    if (auto* training = RunningManager<training::TrainingManager>())
        TryGetLocalProfile()->power = training->GetTotalPower();
}

void SocialProfileSynchronizer::UpdateProfileSkin() {
    auto* skins = ps::ServiceLookup::Get<SkinService>();
    if (skins && skins->CurrentSkin())
        TryGetLocalProfile()->skinId = skins->CurrentSkin()->SkinId();
}

// Each count is written only when its source is there, so a missing service does not turn a known
// count into 0.
void SocialProfileSynchronizer::UpdateProfileInventory() {
    const std::shared_ptr<QuorvaneSocialProfile> local = TryGetLocalProfile();
    auto* skins = ps::ServiceLookup::Get<SkinService>();
    auto* inventory = ps::ServiceLookup::Get<pellwick::data::inventory::PlayerInventoryService>();
    if (skins && inventory) {
        // Counted as the collection counts them: the starting skin is owned without a quantity.
        local->ownedShapes = static_cast<int32_t>(
            std::count_if(skins->AllSkins().begin(), skins->AllSkins().end(),
                          [&](const auto& skin) { return skin && SkinService::IsOwned(*skin); }));
    }
    if (EquipmentManager* gadgets = RunningManager<EquipmentManager>())
        local->ownedGadgets = gadgets->TotalOwnedEquipment();
    if (auto* emojis = RunningManager<emoji::EmojiInventoryManager>())
        local->ownedMojis = static_cast<int32_t>(emojis->GetAllOwned(false).size());
}

// Builds the list anew and replaces the old one whole, so an ability no longer held disappears.
// Without a boost inventory the old list stays.
void SocialProfileSynchronizer::UpdateProfileAbilities() {
    const std::unique_ptr<deterministic::PermaBoostInventoryManager> boosts =
        permaboost::PlayerPermaBoostInventory();
    if (!boosts) return;
    std::vector<std::string> abilities;
    // Every boost of the tables has an entry; only those of a level above 0 are the coach's.
    for (const auto& item : boosts->PermaBoostInventoryItems()) {
        if (item.PermaBoostItem && boosts->GetPermaBoostInventoryQuantity(*item.PermaBoostItem) > 0)
            abilities.push_back(item.PermaBoostItem->ItemID());
    }
    TryGetLocalProfile()->abilities = std::move(abilities);
}

void SocialProfileSynchronizer::UpdateProfileVIP() {
    if (auto* vip = RunningManager<missions::VipPassManager>())
        TryGetLocalProfile()->isVip = vip->IsVip();
}

// ---- Syncing -----------------------------------------------------------------------------

engine::Task<void> SocialProfileSynchronizer::AsyncSyncProfile(bool forceSync) {
    // Read again on every sync, since OnAfterInventoryAdd is not listened to until a send has
    // succeeded.
    UpdateProfileVIP();
    UpdateProfileInventory();
    const std::shared_ptr<QuorvaneSocialProfile> local = TryGetLocalProfile();
    std::shared_ptr<QuorvaneSocialProfile> service = ServiceProfile();
    // This name flows the other way, from the service to the local profile. Taken before
    // ApplyToService, or an old local value would overwrite the service's.
    if (service) local->facebookName = service->facebookName;
    // Saved and applied before any way out below, so a change survives a throttled or failed send
    // and goes with a later one.
    LocalSave();
    ApplyToService();
    // A forced sync skips the throttle but still restarts it through SendPending when it succeeds.
    if (!forceSync && _synchronizer && !_synchronizer->NeedSynchro()) {
        SyncOnceDue();
        co_return;
    }
    QuorvaneSocialService* social = Service();
    // The service's profile may have changed during this wait, hence the second ServiceProfile
    // call after it. If the initialisation fails, the changes stay pending.
    if (!social || !co_await social->InitializeIfNeeded()) co_return;
    service = ServiceProfile();
    // With nothing pending no request goes out and the throttle is not restarted, so a check that
    // was due stays due.
    if (!service || !service->socialProfileUpdatedFields ||
        service->socialProfileUpdatedFields->Empty())
        co_return;
    co_await SendPending(false, true);
}

// At most one wait runs per start: three races that end inside the period share one later sync. It
// sends whatever is pending when it wakes, so later changes need no wait of their own.
void SocialProfileSynchronizer::SyncOnceDue() {
    if (_syncOnceDue || !_synchronizer) return;
    const std::shared_ptr<QuorvaneSocialProfile> service = ServiceProfile();
    if (!service || !service->socialProfileUpdatedFields ||
        service->socialProfileUpdatedFields->Empty())
        return;
    _syncOnceDue = true;
    // With a period of 600 s and the last send 200 s ago, the wait is 400 s.
    Background(SyncWhenDue(_synchronizer->SecondsUntilDue(), _starts));
}

engine::Task<void> SocialProfileSynchronizer::SyncWhenDue(float seconds, int32_t start) {
    // Real time, as the throttle counts it: a paused game still lets the period run out.
    co_await engine::DelayRealtime(std::chrono::duration<double>(seconds));
    if (start != _starts) co_return;
    // Cleared before the sync: if a forced send restarted the period during the wait,
    // AsyncSyncProfile finds itself too early and calls SyncOnceDue, which refuses while the flag
    // is set.
    _syncOnceDue = false;
    co_await AsyncSyncProfile(false);
}

// Sends all pending fields. With clearSent a success also removes the sent fields and restarts the
// throttle; a failure leaves both as they are.
engine::Task<ps::RequestResponse> SocialProfileSynchronizer::SendPending(bool bypassNameCheck,
                                                                         bool clearSent) {
    engine::Ref<SocialProfileSynchronizer> self(this);
    std::shared_ptr<QuorvaneSocialProfile> service = ServiceProfile();
    QuorvaneSocialService* social = Service();
    ps::RequestResponse response;
    if (!service || !social || !social->RequestModule()) {
        response.code = ps::RequestResponseCode::NO_CONNECTION;
        response.message = "The social service is not ready";
        co_return response;
    }
    // A copy, because handlers can change the pending fields while the request is under way, and
    // the comparison below needs the values as they were sent.
    const SocialProfileUpdatedFields sent =
        service->socialProfileUpdatedFields.value_or(SocialProfileUpdatedFields{});
    response = co_await social->RequestModule()->CallRequest(
        std::make_shared<UpdateProfileRequest>(sent, bypassNameCheck));
    // self is tested first, as the object may be gone after the wait and its members are used
    // below.
    if (!self || response.status != ResponseStatus::OK) co_return response;
    if (clearSent && service->socialProfileUpdatedFields) {
        // What changed while the call was on its way goes with the next one.
        SocialProfileUpdatedFields left;
        for (const auto& [key, value] : service->socialProfileUpdatedFields->Fields()) {
            // A field stays pending if it was not sent or has a new value. Sent with trophies 100
            // and icon A, now trophies 120 and icon A: only trophies 120 is left.
            const engine::JsonValue* before = sent.Find(key);
            if (!before || !(*before == value)) left.Set(key, value);
        }
        if (left.Empty())
            service->ClearFields();
        else
            service->socialProfileUpdatedFields = std::move(left);
    }
    if (clearSent) {
        if (_synchronizer) _synchronizer->Update();
        if (events::EventBus* bus = events::GameBus()) {
            // Reached after each such send, so the listener is taken off first to keep it from
            // being called twice per event.
            bus->RemoveListener(this, &SocialProfileSynchronizer::OnAfterInventoryAdd);
            bus->AddListener(this, &SocialProfileSynchronizer::OnAfterInventoryAdd);
            _listensToInventory = true;
        }
    }
    co_return response;
}

// Works out which groups of fields a reward touches and refreshes each once, however many
// resources it holds. The result is applied to the service's profile but neither saved nor sent
// here; that is left to the next sync.
void SocialProfileSynchronizer::OnAfterInventoryAdd(AfterInventoryAddEvent event) {
    if (!event.rewardModel) return;
    bool inventory = false, abilities = false, vip = false, power = false;
    const auto examine = [&](const ResourcePtr& resource) {
        if (!resource) return;
        const std::string& id = resource->ResourceId();
        if (!inventory &&
            (Contains(id, EMOJI_RESOURCE_PREFIX) || Contains(id, SHAPE_RESOURCE_PREFIX))) {
            inventory = true;
        } else if (Contains(id, GADGET_RESOURCE_PREFIX) || Contains(id, GADGET_RESOURCE_PREFIX_2)) {
            // A matching id is not enough: the cast gives null for other resource types, and those
            // are passed over.
            if (dynamic_cast<const EquipmentTokenInventoryResource*>(resource.get()))
                inventory = true;
        } else if (!abilities && Contains(id, PERMABOOST_RESOURCE_PREFIX)) {
            abilities = true;
        } else if (!vip && Contains(id, VIP_RESOURCE_ID)) {
            vip = true;
        } else if (Contains(id, "training_")) {
            power = true;
        }
    };
    for (const ResourcePtr& resource : event.rewardModel->Products) examine(resource);
    for (const ResourcePtr& resource : event.rewardModel->ServerResources) examine(resource);
    if (inventory) UpdateProfileInventory();
    if (abilities) UpdateProfileAbilities();
    if (vip) UpdateProfileVIP();
    if (power) UpdateProfilePower();
    if (inventory || abilities || vip || power) ApplyToService();
}

// ---- Event handlers ----------------------------------------------------------------------

void SocialProfileSynchronizer::OnEquip(const std::shared_ptr<const SkinDto>& skin) {
    if (skin) UpdateSkinId(skin->SkinId());
}

// Unlike the favourites below, an unchanged skin id still starts a sync.
void SocialProfileSynchronizer::UpdateSkinId(const std::string& skinId) {
    TryGetLocalProfile()->skinId = skinId;
    Background(AsyncSyncProfile(true));
}

// Choosing the same gadget again stops here, without a save or a forced sync. An optional with no
// value never equals the id, so a first choice goes through.
void SocialProfileSynchronizer::UpdateFavoriteGadgetId(const std::string& id) {
    const auto local = TryGetLocalProfile();
    if (local->favoriteGadget == id) return;
    local->favoriteGadget = id;
    Background(AsyncSyncProfile(true));
}

void SocialProfileSynchronizer::UpdateFavoriteCoachIconId(const std::string& id) {
    const auto local = TryGetLocalProfile();
    if (local->icon == id) return;
    local->icon = id;
    Background(AsyncSyncProfile(true));
}

void SocialProfileSynchronizer::UpdateFavoriteMojiId(const std::string& id) {
    const auto local = TryGetLocalProfile();
    if (local->favoriteMoji == id) return;
    local->favoriteMoji = id;
    Background(AsyncSyncProfile(true));
}

void SocialProfileSynchronizer::OnPlayerNameUpdated(PlayerNameUpdatedEvent event) {
    TryGetLocalProfile()->userName = event.newPlayerName;
    Background(AsyncSyncProfile(true));
}

void SocialProfileSynchronizer::OnSelectFavoriteEquipment(OnSelectFavoriteEquipmentEvent event) {
    UpdateFavoriteGadgetId(event.favoriteEquipmentId);
}

void SocialProfileSynchronizer::OnSelectFavoriteCoachIcon(OnSelectFavoriteCoachIconEvent event) {
    UpdateFavoriteCoachIconId(event.favoriteCoachIconId);
}

void SocialProfileSynchronizer::OnSelectFavoriteMoji(OnSelectFavoriteMojiEvent event) {
    UpdateFavoriteMojiId(event.favoriteMojiId);
}

void SocialProfileSynchronizer::OnEndOfRace(const uiflow::Payload&) { OnRaceEnded(); }

// Not forced: inside the period the sync is put off by SyncOnceDue, and the races until then share
// one request.
void SocialProfileSynchronizer::OnRaceEnded() {
    UpdateProfileTrophies();
    UpdateProfilePower();
    Background(AsyncSyncProfile(false));
}

void SocialProfileSynchronizer::OnUserProfileLoaded(
    const std::shared_ptr<ps::ASocialProfile>& profile) {
    // Reads the member instead of calling TryGetLocalProfile, so a profile not loaded yet stays
    // unloaded. Until InitializeProfile has run, the local values are not laid over the server's,
    // since AsyncInitProfile may still take those.
    if (!_localProfile || !profile || Empty(profile->userId)) return;
    _localProfile->userId = profile->userId;
    // The service took the server's values into its profile: the local ones are laid over them
    // again, so the changes not sent yet stay recorded.
    if (_isLocalProfileInit) ApplyToService();
}

void SocialProfileSynchronizer::OnNotificationReceived(
    const std::shared_ptr<ps::SocialNotification>& notification) {
    if (!notification ||
        notification->Code !=
            static_cast<int32_t>(NotificationCode::CUSTOMER_SUPPORT_UPDATE_PROFILE))
        return;
    std::string error;
    auto record = engine::TryFromJson<CustomerSupportNotification>(notification->Message, &error,
                                                                   "a customer-support rename");
    // A message that cannot be read leaves an earlier record in place.
    if (!record) {
        engine::Log::Warning("[OnNotificationReceived] " + error, LOG_EMITTER);
        return;
    }
    // Kept until HandleCustomerSupportNotification is called; a newer record replaces an older
    // one.
    _customerSupportNotification = std::move(*record);
}

// The message is emptied first, so a false answer does not come with a caller's old text.
bool SocialProfileSynchronizer::HandleCustomerSupportNotification(std::string& message) {
    message.clear();
    if (!_customerSupportNotification) return false;
    message = ProcessCustomerSupportNotification();
    return true;
}

std::string SocialProfileSynchronizer::ProcessCustomerSupportNotification() {
    if (!_customerSupportNotification || _customerSupportNotification->displayName.empty())
        return {};
    // Copied, because the reset below destroys the record while the returned text still needs its
    // reason and name.
    const CustomerSupportNotification record = *_customerSupportNotification;
    TryGetLocalProfile()->userName = record.displayName;
    ApplyToService();
    if (NotificationSynchronizer* notifications = Notifications())
        notifications->TryDiscardNotification(NotificationCode::CUSTOMER_SUPPORT_UPDATE_PROFILE,
                                              std::nullopt);
    _customerSupportNotification.reset();
    return "Reason: " + record.reason + ", displayName: " + record.displayName;
}

// Saves at once, so the count outlives the session, but sends nothing: it goes out with a later
// send.
void SocialProfileSynchronizer::SetProfileReferralCount(int32_t referralCount) {
    TryGetLocalProfile()->referredFriendsCount = referralCount;
    LocalSave();
    ApplyToService();
}

// ---- Names -------------------------------------------------------------------------------

engine::Task<ps::RequestResponse> SocialProfileSynchronizer::ChangeNames(
    std::optional<std::string> coachName, std::optional<std::string> champName,
    bool bypassNameCheck) {
    engine::Ref<SocialProfileSynchronizer> self(this);
    const std::shared_ptr<QuorvaneSocialProfile> local = TryGetLocalProfile();
    // Copies, not references: the fields are overwritten next, and a failure has to bring the old
    // names back.
    const std::optional<std::string> previousCoach = local->userName;
    const std::optional<std::string> previousChamp = local->champName;
    // A name that was not given is neither changed nor restored.
    if (coachName) local->userName = coachName;
    if (champName) local->champName = champName;
    ApplyToService();
    // A call that bypasses the name check leaves its fields pending and the throttle untouched
    // even on success; a checked call clears the fields and restarts the throttle.
    ps::RequestResponse response = co_await SendPending(bypassNameCheck, !bypassNameCheck);
    if (!self) co_return response;
    if (response.status != ResponseStatus::OK) {
        if (coachName) local->userName = previousCoach;
        if (champName) local->champName = previousChamp;
        // The restored names go back into the service's profile, and so into what is pending.
        if (const auto service = ServiceProfile()) {
            if (coachName) service->SetField(service->userName, previousCoach, "userName");
            if (champName) service->SetField(service->champName, previousChamp, "champName");
        }
    }
    co_return response;
}

engine::Task<ps::RequestResponse> SocialProfileSynchronizer::TryChangeCoachName(
    std::string coachName) {
    return ChangeNames(std::move(coachName), std::nullopt, false);
}

engine::Task<ps::RequestResponse> SocialProfileSynchronizer::TryChangeCoachNameWithoutNameCheck(
    std::string coachName) {
    return ChangeNames(std::move(coachName), std::nullopt, true);
}

engine::Task<ps::RequestResponse> SocialProfileSynchronizer::TryChangeChampNameWithoutNameCheck(
    std::string champName) {
    return ChangeNames(std::nullopt, std::move(champName), true);
}

// One request carries both names, so a failure restores both together.
engine::Task<ps::RequestResponse> SocialProfileSynchronizer::TryChangeNames(std::string coachName,
                                                                            std::string champName) {
    return ChangeNames(std::move(coachName), std::move(champName), false);
}

REGISTER_TYPE(SocialProfileSynchronizer, AScriptableManager) {
    type.FullName("Game.Social.SocialProfileSynchronizer");
}

}  // namespace game::social
