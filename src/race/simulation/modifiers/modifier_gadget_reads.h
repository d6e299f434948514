#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gamedata/operation_util.h"

namespace game {
class Equipment;
class GadgetCatalogue;
}  // namespace game

namespace game::deterministic {

struct Rarity;

/// What the race modifiers read of the gadgets, which are defined above the race simulation:
/// the gadgets' own source registers the calls as the program starts (before `main`). Without
/// them a gadget has no id, tag, level or rarity, a catalogue names no rarity and lists no
/// gadget, and the balancing holds no gadget.
class ModifierGadgetReads {
public:
    using Gadgets = std::vector<std::shared_ptr<Equipment>>;

    struct Calls {
        int32_t (*idOf)(const Equipment& gadget) = nullptr;
        const std::vector<std::string>& (*tagsOf)(const Equipment& gadget) = nullptr;
        std::shared_ptr<const Rarity> (*rarityOf)(const Equipment& gadget) = nullptr;
        /// The level the player has the gadget at.
        int32_t (*levelOf)(const Equipment& gadget) = nullptr;
        /// The simulation's grade of the catalogue's gadget rarity of that name; null when the
        /// catalogue has no such rarity or it has no grade.
        std::shared_ptr<const Rarity> (*catalogueRarity)(const GadgetCatalogue& catalogue,
                                                         const std::string& name) = nullptr;
        /// Every gadget of the catalogue, in its order.
        Gadgets (*allOf)(const GadgetCatalogue& catalogue) = nullptr;
        /// The gadgets of the catalogue that the player can have now, in its order.
        Gadgets (*availableOf)(const GadgetCatalogue& catalogue) = nullptr;
        /// The unlocked gadgets whose level stands in the relation to `level`.
        Gadgets (*unlockedWithLevel)(const GadgetCatalogue& catalogue,
                                     gamedata::ComparisonOperation operation,
                                     int32_t level) = nullptr;
        /// The gadgets of the balancing's gadget table, by string id.
        Gadgets (*balancingGadgets)() = nullptr;
    };

    /// A second registration throws std::logic_error, which stops such a program as it starts.
    static void Register(const Calls& calls);

    /// 0 without the calls.
    static int32_t IdOf(const Equipment& gadget);
    static const std::vector<std::string>& TagsOf(const Equipment& gadget);
    static std::shared_ptr<const Rarity> RarityOf(const Equipment& gadget);
    static int32_t LevelOf(const Equipment& gadget);
    static Gadgets AllOf(const GadgetCatalogue& catalogue);
    static Gadgets AvailableOf(const GadgetCatalogue& catalogue);
    static std::shared_ptr<const Rarity> CatalogueRarity(const GadgetCatalogue& catalogue,
                                                         const std::string& name);
    static Gadgets UnlockedWithLevel(const GadgetCatalogue& catalogue,
                                     gamedata::ComparisonOperation operation, int32_t level);
    static Gadgets BalancingGadgets();
};

}  // namespace game::deterministic
