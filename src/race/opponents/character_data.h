#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "race/racers/character_data.h"

namespace game {

class AiManager;

/// A multi-line description of a racer's record for logs, its gadget described by the gadget.
std::string ToString(const CharacterData& racer);

/// The record of a generated opponent: a racer whose gadget may still be drawn, later in the
/// generation, from the gadget lists of `gadgetPickTrophies` trophies.
class AiCharacterData : public CharacterData {
public:
    AiCharacterData() = default;
    /// An opponent whose gadget is drawn later (`doPickGadget` set).
    AiCharacterData(int32_t trophies, float powerLevel, float run, float swim, float climb,
                    float fly, int32_t gadgetLevel, std::shared_ptr<const SkinDto> skin,
                    std::string name, std::string coachIcon, int32_t gadgetPickTrophies,
                    float recommendedRatio, float bestRecommendedRatio);
    /// An opponent whose gadget is fixed.
    AiCharacterData(int32_t trophies, float powerLevel, float run, float swim, float climb,
                    float fly, std::shared_ptr<Equipment> gadget, int32_t gadgetLevel,
                    std::shared_ptr<const SkinDto> skin, std::string name, std::string coachIcon);

    /// Fixes the gadget; the gadget level rises to the gadget's starting level when below it.
    void PickGadget(std::shared_ptr<Equipment> equipment);
    /// Draws the gadget from the manager's weighted lists when it is still to be picked. When no
    /// gadget can be drawn the record keeps none and its level is unchanged.
    void PickGadget(AiManager& aiManager);

    bool doPickGadget = false;
    int32_t gadgetPickTrophies = 0;
    float recommendedRatio = 0;
    float bestRecommendedRatio = 0;
};

/// One recorded online player as a snapshot file gives it, before it becomes a racer record.
/// Records order by total power, ascending.
struct CharacterOnlineData {
    int32_t trophies = 0;
    int32_t powerLevel = 0;
    float runPowerLevel = 0;
    float swimPowerLevel = 0;
    float climbPowerLevel = 0;
    float flyPowerLevel = 0;
    std::string gadgetId;
    int32_t gadgetLevel = 0;
    std::string skinName;
    /// A made-up name; a recorded player's real one is never used.
    std::string characterName;
    std::vector<std::shared_ptr<deterministic::PermaBoostItemData>> permaBoostItems;
    bool isVip = false;
    std::string chosenModifierId;
    std::string coachIconId;

    friend bool operator<(const CharacterOnlineData& a, const CharacterOnlineData& b) {
        return a.powerLevel < b.powerLevel;
    }
};

}  // namespace game
