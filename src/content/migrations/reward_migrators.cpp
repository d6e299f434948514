/*
 * Carries out the update steps that rewrite saved rewards or hand out new ones. Missions, reward
 * lists and the vault are rebuilt resource by resource through MigrateResource, then given back to
 * the managers that own them and saved once at the end. The offer step clears stored slot indexes,
 * and the 5.2.0 reward step only fills the payload of its popup. The currency, referral and skin
 * steps work on the inventory directly, and the last two grant an item only after their lookups
 * and conditions have passed. The registrations at the end tie each type to its reflected name and
 * configurable fields.
 */
#include "content/migrations/reward_migrators.h"

#include <limits>

#include "collection/coach_icons/coach_icon_data_generator.h"
#include "events/offers/rolling_offers.h"
#include "collection/skins/skin_service.h"
#include "gamedata/game_data_loader.h"
#include "social/sync/friend_referral_manager.h"
#include "gamedata/tables/collection_tables.h"
#include "content/migrations/migration_lookups.h"
#include "data/data_cache_local.h"
#include "engine/reflect/type_registry.h"
#include "engine/storage/preferences.h"
#include "engine/text/unicode.h"
#include "engine/time/random.h"
#include "gamedata/loot/loot_pool_item_selector.h"
#include "inventory/currencies/currency.h"
#include "inventory/inventory_manager.h"
#include "inventory/rarity/rarity.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "missions/data/missions_data.h"
#include "missions/mission.h"
#include "missions/mission_inventory.h"
#include "missions/mission_layout.h"
#include "missions/mission_manager.h"
#include "missions/mission_reward.h"
#include "missions/season_manager.h"
#include "missions/vip/vip_pass_manager.h"
#include "services/logging/zem_log.h"

namespace game {

namespace {

// Returns a reference so that callers need no null check. A migration that reaches this before the
// inventory manager exists stops with an exception instead of going on without granting or
// recording anything.
InventoryManager& Inventory() {
    InventoryManager* inventory = InventoryManager::Instance();
    if (!inventory) throw std::runtime_error("the inventory manager is not started");
    return *inventory;
}

// The order decides which terrain a seeded draw gives, so reordering the entries changes the
// result for the same seed. DrawTrainingType uses a literal 4 in both of its draws, which has to
// match the number of entries here.
constexpr TrainingType _trainingTypes[] = {TrainingType::Run, TrainingType::Swim,
                                           TrainingType::Climb, TrainingType::Fly};

/// A terrain drawn with the seed, the same for the same seed; -1 draws unseeded.
TrainingType DrawTrainingType(int32_t seed) {
    // A new generator is built for each seeded call, so the result depends on the seed alone and
    // not on earlier draws. Because -1 marks an unseeded draw, it can't be used as a seed.
    const int32_t index = seed == -1 ? engine::Random::Range(0, 4)
                                     : engine::SubtractiveRandom(seed).Next(4);
    return _trainingTypes[index];
}

}  // namespace

// ---- missions --------------------------------------------------------------------------------

const std::vector<std::string>& MissionsPatch5_2_0::_terrainTypeStrings() {
    // Unlike the four training types above, this list also holds "any", so an earn_power mission
    // may end up tied to no single terrain.
    static const std::vector<std::string> terrains{"run", "swim", "climb", "fly", "any"};
    return terrains;
}

// Tests the concrete kind of the resource. A default resource becomes a training or a training
// card, a mystery resource whose id has the gear marker gets a gadget id, and anything else comes
// back as the same pointer. Null stays null, so a reward with only one half filled can pass
// through.
ResourcePtr MissionsPatch5_2_0::MigrateResource(const ResourcePtr& resource, int32_t seed) {
    if (!resource) return nullptr;
    if (dynamic_cast<const DefaultInventoryResource*>(resource.get())) {
        std::string rarity = "common";
        std::vector<std::string> parts;
        // The second part of the split id is looked up as the rarity. An id that can't be split,
        // or that has fewer than two parts, keeps "common" and is still converted. Without a
        // rarity manager no rarity can be found, so an id that does split is left as it was.
        if (gamedata::LootPoolItemSelector::TryGetSplitedRewardId(resource->ResourceId(), parts) &&
            parts.size() >= 2) {
            const RarityManager* rarities = RarityManager::Instance();
            const Rarity* found = rarities ? rarities->FindRarity(parts[1]) : nullptr;
            // A part that names no rarity leaves the reward as it was: there is no card of it.
            if (!found) return resource;
            rarity = engine::ToLower(found->rarity);
        }
        const TrainingType type = DrawTrainingType(seed);
        // Only common rewards of more than one turn into plain training of that quantity; the rest
        // become cards. A common reward of 5 gives a training of 5, a common reward of 1 gives one
        // common card, and a rare reward of 5 gives five rare cards.
        if (rarity == "common" && resource->Quantity() > 1)
            return std::make_shared<TrainingInventoryResource>(resource->Quantity(), type);
        // This zero-quantity training is never handed out. It exists to supply the resource id of
        // the drawn terrain, to which the rarity is appended to form the card id.
        const TrainingInventoryResource terrain(0, type);
        return std::make_shared<TrainingCardInventoryResource>(
            engine::ToLower(terrain.ResourceId() + rarity), resource->Quantity());
    }
    if (dynamic_cast<const MysteryInventoryResource*>(resource.get()) &&
        resource->ResourceId().find(UserDataSequenceMigrator5_2_0::GEAR_ID_CONTAIN) !=
            std::string::npos) {
        std::string id = resource->ResourceId();
        const std::string gear = UserDataSequenceMigrator5_2_0::GEAR_ID_CONTAIN;
        // The search resumes 6 characters on, the length of "gadget", so the text just inserted is
        // not scanned again. Changing the replacement word means changing that number too.
        for (size_t at = id.find(gear); at != std::string::npos; at = id.find(gear, at + 6))
            id.replace(at, gear.size(), "gadget");
        return std::make_shared<MysteryInventoryResource>(id, resource->Quantity(),
                                                          RarityManager::Instance());
    }
    return resource;
}

// Both halves get the same seed, so when the free and the premium resource are both converted with
// a seed other than -1 they land on the same terrain. With -1 each half draws on its own.
missions::MissionReward MissionsPatch5_2_0::MigrateReward(const missions::MissionReward& reward,
                                                          int32_t seed) {
    return missions::MissionReward(MigrateResource(reward.FreeResource, seed),
                                   MigrateResource(reward.PremiumResource, seed));
}

bool MissionsPatch5_2_0::DoMigration() {
    auto seasons = ManagerLookup<missions::SeasonManager>();
    // With no season manager, or with the feature still locked, the step ends here as done, and
    // the vault below is not touched either. Once seasons are unlocked, a missing mission manager
    // is an error instead.
    if (!seasons || !seasons->IsFeatureUnlocked()) return true;
    auto missionManager = ManagerLookup<missions::MissionManager>();
    if (!missionManager) throw std::runtime_error("the mission manager is not started");
    for (const auto& layout : missionManager->CurrentLayout) {
        if (!layout) continue;
        std::vector<missions::MissionPtr> migrated;
        // The index serves as the reward seed and also counts the null missions that are skipped.
        // The two reward lists below start again from 0, so rewards at the same position in the
        // three lists draw the same terrain.
        for (size_t i = 0; i < layout->Missions.size(); ++i) {
            const missions::MissionPtr& mission = layout->Missions[i];
            if (!mission) continue;
            std::string subType = mission->MissionSubType();
            std::string description = mission->MissionDescriptionKey();
            // Subtype and description key must change together, since the key is built from the
            // subtype: "swim" gives MISSION_DESC_EARN_POWER_SWIM. This draw is unseeded, unlike
            // that of the mission's reward.
            if (mission->MissionType() == missions::MissionType::earn_power) {
                const auto& terrains = _terrainTypeStrings();
                subType = terrains[size_t(engine::Random::Range(0, int(terrains.size())))];
                description = EARN_POWER_DESC_KEY + engine::ToUpper(subType);
            }
            // The mission is created anew from the old one's values, with its claimed state,
            // timer, completion time and tag passed on. Just the subtype, the description and the
            // reward may differ.
            migrated.push_back(missions::MissionFactory::CreateMission(
                layout->LayoutId(), missions::MissionTypeName(mission->MissionType()), subType,
                mission->MissionCount(), description, mission->GeneratePayload(),
                mission->IsClaimed(), mission->MissionTimer(),
                MigrateReward(mission->MissionReward(), int32_t(i)), mission->CompletionTime(),
                mission->MissionTag()));
        }
        std::vector<missions::MissionReward> left;
        for (size_t i = 0; i < layout->RewardsLeft.size(); ++i)
            left.push_back(MigrateReward(layout->RewardsLeft[i], int32_t(i)));
        std::vector<missions::MissionReward> acquired;
        for (size_t i = 0; i < layout->RewardsAcquired.size(); ++i)
            acquired.push_back(MigrateReward(layout->RewardsAcquired[i], int32_t(i)));
        // The layout receives its three lists in one call, after all of them have been built, so
        // an exception during conversion leaves this layout with its old contents.
        layout->Migrate(std::move(migrated), std::move(left), std::move(acquired));
    }
    if (auto vault = ManagerLookup<missions::VaultManager>()) {
        std::vector<ResourcePtr> rewards;
        // Vault rewards have no seed, so each converted one draws its terrain independently. Null
        // entries are kept, which leaves the length and order of the list unchanged.
        for (const ResourcePtr& reward : vault->Rewards) rewards.push_back(MigrateResource(reward, -1));
        vault->Migrate(std::move(rewards));
    }
    missions::MissionInventory::Save();
    return true;
}

// ---- offers ----------------------------------------------------------------------------------

const std::vector<std::string>& OffersSubMigrator5_2_0::_slotIds() {
    // Each name completes a preference key, as in
    // game.rolling_offer_items_manager_slot_index_liveops_offers. A slot that is not listed here
    // keeps its stored index.
    static const std::vector<std::string> slots{"liveops_offers", "unique_offers",
                                                "rotating_collection", "rotating_bundle",
                                                "rotating_master"};
    return slots;
}

// The indexes are deleted and saved before a running manager is told to configure its items,
// because configuring first would happen with the old indexes still stored.
bool OffersSubMigrator5_2_0::DoMigration() {
    for (const std::string& slot : _slotIds())
        engine::Preferences::DeleteKey(CURRENT_SLOT_INDEX_KEY_PREFIX + slot);
    engine::Preferences::Save();
    // The offers start again from their first place; a manager not started yet reads the
    // cleared indexes when it starts.
    if (events::RollingOffersItemsManager* offers = events::RollingOffersItemsManager::Instance())
        offers->ConfigureRollingItems();
    return true;
}

// ---- 5.2.0 rewards ---------------------------------------------------------------------------

bool RewardsMigrator5_2_0::DoMigration() {
    // Starting from an empty payload keeps a second run from adding to the rewards of the first.
    _migrationPopupPayload = PatchRewardMigrationPopup5_2_0Payload{};
    std::vector<ResourcePtr> made;
    for (const RewardItem& reward : rewards) {
        // An id for which the factory gives no resource is left out, and the others still reach
        // the popup. Nothing is added to the inventory in this method.
        if (ResourcePtr resource =
                InventoryResourceFactory::ResourceFromResourceId(reward.resourceId, reward.quantity))
            made.push_back(std::move(resource));
    }
    PopulatePayload(std::move(made));
    return true;
}

// ---- currency maxima -------------------------------------------------------------------------

bool MaxCurrencyReachedMigration::DoMigration() {
    InventoryManager& inventory = Inventory();
    auto* local = pellwick::services::ServicesManager::Instance()
                      .GetService<pellwick::data::DataCacheLocal>(true);
    bool result = false;
    for (const auto& currency : _allCurrencies) {
        if (!currency) continue;
        const std::string& id = currency->InventoryResource()->ResourceId();
        if (!inventory.HasMaxValue(id)) continue;
        // A save that never stored a highest value on the device (a new one) has nothing to
        // move: the mark is still raised, but that alone is no change worth the summary popup,
        // which would otherwise show the first races' trophies as brought by an update.
        constexpr int32_t kNone = std::numeric_limits<int32_t>::min();
        // The lowest int32 stands for "nothing stored", so that a stored 0 still counts as a real
        // value. Having no local cache is treated the same way.
        const int32_t stored = local ? local->GetInt(currency->MaxValueKey(), kNone) : kNone;
        const int32_t old = stored == kNone ? currency->baseValue : stored;
        const int32_t current = currency->MaxCurrencyReached();
        if (stored != kNone && old != current) result = true;
        // Taking the larger value means the mark can't go down. With 1200 stored and 0 in the
        // inventory it becomes 1200 and the result is true; with nothing stored, a base of 0 and a
        // current mark of 30, it stays 30 and the result is not set.
        currency->SetMaxCurrencyReached(std::max(old, current));
    }
    return result;
}

// ---- referral gauge --------------------------------------------------------------------------

bool ReferralGaugeMigrator5_8_0::DoMigration() {
    auto referrals = ManagerLookup<social::FriendReferralManager>();
    // An absent manager is passed on as no value rather than as 0, because 0 means a player
    // without referrals and counts as success.
    return MigrateReferralCount(referrals ? std::optional<int32_t>(referrals->GetInventoryReferralValue())
                                          : std::nullopt);
}

bool ReferralGaugeMigrator5_8_0::MigrateReferralCount(std::optional<int32_t> referralCount) {
    using pellwick::logging::ZemLog;
    if (!referralCount) {
        ZemLog::Error("Could not find friend referral manager, aborting migration for referral gauge");
        return false;
    }
    auto loader = ManagerLookup<gamedata::GameDataLoader>();
    const auto icons = loader ? loader->GetDataClassGenerator<CoachIconDataGenerator>() : nullptr;
    if (!icons) {
        ZemLog::Error("Could not find coach icon data generator, aborting migration for referral gauge");
        return false;
    }
    // Zero referrals completes the step without a grant. The check comes after the generator
    // lookup, so a missing generator gives false even for these players.
    if (*referralCount == 0) return true;
    gamedata::CoachIconData icon;
    // The data filled in here is not read afterwards. The lookup confirms that the icon is known
    // before it is granted.
    if (!icons->TryGetCoachIconData(COACH_ICON_ID, icon)) {
        ZemLog::Error(
            "Could not find coach icon data for coachicon_icon_friends, aborting migration for "
            "referral gauge");
        return false;
    }
    InventoryAnalyticsParams analytics;
    analytics.source = "ReferralMigration";
    analytics.costType = "Free";
    analytics.costValue = 0;
    analytics.resourceId = COACH_ICON_ID;
    RewardsVisibilityParams visibility;
    visibility.addRewards = true;
    Inventory().AddResourceToInventory(
        InventoryResourceFactory::ResourceFromResourceId(COACH_ICON_ID, 1), visibility, analytics);
    return true;
}

// ---- skins -----------------------------------------------------------------------------------

bool SkinMigrator::DoMigration() {
    // A migrator without a skin or a currency has nothing to decide on and reports false.
    if (skin.empty() || !requiredCurrency) return false;
    // Owning the skin already counts as done, so running the step again does not grant a second
    // one.
    if (Inventory().GetQuantity(skin) >= 1) return true;
    // The highest value reached decides, not the present balance. The minimum is included and the
    // maximum is not: with 100 and 500, a player at 100 or 499 gets the skin and one at 500
    // doesn't. The maximum counts only when useMaxCurrencyCount is set.
    const int32_t reached = requiredCurrency->MaxCurrencyReached();
    if (reached < minCurrencyCount || (useMaxCurrencyCount && reached >= maxCurrencyCount))
        return true;
    ResourcePtr resource = InventoryResourceFactory::ResourceFromResourceId(skin, 1);
    // The cast gives null both for a missing resource and for one of another kind, so an id that
    // is not a skin's stops here before anything is granted.
    if (!dynamic_cast<const SkinInventoryResource*>(resource.get())) return false;
    InventoryAnalyticsParams analytics;
    analytics.source = "SkinMigration";
    analytics.costType = "Free";
    analytics.costValue = 0;
    analytics.resourceId = skin;
    RewardsVisibilityParams visibility;
    visibility.addRewards = true;
    Inventory().AddResourceToInventory(resource, visibility, analytics);
    return true;
}

REGISTER_TYPE(MissionsPatch5_2_0, AUserDataSubMigrator) {
    type.FullName("Game.Migrators.MissionsPatch5_2_0");
}

REGISTER_TYPE(OffersSubMigrator5_2_0, AUserDataSubMigrator) {
    type.FullName("Game.Migrators.OffersSubMigrator5_2_0");
}

// These two fields are not marked optional, unlike those of the migrators registered below.
REGISTER_TYPE(RewardItem) {
    type.FullName("Game.Migrators.RewardItem")
        .Field("resourceId", &RewardItem::resourceId)
        .Field("quantity", &RewardItem::quantity);
}

REGISTER_TYPE(RewardsMigrator5_2_0, AUserDataSubMigrator) {
    type.FullName("Game.Migrators.RewardsMigrator5_2_0");
    type.Field("rewards", &RewardsMigrator5_2_0::rewards, engine::Optional);
}

REGISTER_TYPE(MaxCurrencyReachedMigration, AUserDataMigrator) {
    type.FullName("Game.Migrators.MaxCurrencyReachedMigration");
    type.Field("_allCurrencies", &MaxCurrencyReachedMigration::_allCurrencies, engine::Optional);
}

REGISTER_TYPE(ReferralGaugeMigrator5_8_0, AUserDataMigrator) {
    type.FullName("Game.Migrators.ReferralGaugeMigrator5_8_0");
}

// Since the fields may be left out, their defaults matter: an empty skin or an unset currency
// makes DoMigration return false at once.
REGISTER_TYPE(SkinMigrator, AUserDataMigrator) {
    type.FullName("Game.Migrators.SkinMigrator");
    type.Field("skin", &SkinMigrator::skin, engine::Optional);
    type.Field("requiredCurrency", &SkinMigrator::requiredCurrency, engine::Optional);
    type.Field("minCurrencyCount", &SkinMigrator::minCurrencyCount, engine::Optional);
    type.Field("useMaxCurrencyCount", &SkinMigrator::useMaxCurrencyCount, engine::Optional);
    type.Field("maxCurrencyCount", &SkinMigrator::maxCurrencyCount, engine::Optional);
}

}  // namespace game
