#pragma once

#include <memory>
#include <string>

#include "race/simulation/catalogue/gadget_pool.h"

namespace game {

class EquipmentManager;

/// Resolves a pool id to a gadget pool: a named pool of the balancing, else a pool of the one
/// gadget with that string id, else the empty default pool. Main thread only.
class GadgetPoolManager {
public:
    GadgetPoolManager(std::shared_ptr<const deterministic::GadgetPoolDataGenerator> pools,
                      std::shared_ptr<const EquipmentManager> equipments);

    std::shared_ptr<deterministic::GadgetPool> GetGadgetPool(const std::string& poolId) const;
    /// Whether the id names a pool of the balancing.
    bool IsGadgetPool(const std::string& poolId) const;

private:
    std::shared_ptr<const deterministic::GadgetPoolDataGenerator> _pools;
    std::shared_ptr<const EquipmentManager> _equipments;
    std::shared_ptr<deterministic::GadgetPool> _defaultPool =
        std::make_shared<deterministic::GadgetPool>();
};

}  // namespace game
