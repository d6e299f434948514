#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/ordered_map.h"
#include "gamedata/data_class_generator.h"

namespace game {
class Equipment;
}

namespace game::gamedata {
struct SerializedRecommendedGadgetPoolItem;
}

namespace game::deterministic {

class GadgetDataGenerator;

/// A named list of gadgets, in the order they were added; a gadget may be listed twice.
class GadgetPool {
public:
    virtual ~GadgetPool() = default;

    const std::vector<std::shared_ptr<Equipment>>& Gadgets() const { return _gadgets; }
    /// A null gadget is ignored.
    void AddGadget(std::shared_ptr<Equipment> gadget);
    /// The gadgets' string ids joined by ";".
    virtual std::string ToString() const;

private:
    std::vector<std::shared_ptr<Equipment>> _gadgets;
};

/// Builds the named gadget pools of the RECOMMENDED_GADGET_POOL table from the catalogue. Runs
/// after the catalogue.
class GadgetPoolDataGenerator : public gamedata::DataClassGenerator {
public:
    void Initialize() override;
    /// Rows naming no gadget or no pool, and unknown gadgets, are logged and skipped.
    void Init(const std::vector<gamedata::SerializedRecommendedGadgetPoolItem>& rows,
              const GadgetDataGenerator& catalogue);

    const engine::OrderedMap<std::string, std::shared_ptr<GadgetPool>>& GadgetPools() const {
        return _gadgetPools;
    }

private:
    engine::OrderedMap<std::string, std::shared_ptr<GadgetPool>> _gadgetPools;
};

}  // namespace game::deterministic
