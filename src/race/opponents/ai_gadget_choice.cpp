// The opponents' gadgets: the recommended gadgets of the race, the weighted lists an opponent
// draws from at its trophies, and the gadget-level bounds of an event level.
#include <algorithm>
#include <cctype>
#include <limits>
#include <map>
#include <optional>

#include <fmt/format.h>

#include "core/gameevents/current_game_event.h"
#include "core/managers/game_manager.h"
#include "engine/base/log.h"
#include "engine/base/numeric.h"
#include "gadgets/equipment.h"
#include "gadgets/equipment_manager.h"
#include "gadgets/equipment_rarity_specs.h"
#include "gadgets/gadget_pool.h"
#include "gadgets/gadget_pool_manager.h"
#include "race/opponents/ai_event_rules.h"
#include "race/opponents/ai_manager.h"
#include "race/opponents/opponent_racers.h"

namespace game {
namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Compares pointers, not ids: two separate objects for the same gadget do not match.
bool InList(const GadgetList& list, const std::shared_ptr<Equipment>& gadget) {
    return std::find(list.begin(), list.end(), gadget) != list.end();
}

}  // namespace

// The recommended pool is settled before the first record picks, since the records draw from this
// manager's lists.
void AiManager::PickAiGadgets(const ARace* race,
                              std::vector<std::shared_ptr<AiCharacterData>>& aiRecords) {
    if (!race) {
        // Without a race (a field drawn on its own) only the available gadgets are drawn from.
    } else if (const auto recommendation = OpponentRacers::RecommendationOf(*race);
               recommendation.fromPool) {
        // Clearing first means that an unknown pool id leaves no recommendations, not those of an
        // earlier race.
        _recommendedGadgetPool.clear();
        if (const auto pool = GadgetPoolManager::GetGadgetPool(recommendation.poolId))
            _recommendedGadgetPool = pool->Gadgets();
    } else {
        SimulateRecommendedGadgets(recommendation.sequence, recommendation.maxGadgets, aiRecords);
    }
    for (const auto& record : aiRecords) {
        if (record) record->PickGadget(*this);
    }
}

std::optional<AiManager::AverageChamp> AiManager::GetAverageChamp(
    const std::vector<std::shared_ptr<AiCharacterData>>& aiRecords) {
    // Only the records whose gadget is still to be picked make the average: a record with a
    // fixed gadget neither adds to the sums nor counts in the division.
    float powerSum = 0;
    float gadgetLevelSum = 0;
    int32_t count = 0;
    for (auto it = aiRecords.rbegin(); it != aiRecords.rend(); ++it) {
        const auto& record = *it;
        if (!record || !record->doPickGadget) continue;
        powerSum += record->runPowerLevel + record->swimPowerLevel + record->climbPowerLevel +
                    record->flyPowerLevel;
        gadgetLevelSum += static_cast<float>(record->gadgetLevel);
        ++count;
    }
    // Nobody is waiting for a gadget, and the divisions below would be by zero.
    if (count == 0) return std::nullopt;
    // Two records with terrain powers 10, 20, 30, 40 and 20, 20, 20, 20 sum to 180, which gives
    // 180 / 2 / 4 = 22.5 per terrain. Gadget levels 3 and 4 average 3.5 and round to 4; levels 2
    // and 3 average 2.5 and round to 2, the even neighbour.
    const auto n = static_cast<float>(count);
    return AverageChamp{powerSum / n / 4,
                        static_cast<int32_t>(engine::RoundHalfToEven(gadgetLevelSum / n))};
}

void AiManager::SimulateRecommendedGadgets(
    const std::string& sequence, int32_t maxRecommendedGadget,
    std::vector<std::shared_ptr<AiCharacterData>> aiRecords) {
    const auto champ = GetAverageChamp(aiRecords);
    if (!champ) return;
    const float level = champ->terrainLevel;
    // The average opponent is equally strong on all four terrains, so its stats favour none of
    // them in the ranking.
    const std::map<deterministic::DeterministicTerrain, float> stats = {
        {deterministic::DeterministicTerrain::Run, level},
        {deterministic::DeterministicTerrain::Swim, level},
        {deterministic::DeterministicTerrain::Climb, level},
        {deterministic::DeterministicTerrain::Fly, level}};
    const auto ranked =
        OpponentRacers::RankGadgets(sequence, AllGadgets(), stats, champ->gadgetLevel);
    if (!ranked) return;
    _recommendedGadgetPool.clear();
    // A negative maximum becomes 0 before the cast, which would otherwise turn it into a huge
    // count. With 3 ranked gadgets, a maximum of 5 keeps 3 and a maximum of 2 keeps the first 2.
    const size_t kept =
        std::min(static_cast<size_t>(std::max(maxRecommendedGadget, 0)), ranked->size());
    for (size_t i = 0; i < kept; ++i) _recommendedGadgetPool.push_back((*ranked)[i]);
}

GadgetList AiManager::GetAIGadgetPoolFromTrophies(int32_t trophies) {
    const EquipmentManager* equipments = EquipmentManager::Instance();
    GadgetList pool =
        equipments ? equipments->GetAllAiGadgetsFromRequirement(trophies) : GadgetList();
    const GameManager* manager = GameManager::Instance();
    // League races, and calls made without a game manager, use the trophy pool unrestricted.
    if (!manager || manager->CurrentLobbyType() == LobbyType::League) return pool;
    // The event level's fixed rows keep its opponents to the gadgets a player could take there.
    const auto allowed = AiEventRules::AllowedGadgets();
    if (!allowed) return pool;
    GadgetList kept;
    // Only gadgets in both lists survive, in the order of the allowed list. If nothing is shared
    // the result is empty; it does not fall back to the trophy pool.
    for (const auto& gadget : *allowed) {
        if (InList(pool, gadget)) kept.push_back(gadget);
    }
    return kept;
}

GadgetList AiManager::GetWeightedAvailableGadgetFromTrophies(int32_t trophies) {
    return WeightGadgetList(trophies, GetAIGadgetPoolFromTrophies(trophies));
}

GadgetList AiManager::GetWeightedRecommendedGadgetFromLevel(int32_t trophies) const {
    if (!CurrentRace) return {};
    const GadgetList pool = GetAIGadgetPoolFromTrophies(trophies);
    // A recommendation counts only if the opponent could also have the gadget at these trophies
    // and in this event level. The order of the recommended pool is kept.
    GadgetList kept;
    for (const auto& gadget : _recommendedGadgetPool) {
        if (InList(pool, gadget)) kept.push_back(gadget);
    }
    return WeightGadgetList(trophies, kept);
}

// Weights are expressed by repetition: with a common weight of 3 and a rare weight of 1, common
// gadget A and rare gadget B become A, A, A, B, so a uniform draw takes A three times out of four.
GadgetList AiManager::WeightGadgetList(int32_t trophies, const GadgetList& gadgets) {
    const AiListElement& row = GetAiElementFromTrophies(trophies);
    GadgetList weighted;
    for (const auto& gadget : gadgets) {
        if (!gadget) continue;
        const EquipmentRaritySpecs* rarity = gadget->equipmentRarity();
        // A gadget without a rarity, or with a name not listed below, gets the common weight.
        const std::string name = rarity ? Lower(rarity->ToString()) : std::string();
        const int32_t weight = name == "rare"        ? row.rarePickWeight
                               : name == "epic"      ? row.epicPickWeight
                               : name == "legendary" ? row.legendaryPickWeight
                                                     : row.commonPickWeight;
        // A weight of 0 or less adds no copy, which takes that rarity out of the draw.
        for (int32_t i = 0; i < weight; ++i) weighted.push_back(gadget);
    }
    // With every weight at 0 the list stays as it came, bans and all.
    if (weighted.empty()) return gadgets;
    // The bans come after the empty check, so a list whose gadgets are all banned returns empty
    // instead of falling back to the input.
    TryRemoveBannedGadgets(weighted);
    return weighted;
}

void AiManager::TryRemoveBannedGadgets(GadgetList& gadgets) {
    // All copies of a banned gadget go at once, matched by string id. Null entries stay.
    std::erase_if(gadgets, [](const std::shared_ptr<Equipment>& gadget) {
        return gadget && std::find(BannedGadgets.begin(), BannedGadgets.end(),
                                   gadget->uniqueStringId()) != BannedGadgets.end();
    });
}

void AiManager::GetMinAndMaxGadgetLevel(const std::string& operation, int32_t value, int32_t& min,
                                        int32_t& max) {
    // Both bounds are inclusive and start wide open, so an unknown operator restricts nothing.
    // With value 5, ">" gives 6 and up, while "<" gives 1 to 4.
    min = 1;
    max = std::numeric_limits<int32_t>::max();
    if (operation == ">")
        min = value + 1;
    else if (operation == ">=")
        min = value;
    else if (operation == "<")
        max = value - 1;
    else if (operation == "<=")
        max = value;
    else if (operation == "=")
        min = max = value;
    else if (operation == "!=")
        min = value;
}

void AiManager::ClampGadgetLevel(CharacterData& record, int32_t min, int32_t max) {
    if (!record.pickedGadget) return;
    // The gadget's own level range narrows the requested one. With a minimum of 4 and no upper
    // limit, on a gadget of levels 1 to 8, level 2 becomes 4, level 12 becomes 8 and level 6
    // stays.
    const int32_t lower = std::max(min, record.pickedGadget->StartingLevel());
    const int32_t upper = std::min(max, record.pickedGadget->MaxLevel());
    if (record.gadgetLevel < lower)
        record.gadgetLevel = lower;
    else if (record.gadgetLevel > upper)
        record.gadgetLevel = upper;
}

// Expects the gadgets to be picked already, because the clamp needs each gadget's own level range.
void AiManager::ApplyEventualGadgetRestriction(
    const std::vector<engine::Ref<Character>>& characters) {
    const GameManager* manager = GameManager::Instance();
    if (!manager || manager->CurrentLobbyType() == LobbyType::League) return;
    const auto bound = AiEventRules::CurrentGadgetLevelBound();
    if (!bound) return;
    int32_t min = 1;
    int32_t max = std::numeric_limits<int32_t>::max();
    GetMinAndMaxGadgetLevel(bound->operation, bound->value, min, max);
    for (const auto& character : characters) {
        // The player's gadget level is left alone; the bound is applied to opponents only.
        if (!character || OpponentRacers::IsPlayer(*character)) continue;
        const auto record = OpponentRacers::Record(*character);
        if (!record || !record->pickedGadget) {
            const auto gameEvent = events::CurrentGameEvent::Get();
            engine::Log::Error(
                fmt::format("Picked gadget for AI is null for event: {} and level: {}",
                            AiEventRules::CurrentEventName(),
                            gameEvent ? gameEvent->CurrentLevelIndex() : -1),
                LOG_EMITTER);
            return;
        }
        ClampGadgetLevel(*record, min, max);
    }
}

void AiManager::GetGadgetsTEST() const {
    const std::string line = "====================================================";
    const auto names = [](const GadgetList& list) {
        std::string text;
        for (const auto& gadget : list) text += (gadget ? gadget->uniqueStringId() : "null") + "\n";
        return text;
    };
    // Logs three blocks for the same trophy count: the pool, the weighted available list and the
    // weighted recommended list. In the weighted blocks the repeats of a name show its weight.
    engine::Log::Info(line + "\n" + names(GetAIGadgetPoolFromTrophies(TESTinteger)) + line + "\n" +
                          names(GetWeightedAvailableGadgetFromTrophies(TESTinteger)) + line + "\n" +
                          names(GetWeightedRecommendedGadgetFromLevel(TESTinteger)) + line,
                      LOG_EMITTER);
}

void AiManager::GetRandomGadget() const {
    // Read once, so all 100 draws use the same trophy count and the logged ids show how the picks
    // spread at that count.
    const int32_t t = PlayerTrophies();
    std::string text;
    for (int i = 0; i < 100; ++i) {
        const auto gadget = AiProfile::PickGadget(GetWeightedRecommendedGadgetFromLevel(t),
                                                  GetWeightedAvailableGadgetFromTrophies(t), 0, 0);
        text += (gadget ? gadget->uniqueStringId() : "null") + ";";
    }
    engine::Log::Info(text, LOG_EMITTER);
}

}  // namespace game
