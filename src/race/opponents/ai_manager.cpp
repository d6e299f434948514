/*
 * Fills a race's opponents from a profile and then gives every racer its speeds. OnStart prepares
 * what generation reads: the AI tables, the name list, the trophy currency and the online
 * matchmaking. GenerateRaceAI then copies the race's parameters into members, which the skin,
 * gadget and recording helpers read, so those helpers depend on the race set up last. Each
 * opponent's record is drawn from the profile, adjusted to the lobby, and may be partly
 * overwritten by a recorded player. CanStartRace stands before all this and can hold a race back
 * until recordings are downloaded.
 */
#include "race/opponents/ai_manager.h"

#include <algorithm>
#include <exception>

#include <fmt/format.h>

#include "core/gameevents/current_game_event.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/base/log.h"
#include "engine/base/numeric.h"
#include "engine/reflect/type_registry.h"
#include "extensions/collections/list_extension.h"
#include "extensions/random/weighted_randomizer.h"
#include "gadgets/equipment_manager.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/requirements/requirements_factory.h"
#include "inventory/currencies/currency.h"
#include "inventory/perma_boost_inventory.h"
#include "inventory/resources/resource_kinds.h"
#include "progression/training/power_training_container.h"
#include "progression/training/training_manager.h"
#include "race/opponents/ai_data_generator.h"
#include "race/opponents/ai_event_rules.h"
#include "race/opponents/online_matchmaking.h"
#include "race/opponents/opponent_racers.h"
#include "race/opponents/opponent_skins.h"
#include "race/opponents/race_id_utilities.h"
#include "race/opponents/random_pickers.h"
#include "race/opponents/speed_calculator.h"
#include "race/racers/race_vip_look.h"
#include "race/simulation/modifiers/modifier_data.h"
#include "race/simulation/permaboost/permaboost_factory.h"
#include "race/simulation/speed/speed_calculator.h"

namespace game {

// Every field is optional, so a manager can be loaded without them; the code below therefore
// checks the name generator, the trophy currency and the forced gadget id before use.
REGISTER_TYPE(AiManager, AMonoManager) {
    type.Field("randomNameGenerator", &AiManager::randomNameGenerator, engine::Optional);
    type.Field("defaultProfileName", &AiManager::defaultProfileName, engine::Optional);
    type.Field("trophies", &AiManager::trophies, engine::Optional);
    type.Field("_forcedGadgetId", &AiManager::_forcedGadgetId, engine::Optional);
    type.Field("TESTinteger", &AiManager::TESTinteger, engine::Optional);
    type.Field("_snapshotBaseUrl", &AiManager::_snapshotBaseUrl, engine::Optional);
    type.Field("_speedCalculator", &AiManager::_speedCalculator, engine::Optional);
}

namespace {

// Any lobby type but League counts as an event. Without a GameManager the answer is false, so a
// race alone follows the league rules.
bool InEventLobby() {
    const GameManager* manager = GameManager::Instance();
    return manager && manager->CurrentLobbyType() != LobbyType::League;
}

bool Contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Copies the levels terrain by terrain into the map type that the speed calculator takes.
deterministic::TerrainPowers ToPowers(const CharacterData::TerrainMap& levels) {
    deterministic::TerrainPowers powers;
    for (const auto& [terrain, level] : levels) powers[terrain] = level;
    return powers;
}

}  // namespace

// ---- Start ----------------------------------------------------------------------------------

AiManager* AiManager::Instance() { return _instance; }

// Returns the generator the loader lists, or else makes, fills and registers one. The result is
// null when no game data is loaded or the tables cannot be read, and callers must allow for that.
std::shared_ptr<game::AiDataGenerator> AiManager::EnsureDataGenerator() {
    // A generator the loader lists is run by it; one made here is made again for each start, on
    // the balancing loaded then.
    static std::weak_ptr<game::AiDataGenerator> madeHere;
    auto listed = gamedata::DataClassGenerator::GetDataGenerator<game::AiDataGenerator>();
    // A listed generator that is the one made here on an earlier start is not returned but
    // replaced below. The weak pointer does not keep that generator alive; once it is gone, lock()
    // gives null and whatever is listed is taken.
    if (listed && listed != madeHere.lock()) return listed;
    // The game-data loader lists the AI data generator and runs it after each load; a balancing
    // loaded without it (a tool, a lone race) gets one run here.
    if (!gamedata::GameDataLoader::GetGameData()) return nullptr;
    auto generator = std::make_shared<game::AiDataGenerator>();
    // The currency is handed over before Initialize, so it is already in place while the tables
    // are built.
    generator->trophies = trophies;
    try {
        generator->Initialize();
    } catch (const std::exception& failure) {
        engine::Log::Error(
            std::string("[OnStart] the AI tables could not be read: ") + failure.what(),
            LOG_EMITTER);
        return nullptr;
    }
    // Registered only after Initialize has succeeded: had it thrown, the return above would have
    // kept a half-filled generator from being listed.
    generator->Register();
    madeHere = generator;
    return generator;
}

// The order matters: the name generator must be set before the matchmaking is built, since it is
// passed in, and the started flag comes last, when the rest is ready.
void AiManager::OnStart() {
    _instance = this;
    _trophyCurrency = trophies;
    aiDataGenerator = EnsureDataGenerator();
    AiDataGenerator = aiDataGenerator;
    RandomNameGenerator = randomNameGenerator.Get();
    // The names are read only into an empty list, so a second start on the same generator does not
    // add them twice.
    if (RandomNameGenerator && RandomNameGenerator->randomStrings.empty())
        RandomNameGenerator->AddNamesFromCSVContent();
    DefaultProfileName = defaultProfileName;
    ResetLastTrophies();
    _onlineMatchmaking =
        engine::MakeOwned<OnlineMatchmaking>(RandomNameGenerator, _snapshotBaseUrl);
    BannedSkins.clear();
    _bannedEmojis.clear();
    SetIsStarted(true);
}

void AiManager::OnDestroy() {
    _onlineMatchmaking.Reset();
    // Cleared only if this manager is still the current one; if another has started in the
    // meantime, its OnStart has taken the place and must keep it.
    if (_instance == this) _instance = nullptr;
    AMonoManager::OnDestroy();
}

void AiManager::OnNewDay() {
    if (aiDataGenerator) aiDataGenerator->OnNewDayEvent();
}

// ---- The player -----------------------------------------------------------------------------

int32_t AiManager::PlayerTrophies() {
    // Counts as 0 trophies until OnStart has set the currency, or when none is assigned.
    return _trophyCurrency ? _trophyCurrency->CurrentValue() : 0;
}

// Reads the default training container, whereas LobbyPowerLevel asks the manager for its current
// one. Both fall back to the same total of 4 when there is no training manager.
float AiManager::PlayerTotalPower() {
    training::TrainingManager* trainings = training::TrainingManager::Instance();
    if (!trainings) return PlayerTrainingLevels().total;
    return static_cast<float>(
        trainings->GetTotalPower(&trainings->DefaultPowerTrainingContainer()));
}

// The values are, in order, the total, then run, swim, climb and fly. The fallback's total of 4 is
// the sum of its four levels of 1.
PowerSplit AiManager::PlayerTrainingLevels() {
    training::TrainingManager* trainings = training::TrainingManager::Instance();
    // Without training (a race alone in a test) the player is at the first level everywhere.
    if (!trainings) return {4, 1, 1, 1, 1};
    upgrader::PowerTrainingContainer& power = trainings->DefaultPowerTrainingContainer();
    // Brings the container up to date with the inventory before any level is read; without it the
    // five values could be those of an earlier state.
    power.UpdateFromInventory();
    return {static_cast<float>(power.GetPowerLevel()),
            static_cast<float>(power.GetRunTrainingLevel()),
            static_cast<float>(power.GetSwimTrainingLevel()),
            static_cast<float>(power.GetClimbTrainingLevel()),
            static_cast<float>(power.GetFlyTrainingLevel())};
}

float AiManager::LobbyPowerLevel() {
    training::TrainingManager* trainings = training::TrainingManager::Instance();
    if (!trainings) return PlayerTrainingLevels().total;
    return static_cast<float>(trainings->GetPowerTrainingContainer().GetPowerLevel());
}

// ---- Generation -----------------------------------------------------------------------------

std::shared_ptr<AiProfile> AiManager::GetAiProfile(const std::string& profileId) {
    // The cast gives null both for a missing generator and for one of another type, and then no
    // profile can be found.
    const auto* generator = dynamic_cast<const game::AiDataGenerator*>(AiDataGenerator.get());
    if (!generator) return nullptr;
    const auto& profiles = generator->AiProfiles();
    if (const auto found = profiles.find(profileId); found != profiles.end()) return found->second;
    // An unknown id falls back to the default profile. Null comes back only if that is missing
    // too, or is stored as null, and GenerateRaceAI then stops.
    const auto fallback = profiles.find(DefaultProfileName);
    return fallback != profiles.end() ? fallback->second : nullptr;
}

// The ratio applies to the opponents, so one racer, the player, is taken off first; the check for
// 0 keeps the unsigned subtraction from wrapping. Halves go to the even number: with a ratio of
// 0.5, six racers give 2.5 and so 2, while four racers give 1.5 and also 2.
int32_t AiManager::NumberOfOnlineOpponents(float ratio, size_t racers) {
    const float wanted = ratio * static_cast<float>(racers > 0 ? racers - 1 : 0);
    return static_cast<int32_t>(engine::RoundHalfToEven(wanted));
}

// Changes params.characters in place: on success the caller gets the list back without null
// entries, the player first and the opponents after. If no profile is found, the list and the
// records stay as they were, though the members copied from params have already changed.
void AiManager::GenerateRaceAI(RaceAIParams& params) {
    // These copies come before any record is drawn, because GetSkinWithCurrentParameters and the
    // recording step read the members, not params. Assigning the ban lists also drops what an
    // earlier race added to them.
    ForcedSkin = params.forcedSkin;
    BannedGadgets = params.bannedGadgets;
    BannedSkins = params.bannedSkins;
    CurrentRace = params.currentRace;
    const std::string profileId = params.profileId.empty() ? defaultProfileName : params.profileId;
    CurrentProfile = GetAiProfile(profileId);
    if (!CurrentProfile) {
        engine::Log::Error(
            fmt::format("[GenerateRaceAI] neither the profile \"{}\" nor the default "
                        "profile \"{}\" is in the AI profiles; the opponents keep "
                        "their records",
                        profileId, defaultProfileName),
            LOG_EMITTER);
        return;
    }
    // The counters and flags are per race; FillCharacterDataWithOnlineData raises them as
    // opponents take over recordings.
    UsedRealPlayers = false;
    _numberOfOnlineAIs = 0;
    const float ratio = GetOnlinePlayersRatioFromProfile(*CurrentProfile);
    ShouldUseRealPlayers = ratio > 0;
    const int32_t online = NumberOfOnlineOpponents(ratio, params.characters.size());
    _nbOnlinePlayersDone = 0;
    _bannedEmojis.clear();
    // Must follow the copying of the ban lists, which it extends, and precede the first draw. The
    // emoji bans are not part of params, so they are emptied by hand just above.
    if (InEventLobby()) BanLaterEventRewards();

    // A race's names come from its own draws alone: the list is whole again for every race, so
    // that what the leaderboards or earlier races drew leaves no mark, and none comes twice.
    if (RandomNameGenerator) RandomNameGenerator->ClearAvailableStrings();
    const bool handMade = dynamic_cast<const HandMadeProfile*>(CurrentProfile.get()) != nullptr;
    std::vector<std::shared_ptr<AiCharacterData>> records;
    engine::Ref<Character> player;
    for (const auto& character : params.characters) {
        if (!character) continue;
        if (OpponentRacers::IsPlayer(*character)) {
            player = character;
            continue;
        }
        // The steps for one opponent build on each other. The perma-boosts are drawn from the
        // trophies the profile gave, before AdjustTrophiesAndVip changes them. Recorded data comes
        // after that adjustment and may replace its trophies and VIP state. The forced gadget
        // comes last, so that it replaces a recorded one.
        auto record = CurrentProfile->GenerateCharacterFromProfile();
        records.push_back(record);
        OpponentRacers::Link(*character, record);
        // A hand-made opponent with a pool of its own races with that pool.
        if (!handMade || record->permaBoostItems.empty())
            record->permaBoostItems = OpponentPermaBoosts(record->trophies);
        if (!handMade) AdjustTrophiesAndVip(*record);
        FillCharacterDataWithOnlineData(*record, online, *CurrentProfile);
        if (!_forcedGadgetId.empty()) ForceGadget(*record);
    }
    // Runs on all opponents together once their records are filled; the player's record is not in
    // this list.
    PickAiGadgets(CurrentRace.get(), records);
    ApplyEventualGadgetRestriction(params.characters);
    SetAllCharactersSpeeds(params.characters, *CurrentProfile);

    std::vector<engine::Ref<Character>> opponents;
    for (const auto& character : params.characters) {
        if (character && character != player) opponents.push_back(character);
    }
    engine::Log::Info(fmt::format("[GenerateRaceAI] {} opponents of profile {}, {} of them from "
                                  "recorded players",
                                  records.size(), profileId, _nbOnlinePlayersDone),
                      LOG_EMITTER);
    // Shuffling moves the characters, and each keeps the record linked to it. Hand-made opponents
    // are not shuffled, so their order follows from the list passed in.
    if (!handMade) pellwick::extensions::ListExtension::Shuffle(opponents);
    if (player) opponents.push_back(player);
    // Reversing brings the player from the end to the front. For hand-made opponents A, B, C and
    // player P, the list A, B, C, P becomes P, C, B, A.
    std::reverse(opponents.begin(), opponents.end());
    params.characters = std::move(opponents);
    for (const auto& character : params.characters) {
        if (character && !OpponentRacers::IsPlayer(*character))
            LogOpponent(*OpponentRacers::Record(*character));
    }
}

void AiManager::LogOpponent(const CharacterData& record) {
    std::string boosts;
    for (const auto& boost : record.permaBoostItems) {
        // Boosts without a level are left out of the text, so an opponent that has only such
        // boosts is logged with "no boosts".
        const auto leveled =
            std::dynamic_pointer_cast<deterministic::PermaBoostLeveledItemData>(boost);
        if (!leveled) continue;
        boosts += fmt::format("{}{} at level {}", boosts.empty() ? "" : ", ", leveled->ItemID(),
                              leveled->CurrentLevel());
    }
    engine::Log::Info(
        fmt::format("[GenerateRaceAI] opponent {}: {} trophies, power {} ({:.2f} / {:.2f} / "
                    "{:.2f} / {:.2f}), {} level {}, speeds {:.3f} / {:.3f} / {:.3f} / {:.3f}, {}",
                    record.characterName, record.trophies, record.powerLevel, record.runPowerLevel,
                    record.swimPowerLevel, record.climbPowerLevel, record.flyPowerLevel,
                    record.pickedGadget ? record.pickedGadget->uniqueStringId() : "no gadget",
                    record.gadgetLevel, record.runSpeed, record.swimSpeed, record.climbSpeed,
                    record.flySpeed, boosts.empty() ? "no boosts" : "boosts " + boosts),
        LOG_EMITTER);
}

// Makes a new helper on each call, or null when the perma-boost tables are not listed. Its two
// callbacks look up levels and the player's trophies when they are called, not when the helper is
// made.
std::unique_ptr<deterministic::PermaBoostAIManager> AiManager::PermaBoostAI() {
    auto generator =
        gamedata::DataClassGenerator::GetDataGenerator<deterministic::PermaBoostDataGenerator>();
    if (!generator) return nullptr;
    return std::make_unique<deterministic::PermaBoostAIManager>(
        std::move(generator),
        [](float trophies) {
            return GetPermaBoostLevelFromTrophies(static_cast<int32_t>(trophies));
        },
        [] { return static_cast<float>(PlayerTrophies()); });
}

std::vector<std::shared_ptr<deterministic::PermaBoostItemData>> AiManager::OpponentPermaBoosts(
    int32_t opponentTrophies) const {
    // The factory draws an opponent's boosts only where the player's perma-boost inventory
    // exists, as it does in the game once the tables are loaded.
    const auto inventory = permaboost::PlayerPermaBoostInventory();
    // The helper and the inventory are passed on as raw pointers and may both be null; these
    // locals keep them alive during the call.
    const auto ai = PermaBoostAI();
    return deterministic::PermaBoostFactory::BuildPermaBoostData(
        false, static_cast<float>(opponentTrophies), inventory.get(), ai.get());
}

// In a league the profile's trophies are replaced by a draw near the player's own; in an event
// they are kept unless they lie below the event's floor.
void AiManager::AdjustTrophiesAndVip(AiCharacterData& record) const {
    if (!InEventLobby()) {
        // Integer division rounds down to the hundred: a player with 1234 trophies gives 1200, and
        // the opponent is drawn between 1200 and 1300.
        const int32_t base = PlayerTrophies() / 100 * 100;
        record.trophies = engine::Random::Range(base, base + 100);
    } else {
        const auto gameEvent = events::CurrentGameEvent::Get();
        const auto unlock = gameEvent ? gameEvent->TrophiesUnlockValue() : std::nullopt;
        // An event with no unlock value, or no current event at all, uses the general minimum.
        // Opponents at or above the floor are left alone.
        const int32_t floor = unlock ? *unlock : MinTrophiesForEvents;
        if (record.trophies < floor)
            record.trophies =
                engine::Random::Range(floor, floor + ArbitraryEventTrophiesRangeIfBelowMinimum);
    }
    // Comes after the trophies are settled, since the VIP state is derived from them.
    FillCharacterWithVipAI(record);
}

void AiManager::FillCharacterWithVipAI(CharacterData& record) {
    record.isVip = RaceVipLook::IsAIVip(record.trophies);
}

// If the lookup finds nothing, the opponent keeps the gadget it had.
void AiManager::ForceGadget(AiCharacterData& record) const {
    const EquipmentManager* equipments = EquipmentManager::Instance();
    if (auto gadget =
            equipments ? equipments->GetEquipmentByStringIdWithFallback(_forcedGadgetId) : nullptr)
        record.PickGadget(std::move(gadget));
}

// Adds to the ban lists by kind of reward: skins and emojis by their resource id, gadget tokens by
// the gadget they belong to. Other kinds of reward ban nothing.
void AiManager::BanLaterEventRewards() {
    // An opponent never shows off what the event still has to give the player.
    const EquipmentManager* equipments = EquipmentManager::Instance();
    for (const auto& reward : AiEventRules::LaterRewards()) {
        if (!reward) continue;
        if (dynamic_cast<const SkinInventoryResource*>(reward.get())) {
            BannedSkins.push_back(reward->ResourceId());
        } else if (dynamic_cast<const EmojiInventoryResource*>(reward.get())) {
            _bannedEmojis.push_back(reward->ResourceId());
        } else if (const auto* tokens =
                       dynamic_cast<const EquipmentTokenInventoryResource*>(reward.get())) {
            const auto gadget =
                equipments ? equipments->GetEquipmentByStringId(tokens->GadgetUniqueId()) : nullptr;
            // A gadget the player has already unlocked is no surprise any more, so opponents may
            // still carry it.
            if (gadget && gadget->IsLocked()) BannedGadgets.push_back(gadget->uniqueStringId());
        }
    }
}

// Puts a recorded player's data over a drawn opponent. The look (skin, VIP state, coach icon) goes
// to every opponent for whom a recording is found; gadget and trophies go only to the first
// numberOfOnlinePlayers of them. With 2 wanted and 5 recordings found, three opponents get just
// the look. Power levels, perma-boosts and the modifier are not taken over, so the opponent keeps
// those of its own record.
void AiManager::FillCharacterDataWithOnlineData(CharacterData& record,
                                                int32_t numberOfOnlinePlayers,
                                                const AiProfile& profile) {
    if (!_onlineMatchmaking) return;
    const std::string raceId = RaceIdUtilities::GetCurrentRaceUniqueId();
    if (!_onlineMatchmaking->CanGetPlayersDataFromUniqueRaceId(raceId, numberOfOnlinePlayers))
        return;
    // Compares the exact type: hand-made opponents keep what their profile says, even when
    // recordings are at hand.
    if (typeid(profile) == typeid(HandMadeProfile)) return;
    CharacterOnlineData recorded;
    // The banned gadgets are part of the search, and a recording already used in this race is not
    // handed out again.
    if (!_onlineMatchmaking->TryGetCharacterDataFromUniqueRaceIdNoDuplicates(raceId, BannedGadgets,
                                                                             recorded))
        return;
    const auto converted = CreateCharacterDataFromOnlineCharacterData(recorded);
    // A skin that is missing or banned leaves the drawn one in place. The VIP state has no such
    // check and is overwritten either way.
    if (converted->pickedSkin &&
        !Contains(BannedSkins, OpponentSkins::IdOf(converted->pickedSkin.get())))
        record.pickedSkin = converted->pickedSkin;
    record.isVip = converted->isVip;
    if (!converted->pickedCoachIcon.empty()) record.pickedCoachIcon = converted->pickedCoachIcon;
    if (_nbOnlinePlayersDone < numberOfOnlinePlayers) {
        // The ban is checked again although the search got the list: when the recorded gadget id
        // is unknown, the conversion puts in the first gadget of all, which may itself be banned.
        if (converted->pickedGadget &&
            !Contains(BannedGadgets, converted->pickedGadget->uniqueStringId())) {
            // An AI record takes the gadget through PickGadget, like the forced gadget; a plain
            // record has no such method and gets the field set.
            if (auto* ai = dynamic_cast<AiCharacterData*>(&record)) {
                ai->PickGadget(converted->pickedGadget);
            } else {
                record.pickedGadget = converted->pickedGadget;
            }
        }
        // A recording carries no name of its own, only one drawn when its file was read, at a
        // moment that the download set and from names another racer may hold: the opponent
        // keeps the name drawn for this race.
        if (converted->trophies > 0) record.trophies = converted->trophies;
        // Counted even if the gadget was banned or the recorded trophies were 0, so such an
        // opponent still uses up one of the wanted places.
        ++_nbOnlinePlayersDone;
        engine::Log::Info(fmt::format("[FillCharacterDataWithOnlineData] {} races as a recorded "
                                      "player of {}: {} trophies, {}",
                                      record.characterName, raceId, record.trophies,
                                      record.pickedGadget ? record.pickedGadget->uniqueStringId()
                                                          : std::string("no gadget")),
                          LOG_EMITTER);
    }
    // Holds the number wanted, while _nbOnlinePlayersDone holds the number reached. Both this and
    // the flag are also set when an opponent took only the look.
    _numberOfOnlineAIs = numberOfOnlinePlayers;
    UsedRealPlayers = true;
}

std::shared_ptr<CharacterData> AiManager::CreateCharacterDataFromOnlineCharacterData(
    const CharacterOnlineData& onlineRecord) {
    // Builds a separate record; the caller decides which of its fields reach the opponent.
    auto record = std::make_shared<CharacterData>();
    record->trophies = onlineRecord.trophies;
    record->powerLevel = onlineRecord.powerLevel;
    record->SetLevels(onlineRecord.runPowerLevel, onlineRecord.swimPowerLevel,
                      onlineRecord.climbPowerLevel, onlineRecord.flyPowerLevel);
    record->gadgetLevel = onlineRecord.gadgetLevel;
    record->characterName = onlineRecord.characterName;
    record->isVip = onlineRecord.isVip;
    const GadgetList all = AllGadgets();
    for (const auto& gadget : all) {
        if (gadget && gadget->uniqueStringId() == onlineRecord.gadgetId)
            record->pickedGadget = gadget;
    }
    // An unknown or empty gadget id ends at the first gadget in the list, so the pointer stays
    // null only if that list is empty or starts with a null entry.
    if (!record->pickedGadget && !all.empty()) record->pickedGadget = all.front();
    // A row without a skin leaves the opponent the one its profile drew.
    if (!onlineRecord.skinName.empty())
        record->pickedSkin = OpponentSkins::Find(onlineRecord.skinName);
    record->permaBoostItems = onlineRecord.permaBoostItems;
    record->pickedCoachIcon = onlineRecord.coachIconId;
    using deterministic::ModifierDataGenerator;
    const auto modifiers = gamedata::DataClassGenerator::GetDataGenerator<ModifierDataGenerator>();
    // The dictionary keeps a list of entries under each id, and the first one is used. An unknown
    // id or an empty list leaves the record without a modifier.
    if (modifiers && !onlineRecord.chosenModifierId.empty()) {
        const auto found = modifiers->ModifiersDictionary().find(onlineRecord.chosenModifierId);
        if (found != modifiers->ModifiersDictionary().end() && !found->second.empty())
            record->chosenModifier = found->second.front();
    }
    return record;
}

GadgetList AiManager::AllGadgets() {
    const EquipmentManager* equipments = EquipmentManager::Instance();
    return equipments ? equipments->GetAll() : GadgetList();
}

// ---- Skins ----------------------------------------------------------------------------------

std::shared_ptr<const SkinDto> AiManager::GetSkinWithCurrentParameters(int32_t trophies) {
    // A forced skin skips the ban list and the trophy requirements; both apply only to the random
    // draw.
    if (!ForcedSkin.empty()) return OpponentSkins::Find(ForcedSkin);
    return GetRandomSkin(trophies, BannedSkins);
}

std::shared_ptr<const SkinDto> AiManager::GetRandomSkin(
    int32_t trophies, const std::vector<std::string>& exceptions) {
    const auto requirements = gamedata::RequirementsFactory::Current();
    pellwick::extensions::WeightedRandomizer<std::shared_ptr<const SkinDto>> pool;
    // Remembers whether any candidate has a weight above 0. A pool that is empty or holds only
    // zero weights has nothing to draw, and the draw at the end is skipped.
    bool anyWeight = false;
    for (const OpponentSkins::Candidate& candidate : OpponentSkins::Candidates()) {
        if (Contains(exceptions, candidate.id)) continue;
        // A candidate without a requirement is open to all. One with a requirement is checked
        // against the opponent's trophies, not the player's, and is left out when no requirements
        // are loaded.
        const bool allowed = candidate.requirementId.empty() ||
                             (requirements && requirements->IsValidOverrideTrophies(
                                                  candidate.requirementId, trophies));
        if (!allowed) continue;
        pool.Add(candidate.weight, candidate.skin);
        anyWeight = anyWeight || candidate.weight > 0;
    }
    // An opponent for whom no skin qualifies keeps the champ's own model.
    if (!anyWeight) return nullptr;
    return pool.RandomElement();
}

// ---- Speeds ---------------------------------------------------------------------------------

void AiManager::SetAllCharactersSpeeds(const std::vector<engine::Ref<Character>>& characters,
                                       const AiProfile& profile) {
    // Works in two passes, because the calculator's context needs the levels of all racers before
    // it can give the speed of any one. The first pass collects the levels, the second writes the
    // speeds.
    const float power = ReferencePowerLevel(profile);
    const float trophiesValue = GetTrophiesFromPowerLevel(power);
    std::vector<deterministic::TerrainPowers> maps;
    deterministic::TerrainPowers playerMap;
    for (const auto& character : characters) {
        if (!character) continue;
        // The champ may not be awake yet: its record is made here then.
        if (OpponentRacers::IsPlayer(*character) && !OpponentRacers::Record(*character))
            OpponentRacers::Link(*character, nullptr);
        // A character without a record adds no entry to maps; the second pass skips the same
        // characters.
        if (!OpponentRacers::Record(*character)) continue;
        CharacterData& record = *OpponentRacers::Record(*character);
        if (OpponentRacers::IsPlayer(*character)) {
            // The lobby's training levels, read now, centre the race's speeds with the others'.
            OpponentRacers::ReadPlayerLevels(*character);
            // Stays empty when the race has no player. The levels must be read after
            // ReadPlayerLevels, which refreshes the record.
            playerMap = ToPowers(record.GetTerrainLevels());
        }
        maps.push_back(ToPowers(record.GetTerrainLevels()));
    }
    deterministic::DeterministicSpeedCalculator::InitContext(
        maps, playerMap, trophiesValue, deterministic::AverageBasePowerProvider());
    // Walks through maps in step with the characters and moves on only for those with a record.
    // For player, null, A, the player uses entry 0 and A entry 1. If the two passes skipped
    // different characters, racers would get each other's speeds.
    size_t index = 0;
    for (const auto& character : characters) {
        if (!character || !OpponentRacers::Record(*character)) continue;
        const auto speeds =
            deterministic::DeterministicSpeedCalculator::CalculateSpeeds(maps[index++]);
        CharacterData::TerrainMap map;
        for (const auto& [terrain, speed] : speeds) map[terrain] = speed;
        CharacterData& record = *OpponentRacers::Record(*character);
        record.SetSpeeds(map);
        // Opponents are logged later, by LogOpponent, so only the player's line is written here.
        if (!OpponentRacers::IsPlayer(*character)) continue;
        engine::Log::Info(
            fmt::format("[SetAllCharactersSpeeds] player power {} ({} / {} / {} / {}), "
                        "speeds {:.3f} / {:.3f} / {:.3f} / {:.3f}",
                        record.powerLevel, record.runPowerLevel, record.swimPowerLevel,
                        record.climbPowerLevel, record.flyPowerLevel, record.runSpeed,
                        record.swimSpeed, record.climbSpeed, record.flySpeed),
            LOG_EMITTER);
    }
}

// ---- Starting a race ------------------------------------------------------------------------

bool AiManager::CanStartRace(bool launchDownload, std::function<void()> loadingCallback) {
    // Answers whether the race may start now. It may if no game data is loaded, if the
    // configuration does not insist on online profiles, or if there is no matchmaking to wait for.
    const auto data = gamedata::GameDataLoader::GetGameData();
    if (!data || !data->GeneralConfig().ForceUsingOnlineProfile()) return true;
    if (!_onlineMatchmaking) return true;
    // Checked before the data itself, so that a download still running holds the race back and a
    // second one is not launched beside it.
    if (_onlineMatchmaking->DownloadingCurrentRace()) return false;
    if (_onlineMatchmaking->HasDataFromCurrentRaceId()) return true;
    if (!launchDownload) return false;
    // The callback is passed on only here; on every other path it is dropped uncalled. Launching
    // still answers false, so the caller has to ask again once the data has arrived.
    _onlineMatchmaking->DownloadPlayerDataForCurrentRace(std::move(loadingCallback));
    return false;
}

}  // namespace game
