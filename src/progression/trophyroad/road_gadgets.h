#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace game {

class Equipment;

/// What the road's rules ask of the gadgets, which sit above them: the gadgets of a league's or
/// an island's pool, and a gadget's rarity for ordering them. The gadgets' own source registers
/// the calls as the program starts (before `main`); without them every pool is empty and no
/// gadget is found. Main thread only.
class RoadGadgets {
public:
    struct Calls {
        /// The string ids of a gadget pool's gadgets, in pool order; empty for an unknown pool.
        std::vector<std::string> (*poolGadgetIds)(const std::string& poolId) = nullptr;
        /// The catalogue's gadget of that string id; null when the catalogue has none.
        std::shared_ptr<Equipment> (*find)(const std::string& gadgetId) = nullptr;
        /// The sort order of the gadget's general rarity, 0 without one.
        int32_t (*raritySortOrder)(const Equipment& gadget) = nullptr;
    };

    /// Registers the calls; a second registration throws std::logic_error, which stops a
    /// program that registers twice as it starts.
    static void Register(const Calls& calls);

    static std::vector<std::string> PoolGadgetIds(const std::string& poolId);
    static std::shared_ptr<Equipment> Find(const std::string& gadgetId);
    static int32_t RaritySortOrder(const Equipment& gadget);
};

}  // namespace game
