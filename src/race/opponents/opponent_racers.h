#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/terrain/terrain.h"

namespace game {

class ARace;
class Character;
class CharacterData;
class Equipment;

/// What the opponents' draw asks of the race, whose racers (`Character`) and catalogue races
/// (`ARace`) sit in the race's runtime above it. The runtime registers the calls as the program
/// starts (before `main`); until then no racer is the player's, none holds a record, no race
/// recommends gadgets and no gadget is ranked.
class OpponentRacers {
public:
    using Gadgets = std::vector<std::shared_ptr<Equipment>>;

    /// How a race picks the gadgets it recommends to its opponents.
    struct Recommendation {
        /// The race names its pool of recommended gadgets instead of ranking them.
        bool fromPool = false;
        std::string poolId;
        std::string sequence;
        /// How many of the ranked gadgets are recommended.
        int32_t maxGadgets = 0;
    };

    struct Calls {
        bool (*isPlayer)(const Character& racer) = nullptr;
        /// The record the racer races from; may be null.
        std::shared_ptr<CharacterData> (*record)(const Character& racer) = nullptr;
        /// Links `record` to the racer; null links a new empty record.
        void (*link)(Character& racer, std::shared_ptr<CharacterData> record) = nullptr;
        /// Reads the player's training levels into its record, now.
        void (*readPlayerLevels)(Character& racer) = nullptr;
        Recommendation (*recommendationOf)(const ARace& race) = nullptr;
        /// The gadgets, fastest first, each raced once alone on the sequence by a champ of those
        /// terrain levels and gadget level; none without the race manager.
        std::optional<Gadgets> (*rankGadgets)(
            const std::string& sequence, const Gadgets& gadgets,
            const std::map<deterministic::DeterministicTerrain, float>& terrainLevels,
            int32_t gadgetLevel) = nullptr;
    };

    /// A second registration throws std::logic_error, which stops such a program as it starts.
    static void Register(const Calls& calls);

    static bool IsPlayer(const Character& racer);
    static std::shared_ptr<CharacterData> Record(const Character& racer);
    static void Link(Character& racer, std::shared_ptr<CharacterData> record);
    static void ReadPlayerLevels(Character& racer);
    static Recommendation RecommendationOf(const ARace& race);
    static std::optional<Gadgets> RankGadgets(
        const std::string& sequence, const Gadgets& gadgets,
        const std::map<deterministic::DeterministicTerrain, float>& terrainLevels,
        int32_t gadgetLevel);
};

}  // namespace game
