#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace game {

/// One step of the opponents' ladder: from `trophies` on, how strong opponents are, which gadget
/// and perma-boost levels they draw, how their gadgets are weighted by rarity and how many of
/// them are recorded online players. A value record.
struct AiListElement {
    AiListElement() = default;
    AiListElement(int32_t trophies, int32_t minGadgetLevel, int32_t maxGadgetLevel,
                  int32_t commonPickWeight, int32_t rarePickWeight, int32_t epicPickWeight,
                  int32_t legendaryPickWeight, float powerLevel, float recommendedGadgetRatio,
                  float flatPowerRatio, float onlinePlayersRatio, int32_t minPermaBoostLevel,
                  int32_t maxPermaBoostLevel);

    int32_t trophies = 0;
    float powerLevel = 0;
    int32_t minGadgetLevel = 0;
    int32_t maxGadgetLevel = 0;
    int32_t minPermaBoostLevel = 0;
    int32_t maxPermaBoostLevel = 0;
    float recommendedGadgetRatio = 0;
    float flatPowerRatio = 0;
    int32_t commonPickWeight = 0;
    int32_t rarePickWeight = 0;
    int32_t epicPickWeight = 0;
    int32_t legendaryPickWeight = 0;
    float onlinePlayersRatio = 0;

    /// Rows are equal when their trophies and power levels are.
    friend bool operator==(const AiListElement& a, const AiListElement& b) {
        return a.trophies == b.trophies && a.powerLevel == b.powerLevel;
    }
    size_t Hash() const;
    std::string ToString() const;
};

/// Where the ladder's rows come from: the balancing document's table, or a table of the
/// caller's own (the save migrations pass older ladders). Rows ascend by trophies and power.
class IAiDataGenerator {
public:
    virtual ~IAiDataGenerator() = default;
    virtual const std::vector<AiListElement>& AiListElements() const = 0;
};

/// A ladder held in memory.
class AiListTable : public IAiDataGenerator {
public:
    explicit AiListTable(std::vector<AiListElement> rows) : _rows(std::move(rows)) {}
    const std::vector<AiListElement>& AiListElements() const override { return _rows; }

private:
    std::vector<AiListElement> _rows;
};

}  // namespace game
