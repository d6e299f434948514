#include "inventory/inventory_events.h"

#include "engine/reflect/type_registry.h"

namespace game {

// The analytics of a grant as a scene authors them on a component that grants.
REGISTER_TYPE(InventoryAnalyticsParams) {
    using P = InventoryAnalyticsParams;
    type.Field("location", &P::location, engine::Optional);
    type.Field("source", &P::source, engine::Optional);
    type.Field("resourcePackId", &P::resourcePackId, engine::Optional);
    type.Field("resourcePackType", &P::resourcePackType, engine::Optional);
    type.Field("funnelId", &P::funnelId, engine::Optional);
    type.Field("costType", &P::costType, engine::Optional);
    type.Field("costValue", &P::costValue, engine::Optional);
}

}  // namespace game
