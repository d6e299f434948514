#pragma once

#include <memory>
#include <string>

#include "core/managers/manager.h"
#include "engine/reflect/reflect.h"
#include "gadgets/gadget_pool.h"

namespace game {

class GadgetCatalogue;

/// Turns a pool id into a gadget pool, for the road, the opponents, race bans, the lobby and
/// analytics alike: a named pool of the balancing, else a new pool of the one gadget with
/// that string id, else the shared empty pool. A manager of the main scene whose look-ups are
/// shared by all callers once it has started. Main thread only.
class GadgetPoolManager : public AMonoManager {
public:
    static std::shared_ptr<deterministic::GadgetPool> GetGadgetPool(const std::string& poolId);
    /// Whether the balancing names a pool so (a gadget's id does not count).
    static bool IsGadgetPool(const std::string& poolId);

    /// The same resolution over the given pools and gadgets.
    static std::shared_ptr<deterministic::GadgetPool> Resolve(
        const deterministic::GadgetPoolDataGenerator* pools, const GadgetCatalogue* gadgets,
        const std::string& poolId);

protected:
    void OnStart() override;

private:
    REFLECT(GadgetPoolManager);

    /// The empty pool shared by every unknown id.
    static const std::shared_ptr<deterministic::GadgetPool> _defaultPool;
};

}  // namespace game
